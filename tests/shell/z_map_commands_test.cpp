// The console commands that reach the buildings of a running editor map: money, the price of
// everything built, and a resize that carries the buildings into the new map.
#include <gtest/gtest.h>

#include <climits>

#include "buildings/building.h"
#include "content_fixture.h"
#include "defs/a_build_all.h"
#include "defs/a_event.h"
#include "defs/a_grid.h"
#include "defs/a_house_level.h"

namespace {
// Runs console commands against an editor map with three kinds of building: a road for 10, a hut
// of two by two tiles for 25 and a free reed. The tests place buildings directly on the map, send
// a command through run and then compare the logged lines, the money or the rebuilt map. A resize
// goes in two stages, as the command only queues a new_map and keeps the buildings aside until
// that map exists.
class Map_Commands : public Content_Test {
 protected:
  void SetUp() override {
    Content_Test::SetUp();
    Tile_Scene::factory_ = nullptr;
    grid_->supported_subsoils_ = "g";
    road_ = building_kind<A_Build_Path>("base::road", {1, 1}, 10);
    hut_ = building_kind<A_Build_House>("base::hut", {2, 2}, 25);
    // A house kind has at least one level.
    hut_->levels_ = {add<A_House_Level>("base::hut.level")};
    reed_ = building_kind<A_Build_Nature_Grid>("base::reed", {1, 1}, 0);
    // Gives the mission a money event, so that an event index still at 0 after a debt means
    // something.
    mission_->money_events_ = {add<A_Event>("base::broke")};
    for (Z_Atom* linked : std::initializer_list<Z_Atom*>{road_, hut_, reed_}) mission_->links_.insert(linked);
  }
  A_Build_Path* road_ = nullptr;
  A_Build_House* hut_ = nullptr;
  A_Build_Nature_Grid* reed_ = nullptr;
};
}  // namespace

TEST_F(Map_Commands, money_is_added_up_to_the_int_limit_and_shows_no_event_in_the_editor) {
  Tile_Scene& map = editor_map();
  Game& game = map.game_;
  game.money_ = 0;
  // The number ends at the first character that is not a digit: 5k adds 5, not 5000.
  EXPECT_EQ(run({"c_add_money 5k"}), (Lines{"> c_add_money 5k"}));
  EXPECT_EQ(game.money_, 5);

  Building* road = map.build(road_, {4, 6}, 0, -1);
  EXPECT_EQ(game.money_, -5);
  // -5 + 2147483647 is INT_MAX - 5 and still fits. The same amount once more would overflow, so
  // the sum stops at INT_MAX.
  run({"c_add_money 2147483647"});
  EXPECT_EQ(game.money_, INT_MAX - 5);
  run({"c_add_money 2147483647"});
  EXPECT_EQ(game.money_, INT_MAX);
  // A removal at the limit must leave the sum there and not wrap it to a negative one.
  map.remove_building(road, true);
  EXPECT_EQ(game.money_, INT_MAX);

  game.money_ = 50;
  run({"c_add_money -100"});
  EXPECT_EQ(game.money_, -50);
  EXPECT_EQ(game.money_event_index_, 0);
}

TEST_F(Map_Commands, the_price_of_everything_built_is_one_warning_line) {
  Tile_Scene& map = editor_map();
  map.build(road_, {4, 6}, 0, -1);
  map.build(road_, {5, 6}, 0, -1);
  map.build(hut_, {8, 10}, 0, -1);
  // 10 + 10 + 25 = 45; the hut counts once although it covers four tiles.
  EXPECT_EQ(run({"c_buildings_price"}), (Lines{"> c_buildings_price", "Total price 45 for 3 buildings."}));
}

TEST_F(Map_Commands, a_resize_rebuilds_the_buildings_but_not_the_grid_nature) {
  Tile_Scene& map = editor_map();
  map.build(road_, {4, 6}, 0, -1);
  map.build(hut_, {8, 10}, 1, -1);
  map.build(reed_, {12, 12}, 0, -1);

  whale_->return_to_bottom_ = true;
  whale_->switch_scene();
  run({"resize_map 2 2"});
  ASSERT_EQ(whale_->commands_, (std::vector<std::string>{"new_map base::m1 22 22 -f"}));
  // Only the road and the hut are kept for the new map; the reed is left out.
  EXPECT_EQ(whale_->resize_builds_.size(), 2u);
  // The queued command is taken out and run by hand below, otherwise it would run twice.
  whale_->commands_.clear();
  run({"new_map base::m1 22 22 -f"});
  whale_->switch_scene();
  // The scene is fetched again, since map refers to the one before the switch.
  Tile_Scene* resized = tscene();
  ASSERT_NE(resized, nullptr);
  EXPECT_EQ(resized->tile_x_, 22);
  EXPECT_TRUE(whale_->resize_builds_.empty());

  const Building* road = resized->tile_at({4, 6})->building_;
  ASSERT_NE(road, nullptr);
  EXPECT_EQ(road->atom_, road_);
  const Building* hut = resized->tile_at({8, 10})->building_;
  ASSERT_NE(hut, nullptr);
  EXPECT_EQ(hut->atom_, hut_);
  EXPECT_EQ(hut->pos_, (Z_Point{8, 10}));
  EXPECT_EQ(hut->rotation_, 1);
  EXPECT_EQ(resized->tile_at({12, 12})->building_, nullptr);
  // The total shows that no building was placed twice, which the checks of single tiles would
  // miss.
  EXPECT_EQ(resized->game_.buildings_.size(), 2u);
}
