// The top bar, the objectives panel, the pause mark and the message line with the real binary on
// its own X server at 1920 x 1080, driven as a player would: the pieces stand where they belong,
// the buttons change their looks, the panel's setting outlives the run and a quicksave shows its
// line.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <string>

#include "game_run.h"
#include "screen_driver.h"
#include "support/test_home.h"

namespace {
using vm_e2e::Game_Home;
using vm_e2e::Game_Run;
using vm_e2e::Own_X_Server;
using vm_e2e::Picture;
using vm_e2e::picture_fill;
using vm_e2e::Rgb;
using vm_e2e::Screen_Driver;
using vm_e2e::shows;
using vm_e2e::shows_fill;

// A point of the objectives panel's top piece clear of its title and rows: the piece stands at
// (1594, 74) and is 300 x 16; the title plate starts at x 1654 and the row labels at x 1614.
constexpr int panel_x = 1601;
constexpr int panel_y = 83;

// Whether the words of the panel's rows end on its pieces: right of their last pixel of ink the
// top or the middle piece goes on, not the map. The mission has a single row, whose target is the
// rightmost text of the panel.
bool rows_end_on_their_pieces(const Picture& s) {
  const Rgb ink = vm_e2e::style_source("menu_ms_objectives").colours.at(0);
  const Rgb top = picture_fill("hudt_obj_top");
  const Rgb middle = picture_fill("hudt_obj_middle");
  const vm_e2e::Box words = s.solid_ink_box({1594, 74, 1919, 118}, ink, 8);
  if (words.empty() || words.right + 4 >= s.width) return false;
  for (int y = words.top; y <= words.bottom; ++y) {
    const Rgb beyond = s.at(words.right + 4, y);
    if (vm_e2e::near(beyond, top, 2) || vm_e2e::near(beyond, middle, 2)) return true;
  }
  return false;
}

bool quicksave_written(const std::string& root) {
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(root, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
    if (it->path().filename().string().rfind("quicksave_", 0) == 0) return true;
  return false;
}

class Top_Bar_Run : public ::testing::Test {
 protected:
  Top_Bar_Run()
      : server_({}, "1920x1080x24"),
        screen_(server_.display()),
        home_({"v_windowed 1", "v_resolution 1920x1080", "v_audio_master 0", "v_skip_intro 1", "v_loading_wait 0"}),
        run_(home_, {"-preview_map", "base::mission.scenario.depot", "city"}, server_.display()) {}

  void SetUp() override {
    if (server_.display().empty()) GTEST_SKIP() << "no X server";
    ASSERT_GE(run_.wait_for_line_starting("<WARNING> Loading time: "), 0) << run_.errors();
    ASSERT_TRUE(screen_.park());
  }
  bool until(const std::function<bool(const Picture&)>& test) { return screen_.poll(10.0, test); }
  bool key(const std::string& name) { return screen_.key(960, 600, name) && screen_.park(); }
  bool click(int x, int y) { return screen_.click(x, y) && screen_.park(); }
  void stop() {
    run_.send_signal(SIGTERM);
    EXPECT_EQ(run_.finish(), 0) << run_.errors();
    EXPECT_EQ(run_.errors().find("Assertion triggered"), std::string::npos) << run_.errors();
  }

  Own_X_Server server_;
  Screen_Driver screen_;
  Game_Home home_;
  Game_Run run_;
};
}  // namespace

TEST_F(Top_Bar_Run, the_pieces_stand_where_they_belong_and_the_buttons_show_their_state) {
  const Rgb corner = picture_fill("hudt_left_corner");
  const Rgb centre_right = picture_fill("hudt_bottom_center_right");
  const Rgb obj_top = picture_fill("hudt_obj_top");
  // The loading screen may stay some seconds after the loading line on a busy machine.
  EXPECT_TRUE(screen_.poll(60.0, [&](const Picture& s) {
    return shows(s, 56, 92, corner) && shows(s, 984, 91, centre_right) && shows(s, panel_x, panel_y, obj_top);
  })) << "corner, centre piece and objectives panel " << screen_.keep();
  EXPECT_TRUE(until(rows_end_on_their_pieces))
      << "the population's value and target past the panel's pieces " << screen_.keep();

  // The opening notice pauses without a mark; Q resumes, Q again pauses with the mark, and the
  // pause button resumes.
  const Rgb mark = picture_fill("hudp_background");
  ASSERT_TRUE(until([&](const Picture& s) {
    return shows(s, vm_e2e::notice_x, vm_e2e::notice_y, vm_e2e::notice_colour);
  })) << "the opening notice";
  EXPECT_FALSE(shows(screen_.screenshot(), 960, 880, mark));
  ASSERT_TRUE(key("q"));
  ASSERT_TRUE(key("q"));
  EXPECT_TRUE(until([&](const Picture& s) { return shows(s, 960, 880, mark); })) << "the pause mark";
  ASSERT_TRUE(click(73, 60));
  EXPECT_TRUE(until([&](const Picture& s) { return !shows(s, 960, 880, mark); })) << "the pause button resumes";

  // The overlays: one at a time.
  ASSERT_TRUE(click(723, 49));
  EXPECT_TRUE(until([&](const Picture& s) { return shows_fill(s, 723, 49, picture_fill("hudt_pollution_active")); }));
  ASSERT_TRUE(click(756, 49));
  EXPECT_TRUE(until([&](const Picture& s) {
    return shows_fill(s, 723, 49, picture_fill("hudt_pollution_inactive")) &&
           shows_fill(s, 756, 49, picture_fill("hudt_amenity_active"));
  }));

  // The mission adviser's button lights while its tab is shown.
  const int adviser_x = 24;
  const int adviser_y = 100 + 44 * 4 + 24;
  ASSERT_TRUE(click(adviser_x, adviser_y));
  EXPECT_TRUE(until([&](const Picture& s) { return shows_fill(s, adviser_x, adviser_y, picture_fill("hudt_advisor_5a")); }));
  ASSERT_TRUE(click(adviser_x, adviser_y));
  EXPECT_TRUE(until([&](const Picture& s) { return shows_fill(s, adviser_x, adviser_y, picture_fill("hudt_advisor_5")); }));

  // The objectives button hides the panel, and the setting is written at the end.
  ASSERT_TRUE(click(1908, 44));
  EXPECT_TRUE(until([&](const Picture& s) { return !shows(s, panel_x, panel_y, obj_top); }));
  stop();
  const std::string vars = vm_test::read_file(home_.config() + "vars.ini");
  EXPECT_NE(vars.find("v_show_objectives 0"), std::string::npos) << vars;
}

TEST_F(Top_Bar_Run, a_quicksave_shows_its_line) {
  const Rgb band = picture_fill("hudm_background");
  // The map is at play once its opening notice stands; as in the first run, the loading screen may
  // stay some seconds after the loading line on a busy machine.
  ASSERT_TRUE(screen_.poll(60.0, [&](const Picture& s) {
    return shows(s, vm_e2e::notice_x, vm_e2e::notice_y, vm_e2e::notice_colour);
  })) << "the opening notice " << screen_.keep();
  const auto band_shows = [&](const Picture& s) {
    int filled = 0;
    int all = 0;
    for (int y = 140; y <= 160; ++y)
      for (int x = 880; x <= 1040; ++x, ++all) filled += vm_e2e::near(s.at(x, y), band, 2);
    return filled * 2 >= all;
  };
  // The line stands for two and a half seconds, which a busy machine's screenshots, seconds apart,
  // may miss: a quicksave again shows it again.
  bool seen = false;
  for (int tries = 0; tries < 5 && !seen; ++tries) {
    ASSERT_TRUE(key("F5"));
    seen = screen_.poll(5.0, band_shows);
  }
  EXPECT_TRUE(seen) << "the message band around the screen's middle";
  EXPECT_GE(run_.wait_for_line_starting("<WARNING> Save file [quicksave_"), 0);
  EXPECT_TRUE(quicksave_written(home_.path));
  stop();
}
