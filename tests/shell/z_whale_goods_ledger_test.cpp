// The goods ledger on the baked maps under a random player: every unit held in a store, carried by
// a porter or in a caravan's hands is accounted for at every tick, by the rule that made, used,
// traded or removed it, across saves and loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base_set_fixture.h"
#include "buildings/hero_caravan.h"
#include "buildings/mn_warehouse.h"
#include "buildings/transport_man.h"
#include "buildings/warehouse.h"
#include "core/tiles_geometry_impl.h"
#include "defs/a_hero_all.h"
#include "game/transport_event.h"

namespace {
// Ticks per map: 100,000; VM_LEDGER_TICKS sets another length for a quick look or a longer soak.
int32_t ledger_ticks() {
  const char* text = std::getenv("VM_LEDGER_TICKS");
  const int32_t n = text ? std::atoi(text) : 0;
  return n > 0 ? n : 100000;
}

class Goods_Ledger : public Base_Set_Test {
 protected:
  using Units = std::vector<int64_t>;

  Game& game() { return map()->game_; }
  size_t goods_count() const { return static_cast<size_t>(std::max(0, Game_Data::instance_->goods_only_count_)); }

  // Stores, porters' hands and caravans' hands, per goods.
  Units ledger() {
    Game& g = game();
    Units units(goods_count(), 0);
    auto add = [&units](int32_t goods, int64_t n) {
      if (goods >= 0 && static_cast<size_t>(goods) < units.size()) units[static_cast<size_t>(goods)] += n;
    };
    for (const auto& [id, s] : g.shrines_) {
      for (size_t k = 0; k < s->storage_.size(); ++k) add(static_cast<int32_t>(k), s->storage_[k]);
      for (const Hero* job : s->heroes_)
        if (job && job->get_atom()->atom_type() == AT_hero_caravan) {
          const auto* caravan = static_cast<const Hero_Caravan*>(job);
          if (caravan->goods_in_hand_ > 0) add(caravan->goods_atom(), caravan->goods_in_hand_);
        }
    }
    for (const auto& [id, w] : g.warehouses_)
      for (const Warehouse::Place& p : w->storage_) add(p.first, p.second);
    for (const auto& [id, m] : g.mn_warehouses_)
      for (size_t k = 0; k < m->storage_.size(); ++k) add(static_cast<int32_t>(k), m->storage_[k]);
    for (const auto& [id, walker] : g.walkers_) {
      if (walker->walker_class() != WC_transport_man || walker->delete_flag_) continue;
      const auto* man = static_cast<const Transport_Man*>(walker);
      if (!man->prod_ && man->cons_) add(man->goods_, 1);
    }
    return units;
  }
  // The ledger as the rules moved it since the map was opened or read.
  Units expected() {
    Units units = start_;
    const Game& g = game();
    for (size_t k = 0; k < units.size(); ++k) {
      auto flow = [&g, k](int32_t f) {
        const std::vector<int64_t>& table = g.goods_flows_[f];
        return k < table.size() ? table[k] : 0;
      };
      units[k] += flow(Game::GF_made) - flow(Game::GF_used) + flow(Game::GF_bought) - flow(Game::GF_sold) -
                  flow(Game::GF_removed);
    }
    return units;
  }
  // Every reservation a store holds is one a live porter counts.
  void expect_reservations_held(int32_t tick) {
    std::map<std::pair<int32_t, int32_t>, int32_t> in, out;
    count_transport_reservations(game(), in, out);
    for (const auto& [id, s] : game().shrines_)
      for (size_t g = 0; g < s->storage_reserve_in_.size(); ++g) {
        const auto key = std::make_pair(id, static_cast<int32_t>(g));
        ASSERT_EQ(s->storage_reserve_in_[g], in[key]) << "tick " << tick << " shrine " << id << " goods " << g;
        ASSERT_EQ(s->storage_reserve_out_[g], out[key]) << "tick " << tick << " shrine " << id << " goods " << g;
      }
    for (const auto& [id, w] : game().warehouses_) {
      std::map<int32_t, int32_t> rin, rout;
      for (size_t p = 0; p < w->storage_.size(); ++p) {
        rin[w->storage_reserve_in_[p].first] += w->storage_reserve_in_[p].second;
        rout[w->storage_reserve_out_[p].first] += w->storage_reserve_out_[p].second;
      }
      for (size_t g = 0; g < goods_count(); ++g) {
        const auto key = std::make_pair(id, static_cast<int32_t>(g));
        ASSERT_EQ(rin[static_cast<int32_t>(g)], in[key]) << "tick " << tick << " warehouse " << id << " goods " << g;
        ASSERT_EQ(rout[static_cast<int32_t>(g)], out[key]) << "tick " << tick << " warehouse " << id << " goods " << g;
      }
    }
  }

  // The kinds the player builds: those the map starts with.
  void learn_kinds() {
    for (const auto& [id, b] : game().buildings_) {
      const int32_t type = b->atom_->atom_type();
      std::vector<A_Build_All*>* list = type == AT_build_shrine      ? &shrine_kinds_
                                        : type == AT_build_warehouse ? &store_kinds_
                                        : type == AT_build_path      ? &road_kinds_
                                                                     : nullptr;
      if (list && std::find(list->begin(), list->end(), b->atom_) == list->end()) list->push_back(b->atom_);
    }
  }
  // A random building of the map of one of the types, or null.
  Building* any_of(std::initializer_list<int32_t> types) {
    std::vector<Building*> found;
    for (const auto& [id, b] : game().buildings_)
      if (std::find(types.begin(), types.end(), b->atom_->atom_type()) != types.end()) found.push_back(b);
    if (found.empty()) return nullptr;
    return found[static_cast<size_t>(draw(static_cast<int32_t>(found.size())))];
  }
  // Builds as the player's tool does: only where the map allows it.
  bool place(A_Build_All* atom, Z_Point p) {
    Tile_Scene& scene = *map();
    if (!scene.tile_at(p) || scene.free2build(atom, p, 0) == 0) return false;
    return scene.build(atom, p, 0, -1) != nullptr;
  }
  int32_t draw(int32_t n) { return n > 0 ? game().random_mod(static_cast<uint32_t>(n)) : 0; }
  // A tile near a random building of the map.
  Z_Point near_something() {
    Building* b = any_of({AT_build_shrine, AT_build_warehouse, AT_build_path, AT_build_house});
    const Z_Point base = b ? b->pos_ : Z_Point{10, 10};
    return {base.x + draw(9) - 4, base.y + draw(17) - 8};
  }

  // One of the player's actions, drawn from the game's generator; returns what it did.
  std::string act() {
    Tile_Scene& scene = *map();
    Game& g = game();
    // Building comes more often than removing, so the economy keeps running under the player.
    switch (draw(12)) {
      case 0:
      case 1:
        if (!shrine_kinds_.empty()) {
          const Z_Point p = near_something();
          if (place(shrine_kinds_[static_cast<size_t>(draw(static_cast<int32_t>(shrine_kinds_.size())))], p))
            return "build a shrine";
        }
        return "no shrine built";
      case 2:
      case 3:
        if (!store_kinds_.empty()) {
          const Z_Point p = near_something();
          if (place(store_kinds_[static_cast<size_t>(draw(static_cast<int32_t>(store_kinds_.size())))], p))
            return "build a warehouse";
        }
        return "no warehouse built";
      case 4:
      case 5: {
        if (road_kinds_.empty()) return "no road";
        Z_Point p = near_something();
        const int32_t direction = draw(8);
        for (int32_t k = 0; k < 4; ++k, p = tile_step(p, direction)) place(road_kinds_[0], p);
        return "build a road";
      }
      case 6: {
        Building* b = any_of({AT_build_shrine, AT_build_warehouse, AT_build_path});
        if (!b || !scene.can_remove(b)) return "nothing to remove";
        const std::string what = "remove " + b->atom_->name();
        scene.remove_building(b, false);
        return what;
      }
      case 7:
      case 8: {
        Building* b = any_of({AT_build_shrine});
        if (!b) return "no shrine to stop";
        auto* s = static_cast<Shrine*>(b);
        s->set_stopped(!s->stopped_);
        return s->stopped_ ? "stop a shrine" : "start a shrine";
      }
      case 9: {
        Building* b = any_of({AT_build_warehouse});
        if (!b) return "no quota";
        auto* w = static_cast<Warehouse*>(b);
        const int32_t goods = draw(static_cast<int32_t>(w->quota_.size()));
        int32_t& quota = w->quota_[static_cast<size_t>(goods)];
        const int32_t step = w->max_storage(goods);
        // As the warehouse's window steps it.
        if (draw(2) == 0) {
          if (quota < step * w->place_count()) {
            quota += step;
            g.notify_transport(TET_goods_consumed, w->transport_id(), nullptr);
          }
          return "raise a quota";
        }
        if (quota > 0) quota -= step;
        return "lower a quota";
      }
      case 10: {
        const int32_t resident = draw(static_cast<int32_t>(g.population_.size()));
        // Only people the player brought leave: the houses keep theirs.
        const size_t r = static_cast<size_t>(resident);
        const int32_t lost = std::min({g.population_[r], brought_[r], 1 + draw(30)});
        g.add_population(-lost, resident);
        brought_[r] -= lost;
        return "lose population";
      }
      default: {
        const int32_t resident = draw(static_cast<int32_t>(g.population_.size()));
        const int32_t gained = 1 + draw(30);
        g.add_population(gained, resident);
        brought_[static_cast<size_t>(resident)] += gained;
        return "gain population";
      }
    }
  }

  // Plays the mission's city for the run's length with an action every few ticks, checking the
  // ledger after every tick and saving and loading every 5,000 ticks. A map with porters or
  // caravans must have had units in their hands.
  void run_ledger(const std::string& mission, bool carriers) {
    ASSERT_NE(populated(mission), nullptr);
    learn_kinds();
    brought_.assign(game().population_.size(), 20);
    game().money_ = 10000000;
    start_ = ledger();
    const int32_t ticks = ledger_ticks();
    std::string last = "none";
    int32_t actions = 0;
    int64_t moved = 0, carried_ticks = 0;
    for (int32_t tick = 1; tick <= ticks; ++tick) {
      if (draw(25) == 0) {
        const Units before = ledger();
        ASSERT_EQ(before, expected()) << "before the action at tick " << tick;
        last = act();
        actions += 1;
        ASSERT_EQ(ledger(), expected()) << "tick " << tick << " after: " << last;
      }
      play(*map(), 1);
      ASSERT_EQ(ledger(), expected()) << "tick " << tick << " last action: " << last;
      carried_ticks += in_hands() > 0 ? 1 : 0;
      if (tick % 50 == 0) {
        expect_reservations_held(tick);
        if (HasFatalFailure()) return;
      }
      if (tick % 5000 == 0) {
        const Units held = ledger();
        moved += flows_total();
        saved("ledger");
        lines();
        step({"load ledger"});
        ASSERT_NE(map(), nullptr) << tick;
        for (const auto& line : lines()) ASSERT_EQ(line.find("Cannot"), std::string::npos) << line;
        map()->game_.set_paused(false);
        // Read back, the map holds what was saved; the rules count afresh from here.
        ASSERT_EQ(ledger(), held) << "read back at tick " << tick;
        start_ = held;
        expect_reservations_held(tick);
        if (HasFatalFailure()) return;
      }
    }
    EXPECT_GT(actions, ticks / 50);
    // The run did move goods: units were carried, or made, used, traded or removed.
    moved += flows_total();
    if (carriers) EXPECT_GT(carried_ticks, 0);
    EXPECT_GT(moved + carried_ticks, 0);
  }
  // Units in porters' and caravans' hands.
  int64_t in_hands() {
    int64_t n = 0;
    for (const auto& [id, walker] : game().walkers_) {
      if (walker->walker_class() != WC_transport_man || walker->delete_flag_) continue;
      const auto* man = static_cast<const Transport_Man*>(walker);
      if (!man->prod_ && man->cons_) n += 1;
    }
    for (const auto& [id, s] : game().shrines_)
      for (const Hero* job : s->heroes_)
        if (job && job->get_atom()->atom_type() == AT_hero_caravan)
          n += static_cast<const Hero_Caravan*>(job)->goods_in_hand_;
    return n;
  }
  // Every unit any rule moved into or out of the ledger since the map was opened or read.
  int64_t flows_total() {
    int64_t n = 0;
    for (const std::vector<int64_t>& table : game().goods_flows_)
      for (const int64_t units : table) n += units;
    return n;
  }

  Units start_;
  std::vector<int32_t> brought_;
  std::vector<A_Build_All*> shrine_kinds_, store_kinds_, road_kinds_;
};
}  // namespace

// The baked maps where goods move: carried through a warehouse, by caravan, by trade ship,
// grown on fields and pastures, and made and used by mills and bakeries.
TEST_F(Goods_Ledger, the_depot_scenario_loses_no_unit_under_a_random_player) {
  run_ledger("base::mission.scenario.depot", true);
}

TEST_F(Goods_Ledger, the_caravan_scenario_loses_no_unit_under_a_random_player) {
  run_ledger("base::mission.scenario.caravan", true);
}

TEST_F(Goods_Ledger, the_harbour_scenario_loses_no_unit_under_a_random_player) {
  run_ledger("base::mission.scenario.harbour", false);
}

TEST_F(Goods_Ledger, the_farming_valley_loses_no_unit_under_a_random_player) {
  run_ledger("base::mission.vl.3", false);
}

TEST_F(Goods_Ledger, the_milling_valley_loses_no_unit_under_a_random_player) {
  run_ledger("base::mission.vl.2", false);
}
