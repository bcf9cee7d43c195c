// Placing a sprite's bitmap and keeping its frame in step with the running animation.
#include "media/z_masque_form.h"

#include "shell/z_check.h"

namespace {
void check_chosen(const Z_Masque_Form& form) {
  Z_ASSERT_AS(form.masque_, "masque_");
  Z_ASSERT_AS(form.masque_var_, "masque_var_");
}
}  // namespace

void Z_Masque_Form::set_position(Z_Point p) {
  check_chosen(*this);
  const Z_Point size = lookup_mode_zoom_size(masque_var_->first);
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
