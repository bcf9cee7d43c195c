// The stage of the toolkit tests: a stand-in window holding one recording scene, a console, a fake
// clock and pointer, a sound log, key bindings, flat-colour interface images and a text style.
// Input goes in as synthetic records, straight to the scene or through the window one event at a time.
#pragma once

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "media/z_font.h"
#include "media/z_item.h"
#include "media/z_scene.h"
#include "media/z_texture.h"
#include "core/z_console.h"
#include "core/z_signals.h"
#include "media_test_support.h"
#include "ui_window_double.h"

namespace vm_test {

// A scene that counts its ticks and writes down the signals it gets.
class Recording_Scene : public Z_Scene {
 public:
  using Z_Scene::Z_Scene;
  void tick() override {
    ++ticks;
    if (on_tick) on_tick();
  }
  bool on_signal_down(int& s) override {
    log.push_back("down " + std::to_string(s));
    return false;
  }
  bool on_signal_up(int& s) override {
    log.push_back("up " + std::to_string(s));
    return false;
  }
  bool on_signal_held(int& s) override {
    log.push_back("held " + std::to_string(s));
    return false;
  }
  int ticks = 0;
  std::function<void()> on_tick;
  std::vector<std::string> log;
};

// A plain item that writes its events into a shared log under its name.
class Probe_Item : public Z_Ui_Item {
 public:
  Probe_Item(Z_Point position, std::string name, std::vector<std::string>* log)
      : Z_Ui_Item(position), name_(std::move(name)), log_(log) {}
  bool mouse_enter(Z_Hover_Record&) override { return note("enter"); }
  bool mouse_leave(Z_Hover_Record&) override { return note("leave"); }
  bool mouse_down(Z_Mouse_Record& r) override { return note("down") || Z_Ui_Item::mouse_down(r); }
  bool mouse_up(Z_Mouse_Record& r) override { return note("up") || Z_Ui_Item::mouse_up(r); }
  bool mouse_double_click(Z_Mouse_Record& r) override { return note("double") || Z_Ui_Item::mouse_double_click(r); }
  bool key_down(Z_Key_Record& r) override {
    note("key " + std::to_string(r.code));
    return true;
  }
  void drag(Z_Mouse_Record& r) override {
    note("drag");
    Z_Ui_Item::drag(r);
  }
  void focus_gained() override { note("focus+"); }
  void focus_lost() override { note("focus-"); }
  bool consume_ = false;

 private:
  bool note(const std::string& what) {
    if (log_) log_->push_back(name_ + " " + what);
    return consume_;
  }
  std::string name_;
  std::vector<std::string>* log_;
};

class Ui_Test : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A memory texture of one colour, kept by the fixture.
  const Z_Flat_Texture* colour_texture(int w, int h, Rgba colour);
  // A plain item at the position showing a w x h texture.
  std::unique_ptr<Z_Ui_Item> box(Z_Point position, int w, int h, int layer = 0);
  std::unique_ptr<Probe_Item> probe(Z_Point position, int w, int h, const std::string& name, int layer = 0);

  // Pointer moves and clicks as the window reports them.
  void move_to(int x, int y);
  void press(int x, int y, int code = left_button_code);
  void release(int x, int y, int code = left_button_code);
  void click(int x, int y, int code = left_button_code);
  // A key through the window (it keeps the held codes as the real loop does).
  void key_down(int keycode);
  void key_up(int keycode);
  // Advances the fake clock and runs one scene update.
  void frame(double seconds = 1.0 / 60.0);

  Recording_Scene& scene() { return *scene_; }

  Z_Console console_;
  Z_Signals signals_;
  Test_Ui_Window window_;
  Recording_Scene* scene_ = nullptr;
  double now_ = 1000.25;
  Z_Point mouse_{-50, -50};
  std::vector<std::pair<const Z_Sample*, int>> sounds_;
  Z_Font_Cache fonts_;
  Z_Font_Style style_;
  Z_Font_Style style_alt_;
  std::vector<std::unique_ptr<Z_Flat_Texture>> textures_;
  std::vector<std::string> events_;
};

// Sets every interface image of the toolkit to a distinct flat-coloured texture.
void fill_ui_assets(const std::function<const Z_Flat_Texture*(int w, int h, Rgba colour)>& make);

}  // namespace vm_test

namespace vm_test {
// A memory bitmap made the drawing target while it lives, cleared to transparent black.
class Canvas {
 public:
  Canvas(int w, int h);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  Rgba at(int x, int y) const { return pixel(bitmap_, x, y); }
  void clear();

 private:
  ALLEGRO_BITMAP* bitmap_;
  ALLEGRO_BITMAP* previous_;
};
}  // namespace vm_test
