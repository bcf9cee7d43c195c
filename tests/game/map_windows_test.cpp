// The one building window over the map, with its deferred close and reopen and the tools that go
// with it, and the band of tiles a range frame is drawn on.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "defs/a_build_all.h"
#include "defs/a_event.h"
#include "defs/a_tutorial.h"
#include "core/geometry_test_util.h"
#include "game/popup.h"
#include "map_fixture.h"
#include "core/z_signals.h"
#include "core/z_var.h"
#include "map_windows_fixture.h"

// ---- Building windows ----

TEST_F(Map_Windows, a_click_on_the_shown_building_closes_its_window_another_replaces_it) {
  Window_Building* a = building();
  Window_Building* b = building();
  map_->open_building_popup(a);
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->source(), a);
  // The test window opens at the map's popup_pos_, so this is the place a fresh map remembers.
  EXPECT_EQ(window()->position_, (Z_Point{150, 150}));
  map_->open_building_popup(b);
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(window()->source(), b);
  map_->open_building_popup(building(false));
  ASSERT_NE(window(), nullptr) << "a building without a window leaves the open one";
  EXPECT_EQ(window()->source(), b);
  // Asking for the building already shown works as a toggle and closes its window.
  map_->open_building_popup(b);
  EXPECT_EQ(window(), nullptr);
  // The check on a null building fails with its condition as the code, and no window comes of it.
  EXPECT_EQ(failed_check_code([&] { map_->open_building_popup(nullptr); }), "source");
}

TEST_F(Map_Windows, a_remembered_place_off_the_screen_comes_back_on_that_axis_only) {
  struct Row {
    Z_Point remembered;
    Z_Point opened;
  };
  // An axis outside 0 to 1919 or 0 to 1079 falls back to 10, and the other axis keeps its value.
  // The last row is on the screen at x = 1919, but a window 200 wide would stick out, so it moves
  // back to 1920 - 200 = 1720.
  const Row rows[] = {{{-5, 300}, {10, 300}}, {{400, 1080}, {400, 10}}, {{1920, -1}, {10, 10}}, {{1919, 0}, {1720, 0}}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.remembered.x) + "," + ::testing::PrintToString(row.remembered.y));
    // The window of the row before has to go first. In the first row there is none, and closing is
    // still allowed.
    map_->close_popup();
    map_->popup_pos_ = row.remembered;
    map_->open_building_popup(building());
    ASSERT_NE(window(), nullptr);
    EXPECT_EQ(window()->position_, row.opened);
  }
}

TEST_F(Map_Windows, a_reopen_rebuilds_the_window_where_it_stands_and_keeps_the_remembered_place) {
  Window_Building* a = building();
  map_->open_building_popup(a);
  // The argument is a distance and not a place: (150, 150) moved by (250, 150) stands at (400,
  // 300).
  window()->move({250, 150});
  // The counter is static and runs on from test to test, so only its growth can be checked.
  const int made = Test_Window::made_;
  map_->reopen_popup_requested_ = true;
  map_->tick();
  ASSERT_NE(window(), nullptr);
  EXPECT_EQ(Test_Window::made_, made + 1);
  EXPECT_EQ(window()->source(), a);
  EXPECT_EQ(window()->position_, (Z_Point{400, 300}));
  EXPECT_EQ(window()->updates_, 1) << "the rebuilt window follows the tick at once";
  EXPECT_FALSE(map_->reopen_popup_requested_);
  // Moving a window and rebuilding it there leaves the remembered place alone, and the next window
  // opened afresh uses that place.
  EXPECT_EQ(map_->popup_pos_, (Z_Point{150, 150}));
  map_->close_popup();
  map_->open_building_popup(building());
  EXPECT_EQ(window()->position_, (Z_Point{150, 150}));
}

// The close is served first and takes the window away. The reopen request lives on into the next
// tick, finds no window to rebuild there and is dropped.
TEST_F(Map_Windows, a_close_and_a_reopen_together_close_now_and_reopen_nothing_next_tick) {
  map_->open_building_popup(building());
  map_->close_popup_requested_ = true;
  map_->reopen_popup_requested_ = true;
  map_->tick();
  EXPECT_EQ(window(), nullptr);
  EXPECT_FALSE(map_->close_popup_requested_);
  EXPECT_TRUE(map_->reopen_popup_requested_);
  map_->tick();
  EXPECT_EQ(window(), nullptr);
  EXPECT_FALSE(map_->reopen_popup_requested_);
}

TEST_F(Map_Windows, closing_a_window_drops_the_tools_that_work_through_it) {
  struct Row {
    const char* name;
    int32_t type;
    bool field;
    int32_t after;
  };
  // For tool type 1 the atom decides: a field kind is placed through the window and falls back to
  // tool 0, while an ordinary building stays in hand. Types 4 and 5 go with the window, and type 2
  // does not depend on it.
  const Row rows[] = {{"fields for the shrine", 1, true, 0},
                      {"building on", 1, false, 1},
                      {"service checkpoints", 4, false, 0},
                      {"caravan checkpoints", 5, false, 0},
                      {"demolish", 2, false, 2}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    map_->open_building_popup(building());
    // Only type 1 carries an atom. The inner casts are needed because the two kinds are different
    // classes and a conditional expression must have one type.
    map_->set_tool(row.type, row.type == 1 ? static_cast<Z_Atom*>(row.field ? static_cast<A_Build_All*>(field_kind_)
                                                                            : static_cast<A_Build_All*>(kind_))
                                           : nullptr);
    map_->close_popup();
    EXPECT_EQ(map_->tool_.type_, row.after);
    EXPECT_EQ(window(), nullptr);
  }
}

// ---- Range frames ----

TEST(Area_Frame, a_two_by_one_area_gets_its_band_with_side_codes) {
  // The area at (10, 20) covers (10, 20) and its north-west neighbour (9, 19); the band starts
  // three tiles north of that top tile and runs column by column (south-east) through its rows
  // (south-west).
  const std::vector<Frame_Tile> band = area_frame_positions({10, 20}, {2, 1});
  // Three tiles are added on every side, so the 2 x 1 area becomes (2 + 6) x (1 + 6) = 56 tiles,
  // less the two of the area itself.
  ASSERT_EQ(band.size(), 8u * 7u - 2u);
  EXPECT_EQ(band.front(), (Frame_Tile{{9, 13}, 5}));
  EXPECT_EQ(band[1], (Frame_Tile{{9, 14}, 1}));
  // A column has seven tiles, so index 6 ends the first column and index 7 starts the second.
  EXPECT_EQ(band[6], (Frame_Tile{{6, 19}, 4}));
  EXPECT_EQ(band[7], (Frame_Tile{{10, 14}, 2}));
  EXPECT_EQ(band[13], (Frame_Tile{{7, 20}, 0}));
  EXPECT_EQ(band[band.size() - 7], (Frame_Tile{{13, 20}, 6}));
  EXPECT_EQ(band.back(), (Frame_Tile{{10, 26}, 7}));
  struct Tally {
    int code;
    int count;
  };
  // Codes 4 to 7 are the four corners. The sides without corners have 7 - 2 = 5 tiles for codes 1
  // and 3, and 8 - 2 = 6 for codes 2 and 0. Code 8 is the inside, 6 x 5 - 2 = 28, and all codes
  // together give 54.
  for (const Tally t : {Tally{5, 1}, Tally{4, 1}, Tally{6, 1}, Tally{7, 1}, Tally{1, 5}, Tally{3, 5}, Tally{2, 6},
                        Tally{0, 6}, Tally{8, 28}}) {
    const auto n = std::count_if(band.begin(), band.end(), [&](const Frame_Tile& f) { return f.code == t.code; });
    EXPECT_EQ(n, t.count) << "code " << t.code;
  }
  for (const Frame_Tile& f : band) {
    EXPECT_NE(f.tile, (Z_Point{10, 20}));
    EXPECT_NE(f.tile, (Z_Point{9, 19}));
  }
}
