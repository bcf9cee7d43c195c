// Scene requests that need no map and no content: the intro, the main menu with and without the
// loading screen, raising the bottom scene, and what every switch clears.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "shell/menu_hooks.h"
#include "menus/menu_intro.h"
#include "menus/menu_loading_scene.h"
#include "menus/menu_main_scene.h"
#include "shell/z_window.h"
#include "whale_fixture.h"

namespace {
class Scene_Switch : public Whale_Test {
 protected:
  void SetUp() override {
    Whale_Test::SetUp();
    // The application starts the windowing library first; the intro makes a bitmap.
    ASSERT_TRUE(al_init());
    whale_->window_ = std::make_unique<Z_Window>();
    whale_->mod_manager_ = std::make_unique<Mod_Manager>();
    whale_->game_data_ = std::make_unique<Game_Data>();
    whale_->game_data_->mod_manager_ = whale_->mod_manager_.get();
    whale_->set_service_hooks();
  }
  void TearDown() override {
    Z_Window& window = *whale_->window_;
    if (window.get_scene()) window.destroy_scene();
    if (window.get_bottom_scene()) window.destroy_bottom_scene();
    whale_->clear_service_hooks();
    whale_->game_data_->clear();
    whale_->game_data_.reset();
    whale_->mod_manager_.reset();
    Whale_Test::TearDown();
  }
  Z_Window& window() { return *whale_->window_; }
  template <class T>
  bool top_is() {
    return dynamic_cast<T*>(window().get_scene()) != nullptr;
  }
  template <class T>
  bool bottom_is() {
    return dynamic_cast<T*>(window().get_bottom_scene()) != nullptr;
  }
};

ALLEGRO_EVENT key_down(int code) {
  ALLEGRO_EVENT e{};
  e.type = ALLEGRO_EVENT_KEY_DOWN;
  e.keyboard.keycode = code;
  return e;
}
}  // namespace

TEST_F(Scene_Switch, intro_then_main_menu_behind_the_loading_screen) {
  whale_->request_scene(code_intro);
  whale_->switch_scene();
  ASSERT_TRUE(top_is<Menu_Intro>());
  EXPECT_EQ(window().get_bottom_scene(), nullptr);
  EXPECT_EQ(whale_->request_, code_none);

  // A released key ends the intro: the switch runs inside its handler, not at the next event, so
  // the loading screen stands over the main menu when the handler returns.
  window().get_scene()->update();
  EXPECT_EQ(whale_->request_, code_none);
  Z_Key_Record space{ALLEGRO_KEY_SPACE};
  window().get_scene()->on_key_up(space);
  EXPECT_EQ(whale_->request_, code_none);
  ASSERT_TRUE(top_is<Menu_Loading_Scene>());
  ASSERT_TRUE(bottom_is<Menu_Main_Scene>());
  EXPECT_FALSE(whale_->load_rules_after_switch_);
  EXPECT_EQ(whale_->loading_mode_, loading_none);

  // A loading screen that never waits hands over on its first update; the next switch raises the
  // main menu without a new request.
  lines();
  window().get_scene()->update();
  EXPECT_TRUE(whale_->return_to_bottom_);
  whale_->switch_scene();
  EXPECT_TRUE(top_is<Menu_Main_Scene>());
  EXPECT_EQ(window().get_bottom_scene(), nullptr);
  EXPECT_FALSE(whale_->return_to_bottom_);
  const Lines logged = lines();
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].rfind("Loading time: ", 0), 0u);

  // The menu takes the pending notice.
  whale_->menu_notice_ = notice_incompatible;
  window().get_scene()->update();
  EXPECT_EQ(whale_->menu_notice_, notice_none);
}

TEST_F(Scene_Switch, loading_modes_of_the_main_menu) {
  struct Case {
    int32_t mode;
    int loading_wait;
    bool waits;  // the first update leaves the loading screen up
  };
  const Case cases[] = {{loading_none, 0, false},
                        {loading_never_waits, 1, false},
                        {loading_may_wait, 0, false},
                        {loading_may_wait, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.loading_wait);
    v_loading_wait.set(std::to_string(c.loading_wait));
    whale_->request_scene(code_main_menu, c.mode);
    whale_->switch_scene();
    if (c.mode == loading_none) {
      EXPECT_TRUE(top_is<Menu_Main_Scene>());
      EXPECT_EQ(window().get_bottom_scene(), nullptr);
      continue;
    }
    ASSERT_TRUE(top_is<Menu_Loading_Scene>());
    window().get_scene()->update();
    EXPECT_EQ(whale_->return_to_bottom_, !c.waits);
    if (c.waits) {
      // Any released key ends the wait.
      Z_Key_Record key{ALLEGRO_KEY_SPACE};
      window().get_scene()->on_key_up(key);
      EXPECT_TRUE(whale_->return_to_bottom_);
    }
    whale_->switch_scene();
    EXPECT_TRUE(top_is<Menu_Main_Scene>());
  }
}

TEST_F(Scene_Switch, every_switch_clears_the_request_and_the_held_keys) {
  window().handle_event(key_down(ALLEGRO_KEY_LSHIFT));
  ASSERT_TRUE(window().is_key_held(ALLEGRO_KEY_LSHIFT));
  whale_->request_scene(code_main_menu);
  whale_->switch_scene();
  EXPECT_FALSE(window().is_key_held(ALLEGRO_KEY_LSHIFT));
  EXPECT_EQ(whale_->request_, code_none);

  // Without a request nothing changes, and held keys stay.
  Z_Scene* menu = window().get_scene();
  window().handle_event(key_down(ALLEGRO_KEY_LSHIFT));
  whale_->switch_scene();
  EXPECT_EQ(window().get_scene(), menu);
  EXPECT_TRUE(window().is_key_held(ALLEGRO_KEY_LSHIFT));
}

TEST_F(Scene_Switch, structural_misuse_is_a_failed_check) {
  // Raising a bottom scene that is not there.
  whale_->return_to_bottom_ = true;
  EXPECT_THROW(whale_->switch_scene(), std::runtime_error);
  whale_->return_to_bottom_ = false;

  // The intro with a loading screen would go over it.
  whale_->request_scene(code_intro, loading_never_waits);
  EXPECT_THROW(whale_->switch_scene(), std::runtime_error);
  lines();
}

TEST_F(Scene_Switch, without_the_menus_a_menu_request_builds_nothing) {
  // An application the program gave no menu builder (a tool, a headless run) still performs the
  // request and clears it.
  whale_->menu_builder_ = Menu_Builder();
  whale_->request_scene(code_main_menu, loading_never_waits);
  whale_->switch_scene();
  EXPECT_EQ(window().get_scene(), nullptr);
  EXPECT_EQ(window().get_bottom_scene(), nullptr);
  EXPECT_EQ(whale_->request_, code_none);

  // Put back, the same request shows the menu behind the loading screen.
  install_menu_builder(*whale_);
  whale_->request_scene(code_main_menu, loading_never_waits);
  whale_->switch_scene();
  EXPECT_TRUE(top_is<Menu_Loading_Scene>());
  EXPECT_TRUE(bottom_is<Menu_Main_Scene>());
}
