// The base set loaded as the game loads it, with the application's own window opened on a real
// display (Xvfb in the test run) and the pictures in video memory. Skipped without a display.
#pragma once

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "base_set_fixture.h"
#include "shell/z_window.h"
#include "support/gl_driver.h"

class Base_Set_Display_Test : public Base_Set_Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    started_ = true;
    Base_Set_Test::SetUp();
  }
  void TearDown() override {
    if (!started_) return;
    // A window that did not open leaves nothing of the content set to take down.
    if (!display_)
      Whale_Test::TearDown();
    else
      Base_Set_Test::TearDown();
  }
  // The application's own window, opened as the game opens it.
  bool open_display() override {
    Window_Settings settings;
    settings.windowed = 1;
    settings.vsync = 0;
    settings.resolution = std::to_string(screen_.x) + "x" + std::to_string(screen_.y);
    settings.config_path = Z_File_Device_Local::config_directory_path();
    EXPECT_TRUE(whale_->window_->init(settings));
    display_ = whale_->window_->display();
    if (!display_) return false;
    vm_test::keep_gl_driver_loaded();
    al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP);
    return true;
  }
  // One frame of the running map on black, as the window loop draws it.
  void frame() {
    al_set_target_backbuffer(display_);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    map()->update();
    map()->draw();
  }

  const Z_Point screen_{1280, 720};
  ALLEGRO_DISPLAY* display_ = nullptr;
  bool started_ = false;
};

// The same application, with the colour of a pixel of the last frame.
class Map_Sequence_Display : public Base_Set_Display_Test {
 protected:
  struct Rgb {
    int r, g, b;
  };
  Rgb pixel(Z_Point at) {
    unsigned char r = 0, g = 0, b = 0;
    al_unmap_rgb(al_get_pixel(al_get_backbuffer(display_), at.x, at.y), &r, &g, &b);
    return {r, g, b};
  }
};
