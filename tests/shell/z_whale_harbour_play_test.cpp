// The baked harbour played as a player would play it, past its first year: Harbourtown's trade ship
// comes only after that year, reaches the quay and buys fish out of the warehouse behind it, while
// the fishery's boat goes out fishing, comes home and is followed by the next one. With ships under
// way and at their berths the map reads back to the same bytes, and its clone keeps in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base_set_fixture.h"
#include "buildings/port.h"
#include "buildings/ship.h"
#include "buildings/ship_fishing.h"
#include "buildings/ship_trade.h"
#include "buildings/warehouse.h"
#include "game/navy_cache.h"
#include "game/tile.h"
#include "core/tiles_geometry_impl.h"
#include "defs/a_city.h"
#include "game/city.h"

namespace {
class Harbour_Play : public Base_Set_Test {
 protected:
  // The harbour running: the baked map opens Harbourtown and lets it buy up to 20 fish a year.
  Tile_Scene* harbour() {
    Tile_Scene* scene = populated("base::mission.scenario.harbour");
    if (!scene) return nullptr;
    const int32_t fish = goods_id("base::goods.fish");
    for (const City& city : scene->game_.cities_) {
      if (city.atom_->name() != "base::city.harbourtown") continue;
      EXPECT_TRUE(city.opened_);
      for (size_t i = 0; i < city.export_limits_.size(); ++i) {
        if (city.export_goods(i) == fish) {
          EXPECT_EQ(city.export_limits_[i], 20);
        }
      }
    }
    return scene;
  }
  static Ship_Trade* trade_ship(Tile_Scene& scene) {
    for (const auto& [id, ship] : scene.game_.ships_)
      if (auto* trader = dynamic_cast<Ship_Trade*>(ship); trader && !ship->delete_flag_) return trader;
    return nullptr;
  }
  static Ship_Fishing* boat(Tile_Scene& scene) {
    for (const auto& [id, ship] : scene.game_.ships_)
      if (auto* fishing = dynamic_cast<Ship_Fishing*>(ship); fishing && !ship->delete_flag_) return fishing;
    return nullptr;
  }
  static Warehouse* store(Tile_Scene& scene) {
    Port* quay = scene.game_.ports_.empty() ? nullptr : scene.game_.ports_.begin()->second;
    return quay && quay->warehouses_.size() == 1 ? quay->warehouses_[0] : nullptr;
  }
  // Plays until the test holds, at most `limit` ticks; whether it came to hold.
  template <class Test>
  static bool play_until(Tile_Scene& scene, int32_t limit, Test test) {
    for (int32_t i = 0; i < limit; ++i) {
      if (test()) return true;
      play(scene, 1);
    }
    return test();
  }
};
}  // namespace

TEST_F(Harbour_Play, after_the_first_year_a_trade_ship_buys_fish_at_the_quay_while_the_boat_fishes) {
  Tile_Scene* scene = harbour();
  ASSERT_NE(scene, nullptr);
  Game& game = scene->game_;
  Warehouse* warehouse = store(*scene);
  ASSERT_NE(warehouse, nullptr);
  const int32_t fish = goods_id("base::goods.fish");
  ASSERT_GE(fish, 0);
  const auto g = static_cast<size_t>(fish);
  const int32_t fish_before = warehouse->goods_count_[g];
  ASSERT_GT(fish_before, 0);
  const int32_t exported_before = game.stats_export_[g];
  const int32_t start_year = game.year_;

  // The fishery's first boat sails out, fishes, comes home and ends; a new boat follows it.
  Ship_Fishing* first = nullptr;
  ASSERT_TRUE(play_until(*scene, 60, [&] { return (first = boat(*scene)) != nullptr; }));
  const int32_t first_id = first->id_;
  ASSERT_TRUE(play_until(*scene, 2000, [&] { return first->fishing_stage_ == 1; }));
  ASSERT_TRUE(play_until(*scene, 2000, [&] { return first->stage_ == Ship::STAGE_ANCHORED; }));
  ASSERT_TRUE(play_until(*scene, 2000, [&] {
    const Ship_Fishing* now = boat(*scene);
    return now && now->id_ != first_id;
  }));

  // No trade ship in the whole first year.
  EXPECT_TRUE(play_until(*scene, 3600 * 2, [&] { return trade_ship(*scene) || game.year_ != start_year; }));
  EXPECT_EQ(trade_ship(*scene), nullptr);
  EXPECT_NE(game.year_, start_year);

  // In the second year Harbourtown's ship comes, lies at the quay and buys fish.
  Ship_Trade* trader = nullptr;
  ASSERT_TRUE(play_until(*scene, 3600 + 1200, [&] { return (trader = trade_ship(*scene)) != nullptr; }));
  const int32_t money_before = game.money_;
  const int32_t trader_id = trader->id_;
  ASSERT_TRUE(play_until(*scene, 2000, [&] { return trader->stage_ == Ship::STAGE_ANCHORED; }));
  EXPECT_EQ(trader->target_.anchorage_id_, game.ports_.begin()->first);
  ASSERT_TRUE(play_until(*scene, 2000, [&] { return !game.ships_.count(trader_id) || trader->delete_flag_ ||
                                                    trader->stage_ == Ship::STAGE_SAILING; }));
  EXPECT_LT(warehouse->goods_count_[g], fish_before);
  EXPECT_GT(game.stats_export_[g], exported_before);
  EXPECT_EQ(game.stats_export_[g] - exported_before, fish_before - warehouse->goods_count_[g]);
  EXPECT_GT(game.money_, money_before);
}

TEST_F(Harbour_Play, with_ships_under_way_and_at_berths_the_map_reads_back_the_same_and_its_clone_keeps_in_step) {
  Tile_Scene* scene = harbour();
  ASSERT_NE(scene, nullptr);
  // Into the second year, until Harbourtown's ship lies at the quay with the boat out at sea, or the
  // boat lies at its berth with the trader under way.
  play(*scene, 3600);
  auto moment = [&] {
    const Ship_Trade* trader = trade_ship(*scene);
    const Ship_Fishing* fishing = boat(*scene);
    if (!trader || !fishing) return false;
    const bool trader_in = trader->stage_ == Ship::STAGE_ANCHORED;
    const bool boat_in = fishing->stage_ == Ship::STAGE_ANCHORED;
    return trader_in != boat_in;
  };
  ASSERT_TRUE(play_until(*scene, 3600 + 1200, moment));
  const std::string first = saved("harbour_one");
  lines();
  step({"load harbour_one"});
  ASSERT_NE(map(), nullptr);
  for (const auto& line : lines()) EXPECT_EQ(line.find("Cannot"), std::string::npos) << line;
  EXPECT_NE(trade_ship(*map()), nullptr);
  EXPECT_NE(boat(*map()), nullptr);
  const std::string second = saved("harbour_two");
  expect_same_but_the_time(first, second);

  // The read map's clone follows it with both kinds of ship for two minutes of play.
  scene = map();
  scene->game_.set_paused(false);
  make_clone(*scene);
  ASSERT_NE(scene->clone_, nullptr);
  expect_clone_in_step(*scene, 3600);
}

TEST_F(Harbour_Play, on_the_map_turned_either_way_the_trade_ship_still_sells_at_the_quay_and_the_boat_comes_home) {
  struct Turned {
    std::vector<int32_t> turns;
    int32_t rotation;
  };
  for (const Turned& turned : {Turned{{1}, 1}, Turned{{1, 1}, 2}, Turned{{-1}, 3}}) {
    SCOPED_TRACE(turned.rotation);
    Tile_Scene* scene = harbour();
    ASSERT_NE(scene, nullptr);
    for (const int32_t turn : turned.turns) scene->rotate_map(turn);
    ASSERT_EQ(scene->rotation(), turned.rotation);
    Game& game = scene->game_;
    const auto fish = static_cast<size_t>(goods_id("base::goods.fish"));
    Ship_Fishing* first = nullptr;
    ASSERT_TRUE(play_until(*scene, 60, [&] { return (first = boat(*scene)) != nullptr; }));
    const int32_t first_id = first->id_;
    ASSERT_TRUE(play_until(*scene, 4000, [&] {
      const Ship_Fishing* now = boat(*scene);
      return now && now->id_ != first_id;
    }));
    ASSERT_TRUE(play_until(*scene, 3 * 3600, [&] { return game.stats_export_[fish] > 0; }));
  }
}

TEST_F(Harbour_Play, after_each_turn_ships_still_pass_the_high_bridge_only_under_its_middle_tile) {
  Tile_Scene* scene = harbour();
  ASSERT_NE(scene, nullptr);
  Tile* inland = scene->tile_at(from_manhattan_pos({40, -6}));
  Tile* middle = scene->tile_at(from_manhattan_pos({40, -12}));
  std::vector<Tile*> sides{scene->tile_at(from_manhattan_pos({39, -12})), scene->tile_at(from_manhattan_pos({41, -12}))};
  ASSERT_NE(inland, nullptr);
  ASSERT_NE(middle, nullptr);
  for (const int32_t turn : {1, 1, 1, 1, -1}) {
    scene->rotate_map(turn);
    SCOPED_TRACE(scene->rotation());
    std::vector<Z_Point> route;
    int32_t length = -1;
    scene->navy_cache_.search_route(scene->navy_ends_[1], inland->pos_, route, length);
    ASSERT_GT(length, 0);
    EXPECT_NE(std::find(route.begin(), route.end(), middle->pos_), route.end());
    for (const Tile* side : sides) EXPECT_EQ(std::find(route.begin(), route.end(), side->pos_), route.end());
  }
}
