// The map's input through the application's window on a real display: a window scene that hands
// the mouse to the test's map, and the fixture that opens the display and sends it events.
#pragma once

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "game/map_input_fixture.h"
#include "shell/map_whale_fixture.h"
#include "shell/z_window.h"
#include "support/gl_driver.h"

// Sits in the window and hands the mouse to the map, which the test keeps.
class Forwarder : public Z_Scene {
 public:
  Forwarder(Z_Point size, Tile_Scene* map) : Z_Scene(size), map_(map) {}
  bool on_mouse_move(Z_Mouse_Record& rec) override { return map_->on_mouse_move(rec); }
  bool on_mouse_wheel(Z_Mouse_Record& rec) override { return map_->on_mouse_wheel(rec); }
  bool on_mouse_held(Z_Mouse_Record& rec) override { return map_->on_mouse_held(rec); }
  bool on_mouse_up(Z_Mouse_Record& rec) override { return map_->on_mouse_up(rec); }
  bool on_mouse_down(Z_Mouse_Record& rec) override { return map_->on_mouse_down(rec); }

  Tile_Scene* map_;
};

class Map_Input_Display : public With_Whale<Map_Input_Test> {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    With_Whale<Map_Input_Test>::SetUp();
    if (HasFatalFailure()) return;
    al_set_new_display_flags(ALLEGRO_WINDOWED);
    display_ = al_create_display(1200, 900);
    ASSERT_NE(display_, nullptr);
    vm_test::keep_gl_driver_loaded();
    ASSERT_TRUE(al_is_mouse_installed() || al_install_mouse());
    queue_ = al_create_event_queue();
    al_register_event_source(queue_, al_get_mouse_event_source());
    // The pointer really moves; only the position the map reads stays the test's.
    ui_services.warp_mouse = [this](Z_Point p) { al_set_mouse_xy(display_, p.x, p.y); };
    end_map();
    new_map({60, 120}, {1200, 900});
    map_->game_.money_ = 1000000;
    app_window().destroy_scene();
    app_window().set_scene(std::make_unique<Forwarder>(Z_Point{1200, 900}, map_.get()));
  }
  void TearDown() override {
    if (!display_) return;
    if (map_) end_map();
    al_destroy_event_queue(queue_);
    With_Whale<Map_Input_Test>::TearDown();
    al_destroy_display(display_);
  }

  void send(int type, Z_Point at, int button, Z_Point motion = {0, 0}) {
    ALLEGRO_EVENT event{};
    event.type = static_cast<ALLEGRO_EVENT_TYPE>(type);
    event.mouse.x = at.x;
    event.mouse.y = at.y;
    event.mouse.dx = motion.x;
    event.mouse.dy = motion.y;
    event.mouse.button = static_cast<unsigned>(button);
    event.mouse.display = display_;
    app_window().handle_event(event);
  }
  void timer() {
    ALLEGRO_EVENT event{};
    event.type = ALLEGRO_EVENT_TIMER;
    app_window().handle_event(event);
  }
  // Moves the test's pointer to the tile and tells the window.
  void drag_to(Z_Point tile) {
    const Z_Point from = mouse_;
    const Z_Point to = screen_of(tile);
    mouse_ = to;
    send(ALLEGRO_EVENT_MOUSE_AXES, to, 0, to - from);
    timer();
  }
  // Hands every event the library queued to the window; the first may take a moment to come.
  void pump() {
    ALLEGRO_EVENT event;
    double wait = 1.0;
    while (al_wait_for_event_timed(queue_, &event, static_cast<float>(wait))) {
      app_window().handle_event(event);
      wait = 0.05;
    }
  }

  // The application's window, which holds the keys and buttons the map asks about.
  Z_Window& app_window() { return *whale_->window_; }

  ALLEGRO_DISPLAY* display_ = nullptr;
  ALLEGRO_EVENT_QUEUE* queue_ = nullptr;
};
