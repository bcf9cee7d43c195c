// Placing a sprite's bitmap and keeping its frame in step with the running animation.
#include "media/z_masque_form.h"

#include "core/z_check.h"

namespace {
// Picks the alternative of a sprite to show, places its bitmap and works out its frame. set_masque
// has to come first, since the placing and frame methods check here that a sprite and an
// alternative are chosen. A form runs no clock: the alternative's current_frame advances
// elsewhere, and frame_ is only an offset added to it.
void check_chosen(const Z_Masque_Form& form) {
  Z_ASSERT_AS(form.masque_, "masque_");
  Z_ASSERT_AS(form.masque_var_, "masque_var_");
}
}  // namespace

std::function<uint32_t()> Z_Masque_Form::random_;

void Z_Masque_Form::set_masque(int index, bool first) {
  if (masque_ && masque_->index == index) return;
  const Mode_Masque* next = lookup_masque(index);
  Z_ASSERT_AS(next, "masque");
  Z_ASSERT_AS(!next->vars.empty(), "! masque->vars.empty()");
  Z_ASSERT_AS(random_, "random_");
  // A form without a sprite gives -1, which equals no real count, so its first sprite gets a
  // random alternative unless first is set.
  const int previous_count = masque_ ? static_cast<int>(masque_->vars.size()) : -1;
  const int previous_layer = masque_var_ ? masque_var_->layer : -1;
  const int count = static_cast<int>(next->vars.size());

  int chosen = 0;
  if (first) {
    chosen = 0;
  } else if (previous_count != count) {
    chosen = static_cast<int>(random_() % static_cast<uint32_t>(count));
  } else {
    Z_ASSERT_AS(not_nil(previous_layer), "not_nil(variant)");
    chosen = previous_layer;
  }
  // A kept alternative index may lie beyond the new sprite's list only if the tables disagree.
  Z_ASSERT_AS(chosen >= 0 && chosen < count, "chosen < masque->vars.size()");
  Z_Masque_Var* var = lookup_masque_var(next->vars[static_cast<size_t>(chosen)]);
  Z_ASSERT_AS(var, "masque_var_");
  masque_ = next;
  masque_var_ = var;
  // A chained part, where there is one, sets the range of the random start; shown_frame takes the
  // remainder anyway.
  const int frames = var->next_ ? var->next_->frame_count : var->frame_count;
  Z_ASSERT_AS(frames > 0, "frame_count > 0");
  frame_ = static_cast<int>(random_() % static_cast<uint32_t>(frames));
}

void Z_Masque_Form::set_position(Z_Point p) {
  check_chosen(*this);
  const Z_Point size = lookup_mode_zoom_size(masque_var_->first);
  // A bitmap of 41 by 60 on the point (100, 200) starts at (80, 140).
  position_ = {p.x - size.x / 2, p.y - size.y};
}

void Z_Masque_Form::set_position_bottom_left(Z_Point p) {
  check_chosen(*this);
  const Z_Point size = lookup_mode_zoom_size(masque_var_->first);
  position_ = {p.x, p.y - size.y};
}

void Z_Masque_Form::set_frame(int frame) {
  check_chosen(*this);
  // Two whole turns keep the offset positive whatever the running frame.
  frame_ = 2 * masque_var_->frame_count + frame - masque_var_->current_frame;
}

int Z_Masque_Form::frame_count() const {
  check_chosen(*this);
  return masque_var_->frame_count;
}

int Z_Masque_Form::shown_frame() const {
  check_chosen(*this);
  return (masque_var_->current_frame + frame_) % masque_var_->frame_count;
}
