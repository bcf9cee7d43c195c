// The first mission won from its empty land as a new player wins it, on the real binary at
// 1920 x 1080: the mission chosen from the main menu by mouse, each guide page done with the key or
// the button it names, the huts and a road placed from the build bar by clicks and drags on the map,
// the speed keys, and the game played on until the victory panel. The run follows the game's log:
// its guide pages, placements and the victory.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include "game_run.h"
#include "guided_steps.h"
#include "menu_board.h"
#include "screen_driver.h"
#include "support/test_home.h"

// A namespace of its own: the runs compile in batches, where other files' names meet these.
namespace first_mission_run {
using vm_e2e::Box;
using vm_e2e::Game_Home;
using vm_e2e::Game_Run;
using vm_e2e::Own_X_Server;
using vm_e2e::Picture;
using vm_e2e::Rgb;
using vm_e2e::Screen_Driver;
using vm_e2e::shows;
using vm_e2e::menu_board::At;
using vm_e2e::menu_board::beside_menu;
using vm_e2e::menu_board::board_corner;
using vm_e2e::menu_board::campaign_link;
using vm_e2e::menu_board::easy_button;
using vm_e2e::menu_board::easy_picture;
using vm_e2e::menu_board::empty_button;
using vm_e2e::menu_board::empty_picture;
using vm_e2e::menu_board::first_card;
using vm_e2e::menu_board::first_mission_card;
using vm_e2e::menu_board::in_frame;
using vm_e2e::menu_board::lions;
using vm_e2e::menu_board::lions_in_picture;
using vm_e2e::menu_board::play_button;
using vm_e2e::menu_board::select_button;

const std::string mission = "base::mission.vl.1";
// Seconds a step may take in a sanitizer build on a busy machine.
constexpr double step_deadline = 60.0;
// Game time the player waits for the settlers: at the top speed about forty seconds a year.
constexpr double play_deadline = 600.0;

// Where the pointer rests between steps: on the top bar's middle, off the map and its edges, where
// it neither scrolls the view nor shows a tool's preview.
constexpr At rest{960, 60};
// Over the map below the guide's window, where the wheel zooms.
constexpr At over_map{960, 820};

// The arrow keys bring the view to the map frame's left edge and, as high as it goes, the top bar's
// depth (48 pixels at zoom 1) above the frame's top: scene point (52, 4). A tile's middle on the
// screen then.
At tile(int x, int y) { return {104 * x + 52 * (y % 2), 26 * y - 26 + 48}; }

// The build bar's icons, 80 pixels apart in a row centred on the screen: demolish, then the
// mission's four menus (roads, houses, food, storage). A menu's panel stands centred over its icon,
// its cards' top edge 158 pixels above the bottom, so a menu of one card shows it over the icon.
constexpr int bar_icons = 5;
constexpr At menu_icon(int i) { return {960 + 80 * i - 40 * (bar_icons - 1), 1080 - 20}; }
constexpr int roads_menu = 1;
constexpr int houses_menu = 2;
constexpr At only_card(int i) { return {menu_icon(i).x, 1080 - 158 + 56}; }
// A point of the strip behind an open panel, clear of the cards, the check boxes and the minimap.
constexpr int strip_x = 1500;
constexpr int strip_y = 1080 - 120;
// The adviser tabs down the left of the top bar, 44 pixels apart from y 100: the fifth opens the
// objectives.
constexpr At objectives_tab{22, 100 + 44 * 4 + 22};

class First_Mission_By_Hand : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start"; }
  void TearDown() override { vm_e2e::end_run(run_, HasFailure()); }

  bool click(At at) { return screen_.click(at.x, at.y) && to_rest(); }
  bool to_rest() { return screen_.move(rest.x, rest.y); }
  bool key(const std::string& name) { return screen_.key(rest.x, rest.y, name); }
  // Polls until every (point, colour) pair shows.
  bool see(std::initializer_list<std::pair<At, Rgb>> marks) {
    const std::vector<std::pair<At, Rgb>> all(marks);
    return screen_.poll(step_deadline, [&](const Picture& s) {
      for (const auto& [at, colour] : all)
        if (!shows(s, at.x, at.y, colour)) return false;
      return true;
    });
  }

  // Answers the event panel over the map, if one shows, with its first button.
  void answer_panels() { vm_e2e::answer_panels(screen_, [this] { return to_rest(); }); }
  // Waits for a log line beginning with the text after the last one waited for, answering event
  // panels meanwhile; its index, or -1 when none came within the seconds.
  int await(const std::string& prefix, double seconds = step_deadline) {
    return vm_e2e::await_line(run_, screen_, from_, prefix, seconds, [this] { return to_rest(); });
  }
  // Opens a build menu by its icon and picks its only card.
  void choose(int menu) {
    ASSERT_TRUE(click(menu_icon(menu)));
    const Rgb strip = vm_e2e::picture_fill("hudb_highlight_background");
    ASSERT_TRUE(screen_.poll(step_deadline, [&](const Picture& s) { return shows(s, strip_x, strip_y, strip); }))
        << screen_.keep();
    ASSERT_TRUE(click(only_card(menu)));
  }
  // Whether the mission has been won: the victory panel then takes the pointer.
  bool won() const {
    for (const std::string& line : run_.lines())
      if (line.rfind("Mission won: ", 0) == 0) return true;
    return false;
  }
  // Does the action on the map until the game logs the line: an event panel that opened just before
  // takes the pointer's press, so the action is done again once the panel is answered. The pointer
  // stays where the action left it until the line comes: a loaded game reads a release late, at
  // the pointer's place then. Whether the line came.
  bool act_until(const std::function<bool()>& act, const std::string& prefix) {
    for (int tries = 0; tries < 4 && !won(); ++tries) {
      answer_panels();
      if (!act()) return false;
      const bool done = await(prefix, tries == 3 ? step_deadline : 8.0) >= 0;
      to_rest();
      if (done) return true;
    }
    return won();
  }
  void place(int x, int y, const std::string& kind) {
    const std::string built = "Built " + kind + " at " + std::to_string(x) + " " + std::to_string(y);
    const At at = tile(x, y);
    ASSERT_TRUE(act_until([&] { return screen_.click(at.x, at.y); }, built)) << built << " " << screen_.keep();
  }
  // A drag on the map from the first tile to the second: the game lays what its tool plans between.
  void drag(At from, At to, const std::string& kind) {
    ASSERT_TRUE(act_until([&] { return screen_.drag(from.x, from.y, to.x, to.y); }, "Built " + kind))
        << kind << " " << screen_.keep();
  }

  Own_X_Server server_{{}, "1920x1080x24"};
  Screen_Driver screen_{server_.display()};
  Game_Home home_{{"v_windowed 1", "v_resolution 1920x1080", "v_audio_master 0", "v_skip_intro 1", "v_loading_wait 0"}};
  Game_Run run_{home_, {}, server_.display()};
  size_t from_ = 0;
};

TEST_F(First_Mission_By_Hand, the_empty_land_is_won_through_the_guide) {
  // From the main menu to the empty land of the campaign's first mission, by mouse.
  ASSERT_GE(await("<WARNING> Loading time: "), 0) << run_.errors();
  ASSERT_TRUE(to_rest());
  const Rgb board = vm_e2e::picture_fill("mbo_board");
  ASSERT_TRUE(see({{beside_menu, vm_e2e::picture_fill("main_background")}})) << screen_.keep();
  ASSERT_TRUE(click(campaign_link));
  ASSERT_TRUE(see({{board_corner, board}})) << screen_.keep();
  ASSERT_TRUE(click(first_card));
  ASSERT_TRUE(click(select_button));
  ASSERT_TRUE(see({{board_corner, board}, {in_frame, vm_e2e::content_picture_fill("base", "gfx/world/map_vl.1.png")}}))
      << screen_.keep();
  ASSERT_TRUE(screen_.double_click(first_mission_card.x, first_mission_card.y));
  ASSERT_TRUE(to_rest());
  const Rgb lions_diamond = vm_e2e::interface_picture("ms_lions").at(lions_in_picture.x, lions_in_picture.y);
  ASSERT_TRUE(see({{lions, lions_diamond}})) << screen_.keep();
  ASSERT_TRUE(click(play_button));
  ASSERT_TRUE(see({{easy_picture, vm_e2e::picture_fill("ms_difficulty")}})) << screen_.keep();
  ASSERT_TRUE(click(easy_button));
  ASSERT_TRUE(see({{empty_picture, vm_e2e::picture_fill("ms_map_empty")}})) << screen_.keep();
  const size_t opening = from_;
  ASSERT_TRUE(click(empty_button));
  ASSERT_GE(await("<WARNING> Loading time: "), 0) << run_.errors();
  const auto started = std::chrono::steady_clock::now();

  // Move the view with the arrow keys: held until the page turns. The guide may start before the
  // loading ends.
  from_ = opening;
  ASSERT_GE(await("Guide page 1 of 6: move_keys"), 0) << screen_.keep();
  ASSERT_TRUE(screen_.key_down("Right"));
  const int moved = await("Guide page 2 of 6: zoom_mouse");
  ASSERT_TRUE(screen_.key_up("Right"));
  ASSERT_GE(moved, 0) << screen_.keep();

  // The wheel back to zoom out, then forward to zoom in again, until twelve notches have counted.
  bool zoomed = false;
  for (int round = 0; round < 6 && !zoomed; ++round) {
    answer_panels();
    ASSERT_TRUE(screen_.wheel(over_map.x, over_map.y, false, 6));
    ASSERT_TRUE(screen_.wheel(over_map.x, over_map.y, true, 6));
    ASSERT_TRUE(to_rest());
    zoomed = await("Guide page 3 of 6: pause", 2.0) >= 0;
  }
  ASSERT_TRUE(zoomed) << screen_.keep();

  // Space pauses, and again goes on.
  ASSERT_TRUE(key("space"));
  ASSERT_TRUE(key("space"));
  ASSERT_GE(await("Guide page 4 of 6: 0"), 0) << screen_.keep();

  // The view back at its opening place: the zoom reset by its key, then the arrow keys held until
  // the view stands still at the map's top-left corner.
  ASSERT_TRUE(key("Shift_L"));
  ASSERT_TRUE(screen_.key_down("Left"));
  ASSERT_TRUE(screen_.key_down("Up"));
  // Bare ground above the road, clear of the bars, the guide's window and its pulsing marks.
  const Box ground{300, 150, 1100, 400};
  Picture before = screen_.screenshot();
  bool still = false;
  for (int tries = 0; tries < 100 && !still; ++tries) {
    const Picture now = screen_.screenshot();
    still = before.valid() && now.valid() && vm_e2e::pixels_changed(before, now, ground) == 0;
    before = now;
  }
  ASSERT_TRUE(screen_.key_up("Up"));
  ASSERT_TRUE(screen_.key_up("Left"));
  ASSERT_TRUE(still) << screen_.keep();

  // The hut from the build bar's houses, on each marked place.
  const std::string hut = "base::house.peasant";
  choose(houses_menu);
  // The last hut turns the page before its placing is logged.
  const size_t huts_from = from_;
  for (const int x : {12, 14, 16}) place(x, 19, hut);
  from_ = huts_from;
  ASSERT_GE(await("Guide page 5 of 6: open_objectives"), 0) << screen_.keep();

  // The objectives from the tab on the top bar, and the tab again to close them.
  ASSERT_TRUE(
      act_until([&] { return screen_.click(objectives_tab.x, objectives_tab.y); }, "Guide page 6 of 6: objectives"))
      << screen_.keep();
  ASSERT_TRUE(click(objectives_tab));

  // The top speed, and the town: a road dragged from the main road down to the south-east, a row
  // of huts dragged along each of its sides, and huts clicked along both sides of the main road.
  ASSERT_TRUE(key("KP_Add"));
  ASSERT_TRUE(key("KP_Add"));
  choose(roads_menu);
  drag(tile(3, 22), tile(8, 32), "base::path.road");
  choose(houses_menu);
  drag(tile(2, 25), tile(6, 33), hut);
  drag(tile(5, 24), tile(8, 30), hut);
  for (const int x : {2, 4, 6}) place(x, 19, hut);
  for (const int x : {13, 15, 17}) place(x, 24, hut);
  if (!won()) {
    ASSERT_TRUE(key("Escape"));  // drops the hut tool
  }

  // The settlers come; the guide closes when the objectives are met, and the victory follows.
  ASSERT_GE(await("Guide ended: ", play_deadline), 0) << screen_.keep();
  ASSERT_GE(await("Mission won: " + mission), 0) << screen_.keep();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::cout << "The mission was won " << seconds << " seconds after the map opened.\n";
  for (const std::string& line : run_.lines()) EXPECT_NE(line.rfind("<ERROR>", 0), 0u) << line;
}

}  // namespace first_mission_run
