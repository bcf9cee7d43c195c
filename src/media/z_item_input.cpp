// The text box: focus by click, typing and backspace, the caret and its blink, and the hint.
#include "media/z_item_input.h"

#include <allegro5/allegro_font.h>

#include "media/z_font.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_scene.h"
#include "core/z_check.h"
#include "core/z_var.h"

// The box starts unfocused, with the hint showing and the caret hidden. The style is kept as a
// pointer, so it must outlive the box.
Z_Ui_Input_Text::Z_Ui_Input_Text(const Z_Font_Style* style, int max_length, const std::string& hint, Z_Point position)
    : Z_Ui_Item(position), style_(style), max_length_(max_length), hint_(hint) {
  Z_ASSERT(style && style->font_);
  const float s = v_ui_scale.float_value();
  const int line = al_get_font_line_height(style->font_);
  auto caret = std::make_unique<Z_Ui_Item>(Z_Point{static_cast<int>(2.0f * s), static_cast<int>(2.0f * s)});
  caret->add_texture(
      make_filled_texture({static_cast<int>(2.0f * s), static_cast<int>(static_cast<float>(line) - 4.0f * s)},
                          style->colors_[0]),
      {0, 0});
  caret_ = add_child(std::move(caret));
  // Hidden directly, because set_caret_visible(false) would return at once: caret_visible_ already
  // starts as false.
  hide_child(caret_, false);
  text_item_ = add_child_as(make_ui_text_item({static_cast<int>(2.0f * s), 0}, *style));
  text_item_->set_text(hint_);
  update_bounds();
}

void Z_Ui_Input_Text::set_caret_visible(bool visible) {
  // focus_tick asks on each tick, so an unchanged state returns before any child is touched.
  if (visible == caret_visible_) return;
  if (visible) {
    show_child(caret_, false);
  } else {
    hide_child(caret_, false);
  }
  caret_visible_ = visible;
}

bool Z_Ui_Input_Text::mouse_up(Z_Mouse_Record& rec) {
  if (rec.third != left_button_code) return false;
  // The scene hands over the focus when the mouse-up dispatch ends.
  if (Z_Scene* scene = ui_top_scene()) scene->request_focus(this);
  return true;
}

bool Z_Ui_Input_Text::key_char(Z_Text_Record& rec) {
  // Code 8 is backspace. It is tested first, so deleting still works when the box is full.
  if (rec.code_point == 8) {
    erase_last_char();
  } else if (!rec.refused && static_cast<int>(character_lengths_.size()) < max_length_) {
    text_ += rec.text;
    // Records how many bytes each character took, so the maximum counts characters and backspace
    // removes a whole one.
    character_lengths_.push_back(static_cast<int>(rec.text.size()));
    refresh();
  } else if (on_refused_) {
    on_refused_();
  }
  return true;
}

void Z_Ui_Input_Text::erase_last_char() {
  if (text_.empty()) {
    Z_ASSERT_AS(character_lengths_.empty(), "character_lengths_.empty()");
    return;
  }
  Z_ASSERT_AS(!character_lengths_.empty(), "! character_lengths_.empty()");
  const size_t length = static_cast<size_t>(character_lengths_.back());
  // With lengths 1 and 2 the text holds 3 bytes, and a backspace cuts it to 1.
  text_.resize(text_.size() >= length ? text_.size() - length : 0);
  character_lengths_.pop_back();
  refresh();
}

void Z_Ui_Input_Text::refresh() {
  text_item_->set_text(text_);
  set_caret_visible(true);
  caret_time_ = ui_now();
  // Measured after set_text, so the caret follows the new text.
  const int text_width = text_item_->bounds_.empty() ? 0 : text_item_->bounds_.width();
  set_child_position(caret_, {text_width + 2, 2});
  if (on_change_) on_change_();
}

void Z_Ui_Input_Text::focus_gained() {
  caret_time_ = ui_now();
  // Replaces the hint with the real text. It also calls on_change_, which therefore runs before
  // on_focus_ although nothing was typed.
  refresh();
  if (on_focus_) on_focus_();
}

void Z_Ui_Input_Text::focus_lost() {
  set_caret_visible(false);
  // The hint goes only into the shown item; text_ stays empty, so it is never taken for input.
  if (text_.empty()) text_item_->set_text(hint_);
  // The box answers the mouse over what it shows; the hint came back after the caret went.
  update_bounds();
}

void Z_Ui_Input_Text::focus_tick() {
  const int ms = static_cast<int>((ui_now() - caret_time_) * 1000.0);
  // At 600 ms the caret is hidden, as 600 is not below 530; at 1300 ms the remainder is 240 and it
  // shows again.
  set_caret_visible(ms % caret_period_ms < caret_period_ms / 2);
}
