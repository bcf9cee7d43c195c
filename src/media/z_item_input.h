// The single-line text box: a left click gives it the keyboard focus; while focused it shows a
// blinking caret after its text, appends typed characters up to a maximum count and deletes the
// last one on backspace. A character the window refuses, or one past the maximum, is not taken and
// is told to its owner. Unfocused and empty, it shows a hint instead.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "media/z_item.h"

class Z_Ui_Text_Item;

class Z_Ui_Input_Text : public Z_Ui_Item {
 public:
  Z_Ui_Input_Text(const Z_Font_Style* style, int max_length, const std::string& hint, Z_Point position);

  bool mouse_up(Z_Mouse_Record& rec) override;
  bool key_char(Z_Text_Record& rec) override;
  void focus_gained() override;
  void focus_lost() override;
  void focus_tick() override;

  void refresh();
  void erase_last_char();

  const Z_Font_Style* style_;
  int max_length_;
  std::string hint_;
  Z_Ui_Item* caret_ = nullptr;
  bool caret_visible_ = false;
  double caret_time_ = 0.0;
  Z_Ui_Text_Item* text_item_ = nullptr;
  std::string text_;
  std::vector<int> character_lengths_;
  // Told when the box gains the focus, after every change, and for every character not taken.
  std::function<void()> on_focus_;
  std::function<void()> on_change_;
  std::function<void()> on_refused_;

 private:
  void set_caret_visible(bool visible);
};

// The caret blinks with this period, visible for its first half; each change restarts it.
inline constexpr int caret_period_ms = 1060;
