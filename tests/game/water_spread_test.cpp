// The water spread: terrain water seeping over the corners, pumps paying for the channel pieces
// they reach in (x, y) order, repellent ground, and the requests served once by the next tick.
#include <gtest/gtest.h>

#include <vector>

#include "buildings/building_fixture.h"
#include "buildings/building_kinds.h"
#include "core/tiles_geometry_impl.h"
#include "game/map_start.h"

namespace {
class Water : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    spring_ = add<A_Grid>("base::spring");
    spring_->water_power_ = 3;
    spring_->supported_subsoils_ = "g";
    rock_ = add<A_Grid>("base::rock");
    rock_->water_repellent_ = true;
    rock_->supported_subsoils_ = "g";
    ditch_ = kind<A_Build_Irrig>("base::ditch");
    ditch_->water_power_ = 4;
    ditch_->water_consumption_ = 3;
    pump_ = kind<A_Build_Irrig_Pump>("base::pump");
    pump_->water_production_ = 10;
    activate({grid_, surface_, spring_, rock_, ditch_, pump_});
    new_map({16, 30});
  }
  Building* put(A_Build_All* atom, Z_Point pos, int32_t rotation = 0) { return map_->build(atom, pos, rotation, -1); }
  int32_t water(Z_Point g) { return map_->grid_at(g).current_water(); }
  // A straight channel of n pieces from the tile next to `from` in the direction.
  std::vector<Irrig*> channel(Z_Point from, int32_t direction, int n) {
    std::vector<Irrig*> pieces;
    for (int i = 0; i < n; ++i) {
      from = tile_step(from, direction);
      pieces.push_back(static_cast<Irrig*>(put(ditch_, from)));
    }
    return pieces;
  }
  static std::vector<bool> flowing(const std::vector<Irrig*>& pieces) {
    std::vector<bool> out;
    for (const Irrig* p : pieces) out.push_back(p->flowing_);
    return out;
  }

  const Z_Point centre_{7, 12};
  A_Grid* spring_ = nullptr;
  A_Grid* rock_ = nullptr;
  A_Build_Irrig* ditch_ = nullptr;
  A_Build_Irrig_Pump* pump_ = nullptr;
};
}  // namespace

TEST_F(Water, terrain_water_seeps_one_level_less_per_step) {
  const Z_Point g{7, 14};
  map_->grid_at(g).atom_ = spring_;
  map_->update_water();
  EXPECT_EQ(water(g), 3);
  // The eight corners of the four tiles around it, then the ring beyond.
  int twos = 0, ones = 0, wet = 0;
  for (int32_t y = 0; y < map_->grid_y_; ++y)
    for (int32_t x = 0; x < map_->grid_x_; ++x) {
      const int32_t w = water({x, y});
      twos += w == 2;
      ones += w == 1;
      wet += w > 0;
    }
  EXPECT_EQ(twos, 8);
  EXPECT_EQ(ones, 16);
  EXPECT_EQ(wet, 25);
  // The tiles take the greatest water of their corners.
  EXPECT_EQ(map_->tile_at(grid_corner_tile(g, 0))->water_, 3);
}

TEST_F(Water, a_pump_pays_for_pieces_until_its_budget_is_spent) {
  put(pump_, centre_, 0);
  const std::vector<Irrig*> pieces = channel(centre_, 4, 5);
  map_->update_water();
  EXPECT_EQ(flowing(pieces), (std::vector<bool>{true, true, true, true, false}));
  for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(map_->grid_at_corner(pieces[0]->pos_, c).current_water(), 4);
  // Flowing pieces show frames 16-47, dry ones 0-15.
  EXPECT_GE(pieces[0]->frame_, 16);
  EXPECT_LT(pieces[4]->frame_, 16);
}

TEST_F(Water, a_pump_whose_outflow_holds_no_channel_wets_nothing) {
  put(pump_, centre_, 0);
  const std::vector<Irrig*> pieces = channel(centre_, 0, 2);
  map_->update_water();
  EXPECT_EQ(flowing(pieces), (std::vector<bool>{false, false}));
  for (const Grid& cell : map_->grid_) EXPECT_EQ(cell.current_water_, 0);
}

TEST_F(Water, the_outflow_turns_with_the_pump) {
  struct Row {
    int32_t rotation;
    int32_t direction;
  };
  std::vector<Irrig*> around;
  for (int32_t d : {0, 2, 4, 6}) around.push_back(static_cast<Irrig*>(put(ditch_, tile_step(centre_, d))));
  for (const Row row : {Row{0, 4}, Row{1, 6}, Row{2, 0}, Row{3, 2}}) {
    SCOPED_TRACE(row.rotation);
    Building* pump = put(pump_, centre_, row.rotation);
    map_->update_water();
    for (size_t i = 0; i < around.size(); ++i)
      EXPECT_EQ(around[i]->flowing_, static_cast<int32_t>(2 * i) == row.direction);
    map_->remove_building(pump, false);
  }
}

TEST_F(Water, the_second_pump_on_a_network_passes_paid_pieces_free) {
  // The pump beside the second piece has the smaller x and pays for four pieces around its
  // outflow; the pump at the channel's head finds them flowing and pays for the next four.
  put(pump_, centre_, 0);
  const std::vector<Irrig*> pieces = channel(centre_, 4, 9);
  const Z_Point beside = tile_step(pieces[1]->pos_, 2);
  ASSERT_LT(beside.x, centre_.x);
  put(pump_, beside, 1);
  map_->update_water();
  EXPECT_EQ(flowing(pieces), (std::vector<bool>{true, true, true, true, true, true, true, true, false}));
}

TEST_F(Water, repellent_corners_keep_their_level_and_pass_nothing) {
  put(pump_, centre_, 0);
  const std::vector<Irrig*> pieces = channel(centre_, 4, 1);
  const Z_Point dry = tile_grid_corner(pieces[0]->pos_, 2);
  map_->grid_at(dry).atom_ = rock_;
  map_->update_water();
  EXPECT_EQ(water(dry), 0);
  EXPECT_EQ(water(tile_grid_corner(pieces[0]->pos_, 0)), 4);
  // The corner straight below the rock is two steps from the wet corners beside it: water goes round.
  const Z_Point below = tile_grid_corner(tile_step(pieces[0]->pos_, 3), 2);
  EXPECT_EQ(water(below), 2);
}

TEST_F(Water, removing_the_only_pump_dries_the_channel_at_the_next_tick) {
  Building* pump = put(pump_, centre_, 0);
  const std::vector<Irrig*> pieces = channel(centre_, 4, 3);
  map_->game_.update();
  EXPECT_EQ(flowing(pieces), (std::vector<bool>{true, true, true}));
  map_->remove_building(pump, false);
  EXPECT_TRUE(map_->game_.water_pending_);
  EXPECT_TRUE(pieces[0]->flowing_);
  map_->game_.update();
  EXPECT_EQ(flowing(pieces), (std::vector<bool>{false, false, false}));
  for (const Grid& cell : map_->grid_) EXPECT_EQ(cell.current_water_, 0);
}

TEST_F(Water, several_requests_spread_once_at_the_next_tick_even_while_paused) {
  put(pump_, centre_, 0);
  const std::vector<Irrig*> pieces = channel(centre_, 4, 1);
  map_->game_.paused_ = true;
  EXPECT_TRUE(map_->game_.water_pending_);
  map_->game_.water_pending_ = true;
  EXPECT_FALSE(pieces[0]->flowing_);
  map_->game_.update();
  EXPECT_FALSE(map_->game_.water_pending_);
  EXPECT_TRUE(pieces[0]->flowing_);
  // Nothing asked for: the next tick leaves a changed value alone.
  map_->grid_at({0, 0}).current_water_ = 5;
  map_->game_.update();
  EXPECT_EQ(water({0, 0}), 5);
}

TEST_F(Water, a_read_map_keeps_its_water_and_spreads_nothing_when_play_begins) {
  map_->grid_at({7, 14}).current_water_ = 9;
  map_->game_.water_pending_ = true;
  map_->begin_play(true);
  EXPECT_FALSE(map_->game_.water_pending_);
  EXPECT_EQ(water({7, 14}), 9);
  map_->game_.update();
  EXPECT_EQ(water({7, 14}), 9);
}

TEST_F(Water, a_new_map_spreads_its_terrain_water_when_play_begins) {
  end_map();
  Resize_Grids grids;
  grids[Z_Grid_Point(7, 14)] = {spring_, nullptr};
  map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, true, 0.0f);
  map_->init_empty({16, 30}, grids, {}, {});
  ASSERT_EQ(map_->grid_at({7, 14}).atom_, spring_);
  EXPECT_EQ(water({7, 14}), 3);
  EXPECT_EQ(water({7, 15}), 2);
}
