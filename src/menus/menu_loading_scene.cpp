// The loading screen's picture, its progress redraws and its hand-over.
#include "menus/menu_loading_scene.h"

#include <allegro5/allegro.h>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "media/z_item_factory.h"
#include "media/z_texture.h"
#include "menus/menu_content.h"
#include "shell/menu_hooks.h"
#include "core/z_console.h"
#include "core/z_var.h"

// Shows the loading picture and a filling bar while a scene is built beneath. The constructor
// loads the pictures and fixes every position once. During loading, update_progress draws and
// flips by itself, outside the window loop; once that loop runs again, draw shows the full bar and
// update hands over to the scene below, unless it has to wait for a key or mouse button. Both
// drawing paths share draw_bar.
Menu_Loading_Scene::Menu_Loading_Scene(Z_Point size, bool wait_for_key) : Z_Scene(size), wait_for_key_(wait_for_key) {
  const float s = v_ui_scale.float_value();
  Z_Point background;  // the picture's own size
  if (const A_Ui_Texture* images = menu_images()) {
    Screen_Picture picture = load_screen_picture(images->loading_background, size);
    background_ = std::move(picture.texture);
    background = picture.size;
    background_reduced_ = picture.reduced;
    reduced_x_ = picture.x;
    bar_ = load_scaled_picture(images->loading_bar);
    progress_ = load_scaled_picture(images->loading_progress);
    left_end_ = load_scaled_picture(images->loading_left);
    right_end_ = load_scaled_picture(images->loading_right);
  }
  const A_Font* styles = menu_styles();
  const A_Locale* texts = menu_texts();
  if (styles && texts && styles->menu_loading.font_) {
    auto label = std::make_unique<Z_Flat_Texture>();
    if (label->create_text(texts->menu_loading_loading, styles->menu_loading.font_, styles->menu_loading.colors_[1]))
      label_ = std::move(label);
  }

  // A background that did not load gives no scale: the bar then stands as on a picture of the
  // display's height.
  if (background_ && background.y > 0) background_scale_ = static_cast<float>(size.y) / static_cast<float>(background.y);
  // The picture may be wider than the display: 1920x1080 on 1280x1024 scales to about 1820 wide
  // and starts at -270, cut evenly on both sides.
  background_x_ =
      static_cast<int>((static_cast<float>(size.x) - static_cast<float>(background.x) * background_scale_) * 0.5f);

  const Z_Point bar = texture_size(bar_.get());
  // The height above the lower edge follows the background's scale, so the bar stays at the same
  // place of the picture: on a display 720 high with a background 1080 high, 170 becomes 113 and y
  // is 607. The offsets within the bar follow the interface scale, like its pictures.
  bar_pos_ = {(size.x - bar.x) / 2, size.y - scaled_length(170.0f, background_scale_)};
  progress_pos_ = bar_pos_ + Z_Point{scaled_length(55.0f, s), scaled_length(24.0f, s)};
  left_end_pos_ = progress_pos_;
  // At scale 1 the full fill ends at 55 + 530 = 585, past the cap's left edge at 557; draw_bar
  // therefore draws the cap after the fill.
  right_end_pos_ = bar_pos_ + Z_Point{scaled_length(557.0f, s), scaled_length(24.0f, s)};
  const Z_Point label = texture_size(label_.get());
  label_pos_ = Z_Point{size.x / 2, bar_pos_.y - scaled_length(2.0f, s)} - Z_Point{label.x / 2, label.y / 2};

  // Added as an item, so it appears only through draw, after the loading; update_progress draws
  // label_ instead and no items.
  if (wait_for_key_ && v_loading_wait.int_value_ != 0 && styles && texts && styles->menu_loading.font_) {
    add_ui_item(centre_item(make_text_item({size.x / 2, bar_pos_.y - scaled_length(2.0f, s)},
                                           texts->menu_loading_press_any_key, styles->menu_loading)));
  }
  start_time_ = ui_now();
}

Menu_Loading_Scene::~Menu_Loading_Scene() { z_warning() << "Loading time: " << ui_now() - start_time_; }

int Menu_Loading_Scene::fill_width() const { return scaled_length(530.0f, v_ui_scale.float_value()); }

void Menu_Loading_Scene::draw_bar(float fraction) const {
  if (background_ && background_->bitmap_) {
    if (background_reduced_)
      al_draw_bitmap(background_->bitmap_, static_cast<float>(reduced_x_), 0.0f, 0);
    else
      background_->draw_scaled({background_x_, 0}, background_scale_, background_scale_);
  }
  if (bar_ && bar_->bitmap_)
    al_draw_bitmap(bar_->bitmap_, static_cast<float>(bar_pos_.x), static_cast<float>(bar_pos_.y), 0);
  if (progress_ && progress_->bitmap_) {
    const Z_Point own = progress_->size();
    // The whole fill picture is squeezed into the width rather than cut: at scale 1 a fraction of
    // 0.25 draws it 132.5 wide.
    const float width = static_cast<float>(fill_width()) * fraction;
    if (own.x > 0 && width > 0.0f)
      al_draw_scaled_bitmap(progress_->bitmap_, 0.0f, 0.0f, static_cast<float>(own.x), static_cast<float>(own.y),
                            static_cast<float>(progress_pos_.x), static_cast<float>(progress_pos_.y), width,
                            static_cast<float>(own.y), 0);
  }
  if (left_end_ && left_end_->bitmap_)
    al_draw_bitmap(left_end_->bitmap_, static_cast<float>(left_end_pos_.x), static_cast<float>(left_end_pos_.y), 0);
  if (right_end_ && right_end_->bitmap_)
    al_draw_bitmap(right_end_->bitmap_, static_cast<float>(right_end_pos_.x), static_cast<float>(right_end_pos_.y), 0);
}

void Menu_Loading_Scene::update_progress(float fraction) {
  // Measured from the last redraw, not the last report, so small steps add up. The start value of
  // -1 lets the first report through even at 0; a falling fraction draws nothing.
  if (fraction - last_progress_ < 0.1f) return;
  last_progress_ = fraction;
  ++redraws_;
  // Without a display (and no bitmap to draw into) only the count moves.
  if (!al_get_target_bitmap()) return;
  // The background may leave strips at the sides that no later draw covers.
  al_clear_to_color(al_map_rgb(0, 0, 0));
  draw_bar(fraction);
  if (label_ && label_->bitmap_)
    al_draw_bitmap(label_->bitmap_, static_cast<float>(label_pos_.x), static_cast<float>(label_pos_.y), 0);
  if (al_get_current_display()) al_flip_display();
}

void Menu_Loading_Scene::draw() {
  if (!al_get_target_bitmap()) return;
  // The window loop draws only when loading no longer blocks it, hence the full bar.
  draw_bar(1.0f);
  Z_Scene::draw();
}

void Menu_Loading_Scene::update() {
  Z_Scene::update();
  // Waiting needs the constructor's flag and a hook that answers yes; without a hook the scene
  // hands over at the first update.
  const bool waits = wait_for_key_ && menu_hooks.loading_wait && menu_hooks.loading_wait();
  if (!waits) on_release();
}

// Callers touch no member after this, as the hook may take the scene off the stack.
void Menu_Loading_Scene::on_release() {
  if (menu_hooks.return_to_bottom) menu_hooks.return_to_bottom();
}

bool Menu_Loading_Scene::on_mouse_up(Z_Mouse_Record&) {
  on_release();
  return true;
}

bool Menu_Loading_Scene::on_key_up(Z_Key_Record&) {
  on_release();
  return true;
}
