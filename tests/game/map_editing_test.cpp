// The editor's terrain operations, the validation of map ends and the tile-info lines.
#include <gtest/gtest.h>

#include "defs/a_grid_nature.h"
#include "game/map_input_fixture.h"

namespace {
// Exercises terrain changes on the fixture's 20 by 40 editor map, by direct calls and by the tool
// signals, and compares the resulting corners, tiles, flags and logged lines. Ground kinds and
// nature belong to grid corners, while the nature pieces stand as buildings on tiles. One painted
// corner therefore shows on four tiles, which the tests reach with grid_corner_tile and relate
// back to the corner with corner_on. State that outlives a step, such as water_pending_ or the
// log, is cleared before the step being measured.
class Map_Editing : public Map_Input_Test {
 protected:
  void SetUp() override {
    Map_Input_Test::SetUp();
    moss_ = add<A_Grid_Nature>("base::moss");
    // The pieces go into the kind in index order, so pieces_[i] here is also moss_->pieces_[i] and
    // a test can name the expected piece by its number.
    for (int i = 0; i < 5; ++i) {
      pieces_[i] = kind<A_Build_Nature_Grid>("base::moss_" + std::to_string(i));
      moss_->pieces_.push_back(pieces_[i]);
    }
  }
  int count_kind(const A_Grid* kind) const {
    int n = 0;
    for (const Grid& cell : map_->grid_) n += cell.atom_ == kind ? 1 : 0;
    return n;
  }
  // The corner index the grid corner has on the tile.
  static int32_t corner_on(Z_Point tile, Z_Point grid) {
    for (int32_t j = 0; j < 4; ++j)
      if (tile_grid_corner(tile, j) == grid) return j;
    // Reached when the corner does not belong to the tile; as no corner has index -1, a wrong pair
    // cannot look like a match.
    return -1;
  }

  A_Grid_Nature* moss_ = nullptr;
  A_Build_Nature_Grid* pieces_[5] = {};
};
}  // namespace

TEST_F(Map_Editing, fill_changes_exactly_the_connected_region_of_the_start_kind) {
  const Z_Point c{5, 10};
  const std::vector<Z_Point> lake = {c, {6, 9}, {6, 11}, {5, 11}, {5, 9}, {6, 12}};
  for (Z_Point p : lake) map_->set_grid(p, other_grid_);
  map_->set_grid({12, 30}, other_grid_);
  map_->set_grid({7, 10}, other_grid_);  // touches the lake only across a corner of a tile
  ASSERT_EQ(count_kind(other_grid_), 8);

  // The fill starts at the far end of the lake, so it has to travel through all six corners. Of
  // the 8 counted before, 6 turn into grid_ and the 2 outside the lake remain.
  map_->fill_grid({6, 12}, grid_);
  EXPECT_EQ(count_kind(other_grid_), 2);
  EXPECT_EQ(map_->grid_at({12, 30}).atom_, other_grid_);
  EXPECT_EQ(map_->grid_at({7, 10}).atom_, other_grid_);
}

TEST_F(Map_Editing, fill_leaves_the_border_and_a_region_of_its_own_kind_alone) {
  const int red = count_kind(game_data_->red_grid_);
  // Cleared first, because neither of the two refused fills below may raise it.
  map_->game_.water_pending_ = false;
  map_->fill_grid({4, 0}, other_grid_);
  EXPECT_EQ(count_kind(game_data_->red_grid_), red);
  map_->fill_grid({4, 10}, grid_);
  EXPECT_EQ(count_kind(other_grid_), 0);
  EXPECT_FALSE(map_->game_.water_pending_);
}

TEST_F(Map_Editing, setting_a_corner_to_its_own_kind_still_asks_for_water) {
  map_->game_.water_pending_ = false;
  // Unlike a fill with the region's own kind, a single set raises the flag even though the kind
  // does not change.
  map_->set_grid({4, 10}, grid_);
  EXPECT_TRUE(map_->game_.water_pending_);
  map_->game_.water_pending_ = false;
  map_->set_grid({4, 0}, other_grid_);
  EXPECT_FALSE(map_->game_.water_pending_) << "border cells stay as they are";
  EXPECT_EQ(map_->grid_at({4, 0}).atom_, game_data_->red_grid_);
}

TEST_F(Map_Editing, nature_on_a_lone_corner_turns_piece_0_toward_it_on_its_four_tiles) {
  const Z_Point g{6, 20};
  map_->paint_grid(g, moss_);
  for (int32_t k = 0; k < 4; ++k) {
    const Z_Point t = grid_corner_tile(g, k);
    ASSERT_NE(at(t), nullptr) << k;
    EXPECT_EQ(at(t)->get_atom(), pieces_[0]) << k;
    // The rotation is the index the painted corner has on that tile: where g is corner 3 of a
    // tile, piece 0 stands there with rotation 3.
    EXPECT_EQ(at(t)->rotation_, corner_on(t, g)) << k;
  }
  map_->paint_grid(g, nullptr);
  for (int32_t k = 0; k < 4; ++k) EXPECT_EQ(at(grid_corner_tile(g, k)), nullptr) << k;
}

TEST_F(Map_Editing, erasing_leaves_a_tile_the_piece_its_other_natured_corner_calls_for) {
  const Z_Point g{6, 20};
  const Z_Point t = grid_corner_tile(g, 2);
  // Corner indices run round the tile, so two steps on is the opposite corner: index 3 gives (3 +
  // 2) % 4 = 1.
  const Z_Point other = tile_grid_corner(t, (corner_on(t, g) + 2) % 4);
  map_->paint_grid(g, moss_);
  map_->paint_grid(other, moss_);
  EXPECT_EQ(at(t)->get_atom(), pieces_[2]) << "two opposite corners";
  // Erasing works the tile out again from the corners still natured. One is left, so piece 2 gives
  // way to piece 0, now turned toward the other corner.
  map_->paint_grid(g, nullptr);
  ASSERT_NE(at(t), nullptr);
  EXPECT_EQ(at(t)->get_atom(), pieces_[0]);
  EXPECT_EQ(at(t)->rotation_, corner_on(t, other));
}

TEST_F(Map_Editing, corners_on_the_border_count_as_natured) {
  // A corner in the row just below the border: its upper tile has the border corner on top.
  const Z_Point g{6, 2};
  const Z_Point above = grid_corner_tile(g, 0);
  ASSERT_EQ(map_->grid_at(tile_grid_corner(above, 0)).atom_, game_data_->red_grid_);
  // Nature pieces may stand on border ground here, so that the border's part can be seen.
  game_data_->red_grid_->supported_subsoils_ = "g";
  map_->paint_grid(g, moss_);
  ASSERT_NE(at(above), nullptr);
  EXPECT_EQ(at(above)->get_atom(), pieces_[2]) << "top and bottom corner: two opposite corners";
}

TEST_F(Map_Editing, the_corner_beyond_the_right_or_lower_edge_lies_just_outside_and_is_ignored) {
  // However far away the point is, the result stops at grid_x_ or grid_y_, so painting has one
  // index past the edge to turn down.
  EXPECT_EQ(map_->screen_to_grid({1000000, 600}).x, map_->grid_x_);
  EXPECT_EQ(map_->screen_to_grid({600, 1000000}).y, map_->grid_y_);
  map_->set_tool(3, other_grid_);
  map_->offset_ = {0, 0};
  mouse_ = {1919, 200};
  // Written straight to the field, since zoom_at_mouse stops at a limit. Zoomed out this far, the
  // mouse at x 1919 lies well past the right edge of the map.
  map_->zoom_ = 100.0f;
  Z_Mouse_Record rec{mouse_.x, mouse_.y, 228, 0};
  map_->on_mouse_held(rec);
  // The held button and the fill both get the outside corner; neither may change a cell.
  signal_up(Signal::grid_fill);
  EXPECT_EQ(count_kind(other_grid_), 0);
}

TEST_F(Map_Editing, the_grid_tool_paints_kinds_and_fill_floods_under_the_mouse) {
  map_->set_tool(3, other_grid_);
  hold_left(origin());
  EXPECT_EQ(count_kind(other_grid_), 1);
  signal_up(Signal::grid_fill);
  EXPECT_EQ(count_kind(other_grid_), 1) << "the corner is already of the tool's kind";
  // With the mouse still on the painted corner, the new kind differs from the ground there, so the
  // same signal now floods that one-corner region.
  map_->set_tool(3, grid_);
  signal_up(Signal::grid_fill);
  EXPECT_EQ(count_kind(other_grid_), 0);
}

TEST_F(Map_Editing, validation_lists_every_missing_map_end_ground_first) {
  // lines() hands over what was logged so far and empties the log; without this call, lines from
  // the set-up could spoil the exact comparison.
  lines();
  map_->validate_map();
  EXPECT_EQ(lines(), (Lines{"Ground map end for direction 0 is not set.", "Ground map end for direction 1 is not set.",
                            "Ground map end for direction 2 is not set.", "Ground map end for direction 3 is not set.",
                            "Navy map end for direction 0 is not set.", "Navy map end for direction 1 is not set.",
                            "Navy map end for direction 2 is not set.", "Navy map end for direction 3 is not set."}));
  for (int i = 0; i < 4; ++i) map_->ground_ends_[i] = map_->navy_ends_[i] = {i, 5};
  map_->validate_map();
  EXPECT_EQ(lines(), (Lines{"Validation successful. No problems found."}));
  // The ends are still set, so the refusal comes from the mode alone.
  map_->editor_ = false;
  map_->validate_map();
  EXPECT_EQ(lines(), (Lines{"Validation is available only in the editor."}));
}

TEST_F(Map_Editing, tile_info_logs_positions_building_and_values) {
  const Z_Point t = origin();
  move_to(t);
  const Z_Point m = to_manhattan_pos(t);
  // Worked out after move_to, which may recentre the view and changes mouse_; taken earlier, it
  // could name another corner.
  const Z_Point g = map_->screen_to_grid(map_->screen_to_scene(mouse_));
  lines();
  signal_up(Signal::tile_info);
  const std::string head = "[" + std::to_string(t.x) + " " + std::to_string(t.y) + "] -> [" + std::to_string(m.x) +
                           " " + std::to_string(m.y) + "]";
  const std::string grid = "[" + std::to_string(g.x) + " " + std::to_string(g.y) + "]";
  EXPECT_EQ(lines(), (Lines{head, grid, "build: null"}));

  Building* road = put(road_, t);
  map_->tile_at(t)->amenity_ = 0.5f;
  // So small a value gets no line, while the amenity of 0.5 does.
  map_->tile_at(t)->pollution_ = 0.01f;
  signal_up(Signal::tile_info);
  EXPECT_EQ(lines(), (Lines{head, grid, "build: " + std::to_string(road->id_), "amenity: 0.5"}));

  map_->offset_ = {-100000, -100000};
  signal_up(Signal::tile_info);
  const std::vector<std::string> off = lines();
  // Stops the test before off[2] is read from a shorter list, and shows that no building or value
  // lines follow for a missing tile.
  ASSERT_EQ(off.size(), 3u);
  EXPECT_EQ(off[2], "tile: null");
}

TEST_F(Map_Editing, only_turning_water_into_land_or_back_forgets_the_ship_routes) {
  other_grid_->is_water_ = true;
  // The order of the rows matters: they run on one corner, and each starts from the kind the row
  // before it left there.
  struct Case {
    const char* name;
    A_Grid* kind;
    bool clears;
  } cases[] = {
      {"land to land", grid_, false},
      {"land to water", other_grid_, true},
      {"water to water", other_grid_, false},
      {"water to land", grid_, true},
  };
  for (const Case& c : cases) {
    const int32_t before = map_->navy_cache_.clears_;
    map_->set_grid({6, 20}, c.kind);
    EXPECT_EQ(map_->navy_cache_.clears_ - before, c.clears ? 1 : 0) << c.name;
  }
  const int32_t before = map_->navy_cache_.clears_;
  map_->paint_grid({6, 20}, moss_);
  EXPECT_EQ(map_->navy_cache_.clears_, before) << "nature";
}

TEST_F(Map_Editing, a_resized_map_puts_its_carried_over_nature_back_on_the_tiles) {
  // The old scene is ended first; assigning to map_ directly would delete it without its reset().
  end_map();
  Resize_Grids grids;
  grids[Z_Grid_Point(6, 20)] = {grid_, moss_};
  map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, true, 0.0f);
  // No paint_grid call follows, so the pieces found below were placed by init_empty itself.
  map_->init_empty({20, 40}, grids, {}, {});
  EXPECT_EQ(map_->grid_at({6, 20}).nature_, moss_);
  for (int32_t k = 0; k < 4; ++k) {
    const Z_Point t = grid_corner_tile({6, 20}, k);
    ASSERT_NE(at(t), nullptr) << k;
    EXPECT_EQ(at(t)->get_atom(), pieces_[0]) << k;
  }
}
