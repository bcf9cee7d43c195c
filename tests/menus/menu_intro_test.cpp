// The intro: its fade, its end after six seconds or at a release, the player's audio settings
// put back, and its logo.
#include "menus/menu_intro.h"

#include "menu_test_support.h"
#include "core/z_var.h"

using menu_test::Menu_Test;

namespace {
using Intro = Menu_Test;
}

// The result is how much of the picture is covered, from 1 for black to 0 for fully visible. The
// values fit 1 - exp(-4.9 * ((t - 3) / 3)^2), which is the same on both sides of three seconds and
// does not quite reach 1 at the ends.
TEST_F(Intro, fade_over_six_seconds) {
  struct Case {
    double elapsed;
    float cover;
  };
  const Case cases[] = {{0.0, 0.9926f}, {1.0, 0.8867f}, {1.5, 0.7062f}, {2.0, 0.4198f}, {3.0, 0.0f}, {6.0, 0.9926f}};
  for (const Case& c : cases) EXPECT_NEAR(Menu_Intro::fade(c.elapsed), c.cover, 1e-4f) << c.elapsed;
}

TEST_F(Intro, ends_after_more_than_six_seconds_from_the_first_frame) {
  Menu_Intro& intro = show<Menu_Intro>(Z_Point{1920, 1080});
  now_ += 10.0;  // construction does not start the clock
  intro.update();
  // The first update() starts the clock, so the ten seconds before it do not count.
  EXPECT_EQ(intro.start_time(), now_);
  now_ += 6.0;
  intro.update();
  // Exactly six seconds is not yet the end; the time has to be exceeded.
  EXPECT_EQ(intro_ends_, 0);
  now_ += 0.001;
  intro.update();
  EXPECT_EQ(intro_ends_, 1);
  intro.update();
  // Further frames after the end must not report it again.
  EXPECT_EQ(intro_ends_, 1);
}

// Pressing the key does nothing, only its release ends the intro. A mouse release and the six
// second limit both follow, and neither may report a second end.
TEST_F(Intro, a_release_in_the_first_frame_ends_it_once) {
  Menu_Intro& intro = show<Menu_Intro>(Z_Point{1920, 1080});
  intro.update();
  Z_Key_Record key{ALLEGRO_KEY_SPACE};
  intro.on_key_down(key);
  EXPECT_EQ(intro_ends_, 0);
  intro.on_key_up(key);
  EXPECT_EQ(intro_ends_, 1);
  Z_Mouse_Record button{5, 5, left_button_code, 0};
  intro.on_mouse_up(button);
  now_ += 7.0;
  intro.update();
  EXPECT_EQ(intro_ends_, 1);
  EXPECT_TRUE(intro.finished());
}

// Building the intro overrides four audio variables. They are put back by finish(), or by the
// destruction if the intro is closed before that.
TEST_F(Intro, plays_at_the_defaults_and_puts_the_players_settings_back) {
  struct Case {
    const char* name;
    const char* master;
    const char* master_volume;
  };
  const Case cases[] = {{"master off", "0", "50"}, {"master volume 10", "1", "10"}};
  for (const Case& c : cases) {
    for (bool finish : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (finish ? ", finished" : ", closed during the intro"));
      v_audio_master.set(c.master);
      v_audio_master_volume.set(c.master_volume);
      v_audio_sounds.set("0");
      v_audio_sounds_volume.set("30");
      {
        Menu_Intro& intro = show<Menu_Intro>(Z_Point{1920, 1080});
        EXPECT_EQ(v_audio_master.value_, "1");
        EXPECT_EQ(v_audio_master_volume.value_, "50");
        EXPECT_EQ(v_audio_sounds.value_, "1");
        EXPECT_EQ(v_audio_sounds_volume.value_, "50");
        if (finish) {
          intro.finish();
          EXPECT_EQ(v_audio_master.value_, c.master);
          // The player changes a value after the intro: the destruction leaves it.
          v_audio_sounds_volume.set("31");
        }
        // The intro reference is dead after this, which is why it lives in a block of its own.
        destroy_scene();
      }
      EXPECT_EQ(v_audio_master.value_, c.master);
      EXPECT_EQ(v_audio_master_volume.value_, c.master_volume);
      EXPECT_EQ(v_audio_sounds.value_, "0");
      // The 31 survives only if the settings are put back once; a second time at destruction would
      // return it to 30.
      EXPECT_EQ(v_audio_sounds_volume.value_, finish ? "31" : "30");
    }
  }
}

// On a display 1080 high the logo is 0.4 * 1080 = 432 wide and half as high, centred at (960,
// 540).
TEST_F(Intro, logo_is_four_tenths_of_the_height_wide_without_a_cursor) {
  Menu_Intro& intro = show<Menu_Intro>(Z_Point{1920, 1080});
  ASSERT_EQ(intro.ui_items().size(), 1u);
  const Z_Bounds b = intro.ui_items()[0]->bounds_;
  EXPECT_NEAR(b.width(), 432, 1);
  EXPECT_NEAR(b.height(), 216, 1);
  EXPECT_NEAR((b.left + b.right) / 2.0, 960.0, 1.0);
  EXPECT_NEAR((b.top + b.bottom) / 2.0, 540.0, 1.0);
  EXPECT_EQ(intro.cursor(), nullptr);
  EXPECT_TRUE(intro.system_cursor_hidden());

  // At the peak of the fade the logo shows in its own colour, at the start almost black.
  ALLEGRO_BITMAP* bmp = target();
  // This starts the clock, so the first draw is at zero seconds. The cover of 0.9926 leaves at
  // most about 255 * 0.0074 = 1.9 of a channel, hence the limit of 2.
  intro.update();
  intro.draw();
  const menu_test::Rgb start = menu_test::pixel(bmp, 960, 540);
  EXPECT_LE(std::max({start.r, start.g, start.b}), 2);
  // At three seconds the cover is 0. No update() is needed in between, as the drawing follows the
  // clock itself.
  now_ += 3.0;
  target();
  intro.draw();
  EXPECT_EQ(menu_test::pixel(bmp, 960, 540), menu_test::fixture_colour("intro_logo"));
}

// A missing picture leaves the scene without an item, but it still updates and draws, and one line
// is recorded for it all.
TEST_F(Intro, draws_without_its_logo) {
  images().intro_logo = "../../data/ui/sources/no_such_picture.png";
  Menu_Intro& intro = show<Menu_Intro>(Z_Point{1920, 1080});
  EXPECT_TRUE(intro.ui_items().empty());
  target();
  intro.update();
  intro.draw();
  EXPECT_EQ(lines().size(), 1u);
}
