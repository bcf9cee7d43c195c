// The start-up menus: the loading screen hands over and redraws in steps of a tenth, the main menu
// takes its notice once, the intro ends once.
#include <gtest/gtest.h>

#include "../support/log_capture.h"
#include "menus/menu_hooks.h"
#include "menus/menu_intro.h"
#include "menus/menu_loading_scene.h"
#include "menus/menu_main_scene.h"

namespace {
// Each hook bumps a counter or reads a member, so a test sets wait or notice first and then checks
// what the scene under test did with it. The lambdas hold this, which is why TearDown empties the
// global hooks before the fixture goes.
struct Menu_Fixture : ::testing::Test {
  void SetUp() override {
    menu_hooks = {};
    menu_hooks.return_to_bottom = [this] { ++returns; };
    menu_hooks.loading_wait = [this] { return wait; };
    menu_hooks.take_menu_notice = [this] { return std::exchange(notice, 0); };
    menu_hooks.intro_finished = [this] { ++intro_ends; };
  }
  void TearDown() override { menu_hooks = {}; }
  int returns = 0;
  int intro_ends = 0;
  int notice = 0;
  bool wait = false;
};
}  // namespace

TEST_F(Menu_Fixture, loading_screen_hands_over_unless_it_waits) {
  struct Case {
    bool waits;
    bool wait_setting;
    int returns_after_update;
  };
  // Only the last row holds the scene back: it needs both the constructor flag and the setting,
  // and either one alone hands over on the first update.
  const Case cases[] = {{false, false, 1}, {false, true, 1}, {true, false, 1}, {true, true, 0}};
  for (const Case& c : cases) {
    returns = 0;
    wait = c.wait_setting;
    Menu_Loading_Scene scene({640, 480}, c.waits);
    scene.update();
    EXPECT_EQ(returns, c.returns_after_update) << c.waits << c.wait_setting;
  }
  returns = 0;
  wait = true;
  Menu_Loading_Scene waiting({640, 480}, true);
  Z_Key_Record k{1};
  waiting.on_key_down(k);
  EXPECT_EQ(returns, 1);
}

TEST_F(Menu_Fixture, loading_progress_redraws_in_steps_of_a_tenth) {
  vm_test::Log_Capture log;
  {
    Menu_Loading_Scene scene({640, 480}, false);
    // The step counts from the last redraw, not from fixed tenths: 6/62 is about 0.097 and falls
    // short, 7/62 is about 0.113 and redraws. Fixed tenths would give nine redraws, at 7, 13, 19
    // and so on.
    for (int k = 1; k <= 62; ++k) scene.update_progress(static_cast<float>(k - 1) / 62.0f);
    EXPECT_EQ(scene.redraws(), 8);  // at 7, 14, 21, ... 56 of 62
    EXPECT_FLOAT_EQ(scene.progress(), 61.0f / 62.0f);
  }
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].rfind("1|Loading time: ", 0), 0u);
}

TEST_F(Menu_Fixture, main_menu_takes_the_notice_once_and_asks_for_menu_music) {
  notice = 3;
  Menu_Main_Scene menu({800, 600});
  EXPECT_EQ(menu.audio_mode(), 0);
  menu.update();
  EXPECT_EQ(menu.notice(), 3);
  EXPECT_EQ(notice, 0);
  // A second pending notice must stay where it is, which shows that the later update no longer
  // asks the hook.
  notice = 4;
  menu.update();
  EXPECT_EQ(menu.notice(), 3);
  EXPECT_EQ(notice, 4);
}

TEST_F(Menu_Fixture, intro_ends_once) {
  Menu_Intro intro({800, 600});
  Z_Mouse_Record click{1, 1, 228, 0};
  intro.on_mouse_down(click);
  // The click and the update could each end the intro, so the counter must still read 1 after
  // both.
  intro.update();
  EXPECT_TRUE(intro.ended());
  EXPECT_EQ(intro_ends, 1);
}
