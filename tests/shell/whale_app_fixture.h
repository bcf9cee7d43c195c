// The whole application started as the program starts it, in a fresh user folder, on the test
// run's display (skipped without one), with the base set loaded; driven by the window's own key
// events. Taken down as the program ends.
#pragma once

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "menus/menu_scenes.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"
#include "support/gl_driver.h"
#include "support/test_home.h"

class Whale_App_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    std::filesystem::create_directories(home_.config());
    vm_test::write_file(home_.config() + "vars.ini", vars());
    ASSERT_EQ(whale_instance, nullptr);
    whale_instance = new Z_Whale(1, argv_);
    install_menu_builder(*whale_instance);
    ASSERT_TRUE(whale().init());
    vm_test::keep_gl_driver_loaded();
    ASSERT_TRUE(whale().game_data_->load_mods());
  }
  void TearDown() override {
    if (!whale_instance) return;
    whale().shutdown();
    delete whale_instance;
    whale_instance = nullptr;
  }
  // The settings the application starts with: a small window, no waits.
  virtual std::string vars() const { return "v_windowed 1\nv_resolution 800x600\nv_vsync 0\nv_loading_wait 0\n"; }
  Z_Whale& whale() { return *whale_instance; }
  Z_Window& window() { return *whale().window_; }
  // Presses and releases a key through the window, as the player would.
  void press(int code) {
    window().handle_event(key_event(ALLEGRO_EVENT_KEY_DOWN, code));
    window().handle_event(key_event(ALLEGRO_EVENT_KEY_UP, code));
  }
  static ALLEGRO_EVENT key_event(ALLEGRO_EVENT_TYPE type, int code) {
    ALLEGRO_EVENT e{};
    e.type = type;
    e.keyboard.keycode = code;
    return e;
  }

  vm_test::Fresh_Home home_;
  char program_[9] = "velmoria";
  char* argv_[2] = {program_, nullptr};
};
