// Quarter turns of the baked cities once everything on them is out: ships at sea and at their
// berths, herds walking between pastures, fields, caravans with their donkeys on the way, service
// and caravan stops, set and unset map ends. Four turns either way, or one each way, give the map
// back byte for byte, but for what a turn is allowed to change: the camera, the generator (picture
// variants are drawn) and the ships' screen points, which are worked out again from their tiles.
// A turned map saves and reads back, and its clone keeps in step with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "base_set_fixture.h"
#include "buildings/agro.h"
#include "buildings/hero.h"
#include "buildings/hero_caravan.h"
#include "buildings/ship.h"
#include "buildings/ship_fishing.h"
#include "buildings/ship_trade.h"
#include "buildings/walker.h"
#include "defs/a_city.h"
#include "defs/a_hero_all.h"
#include "defs/a_pasture_herd.h"
#include "defs/a_build_all.h"
#include "game/city.h"
#include "data/z_stream_memory.h"
#include "game/tile.h"

namespace {
class Baked_Rotation : public Base_Set_Test {
 protected:
  // What a turn may change, taken before the turns and put back before the saves are compared.
  struct Kept {
    Z_Randomizer randomizer;
    Z_Point offset;
    std::map<int32_t, std::pair<Z_Point, Z_Point>> ship_points;
  };
  static Kept keep(Tile_Scene& scene) {
    Kept kept{scene.game_.randomizer_, scene.offset_, {}};
    for (const auto& [id, ship] : scene.game_.ships_) kept.ship_points[id] = {ship->render_pos_, ship->render_next_};
    return kept;
  }
  static void put_back(Tile_Scene& scene, const Kept& kept) {
    scene.game_.randomizer_ = kept.randomizer;
    scene.offset_ = kept.offset;
    for (const auto& [id, ship] : scene.game_.ships_) {
      const auto it = kept.ship_points.find(id);
      if (it == kept.ship_points.end()) continue;
      ship->render_pos_ = it->second.first;
      ship->render_next_ = it->second.second;
    }
  }
  static std::string record(Tile_Scene& scene) {
    Z_Stream_Memory stream;
    stream.open_write();
    scene.save(stream);
    stream.close();
    return stream.bytes();
  }
  template <class Test>
  static bool play_until(Tile_Scene& scene, int32_t limit, Test test) {
    for (int32_t i = 0; i < limit && !test(); ++i) play(scene, 1);
    return test();
  }
  static bool any_walker(const Tile_Scene& scene, const std::function<bool(const Walker&)>& test) {
    return std::any_of(scene.game_.walkers_.begin(), scene.game_.walkers_.end(),
                       [&](const auto& entry) { return !entry.second->delete_flag_ && test(*entry.second); });
  }
  static bool any_ship(const Tile_Scene& scene, bool fishing, int32_t stage) {
    return std::any_of(scene.game_.ships_.begin(), scene.game_.ships_.end(), [&](const auto& entry) {
      const Ship& s = *entry.second;
      return !s.delete_flag_ && (dynamic_cast<const Ship_Fishing*>(&s) != nullptr) == fishing && s.stage_ == stage;
    });
  }
  static const Grazing_Animal* walking_animal(const Tile_Scene& scene, const Pasture** home) {
    for (const auto& [id, building] : scene.game_.pastures_) {
      const auto* pasture = building;
      for (const Grazing_Animal& animal : pasture->animals_)
        if (animal.progress >= 0.0f && animal.progress < 0.5f) {
          *home = pasture;
          return &animal;
        }
    }
    return nullptr;
  }
  // The base set's sheep pastures each hold a full herd, so no sheep has a reason to walk; one
  // pasture's sheep is taken away, and a neighbour's sheep walks over to it.
  static void stray_sheep(Tile_Scene& scene) {
    play(scene, 2);
    for (const auto& [id, pasture] : scene.game_.pastures_) {
      const A_Pasture_Herd* herd = atom_cast<A_Build_Pasture>(pasture->atom_)->herd_;
      auto& animals = pasture->animals_;
      const auto sheep = std::find_if(animals.begin(), animals.end(), [&](const Grazing_Animal& a) {
        return a.progress < 0.0f && herd->animals_[static_cast<size_t>(a.kind)]->masque_walk_ >= 0;
      });
      if (sheep == animals.end()) continue;
      animals.erase(sheep);
      return;
    }
  }
  static Hero* caravan_job(Shrine& shrine) {
    for (Hero* hero : shrine.heroes_)
      if (hero && hero->get_atom()->atom_type() == AT_hero_caravan) return hero;
    return nullptr;
  }
  // Harbourtown buys fish, as the player sets in the trade window, so its ship has work at the quay.
  static void trade_fish(Tile_Scene& scene) {
    const int32_t fish = goods_id("base::goods.fish");
    for (City& city : scene.game_.cities_)
      for (size_t i = 0; i < city.export_limits_.size(); ++i)
        if (city.export_goods(i) == fish) city.change_export_limit(i, 20 - city.export_limits_[i]);
  }
};

// A baked city and when everything on it is out.
struct Baked_City {
  const char* mission;
  int32_t limit;
  std::function<bool(const Tile_Scene&)> out;
  std::function<void(Tile_Scene&)> prepare = [](Tile_Scene&) {};
};
}  // namespace

TEST_F(Baked_Rotation, every_baked_city_turns_back_to_the_same_bytes_and_its_turned_clone_keeps_in_step) {
  const std::vector<Baked_City> cities = {
      // A trade ship at the quay while the boat is at sea, or the other way round; two navy ends
      // set, two unset.
      {"base::mission.scenario.harbour", 3 * 3600,
       [](const Tile_Scene& s) {
         return s.game_.year_ > s.game_.start_year_ &&
                ((any_ship(s, false, Ship::STAGE_ANCHORED) && any_ship(s, true, Ship::STAGE_SAILING)) ||
                 (any_ship(s, true, Ship::STAGE_ANCHORED) && any_ship(s, false, Ship::STAGE_SAILING)));
       }},
      // Fields and pastures with their herds walking.
      {"base::mission.vl.3", 3600,
       [](const Tile_Scene& s) {
         const Pasture* home = nullptr;
         return walking_animal(s, &home) != nullptr;
       },
       stray_sheep},
      // The caravan with its donkey on the way between the stores.
      {"base::mission.scenario.caravan", 3600,
       [](const Tile_Scene& s) {
         return any_walker(s, [](const Walker& w) { return w.walker_class() == WC_caravan_man && !w.slaves_.empty(); });
       }},
      // A service walker out on its stops, beside immigrants on the road.
      {"base::mission.vl.2", 3600,
       [](const Tile_Scene& s) {
         return any_walker(s, [](const Walker& w) { return w.walker_class() == WC_service_man; });
       }},
  };
  for (const Baked_City& city : cities) {
    SCOPED_TRACE(city.mission);
    Tile_Scene* scene = populated(city.mission);
    ASSERT_NE(scene, nullptr);
    trade_fish(*scene);
    city.prepare(*scene);
    ASSERT_TRUE(play_until(*scene, city.limit, [&] { return city.out(*scene); }));
    scene->game_.set_paused(true);
    const Kept kept = keep(*scene);
    const std::string before = saved("before");
    const int32_t rotation = scene->rotation();
    size_t ships = 0;
    struct Turns {
      const char* what;
      std::vector<int32_t> turns;
    };
    for (const Turns& turns : {Turns{"four clockwise", {1, 1, 1, 1}}, Turns{"four counter-clockwise", {-1, -1, -1, -1}},
                               Turns{"one each way", {1, -1}}, Turns{"the other way first", {-1, 1}}}) {
      SCOPED_TRACE(turns.what);
      for (const int32_t turn : turns.turns) {
        const int32_t from = scene->rotation();
        scene->rotate_map(turn);
        EXPECT_EQ(scene->rotation(), (from + turn + 4) % 4);
      }
      EXPECT_EQ(scene->rotation(), rotation);
      put_back(*scene, kept);
      expect_same_but_the_time(before, saved("after"));
    }

    // Turned once, its clone keeps in step with it; it saves and reads back without a refusal, and
    // the read map's clone keeps in step too.
    scene->rotate_map(1);
    scene->game_.set_paused(false);
    make_clone(*scene);
    ASSERT_NE(scene->clone_, nullptr);
    expect_clone_in_step(*scene, 3600);
    ships = scene->game_.ships_.size();
    saved("turned");
    lines();
    step({"load turned"});
    scene = map();
    ASSERT_NE(scene, nullptr);
    for (const auto& line : lines()) EXPECT_EQ(line.find("Cannot"), std::string::npos) << line;
    EXPECT_EQ(scene->rotation(), (rotation + 1) % 4);
    EXPECT_EQ(scene->game_.ships_.size(), ships);
    scene->game_.set_paused(false);
    make_clone(*scene);
    ASSERT_NE(scene->clone_, nullptr);
    expect_clone_in_step(*scene, 3600);
  }
}

TEST_F(Baked_Rotation, a_walking_sheep_walks_on_between_the_same_pastures_after_a_turn) {
  Tile_Scene* scene = populated("base::mission.vl.3");
  ASSERT_NE(scene, nullptr);
  stray_sheep(*scene);
  const Pasture* home = nullptr;
  ASSERT_TRUE(play_until(*scene, 3600, [&] { return walking_animal(*scene, &home) != nullptr; }));
  const Grazing_Animal* animal = walking_animal(*scene, &home);
  const Building* from = scene->tile_at(animal->from)->building_;
  const Building* to = scene->tile_at(animal->to)->building_;
  ASSERT_NE(from, nullptr);
  ASSERT_NE(to, nullptr);
  EXPECT_NE(from, to);
  const float progress = animal->progress;
  const size_t index = static_cast<size_t>(animal - home->animals_.data());
  for (const int32_t turn : {1, 1, -1}) {
    scene->rotate_map(turn);
    const Grazing_Animal& turned = home->animals_[index];
    EXPECT_EQ(scene->tile_at(turned.from)->building_, from);
    EXPECT_EQ(scene->tile_at(turned.to)->building_, to);
    EXPECT_EQ(turned.progress, progress);
  }
  // It goes on from where it was and ends its walk on the pasture it was going to.
  play(*scene, 1);
  EXPECT_GT(home->animals_[index].progress, progress);
  ASSERT_TRUE(play_until(*scene, 600, [&] { return home->animals_[index].progress < 0.0f; }));
}

TEST_F(Baked_Rotation, a_caravan_stop_names_its_store_after_turns_and_goes_with_the_store) {
  Tile_Scene* scene = populated("base::mission.scenario.caravan");
  ASSERT_NE(scene, nullptr);
  Shrine* serai = shrine_of("base::shrine.caravanserai");
  ASSERT_NE(serai, nullptr);
  Hero* job = caravan_job(*serai);
  ASSERT_NE(job, nullptr);
  ASSERT_EQ(job->checkpoints_.size(), 2u);
  ASSERT_TRUE(play_until(*scene, 3600, [&] {
    return any_walker(*scene, [](const Walker& w) { return w.walker_class() == WC_caravan_man; });
  }));
  std::vector<Building*> stores;
  for (const Z_Point p : job->checkpoints_) stores.push_back(caravan_store_at(p));
  for (const int32_t turn : {1, 1, -1, 1, 1}) {
    scene->rotate_map(turn);
    ASSERT_EQ(job->checkpoints_.size(), stores.size());
    for (size_t k = 0; k < stores.size(); ++k) {
      EXPECT_EQ(caravan_store_at(job->checkpoints_[k]), stores[k]) << "rotation " << scene->rotation();
      EXPECT_EQ(job->checkpoints_[k], tile_anchor_for_rotation(*stores[k])) << "rotation " << scene->rotation();
    }
  }
  ASSERT_NE(scene->rotation(), 0);
  scene->remove_building(stores[0], false);
  ASSERT_EQ(job->checkpoints_.size(), 1u);
  EXPECT_EQ(caravan_store_at(job->checkpoints_[0]), stores[1]);
  play(*scene, 600);
}

TEST_F(Baked_Rotation, at_every_step_of_a_trade_visit_and_a_fishing_trip_four_turns_give_the_map_back) {
  Tile_Scene* scene = populated("base::mission.scenario.harbour");
  ASSERT_NE(scene, nullptr);
  trade_fish(*scene);
  // From the trader's arrival on the map until it has left again, every few ticks: sailing,
  // waiting, entering a berth, lying there, and the boat likewise.
  ASSERT_TRUE(play_until(*scene, 2 * 3600 + 1200, [&] { return any_ship(*scene, false, Ship::STAGE_SAILING); }));
  std::set<int32_t> stages;
  int32_t moments = 0;
  for (int32_t t = 0; t < 2400 && std::any_of(scene->game_.ships_.begin(), scene->game_.ships_.end(),
                                              [](const auto& e) { return dynamic_cast<Ship_Trade*>(e.second); });
       t += 5) {
    for (const auto& [id, ship] : scene->game_.ships_)
      if (!ship->delete_flag_) stages.insert(ship->stage_ + (dynamic_cast<Ship_Fishing*>(ship) ? 10 : 0));
    const Kept kept = keep(*scene);
    const std::string before = record(*scene);
    for (const int32_t turn : {1, 1, 1, 1}) scene->rotate_map(turn);
    put_back(*scene, kept);
    ASSERT_EQ(record(*scene), before) << "tick " << t;
    ++moments;
    play(*scene, 5);
  }
  EXPECT_GT(moments, 10);
  // The trader was seen sailing, entering and lying at the quay, the boat sailing and lying at home.
  for (const int32_t stage : {0 + Ship::STAGE_SAILING, 0 + Ship::STAGE_ENTERING, 0 + Ship::STAGE_ANCHORED, 10 + Ship::STAGE_SAILING,
                              10 + Ship::STAGE_ANCHORED})
    EXPECT_TRUE(stages.count(stage)) << stage;
}
