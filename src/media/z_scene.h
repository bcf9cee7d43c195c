// The base of every scene: the window hands it input as operations and asks it for one update and
// one draw per frame. This base handles no UI items yet; its update runs the per-frame services.
#pragma once

#include <functional>
#include <string>

#include "shell/z_point.h"

// A key press, release or repeat: the key code.
struct Z_Key_Record {
  int code = 0;
};

// Typed text: the UTF-8 text and its code point; backspace is the empty text with code 8.
struct Z_Text_Record {
  std::string text;
  int code_point = 0;
};

// A move carries (x, y, dx, dy), a wheel (x, y, dz, dw), a button (x, y, code, 0) where the code
// is 227 + the button number (the left button is 228).
struct Z_Mouse_Record {
  int x = 0;
  int y = 0;
  int third = 0;
  int fourth = 0;
};

// The pointer's last and previous position, for entering and leaving items.
struct Z_Hover_Record {
  int x = 0;
  int y = 0;
  int prev_x = 0;
  int prev_y = 0;
};

class Z_Scene {
 public:
  explicit Z_Scene(Z_Point size);
  virtual ~Z_Scene();
  Z_Scene(const Z_Scene&) = delete;
  Z_Scene& operator=(const Z_Scene&) = delete;

  virtual void reset();
  virtual void draw();
  virtual void update();
  virtual void tick() {}
  virtual bool is_game_scene() { return false; }
  // -1 keeps the current music, 0 asks for menu music, 1 for game music.
  virtual int audio_mode() { return -1; }
  virtual bool on_mouse_move(Z_Mouse_Record& rec);
  virtual bool on_mouse_wheel(Z_Mouse_Record& rec);
  virtual bool on_mouse_double_click(Z_Mouse_Record& rec);
  virtual bool on_mouse_held(Z_Mouse_Record& rec);
  virtual bool on_mouse_up(Z_Mouse_Record& rec);
  virtual bool on_mouse_down(Z_Mouse_Record& rec);
  virtual bool on_signal_held(int& signal);
  virtual bool on_signal_up(int& signal);
  virtual bool on_signal_down(int& signal);
  virtual bool on_key_held(Z_Key_Record& rec);
  virtual bool on_key_up(Z_Key_Record& rec);
  virtual bool on_key_down(Z_Key_Record& rec);
  virtual bool on_char(Z_Text_Record& rec);

  Z_Point size() const { return size_; }

  // The per-frame services every scene update drives (the platform pump, the audio player, the
  // mod upload poll); set by the application.
  static std::function<void()> frame_services_;

 protected:
  Z_Point size_;
  bool closing_ = false;
};
