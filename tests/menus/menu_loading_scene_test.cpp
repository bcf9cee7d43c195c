// The loading screen: which progress reports redraw, where the bar and its fill stand, when the
// screen hands over, and the log line of its time.
#include "menus/menu_loading_scene.h"

#include "menu_test_support.h"
#include "core/z_var.h"

using menu_test::fixture_colour;
using menu_test::Menu_Test;
using menu_test::pixel;

namespace {
using Loading_Screen = Menu_Test;
}

TEST_F(Loading_Screen, redraws_when_the_progress_grew_by_a_tenth) {
  Menu_Loading_Scene& scene = show<Menu_Loading_Scene>(Z_Point{1920, 1080}, false);
  struct Report {
    float fraction;
    bool drawn;
  };
  const Report reports[] = {{0.0f, true}, {0.05f, false}, {0.12f, true}, {0.15f, false}, {0.3f, true}, {0.2f, false}};
  int redraws = 0;
  for (const Report& r : reports) {
    SCOPED_TRACE(r.fraction);
    target();
    scene.update_progress(r.fraction);
    if (r.drawn) ++redraws;
    EXPECT_EQ(scene.redraws(), redraws);
    EXPECT_FLOAT_EQ(scene.last_progress(), r.drawn ? r.fraction : scene.last_progress());
  }
  // The last report, 0.2, is lower than what is drawn. A step back neither redraws nor lowers the
  // remembered progress.
  EXPECT_FLOAT_EQ(scene.last_progress(), 0.3f);

  // The definition loader's 62 reports, the first one included.
  Menu_Loading_Scene& loader = show<Menu_Loading_Scene>(Z_Point{1920, 1080}, false);
  // One step is 1/62, about 0.016, so a tenth takes seven steps (7/62 is 0.113, 6/62 is 0.097).
  // The draws fall at k = 0, 7, 14 and so on up to 56, which makes nine; the next would be k = 63,
  // past the last report.
  for (int k = 0; k < 62; ++k) loader.update_progress(static_cast<float>(k) / 62.0f);
  EXPECT_EQ(loader.redraws(), 9);
}

TEST_F(Loading_Screen, the_fill_ends_at_its_fraction_of_530_pixels) {
  Menu_Loading_Scene& scene = show<Menu_Loading_Scene>(Z_Point{1920, 1080}, false);
  // The bar stands at (640, 910) with this background, so the fill starts at (695, 934). The
  // probes below are offsets from that point.
  const Z_Point fill = scene.progress_position();
  EXPECT_EQ(fill, scene.bar_position() + Z_Point(55, 24));
  const menu_test::Rgb progress = fixture_colour("loading_progress");
  for (float x : {0.12f, 0.3f}) {
    SCOPED_TRACE(x);
    ALLEGRO_BITMAP* bmp = target();
    scene.update_progress(x);
    // The row through the middle of the fill, right of the left cap.
    int end = -1;
    // The scan keeps the last matching column plus one, so end is exclusive and end - fill.x is
    // the length of the fill: 63.6 pixels for 0.12 and 159 for 0.3, with one pixel allowed for
    // rounding. If no pixel matches, end stays -1 and the check fails.
    for (int px = fill.x + 28; px < fill.x + 560; ++px)
      if (pixel(bmp, px, fill.y + 10) == progress) end = px + 1;
    EXPECT_NEAR(end - fill.x, 530.0f * x, 1.0f);
    // The bar shows around the fill, and the background around the bar.
    EXPECT_EQ(pixel(bmp, fill.x + 300, fill.y + 10), fixture_colour("loading_bar"));
    EXPECT_EQ(pixel(bmp, 100, 100), fixture_colour("loading_background"));
    EXPECT_EQ(pixel(bmp, fill.x + 5, fill.y + 10), fixture_colour("loading_left"));
  }
}

TEST_F(Loading_Screen, the_bar_stands_by_the_scale_of_the_background) {
  struct Case {
    const char* name;
    int background_height;
    int bar_top;
  };
  // The bar's distance from the bottom follows the scale at which the background fits the screen.
  // At 1080 pixels the scale is 1 and the top is 1080 - 170 = 910; at 2160 it is 0.5 and the top
  // is 1080 - 85 = 995. The horizontal place stays centred for a bar 640 wide.
  const Case cases[] = {{"1080 pixels", 1080, 910}, {"2160 pixels", 2160, 995}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    images().loading_background = picture("loading_background", c.background_height * 16 / 9, c.background_height);
    Menu_Loading_Scene& scene = show<Menu_Loading_Scene>(Z_Point{1920, 1080}, false);
    EXPECT_EQ(scene.bar_position(), Z_Point((1920 - 640) / 2, c.bar_top));
  }
}

TEST_F(Loading_Screen, hands_over_at_once_or_at_a_release) {
  struct Case {
    const char* name;
    bool waits;
    int loading_wait;
    int returns_after_update;
  };
  // A hand-over in the first update needs just one of two things: a scene built not to wait, or
  // the wait variable at 0. The third case has neither and stays.
  const Case cases[] = {{"never waits", false, 1, 1}, {"wait switched off", true, 0, 1}, {"waits", true, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    returns_ = 0;
    v_loading_wait.set(std::to_string(c.loading_wait));
    Menu_Loading_Scene& scene = show<Menu_Loading_Scene>(Z_Point{1920, 1080}, c.waits);
    scene.update();
    EXPECT_EQ(returns_, c.returns_after_update);
  }

  // A waiting screen: a press does nothing, a release ends it; so does switching the wait off.
  v_loading_wait.set("1");
  returns_ = 0;
  Menu_Loading_Scene& waiting = show<Menu_Loading_Scene>(Z_Point{1920, 1080}, true);
  EXPECT_EQ(waiting.ui_items().size(), 1u);  // the hint to press a key
  Z_Key_Record key{ALLEGRO_KEY_SPACE};
  waiting.on_key_down(key);
  waiting.update();
  EXPECT_EQ(returns_, 0);
  waiting.on_key_up(key);
  EXPECT_EQ(returns_, 1);
  Z_Mouse_Record button{5, 5, left_button_code, 0};
  waiting.on_mouse_up(button);
  // The scene does not remember that it has handed over: the mouse release after the key release
  // calls back a second time.
  EXPECT_EQ(returns_, 2);

  returns_ = 0;
  Menu_Loading_Scene& switched = show<Menu_Loading_Scene>(Z_Point{1920, 1080}, true);
  switched.update();
  EXPECT_EQ(returns_, 0);
  // The variable is changed while the scene is up, so update must read it afresh rather than keep
  // the value from construction.
  v_loading_wait.set("0");
  switched.update();
  EXPECT_EQ(returns_, 1);
}

TEST_F(Loading_Screen, logs_the_time_it_was_shown) {
  {
    show<Menu_Loading_Scene>(Z_Point{1920, 1080}, false);
    // The fixture's clock is moved by hand, so the logged time is exact. The log is read after the
    // scene is destroyed.
    now_ += 2.5;
    destroy_scene();
  }
  ASSERT_EQ(whale_.console().logs().size(), 1u);
  const Log_Entry& line = whale_.console().logs().front();
  EXPECT_EQ(line.type, 1);
  EXPECT_EQ(line.text, "Loading time: 2.5");
}

TEST_F(Loading_Screen, draws_without_its_pictures) {
  for (std::string* path : {&images().loading_background, &images().loading_bar, &images().loading_progress,
                            &images().loading_left, &images().loading_right})
    *path = "../../data/ui/sources/no_such_picture.png";
  Menu_Loading_Scene& scene = show<Menu_Loading_Scene>(Z_Point{1920, 1080}, true);
  ALLEGRO_BITMAP* bmp = target();
  scene.update_progress(0.5f);
  scene.draw();
  // The progress report counts as one redraw even though no picture could be loaded, and the draw
  // call after it adds none.
  EXPECT_EQ(scene.redraws(), 1);
  EXPECT_EQ(pixel(bmp, 100, 100), menu_test::Rgb{});
  // Each picture is reported by its loader.
  int reports = 0;
  for (const std::string& line : lines())
    if (line.find("Cannot load texture") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 5);
}
