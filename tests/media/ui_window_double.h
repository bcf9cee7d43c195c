// A stand-in for the application's window, enough for the toolkit: two scene slots, held keys and
// buttons, a pointer, no display. Input goes to the top scene one event at a time, in one dispatch
// scope per event and in the order the real window keeps (a second press sends its double click
// after the press).
#pragma once

#include <memory>
#include <unordered_set>
#include <utility>

#include "media/z_item.h"
#include "media/z_scene.h"
#include "media/z_ui_window.h"

namespace vm_test {

class Test_Ui_Window : public Z_Ui_Window {
 public:
  static constexpr int button_code_base = 227;
  static constexpr double double_click_seconds = 0.5;

  Test_Ui_Window() = default;
  ~Test_Ui_Window() override {
    for (auto* slot : {&scene_, &bottom_scene_})
      if (*slot) {
        (*slot)->reset();
        delete_in_slot(*slot);
      }
  }
  Test_Ui_Window(const Test_Ui_Window&) = delete;
  Test_Ui_Window& operator=(const Test_Ui_Window&) = delete;

  Z_Scene* get_scene() const override { return scene_.get(); }
  Z_Scene* get_bottom_scene() const override { return bottom_scene_.get(); }
  Z_Point mouse_position() const override { return pointer_; }
  const std::unordered_set<int>& held_codes() const override { return held_; }
  ALLEGRO_DISPLAY* display() const override { return nullptr; }
  void grab_mouse() override { ++grabs_; }
  void release_mouse() override { ++releases_; }

  void set_scene(std::unique_ptr<Z_Scene> scene) { scene_ = std::move(scene); }
  void set_bottom_scene(std::unique_ptr<Z_Scene> scene) { bottom_scene_ = std::move(scene); }
  void destroy_scene() {
    scene_->reset();
    delete_in_slot(scene_);
  }
  void destroy_bottom_scene() {
    bottom_scene_->reset();
    delete_in_slot(bottom_scene_);
  }

  void key_down(int code) {
    Z_Dispatch_Scope scope;
    held_.insert(code);
    Z_Key_Record rec{code};
    if (scene_) scene_->on_key_down(rec);
  }
  void key_up(int code) {
    Z_Dispatch_Scope scope;
    held_.erase(code);
    Z_Key_Record rec{code};
    if (scene_) scene_->on_key_up(rec);
  }
  // A press or release of the mouse button (1 is the left one) at a time in seconds.
  void button(bool down, Z_Point p, double time, int button = 1) {
    Z_Dispatch_Scope scope;
    pointer_ = p;
    const int code = button_code_base + button;
    Z_Mouse_Record rec{p.x, p.y, code, 0};
    if (!down) {
      held_.erase(code);
      if (scene_) scene_->on_mouse_up(rec);
      return;
    }
    held_.insert(code);
    if (scene_) {
      scene_->on_mouse_down(rec);
      if (p == last_press_pos_ && time - last_press_time_ < double_click_seconds) {
        Z_Mouse_Record dbl{p.x, p.y, code, 0};
        scene_->on_mouse_double_click(dbl);
      }
    }
    last_press_time_ = time;
    last_press_pos_ = p;
  }

  int grabs_ = 0;
  int releases_ = 0;

 private:
  // The slot stays filled while the scene's destructor runs, as in the real window.
  static void delete_in_slot(std::unique_ptr<Z_Scene>& slot) {
    delete slot.get();
    (void)slot.release();
  }

  std::unique_ptr<Z_Scene> scene_;
  std::unique_ptr<Z_Scene> bottom_scene_;
  std::unordered_set<int> held_;
  Z_Point pointer_{0, 0};
  double last_press_time_ = 0.0;
  Z_Point last_press_pos_{-1, -1};
};

}  // namespace vm_test
