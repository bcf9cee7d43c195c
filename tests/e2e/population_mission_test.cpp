// The hamlet mission with the real binary on its own X server, played as a person would: its baked
// map is started in preview at a high speed, and every notice that stops the game (the mission's
// opening words, the first residents) is closed with a click on its button as the immigrants walk
// in. The baked huts alone do not win it: that takes the player's huts, which the headless
// walkthroughs build.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <vector>

#include "game_run.h"
#include "screen_driver.h"
#include "support/test_home.h"

namespace {
using vm_e2e::Box;
using vm_e2e::Game_Home;
using vm_e2e::Game_Run;
using vm_e2e::Own_X_Server;
using vm_e2e::Picture;
using vm_e2e::Rgb;
using vm_e2e::Screen_Driver;
using vm_e2e::click_notice_button;
using vm_e2e::notice_colour;
using vm_e2e::notice_x;
using vm_e2e::notice_y;
using vm_e2e::pixels_changed;
using vm_e2e::shows;

constexpr double play_deadline = 240.0;
// The victory panel's frame, 494 x 386 in the middle of the screen, shows the mission's victory
// picture from (716, 351): a point of it clear of the banner, and the picture's colour.
constexpr int victory_x = 960;
constexpr int victory_y = 470;
constexpr Rgb victory_colour{0xe0, 0xc0, 0x40};
// A notice's picture and title below its top, which differ from one notice to the next.
constexpr Box panel_picture{notice_x - 150, notice_y + 40, notice_x + 150, notice_y + 250};
}  // namespace

TEST(Population_Mission, the_first_immigrants_reach_the_hamlet_and_waiting_wins_nothing) {
  Own_X_Server server({}, "1920x1080x24");
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  Screen_Driver screen(server.display());
  Game_Home home(
      {"v_windowed 1", "v_resolution 1920x1080", "v_audio_master 0", "v_skip_intro 1", "v_loading_wait 0", "v_warp 6"});
  Game_Run run(home, {"-preview_map", "base::mission.vl.6", "city"}, server.display());
  ASSERT_GE(run.wait_for_line_starting("<WARNING> Loading time: "), 0) << run.errors();
  ASSERT_TRUE(screen.park());

  // The opening words and the first residents' notice.
  constexpr int notices = 2;
  int closed = 0;
  bool won = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(play_deadline);
  while (!won && closed < notices && std::chrono::steady_clock::now() < deadline && run.running()) {
    const Picture shot = screen.screenshot();
    if (!shot.valid()) continue;
    if (shows(shot, victory_x, victory_y, victory_colour)) {
      won = true;
    } else if (shows(shot, notice_x, notice_y, notice_colour)) {
      ASSERT_TRUE(click_notice_button(screen, shot));
      ASSERT_TRUE(screen.park());
      ++closed;
      // At this speed the next notice may take the place of the closed one at once: a short look
      // for the gap, and on either way.
      screen.poll(2.0, [](const Picture& s) { return !shows(s, notice_x, notice_y, notice_colour); });
    }
  }
  EXPECT_FALSE(won) << screen.keep();
  EXPECT_EQ(closed, notices) << screen.keep();

  run.send_signal(SIGTERM);
  ASSERT_EQ(run.finish(), 0) << run.errors();
  EXPECT_EQ(run.errors().find("Assertion triggered"), std::string::npos) << run.errors();
  const std::string progress = vm_test::read_file(home.config() + "save/progress/missions.zpf");
  EXPECT_EQ(progress.find("base::mission.vl.6"), std::string::npos);
}

TEST(Population_Mission, the_opening_panel_stands_at_its_place_until_its_button_is_clicked) {
  Own_X_Server server({}, "1920x1080x24");
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  Screen_Driver screen(server.display());
  Game_Home home({"v_windowed 1", "v_resolution 1920x1080", "v_audio_master 0", "v_skip_intro 1", "v_loading_wait 0"});
  Game_Run run(home, {"-preview_map", "base::mission.vl.6", "city"}, server.display());
  ASSERT_GE(run.wait_for_line_starting("<WARNING> Loading time: "), 0) << run.errors();
  ASSERT_TRUE(screen.park());

  // The panel's top picture at its place, centred, 310 pixels down a 1080-pixel screen.
  Picture panel;
  ASSERT_TRUE(screen.poll(60.0, [&panel](const Picture& s) {
    if (!shows(s, notice_x, notice_y, notice_colour)) return false;
    panel = s;
    return true;
  })) << screen.keep();
  ASSERT_TRUE(click_notice_button(screen, panel)) << screen.keep();
  ASSERT_TRUE(screen.park());
  // The click lets the game go on, and the first residents' notice follows some two seconds later
  // at the same place: on a busy machine the next screenshot may already show it. The opening
  // panel is gone once its place is clear or shows another panel, told by its picture and title.
  EXPECT_TRUE(screen.poll(30.0, [&panel](const Picture& s) {
    return !shows(s, notice_x, notice_y, notice_colour) || pixels_changed(panel, s, panel_picture) > 5000;
  })) << screen.keep();

  run.send_signal(SIGTERM);
  ASSERT_EQ(run.finish(), 0) << run.errors();
  EXPECT_EQ(run.errors().find("Assertion triggered"), std::string::npos) << run.errors();
}
