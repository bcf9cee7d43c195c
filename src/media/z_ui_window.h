// What the scenes and their items ask of the window that shows them: the two scene slots, the
// pointer, the held keys and buttons, the display, and confining the mouse. The application's
// window implements it; tests hand the toolkit a small stand-in.
#pragma once

#include <allegro5/allegro.h>

#include <unordered_set>

#include "core/z_point.h"

class Z_Scene;

class Z_Ui_Window {
 public:
  virtual ~Z_Ui_Window() = default;

  virtual Z_Scene* get_scene() const = 0;
  virtual Z_Scene* get_bottom_scene() const = 0;
  // The pointer on the display.
  virtual Z_Point mouse_position() const = 0;
  // Held keys below 227, mouse buttons from 227 on (the left one is 228).
  virtual const std::unordered_set<int>& held_codes() const = 0;
  // Null while no display is open.
  virtual ALLEGRO_DISPLAY* display() const = 0;
  // Confines the mouse to the display and lets it go again.
  virtual void grab_mouse() = 0;
  virtual void release_mouse() = 0;

  bool is_key_held(int code) const { return held_codes().count(code) != 0; }
};

// 10 while Ctrl is held, else 100 while Shift is held, else 1: how much one click changes an amount.
inline int amount_multiplier(const Z_Ui_Window& window) {
  if (window.is_key_held(ALLEGRO_KEY_LCTRL) || window.is_key_held(ALLEGRO_KEY_RCTRL)) return 10;
  if (window.is_key_held(ALLEGRO_KEY_LSHIFT) || window.is_key_held(ALLEGRO_KEY_RSHIFT)) return 100;
  return 1;
}
