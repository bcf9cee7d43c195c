// The map tools: what holding and releasing the left button does with each tool, and how tools
// are left.
#include <gtest/gtest.h>

#include "game/map_input_fixture.h"
#include "game/picking_popup.h"
#include "game/popup.h"

namespace {
using Map_Tools = Map_Input_Test;
}  // namespace

// The building is 2 x 2 and covers its anchor and the tile at i - 1. Anchor 0 takes i -1 and 0,
// anchor 1 would need tile 0 again and is passed over, anchor 2 takes 1 and 2, and anchor 4 takes
// 3 and 4.
TEST_F(Map_Tools, holding_the_button_places_a_building_on_every_allowed_footprint_passed) {
  A_Build_Shrine* temple = kind<A_Build_Shrine>("base::temple", {2, 2});
  map_->set_tool(1, temple);
  for (int32_t i = 0; i <= 4; ++i) hold_left(at_ij(i, 0));
  release(228);
  // A footprint reaches from its anchor toward smaller i: the tile after an anchor overlaps it.
  for (int32_t i : {0, 2, 4}) {
    ASSERT_NE(at(at_ij(i, 0)), nullptr) << i;
    EXPECT_EQ(at(at_ij(i, 0))->pos_, at_ij(i, 0)) << i;
    // Both tiles must lead to the same building object, not to two buildings side by side.
    EXPECT_EQ(at(at_ij(i - 1, 0)), at(at_ij(i, 0))) << i;
  }
  EXPECT_EQ(at(at_ij(5, 0)), nullptr);
  EXPECT_EQ(map_->tool_.type_, 1) << "the tool stays";
}

TEST_F(Map_Tools, a_path_drag_builds_the_planned_line_and_skips_occupied_tiles) {
  put(rock_, at_ij(0, 2));
  map_->set_tool(1, road_);
  hold_left(at_ij(0, 0));
  hold_left(at_ij(0, 1));
  move_to(at_ij(2, 3));
  // The plan runs (0,0), (0,1), (0,2), (0,3), (1,3), (2,3). The rock's tile counts among the six,
  // since occupied tiles are passed over at the release and not while planning.
  EXPECT_EQ(map_->planned_.size(), 6u);
  release(228);
  EXPECT_TRUE(map_->planned_.empty());
  for (Z_Point ij : {Z_Point{0, 0}, Z_Point{0, 1}, Z_Point{0, 3}, Z_Point{1, 3}, Z_Point{2, 3}})
    EXPECT_EQ(at(at_ij(ij.x, ij.y))->get_atom(), road_) << ij.x << " " << ij.y;
  EXPECT_EQ(at(at_ij(0, 2))->get_atom(), rock_);
}

TEST_F(Map_Tools, a_bridge_drag_builds_only_when_every_piece_is_allowed) {
  put(rock_, at_ij(2, 0));
  map_->set_tool(1, bridge_);
  hold_left(at_ij(0, 0));
  hold_left(at_ij(1, 0));
  move_to(at_ij(3, 0));
  release(228);
  // One blocked tile at i = 2 is enough to refuse the whole line, including the free tiles before
  // and after it.
  for (int32_t i : {0, 1, 3}) EXPECT_EQ(at(at_ij(i, 0)), nullptr) << i;

  // The tool is not set again: a refused drag leaves it in hand, and the same bridge goes up along
  // a free row.
  hold_left(at_ij(0, 4));
  hold_left(at_ij(1, 4));
  move_to(at_ij(3, 4));
  release(228);
  for (int32_t i = 0; i <= 3; ++i) EXPECT_NE(at(at_ij(i, 4)), nullptr) << i;
}

TEST_F(Map_Tools, a_demolish_click_on_a_bridge_removes_the_whole_bridge) {
  for (int32_t i = 0; i < 4; ++i) put(i == 0 || i == 3 ? static_cast<A_Build_All*>(edge_) : fill_, at_ij(i, 0), 1);
  put(road_, at_ij(4, 0));
  map_->set_tool(2, nullptr);
  // The click lands on a middle piece, so the removal has to spread both ways to reach the two
  // edge pieces.
  hold_left(at_ij(1, 0));
  release(228);
  for (int32_t i = 0; i < 4; ++i) EXPECT_EQ(at(at_ij(i, 0)), nullptr) << i;
  EXPECT_NE(at(at_ij(4, 0)), nullptr) << "the road beyond the bridge stays";
}

TEST_F(Map_Tools, leaving_the_build_tool_remembers_a_building_without_a_context_entry) {
  map_->set_tool(1, road_);
  map_->set_tool(0, nullptr);
  EXPECT_EQ(map_->last_build_atom_, road_);
  // From here the altar has a context entry, so leaving its tool must not overwrite the remembered
  // road. The tool is left for another one this time, not for tool 0.
  map_->game_.context_buildings_.push_back(altar_);
  map_->set_tool(1, altar_);
  map_->set_tool(2, nullptr);
  EXPECT_EQ(map_->last_build_atom_, road_) << "the context menu has its own entry for it";
}

TEST_F(Map_Tools, the_demolish_tool_shows_its_own_cursor) {
  // Only compared, never drawn.
  int images[2] = {};
  const auto* base = reinterpret_cast<const Z_Flat_Texture*>(&images[0]);
  const auto* remove = reinterpret_cast<const Z_Flat_Texture*>(&images[1]);
  // The assets are global and would otherwise keep pointers into this test's stack. The checks
  // below are EXPECT and not ASSERT, so a failed one still reaches the line that restores them.
  const Z_Ui_Assets saved = ui_assets;
  ui_assets.cursor_base = base;
  ui_assets.cursor_remove = remove;
  map_->set_tool(2, nullptr);
  EXPECT_EQ(map_->cursor(), remove);
  map_->set_tool(1, road_);
  EXPECT_EQ(map_->cursor(), base);
  ui_assets = saved;
}

TEST_F(Map_Tools, the_map_end_tool_sets_the_slot_and_logs_the_position) {
  map_->set_tool(14, nullptr);
  map_->tool_.map_end_ = 2;
  // Reading the log empties it, so the comparison below sees only what the click wrote.
  lines();
  hold_left(at_ij(0, 0));
  release(228);
  EXPECT_EQ(map_->ground_ends_[2], at_ij(0, 0));
  const Z_Point p = at_ij(0, 0);
  EXPECT_EQ(lines(), (Lines{"Ground map end set for direction [2] at ZP{" + std::to_string(p.x) + "," +
                            std::to_string(p.y) + "}"}));
  // One number selects among both kinds of ends: 2 went to ground_ends_[2], and 5 goes to
  // navy_ends_[1]. No new hold is needed, as the release alone sets the slot under the pointer.
  map_->tool_.map_end_ = 5;
  release(228);
  EXPECT_EQ(map_->navy_ends_[1], at_ij(0, 0));
}
