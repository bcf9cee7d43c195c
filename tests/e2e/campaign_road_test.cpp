// The road from the intro to a running mission through the campaign list, the mission list and
// the briefing, by mouse alone; the way back by Escape; a scenario's map choice; and a finished
// campaign's epilogue with the credits. The real binary at 1920 x 1080, checked on screenshots.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <memory>

#include "game_run.h"
#include "menu_board.h"
#include "screen_driver.h"
#include "support/test_home.h"

namespace fs = std::filesystem;

namespace {
using vm_e2e::Game_Home;
using vm_e2e::Game_Run;
using vm_e2e::Own_X_Server;
using vm_e2e::Picture;
using vm_e2e::Rgb;
using vm_e2e::Screen_Driver;
using vm_e2e::screen_deadline;
using vm_e2e::shows;

using namespace vm_e2e::menu_board;

std::vector<std::string> settings(bool skip_intro) {
  return {"v_windowed 1", "v_resolution 1920x1080", "v_audio_master 0", "v_loading_wait 1",
          std::string("v_skip_intro ") + (skip_intro ? "1" : "0")};
}

// Lowest byte first whatever the host's byte order: 18 becomes 12 00 00 00 in hex. The cast to
// unsigned keeps the shift well defined for negative values.
std::string le_int(int32_t v) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i)
    out[static_cast<size_t>(i)] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  return out;
}

// Each test gets its own X server, driver and game. The helpers act through screen_ and read the
// log through run_, so start() has to come before those that use run_.
class Campaign_Road : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start"; }
  void TearDown() override {
    // TearDown also runs when SetUp failed or a test stopped before start(), and then there is no
    // game to end.
    if (!run_) return;
    run_->send_signal(SIGTERM);
    // Every test that started a game thus also checks that it exits with 0 after SIGTERM.
    EXPECT_EQ(run_->finish(), 0) << run_->errors();
  }

  void start(const Game_Home& home) {
    run_ = std::make_unique<Game_Run>(home, std::vector<std::string>{}, server_.display());
  }
  // Polls until every (point, colour) pair shows.
  bool see(std::initializer_list<std::pair<At, Rgb>> marks) {
    const std::vector<std::pair<At, Rgb>> all(marks);
    // All marks must hold in the same screenshot; a page that shows only some of them is polled
    // again until the deadline.
    return screen_.poll(screen_deadline, [&](const Picture& s) {
      for (const auto& [at, colour] : all)
        if (!shows(s, at.x, at.y, colour)) return false;
      return true;
    });
  }
  bool click(At at) { return screen_.click(at.x, at.y) && screen_.park(); }
  bool key(const std::string& name) { return screen_.key(960, 1000, name) && screen_.park(); }
  // The ASSERT macros need a void function, and a failure leaves only this helper, not the test
  // that called it. The log line comes first and the colour check then proves that the menu is
  // really drawn.
  void wait_for_menu() {
    ASSERT_GE(run_->wait_for_line_starting("<WARNING> Loading time: "), 0) << run_->errors();
    ASSERT_TRUE(screen_.park());
    ASSERT_TRUE(see({{beside_menu, main_background_}})) << screen_.keep();
  }
  // From the main menu to the campaign's mission list.
  void open_the_campaign() {
    ASSERT_TRUE(click(campaign_link));
    ASSERT_TRUE(see({{board_corner, board_}, {in_frame, campaign_}})) << screen_.keep();
    ASSERT_TRUE(click(first_card));
    ASSERT_TRUE(click(select_button));
    // Both lists show the board's colour at its corner, so the subtitle band and the changed
    // picture in the frame are what tell the mission list from the campaign list.
    ASSERT_TRUE(see({{board_corner, board_}, {subtitle_band_end, subtitle_}, {in_frame, first_map_}}))
        << screen_.keep();
  }

  // Declared before screen_, which takes its display: members are built in this order. The size
  // matches v_resolution, and the fixed points in the tests count on it.
  Own_X_Server server_{{}, "1920x1080x24"};
  Screen_Driver screen_{server_.display()};
  std::unique_ptr<Game_Run> run_;
  const Rgb main_background_ = vm_e2e::picture_fill("main_background");
  const Rgb board_ = vm_e2e::picture_fill("mbo_board");
  const Rgb subtitle_ = vm_e2e::picture_fill("cms_subtitle");
  // The colour of one chosen point of the picture, so the screen point it is compared with has to
  // lie over that same point.
  const Rgb lions_ = vm_e2e::interface_picture("ms_lions").at(lions_in_picture.x, lions_in_picture.y);
  const Rgb difficulty_ = vm_e2e::picture_fill("ms_difficulty");
  const Rgb map_empty_ = vm_e2e::picture_fill("ms_map_empty");
  const Rgb map_city_ = vm_e2e::picture_fill("ms_map_city");
  const Rgb campaign_ = vm_e2e::content_picture_fill("base", "gfx/world/campaign.png");
  const Rgb first_map_ = vm_e2e::content_picture_fill("base", "gfx/world/map_vl.1.png");
};

TEST_F(Campaign_Road, by_mouse_alone_from_the_intro_to_a_running_mission) {
  // Both pictures are probed at in_frame. Were their colours close, a check there could pass on
  // the wrong list.
  ASSERT_FALSE(vm_e2e::near(campaign_, first_map_, 16)) << "the two lists would look alike";
  Game_Home home(settings(false));
  start(home);
  ASSERT_TRUE(run_->wait_for_line("Game initialized."));
  // Once the logo shows, a click ends the intro at once (alone it lasts six seconds).
  ASSERT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
    // The sum of the three channels tells the logo from a black screen: (20, 20, 20) gives 60 and
    // is still too dark, (21, 20, 20) gives 61 and counts.
    const Rgb c = s.majority_around(780, 460, 2);
    return c.r + c.g + c.b > 60;
  })) << screen_.keep();
  // The click, not the intro's own end, brings the loading screen or the menu (a loaded machine may
  // take seconds to draw them).
  ASSERT_TRUE(click({960, 540}));
  const Rgb loading = vm_e2e::picture_fill("loading_background");
  EXPECT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
    return shows(s, beside_menu.x, beside_menu.y, loading) || shows(s, beside_menu.x, beside_menu.y, main_background_);
  })) << screen_.keep();
  // The screen would look the same had the intro run out by itself; this log line shows that the
  // click ended it.
  EXPECT_GE(run_->wait_for_line_starting("Intro ended by the player.", 0, screen_deadline), 0);
  wait_for_menu();
  open_the_campaign();

  ASSERT_TRUE(screen_.double_click(first_mission_card.x, first_mission_card.y));
  ASSERT_TRUE(screen_.park());
  // The mission's picture was already in the frame of the list, so the lions are the mark that
  // proves the briefing opened.
  ASSERT_TRUE(see({{lions, lions_}, {in_frame, first_map_}})) << screen_.keep();
  ASSERT_TRUE(click(play_button));
  ASSERT_TRUE(see({{easy_picture, difficulty_}, {normal_picture, difficulty_}})) << screen_.keep();
  ASSERT_TRUE(click(easy_button));
  ASSERT_TRUE(see({{empty_picture, map_empty_}, {city_picture, map_city_}})) << screen_.keep();

  // The menu's own loading line is already in the log, so this returns its index at once. The
  // search after the map has loaded starts one past it; with the menu's line at 40 it starts at 41
  // and can't find the same line again.
  const int menus_loaded = run_->wait_for_line_starting("<WARNING> Loading time: ");
  ASSERT_TRUE(click(city_button));
  ASSERT_TRUE(see({{beside_menu, vm_e2e::picture_fill("loading_background")}})) << screen_.keep();
  // The loading screen waits once the map is built beneath it; input that arrives while it
  // builds is dropped, so the click is repeated until the map shows: somewhere in the middle of
  // the screen a bare tile of land.
  const Rgb land = vm_e2e::content_picture_fill("base", "gfx/terrain/land.png");
  // Tries a lattice of 27 by 11 points, 50 pixels apart. One match is enough, as whatever else
  // stands on the map may cover the others.
  const auto land_shows = [&](const Picture& s) {
    for (int y = 300; y <= 800; y += 50)
      for (int x = 300; x <= 1600; x += 50)
        if (shows(s, x, y, land)) return true;
    return false;
  };
  EXPECT_TRUE(screen_.poll(screen_deadline * 2, [&](const Picture& s) {
    // Looking before clicking matters: once the map shows, no further click may land on it.
    if (land_shows(s)) return true;
    click({960, 540});
    return false;
  })) << screen_.keep();
  ASSERT_GT(run_->wait_for_line_starting("<WARNING> Loading time: ", static_cast<size_t>(menus_loaded) + 1),
            menus_loaded)
      << run_->errors();
  // rfind with position 0 returns 0 only for a line that begins with the tag, so the word further
  // along a line does no harm.
  for (const std::string& line : run_->lines()) EXPECT_NE(line.rfind("<ERROR>", 0), 0u) << line;
}

TEST_F(Campaign_Road, escape_walks_back_and_a_scenario_offers_the_map_choice) {
  Game_Home home(settings(true));
  start(home);
  wait_for_menu();
  open_the_campaign();
  ASSERT_TRUE(screen_.double_click(first_mission_card.x, first_mission_card.y));
  ASSERT_TRUE(screen_.park());
  ASSERT_TRUE(see({{lions, lions_}})) << screen_.keep();

  ASSERT_TRUE(key("Escape"));
  ASSERT_TRUE(see({{subtitle_band_end, subtitle_}, {in_frame, first_map_}})) << screen_.keep();
  ASSERT_TRUE(key("Escape"));
  // see() can only ask for colours that are present. Here the subtitle band must also be gone, so
  // the poll is written out.
  ASSERT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
    return shows(s, in_frame.x, in_frame.y, campaign_) &&
           !shows(s, subtitle_band_end.x, subtitle_band_end.y, subtitle_);
  })) << screen_.keep();
  ASSERT_TRUE(key("Escape"));
  ASSERT_TRUE(see({{beside_menu, main_background_}})) << screen_.keep();

  ASSERT_TRUE(click({960, 340}));
  ASSERT_TRUE(see({{board_corner, board_}})) << screen_.keep();
  // The double click stands in for selecting the card and pressing the button, and leads straight
  // to the briefing.
  ASSERT_TRUE(screen_.double_click(first_card.x, first_card.y));
  ASSERT_TRUE(screen_.park());
  ASSERT_TRUE(see({{lions, lions_}})) << screen_.keep();
  ASSERT_TRUE(click(play_button));
  ASSERT_TRUE(see({{easy_picture, difficulty_}})) << screen_.keep();
  ASSERT_TRUE(click(easy_button));
  EXPECT_TRUE(see({{empty_picture, map_empty_}, {city_picture, map_city_}})) << screen_.keep();
}

TEST_F(Campaign_Road, a_finished_campaign_offers_its_epilogue_and_the_credits) {
  Game_Home home(settings(true));
  const std::string folder = home.config() + "save/progress/";
  fs::create_directories(folder);
  const std::string last = "base::mission.vl.3";
  // The progress file has to exist before the game starts. It holds two four-byte integers, the
  // second being the name's length, and then the name without a terminator: 4 + 4 + 18 = 26 bytes.
  vm_test::write_file(folder + "missions.zpf", le_int(1) + le_int(static_cast<int32_t>(last.size())) + last);
  start(home);
  wait_for_menu();
  open_the_campaign();

  // Four missions, then the epilogue.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(key("Down"));
  const Rgb epilogue = vm_e2e::content_picture_fill("base", "gfx/world/map_vl.end.png");
  ASSERT_TRUE(see({{in_frame, epilogue}})) << screen_.keep();
  ASSERT_TRUE(click(select_button));
  // The epilogue's picture was in the frame before the click too; the lions are the new mark.
  ASSERT_TRUE(see({{lions, lions_}, {in_frame, epilogue}})) << screen_.keep();

  ASSERT_TRUE(click(play_button));
  const Rgb credits = vm_e2e::picture_fill("auth_board");
  // Play leads to the credits here, where a mission would ask for the difficulty.
  ASSERT_TRUE(see({{board_corner, credits}})) << screen_.keep();
  ASSERT_TRUE(key("Escape"));
  // The corner has to change back from the credits' colour to the board's, with the epilogue still
  // chosen.
  EXPECT_TRUE(see({{board_corner, board_}, {lions, lions_}, {in_frame, epilogue}})) << screen_.keep();
}

}  // namespace
