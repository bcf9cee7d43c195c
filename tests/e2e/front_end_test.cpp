// The front end as a player meets it: the real binary on its own X server at 1920 x 1080, driven
// by pointer and key input, checked on screenshots. Each test has its own server, because the
// end-to-end tests run in parallel.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_ttf.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>

#include "game_run.h"
#include "screen_driver.h"
#include "support/test_home.h"

namespace fs = std::filesystem;

namespace {
using vm_e2e::Box;
using vm_e2e::Game_Home;
using vm_e2e::Game_Run;
using vm_e2e::Own_X_Server;
using vm_e2e::Picture;
using vm_e2e::Rgb;
using vm_e2e::Screen_Driver;
using vm_e2e::screen_deadline;
using vm_e2e::shows;

constexpr int screen_w = 1920;
constexpr int screen_h = 1080;
// Where the menu's background shows beside the buttons (and the notice's dimmed cover over it).
constexpr int beside_x = 500;
constexpr int beside_y = 600;

std::vector<std::string> settings(bool skip_intro) {
  return {"v_windowed 1", "v_resolution 1920x1080", "v_audio_master 0", "v_audio_master_volume 10",
          std::string("v_skip_intro ") + (skip_intro ? "1" : "0")};
}

// The screen ink box of a main-menu row's label: the test draws the English text in the style's
// font on the background and finds the pixels near the style's colour, as it does on screen.
Box expected_row_ink(int row, const std::string& text, const vm_e2e::Style_Source& style, Rgb background) {
  ALLEGRO_FONT* font = al_load_font(style.font_path.c_str(), style.size, 0);
  if (!font) return {};
  const int w = al_get_text_width(font, text.c_str());
  const int line = al_get_font_line_height(font);
  ALLEGRO_BITMAP* bmp = al_create_bitmap(w, line);
  ALLEGRO_BITMAP* old = al_get_target_bitmap();
  al_set_target_bitmap(bmp);
  al_clear_to_color(al_map_rgb(background.r, background.g, background.b));
  const Rgb ink = style.colours[0];
  al_draw_text(font, al_map_rgb(ink.r, ink.g, ink.b), 0, 0, 0, text.c_str());
  al_set_target_bitmap(old);
  Picture p;
  p.width = w;
  p.height = line;
  for (int y = 0; y < line; ++y)
    for (int x = 0; x < w; ++x) {
      unsigned char r, g, b;
      al_unmap_rgb(al_get_pixel(bmp, x, y), &r, &g, &b);
      p.rgb.insert(p.rgb.end(), {r, g, b});
    }
  al_destroy_bitmap(bmp);
  al_destroy_font(font);
  Box box = p.ink_box({0, 0, w - 1, line - 1}, ink, 24);
  if (box.empty()) return box;
  // The label is a bitmap 38 pixels high with the line centred in it, centred on its row.
  const int dx = screen_w / 2 - w / 2;
  const int dy = 300 + 40 * row - 19 - (line - 38) / 2;
  return {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
}

bool boxes_match(const Box& a, const Box& b, int tolerance) {
  return !a.empty() && !b.empty() && std::abs(a.left - b.left) <= tolerance && std::abs(a.top - b.top) <= tolerance &&
         std::abs(a.right - b.right) <= tolerance && std::abs(a.bottom - b.bottom) <= tolerance;
}

std::string file_text(const std::string& path) { return vm_test::read_file(path); }

class Front_End : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_font_addon());
    ASSERT_TRUE(al_init_ttf_addon());
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  }

  void start(const Game_Home& home, const std::vector<std::pair<std::string, std::string>>& environment = {}) {
    run_ = std::make_unique<Game_Run>(home, std::vector<std::string>{}, server_.display(), environment);
  }
  // Waits for the end of the first loading screen and for the menu's background.
  void wait_for_menu() {
    ASSERT_GE(run_->wait_for_line_starting("<WARNING> Loading time: "), 0) << run_->errors();
    ASSERT_TRUE(screen_.park());
    ASSERT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
      return shows(s, beside_x, beside_y, background_);
    })) << screen_.keep();
  }
  // In the mod manager: the first card's check box, then Save; the main menu comes back.
  void tick_first_mod_and_save() {
    ASSERT_TRUE(screen_.click(431, 228));
    ASSERT_TRUE(screen_.click(826, 978));
    ASSERT_TRUE(screen_.park());
    EXPECT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
      return shows(s, beside_x, beside_y, background_);
    })) << screen_.keep();
  }
  // The settings file the game wrote at its quit: it names every variable (the home's file named
  // five), the player's resolution and volumes among them, and `changed`, a line that this run set,
  // when there is one.
  void expect_settings_kept(const Game_Home& home, const std::string& changed = "") {
    const std::string vars = file_text(home.config() + "vars.ini");
    const auto has_line = [&](const std::string& line) {
      const size_t at = vars.find(line + "\n");
      return at != std::string::npos && (at == 0 || vars[at - 1] == '\n');
    };
    EXPECT_NE(vars.find("v_active_mods "), std::string::npos) << "not written by the game: " << vars;
    if (!changed.empty()) EXPECT_TRUE(has_line(changed)) << vars;
    EXPECT_NE(vars.find("\nv_resolution 1920x1080\n"), std::string::npos) << vars;
    EXPECT_NE(vars.find("\nv_audio_master 0\n"), std::string::npos) << vars;
    EXPECT_NE(vars.find("\nv_audio_master_volume 10\n"), std::string::npos) << vars;
    EXPECT_NE(file_text(home.config() + "controls.ini").find("move_left"), std::string::npos);
  }

  Own_X_Server server_{{}, "1920x1080x24"};
  Screen_Driver screen_{server_.display()};
  std::unique_ptr<Game_Run> run_;
  const Rgb background_ = vm_e2e::picture_fill("main_background");
};

// A stand-in for the desktop's opener that writes its arguments into a pipe the test reads.
struct Fake_Opener {
  Fake_Opener() : folder(vm_test::make_temp_dir("opener")) {
    fifo = folder + "/opened";
    mkfifo(fifo.c_str(), 0600);
    const std::string script = folder + "/xdg-open";
    vm_test::write_file(script, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + fifo + "'\n");
    fs::permissions(script, fs::perms::owner_all);
    fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  }
  ~Fake_Opener() {
    if (fd >= 0) close(fd);
  }
  std::string path_entry() const { return folder + ":" + (std::getenv("PATH") ? std::getenv("PATH") : ""); }
  // What the opener was given, waiting up to the seconds for it.
  std::string wait(int seconds) {
    std::string got;
    pollfd p{fd, POLLIN, 0};
    while (poll(&p, 1, seconds * 1000) > 0) {
      char buffer[512];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n <= 0) break;
      got.append(buffer, static_cast<size_t>(n));
    }
    return got;
  }
  std::string folder;
  std::string fifo;
  int fd = -1;
};
}  // namespace

TEST_F(Front_End, main_menu_shows_its_rows_opens_a_link_and_the_settings_and_exits) {
  Game_Home home(settings(true));
  Fake_Opener opener;
  start(home, {{"PATH", opener.path_entry()}});
  wait_for_menu();
  EXPECT_TRUE(screen_.window_fills(screen_w, screen_h));

  Picture shot = screen_.screenshot();
  // The logo hangs from y 80.
  const Rgb logo = vm_e2e::picture_fill("main_logo");
  EXPECT_TRUE(shows(shot, 760, 90, logo)) << screen_.keep();
  EXPECT_FALSE(shows(shot, 760, 74, logo)) << screen_.keep();

  const vm_e2e::Style_Source style = vm_e2e::style_source("menu_main");
  ASSERT_FALSE(style.colours.empty());
  const char* keys[] = {"menu_main_campaign",    "menu_main_scenarios", "menu_main_load_game",
                        "menu_main_mod_manager", "menu_main_settings",  "menu_main_exit"};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(keys[i]);
    const Box expected = expected_row_ink(i, vm_e2e::english_text(keys[i]), style, background_);
    const int y = 300 + 40 * i;
    const Box seen = shot.ink_box({screen_w / 2 - 300, y - 20, screen_w / 2 + 300, y + 19}, style.colours[0], 24);
    EXPECT_TRUE(boxes_match(seen, expected, 2))
        << vm_e2e::describe(seen) << " vs " << vm_e2e::describe(expected) << " " << screen_.keep();
  }

  // Under the pointer "Exit" takes the hover colour.
  const Rgb hover = vm_e2e::style_source("menu_main_hover").colours.at(0);
  const Box exit_row{screen_w / 2 - 300, 480, screen_w / 2 + 300, 519};
  ASSERT_TRUE(screen_.move(960, 500));
  // The pointer's picture (32 x 32, below and right of its point) is drawn in light colours of its
  // own: the row is read round it.
  const Box row_parts[] = {{exit_row.left, exit_row.top, 959, exit_row.bottom},
                           {960 + 32, exit_row.top, exit_row.right, exit_row.bottom},
                           {960, exit_row.top, 960 + 31, 499}};
  EXPECT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
    bool normal_left = false;
    for (const Box& part : row_parts) normal_left = normal_left || !s.ink_box(part, style.colours[0], 24).empty();
    return !s.ink_box(exit_row, hover, 24).empty() && !normal_left;
  })) << screen_.keep();

  // The modding link hands the player's mods folder to the desktop's opener as one argument.
  ASSERT_TRUE(screen_.click(1500, 1004));
  const std::string opened = opener.wait(static_cast<int>(screen_deadline));
  const std::string mods = "/KorrowinGames/Velmoria/mods/|";
  EXPECT_TRUE(opened.rfind("1|/", 0) == 0 && opened.size() > mods.size() &&
              opened.compare(opened.size() - mods.size(), mods.size(), mods) == 0)
      << opened;

  // Settings, and back with Escape.
  ASSERT_TRUE(screen_.click(960, 460));
  ASSERT_TRUE(screen_.park());
  EXPECT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
    return !shows(s, beside_x, beside_y, background_);
  })) << screen_.keep();
  ASSERT_TRUE(screen_.key(960, 700, "Escape"));
  ASSERT_TRUE(screen_.park());
  EXPECT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
    return shows(s, beside_x, beside_y, background_);
  })) << screen_.keep();

  ASSERT_TRUE(screen_.click(960, 500));
  EXPECT_EQ(run_->finish(), 0) << run_->errors();
  expect_settings_kept(home);
}

TEST_F(Front_End, intro_fades_in_ends_at_a_key_and_keeps_the_players_volumes) {
  Game_Home home(settings(false));
  start(home);
  // A point of the logo away from its name: black at first, then the logo's colour darkened.
  const Rgb logo = vm_e2e::picture_fill("intro_logo");
  const auto darkened_logo = [&](const Picture& s) {
    const Rgb c = s.majority_around(780, 460, 2);
    const int top = std::max({logo.r, logo.g, logo.b});
    const int seen = std::max({c.r, c.g, c.b});
    if (seen < top / 5) return false;
    const float k = static_cast<float>(seen) / static_cast<float>(top);
    const Rgb scaled{static_cast<int>(logo.r * k), static_cast<int>(logo.g * k), static_cast<int>(logo.b * k)};
    return vm_e2e::near(c, scaled, 8);
  };
  ASSERT_TRUE(run_->wait_for_line("Game initialized."));
  ASSERT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
    const Rgb c = s.majority_around(780, 460, 2);
    return c.r <= 8 && c.g <= 8 && c.b <= 8;
  })) << screen_.keep();
  ASSERT_TRUE(screen_.poll(screen_deadline, darkened_logo)) << screen_.keep();

  // The intro alone lasts six seconds; a key ends it at once, and the game says it was the player.
  // The line, not a short deadline on the screen, tells the key from the clock on a busy machine.
  ASSERT_TRUE(screen_.key(960, 900, "space"));
  ASSERT_TRUE(screen_.park());
  EXPECT_GE(run_->wait_for_line_starting("Intro ended by the player.", 0, screen_deadline), 0);
  const Rgb loading = vm_e2e::picture_fill("loading_background");
  EXPECT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
    return shows(s, beside_x, beside_y, loading) || shows(s, beside_x, beside_y, background_);
  })) << screen_.keep();
  wait_for_menu();

  ASSERT_TRUE(screen_.click(960, 500));
  EXPECT_EQ(run_->finish(), 0) << run_->errors();
  expect_settings_kept(home);
}

TEST_F(Front_End, intro_ended_by_a_quit_signal_keeps_the_players_volumes) {
  Game_Home home(settings(false));
  start(home);
  ASSERT_TRUE(run_->wait_for_line("Game initialized."));
  const Rgb logo = vm_e2e::picture_fill("intro_logo");
  // The intro runs (and plays at the default volumes) once its logo shows.
  ASSERT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
    const Rgb c = s.majority_around(780, 460, 2);
    return std::max({c.r, c.g, c.b}) >= std::max({logo.r, logo.g, logo.b}) / 5;
  })) << screen_.keep();
  run_->send_signal(SIGTERM);
  EXPECT_EQ(run_->finish(), 0) << run_->errors();
  expect_settings_kept(home);
}

namespace {
// The mod whose definition file does not parse: the game skips the mods and leaves a notice.
void add_broken_mod(const Game_Home& home) {
  const std::string mod = home.config() + "mods/broken/";
  fs::create_directories(mod + "def");
  vm_test::write_file(mod + "mod.lua",
                      "atom ('mod.info',\n{\n\ttitle = \"broken\",\n\tdescription = \"d\",\n\tauthor = \"a\",\n"
                      "\thomepage = \"\",\n\tmod_version = \"1.0\",\n\tgame_version = \"1.0.9\",\n"
                      "\tplatform_public = false,\n\tplatform_id = \"x\",\n})\n");
  vm_test::write_file(mod + "def/city.lua", "atom 'm' {\n");
}

std::vector<std::string> broken_mod_settings() {
  std::vector<std::string> lines = settings(true);
  lines.push_back("v_active_mods ,local:broken,");
  return lines;
}

// A point of the 500 x 300 notice panel away from its texts and buttons.
constexpr int panel_x = 725;
constexpr int panel_y = 675;
}  // namespace

TEST_F(Front_End, notice_of_skipped_mods_blocks_the_menu_until_ok) {
  Game_Home home(broken_mod_settings());
  add_broken_mod(home);
  start(home);
  ASSERT_GE(run_->wait_for_line_starting("<WARNING> Loading time: "), 0) << run_->errors();
  ASSERT_TRUE(screen_.park());
  const Rgb panel = vm_e2e::picture_fill("merr_background");
  const Rgb cover = vm_e2e::picture_fill("popup_background_e");
  const auto notice_shown = [&](const Picture& s) {
    return shows(s, panel_x, panel_y, panel) && shows(s, beside_x, beside_y, cover) && !shows(s, 700, panel_y, panel) &&
           !shows(s, panel_x, 700, panel);
  };
  ASSERT_TRUE(screen_.poll(screen_deadline, notice_shown)) << screen_.keep();

  // The cover takes the click on "Campaign": had it reached the button, the campaign list would
  // replace the menu at the next event, and the menu would not come back below.
  ASSERT_TRUE(screen_.click(960, 300));
  ASSERT_TRUE(screen_.park());
  EXPECT_TRUE(notice_shown(screen_.screenshot())) << screen_.keep();

  ASSERT_TRUE(screen_.click(830, 656));
  ASSERT_TRUE(screen_.park());
  EXPECT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
    return shows(s, beside_x, beside_y, background_) && shows(s, panel_x, panel_y, background_);
  })) << screen_.keep();

  run_->send_signal(SIGTERM);
  EXPECT_EQ(run_->finish(), 0) << run_->errors();
}

TEST_F(Front_End, notice_of_skipped_mods_opens_the_mod_manager) {
  Game_Home home(broken_mod_settings());
  add_broken_mod(home);
  start(home);
  ASSERT_GE(run_->wait_for_line_starting("<WARNING> Loading time: "), 0) << run_->errors();
  ASSERT_TRUE(screen_.park());
  const Rgb panel = vm_e2e::picture_fill("merr_background");
  const Rgb cover = vm_e2e::picture_fill("popup_background_e");
  ASSERT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) { return shows(s, panel_x, panel_y, panel); }))
      << screen_.keep();

  ASSERT_TRUE(screen_.click(1040, 656));
  ASSERT_TRUE(screen_.park());
  // The mod manager's board replaces notice and menu alike: its middle piece spans the height
  // between its top and bottom pieces, 630 px either side of the centre.
  const Rgb board = vm_e2e::picture_fill("mbo_board_middle");
  EXPECT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
    return shows(s, screen_w / 2 - 620, screen_h / 2, board) && shows(s, screen_w / 2 + 620, screen_h / 2, board) &&
           !shows(s, panel_x, panel_y, panel) && !shows(s, beside_x, beside_y, cover);
  })) << screen_.keep();

  run_->send_signal(SIGTERM);
  EXPECT_EQ(run_->finish(), 0) << run_->errors();
}

namespace {
// The loading screen's bar on a 1080-px background at scale 1: its top stands 170 px above the
// bottom, it is centred, and its 530 x 20 fill starts 55 px in and 24 px down.
constexpr int bar_w = 640;
constexpr int bar_top = screen_h - 170;
constexpr int fill_left = (screen_w - bar_w) / 2 + 55;
constexpr int fill_top = bar_top + 24;
constexpr int fill_w = 530;
constexpr int fill_h = 20;
}  // namespace

TEST_F(Front_End, loading_screen_of_a_mission_waits_for_a_key) {
  std::vector<std::string> lines = settings(true);
  lines.push_back("v_loading_wait 1");
  Game_Home home(lines);
  run_ = std::make_unique<Game_Run>(home, std::vector<std::string>{"-preview_map", "base::mission.vl.1", "city"},
                                    server_.display());
  // The first screen ends when the mission's own loading screen replaces it.
  const int first = run_->wait_for_line_starting("<WARNING> Loading time: ");
  ASSERT_GE(first, 0) << run_->errors();
  ASSERT_TRUE(screen_.park());

  // The fill's picture carries its name in the middle: read the colour over the fill's height.
  const Rgb fill = vm_e2e::picture_fill("loading_progress");
  const auto fill_at = [&](const Picture& s, int percent) {
    const int x = fill_left + fill_w * percent / 100;
    return vm_e2e::near(s.majority({x - 3, fill_top, x + 3, fill_top + fill_h - 1}), fill, 2);
  };
  const vm_e2e::Style_Source style = vm_e2e::style_source("menu_loading");
  ASSERT_FALSE(style.colours.empty());
  const int text_y = bar_top - 2;
  const Box text_area{screen_w / 2 - 400, text_y - 30, screen_w / 2 + 400, text_y + 30};
  // "Loading..." stands at the same place in the same style while the mission loads; only the
  // wider call for a key shows that the screen waits (a key pressed before then is lost).
  const auto text_centred = [&](const Picture& s) {
    const Box ink = s.ink_box(text_area, style.colours[0], 24);
    return !ink.empty() && ink.right - ink.left >= 200 && std::abs((ink.left + ink.right) / 2 - screen_w / 2) <= 3 &&
           std::abs((ink.top + ink.bottom) / 2 - text_y) <= 3;
  };
  EXPECT_TRUE(screen_.poll(
      screen_deadline,
      [&](const Picture& s) { return fill_at(s, 10) && fill_at(s, 50) && fill_at(s, 90) && text_centred(s); }))
      << vm_e2e::describe(screen_.screenshot().ink_box(text_area, style.colours[0], 24)) << " " << screen_.keep();
  ASSERT_TRUE(screen_.key(960, 540, "space"));
  EXPECT_GT(run_->wait_for_line_starting("<WARNING> Loading time: ", static_cast<size_t>(first) + 1, 120.0), first)
      << run_->errors();
  run_->send_signal(SIGTERM);
  EXPECT_EQ(run_->finish(), 0) << run_->errors();
}

namespace {
// A mod "alpha" the player installed and has not activated: its descriptor and a preview of one
// flat colour.
constexpr Rgb alpha_preview{40, 200, 120};

// A mod folder with its descriptor, titled by its name; returns the folder.
std::string write_mod(const Game_Home& home, const std::string& name) {
  const std::string mod = home.config() + "mods/" + name + "/";
  fs::create_directories(mod);
  vm_test::write_file(mod + "mod.lua",
                      "atom ('mod.info',\n{\n\ttitle = \"" + name +
                          "\",\n\tdescription = \"d\",\n\tauthor = \"a\",\n"
                          "\thomepage = \"\",\n\tmod_version = \"1.0\",\n\tgame_version = \"1.0.9\",\n"
                          "\tplatform_public = false,\n\tplatform_id = \"x\",\n})\n");
  return mod;
}

// A square picture of one flat colour, saved as PNG.
void save_square(const std::string& path, int side, Rgb colour) {
  ASSERT_TRUE(al_init_image_addon());
  ALLEGRO_BITMAP* bmp = al_create_bitmap(side, side);
  ALLEGRO_BITMAP* old = al_get_target_bitmap();
  al_set_target_bitmap(bmp);
  al_clear_to_color(al_map_rgb(colour.r, colour.g, colour.b));
  al_set_target_bitmap(old);
  ASSERT_TRUE(al_save_bitmap(path.c_str(), bmp));
  al_destroy_bitmap(bmp);
}

void add_alpha_mod(const Game_Home& home) { save_square(write_mod(home, "alpha") + "preview.png", 300, alpha_preview); }
}  // namespace

TEST_F(Front_End, mod_manager_activates_a_mod_for_the_next_start) {
  Game_Home home(settings(true));
  add_alpha_mod(home);
  start(home);
  wait_for_menu();

  // The first card stands at (405, 202) on the 1260-wide board centred on the screen; its preview
  // fills 200 px from (413, 211) under the 24-px stripe.
  ASSERT_TRUE(screen_.click(960, 420));
  ASSERT_TRUE(screen_.park());
  const Rgb card = vm_e2e::picture_fill("mod_card");
  EXPECT_TRUE(screen_.poll(screen_deadline, [&](const Picture& s) {
    return shows(s, 620, 300, card) && shows(s, 513, 350, alpha_preview) && !shows(s, beside_x, beside_y, background_);
  })) << screen_.keep();

  tick_first_mod_and_save();

  ASSERT_TRUE(screen_.click(960, 500));
  EXPECT_EQ(run_->finish(), 0) << run_->errors();
  const std::string vars = file_text(home.config() + "vars.ini");
  const size_t at = vars.find("v_active_mods ,local:alpha,\n");
  EXPECT_TRUE(at != std::string::npos && (at == 0 || vars[at - 1] == '\n')) << vars;
}

// Two hundred mods whose previews are damaged each in its own way: cut short in the pixel data (the
// first 60 bytes of a 64 x 64 picture), empty, claiming 0 x 0 pixels, with a bad header checksum,
// or text. The manager shows them without pictures, a mod ticked there is kept, and with the
// manager open again a quit signal ends the game within seconds, the settings of the run written:
// the ticked mod is in the settings only once the quit has written them.
TEST_F(Front_End, damaged_mod_previews_neither_hang_the_quit_nor_lose_the_settings) {
  Game_Home home(settings(true));
  const std::string picture = vm_test::make_temp_dir("previews") + "/whole.png";
  save_square(picture, 64, alpha_preview);
  const std::string whole = vm_test::read_file(picture);
  ASSERT_GT(whole.size(), 60u);
  std::string zero = whole;
  for (size_t at = 16; at < 24; ++at) zero[at] = 0;
  std::string bad_checksum = whole;
  bad_checksum[29] = static_cast<char>(bad_checksum[29] ^ 0x5a);
  const std::string previews[] = {whole.substr(0, 60), "", zero, bad_checksum, "not a picture\n"};
  for (int k = 0; k < 200; ++k) {
    char name[8];
    std::snprintf(name, sizeof name, "m%03d", k);
    vm_test::write_file(write_mod(home, name) + "preview.png", previews[k % 5]);
  }
  start(home);
  wait_for_menu();

  // The manager is up once its first card shows: the cards come in name order, m000 first.
  const std::string refused = "<ERROR> Cannot load mod preview image [";
  const Rgb card = vm_e2e::picture_fill("mod_card");
  const auto manager_shown = [&](const Picture& s) {
    return shows(s, 620, 300, card) && !shows(s, beside_x, beside_y, background_);
  };
  ASSERT_TRUE(screen_.click(960, 420));
  ASSERT_GE(run_->wait_for_line_starting(refused, 0, screen_deadline), 0) << run_->errors();
  ASSERT_TRUE(screen_.park());
  ASSERT_TRUE(screen_.poll(screen_deadline, manager_shown)) << screen_.keep();
  tick_first_mod_and_save();
  EXPECT_EQ(file_text(home.config() + "vars.ini").find("v_active_mods ,local:m000,"), std::string::npos)
      << "the settings are written at the quit, not at Save";

  const size_t before = run_->lines().size();
  ASSERT_TRUE(screen_.click(960, 420));
  ASSERT_GE(run_->wait_for_line_starting(refused, before, screen_deadline), 0) << run_->errors();
  run_->send_signal(SIGTERM);
  ASSERT_TRUE(run_->exited_within(30.0)) << "still running 30 seconds after the quit signal";
  EXPECT_EQ(run_->finish(), 0) << run_->errors();
  expect_settings_kept(home, "v_active_mods ,local:m000,");
  EXPECT_TRUE(fs::exists(home.config() + "commands.ini"));
}
