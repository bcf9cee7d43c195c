// One of the building fixtures with a real window of the given size (Xvfb in the test run);
// skipped without a display. The window closes after the fixture's own tear-down, so that the
// pictures it takes down were made and go while the window is open. Derived set-ups go on only
// when this one neither skipped nor failed.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "support/gl_driver.h"

template <class Fixture, int Width, int Height>
class Building_Display_Test : public Fixture {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    Fixture::SetUp();
    set_up_ = true;
    al_set_new_display_flags(ALLEGRO_WINDOWED);
    display_ = al_create_display(Width, Height);
    ASSERT_NE(display_, nullptr);
    vm_test::keep_gl_driver_loaded();
    ASSERT_TRUE(al_init_primitives_addon());
  }
  bool set_up_stopped() const { return this->IsSkipped() || this->HasFatalFailure(); }
  void TearDown() override {
    if (!set_up_) return;
    if (this->map_) this->end_map();
    Fixture::TearDown();
    if (display_) al_destroy_display(display_);
  }

  bool set_up_ = false;
  ALLEGRO_DISPLAY* display_ = nullptr;
};
