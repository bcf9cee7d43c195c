// The live text label and the advanced items: scaled, tinted, rotated and animated pictures, the
// mouse blocker, the scroll area with its scroll bar, and the slider.
#include "media/z_item_advanced.h"

#include <allegro5/allegro_font.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "media/z_font.h"
#include "media/z_item_button.h"
#include "media/z_item_factory.h"
#include "media/z_masque_var.h"
#include "media/z_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_var.h"

namespace {
// A fraction in [0, 1]; one that is not a number counts as 1.
float clamp_fraction(float x) {
  // std::clamp would hand a NaN straight back, as its comparisons with one are false, so the test
  // has to come first; callers turn the result into an int.
  if (std::isnan(x)) return 1.0f;
  return std::clamp(x, 0.0f, 1.0f);
}

// The delta is the opposite of the content's own shift: scroll_by passes {0, m} after moving the
// content by -m. Without a top scene nothing happens.
void refresh_top_hover(Z_Point delta) {
  if (Z_Scene* scene = ui_top_scene()) scene->refresh_hover(delta);
}
}  // namespace

// ---- text item ----

Z_Ui_Text_Item::Z_Ui_Text_Item(Z_Point position, const Z_Font_Style* style) : Z_Ui_Item(position), style_(style) {}

// The label keeps the address of the style, so the style must outlive it.
std::unique_ptr<Z_Ui_Text_Item> make_ui_text_item(Z_Point position, const Z_Font_Style& style) {
  return std::make_unique<Z_Ui_Text_Item>(position, &style);
}

std::unique_ptr<Z_Flat_Texture> make_flat_texture() { return std::make_unique<Z_Flat_Texture>(); }

std::unique_ptr<Z_Ui_Scrollbar_Item> make_scrollbar_item(Z_Point position) {
  return std::make_unique<Z_Ui_Scrollbar_Item>(position);
}

// Every rendering goes through here, and renders_ counts the call even when nothing ends up drawn.
// Callers set text_ and shown_ themselves; this only rebuilds the picture and its size.
void Z_Ui_Text_Item::render_text(const std::string& text) {
  ++renders_;
  // A label made without the interface records keeps what it shows but draws nothing.
  if (!style_ || !style_->font_) {
    clear_textures();
    text_size_ = {0, 0};
    update_bounds();
    return;
  }
  // The height is the font's line height, not that of the letters, so a label keeps its height
  // whatever text it shows.
  const int w = al_get_text_width(style_->font_, text.c_str());
  const int h = al_get_font_line_height(style_->font_);
  // The old entry goes first, so that the single add at the end leaves one picture in the list and
  // the early returns leave none.
  clear_textures();
  update_bounds();
  // An empty label draws nothing; its bitmap, if any, is kept for the next text.
  if (text.empty()) {
    text_size_ = {0, h};
    return;
  }
  // Both sides must fit. A bitmap of 80x16 serves a text of 50x16 again, while one of 100x16
  // replaces it by a bitmap of exactly 100x16.
  if (!texture_.bitmap_ || al_get_bitmap_width(texture_.bitmap_) < w || al_get_bitmap_height(texture_.bitmap_) < h) {
    if (texture_.bitmap_) al_destroy_bitmap(texture_.bitmap_);
    texture_.bitmap_ = al_create_bitmap(w, h);
    if (!texture_.bitmap_) {
      z_error() << "Cannot create bitmap for text Z_Ui_Text_Item object.";
      return;
    }
  }
  texture_.draw_text_into(text, style_->font_, style_->colors_[static_cast<size_t>(colour_)]);
  // bounds_changed reads text_size_, so the new size is stored before the picture is added.
  text_size_ = {w, h};
  add_texture_ref(&texture_, {0, 0});
}

// Cuts the bounds down to the text: with an 80 wide bitmap kept and a text 50 wide, right becomes
// left + 50. A size of -1 means that nothing has been rendered yet.
void Z_Ui_Text_Item::bounds_changed() {
  if (bounds_.empty() || text_size_.x == -1) return;
  // The rectangle is the text's own, not that of a larger bitmap kept from a longer text.
  bounds_.right = bounds_.left + text_size_.x;
  bounds_.bottom = bounds_.top + text_size_.y;
}

// The kind is compared as well as the text, because text_ is also filled by the number setters,
// and because set_colour resets shown_ to force a redraw of the same text.
void Z_Ui_Text_Item::set_text(const std::string& text) {
  if (text == text_ && shown_ == 2) return;
  text_ = text;
  shown_ = 2;
  render_text(text);
}

void Z_Ui_Text_Item::set_text_compare(const std::string& text, const std::string& full_text) {
  if (text == text_ && shown_ == 2) return;
  set_text(text);
  if (full_text != text) {
    set_tooltip(full_text);
  } else {
    // The two texts are equal now, so a tooltip left from an earlier shortened text has to go.
    tooltip_type_ = 0;
    tooltip_text_.clear();
  }
}

// The other whole-number setters end here. The key is the number together with shown_ == 0; the
// text itself is not compared, so it should follow from the number alone.
void Z_Ui_Text_Item::set_number(int n, const std::string& text) {
  if (n == number_ && shown_ == 0) return;
  number_ = n;
  text_ = text;
  shown_ = 0;
  render_text(text);
}

// Makes the same test as set_number beforehand, so that an unchanged number is not even formatted.
// Without the language's formatter plain digits are shown.
void Z_Ui_Text_Item::set_int(int n) {
  if (n == number_ && shown_ == 0) return;
  set_number(n, ui_assets.format_int ? ui_assets.format_int(n) : std::to_string(n));
}

// The comparison is exact, so a NaN renders on every call. Without the language's formatter
// std::to_string gives six decimals, 1.5 becoming 1.500000.
void Z_Ui_Text_Item::set_decimal(float x) {
  if (x == decimal_ && shown_ == 1) return;
  decimal_ = x;
  text_ = ui_assets.format_decimal ? ui_assets.format_decimal(x) : std::to_string(x);
  shown_ = 1;
  render_text(text_);
}

// Only the plus is added by hand; the minus of a negative number already comes from
// std::to_string.
void Z_Ui_Text_Item::set_signed(int n) { set_number(n, (n >= 0 ? "+" : "") + std::to_string(n)); }

void Z_Ui_Text_Item::set_signed_percent(int n) { set_number(n, (n >= 0 ? "+" : "") + std::to_string(n) + "%"); }

void Z_Ui_Text_Item::set_slash_number(int n) { set_number(n, "/" + std::to_string(n)); }

void Z_Ui_Text_Item::set_percent(int n) { set_number(n, std::to_string(n) + "%"); }

void Z_Ui_Text_Item::set_multiplier(int n) { set_number(n, std::to_string(n) + "x"); }

void Z_Ui_Text_Item::set_ratio(int a, int b) { set_number(a, std::to_string(a) + "/" + std::to_string(b)); }

void Z_Ui_Text_Item::set_colour(int index) {
  Z_ASSERT(index >= 0);
  Z_ASSERT_AS(index < 3, "idx < 3");
  if (index == colour_) return;
  colour_ = index;
  // With -1 no setter finds its value already shown, so the next call redraws even the same value.
  // Until then the label keeps its old colour.
  shown_ = -1;
}

// ---- scaled, tinted, rotated, animated ----

void Z_Ui_Scaled_Item::draw() {
  for (const Draw_Entry& entry : draw_list_) {
    const Z_Flat_Texture* texture = texture_of(entry);
    if (!texture || !texture->bitmap_) continue;
    const Z_Point p = entry_point(entry);
    // "Differs" includes a factor that is not a number.
    const bool sx = scale_x_ != 1.0f;
    const bool sy = scale_y_ != 1.0f;
    // The helper is chosen by which factors differ from 1; with both at 1 the picture is copied
    // without any scaling.
    if (sx && sy) {
      texture->draw_scaled(p, scale_x_, scale_y_);
    } else if (sx) {
      texture->draw_stretched_width(p, scale_x_);
    } else if (sy) {
      texture->draw_stretched_height(p, scale_y_);
    } else {
      al_draw_bitmap(texture->bitmap_, static_cast<float>(p.x), static_cast<float>(p.y), 0);
    }
  }
}

void Z_Ui_Scaled_Item::draw_clipped(int top, int bottom) {
  for (const Draw_Entry& entry : draw_list_) {
    const Z_Flat_Texture* texture = texture_of(entry);
    if (!texture || !texture->bitmap_) continue;
    const Z_Point p = entry_point(entry);
    const bool sx = scale_x_ != 1.0f;
    const bool sy = scale_y_ != 1.0f;
    if (sx && sy) {
      texture->draw_scaled_clipped(p, scale_x_, scale_y_, top, bottom);
    } else if (sx) {
      texture->draw_stretched_width_clipped(p, scale_x_, top, bottom);
    } else if (sy) {
      texture->draw_stretched_height_clipped(p, scale_y_, top, bottom);
    } else {
      texture->draw_clipped(p, top, bottom);
    }
  }
}

// Stretches the freshly measured bounds from their top left corner, which stays put: left 10,
// right 50 and a factor of 1.5 give right 70. It must run once per measurement, since a second run
// would scale the scaled size again.
void Z_Ui_Scaled_Item::bounds_changed() {
  if (bounds_.empty()) return;
  bounds_.right =
      static_cast<int>(static_cast<float>(bounds_.right - bounds_.left) * scale_x_ + static_cast<float>(bounds_.left));
  bounds_.bottom =
      static_cast<int>(static_cast<float>(bounds_.bottom - bounds_.top) * scale_y_ + static_cast<float>(bounds_.top));
}

// The tint multiplies each pixel, so the default of four ones shows the picture unchanged.
void Z_Ui_Tinted_Item::draw() {
  for (const Draw_Entry& entry : draw_list_) {
    const Z_Flat_Texture* texture = texture_of(entry);
    if (!texture || !texture->bitmap_) continue;
    const Z_Point p = entry_point(entry);
    al_draw_tinted_bitmap(texture->bitmap_, tint_, static_cast<float>(p.x), static_cast<float>(p.y), 0);
  }
}

// Only the copy belongs to the item; picture_ is borrowed and left alone.
Z_Ui_Rotated_Item::~Z_Ui_Rotated_Item() {
  if (sharp_) al_destroy_bitmap(sharp_);
}

void Z_Ui_Rotated_Item::draw() {
  if (!picture_ || !picture_->bitmap_) return;
  // The copy is made at the first draw and again once picture_ points to another texture. The
  // address is what is compared, not the pixels.
  if (sharp_of_ != picture_) {
    if (sharp_) al_destroy_bitmap(sharp_);
    // A clone takes its filtering from Allegro's current new-bitmap flags. They are shared with
    // later bitmap creation on this thread, hence saved, changed for this one call and put back.
    const int flags = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(flags & ~(ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR));
    sharp_ = al_clone_bitmap(picture_->bitmap_);
    al_set_new_bitmap_flags(flags);
    // Recorded even if the clone failed, so that a failure is not tried again on every frame.
    sharp_of_ = picture_;
  }
  // Without a copy the picture itself is drawn, filtered.
  ALLEGRO_BITMAP* shown = sharp_ ? sharp_ : picture_->bitmap_;
  const Z_Point p = position_ + align_offset_;
  // The pivot is a point in the picture and p the place on screen where it lands; the angle is in
  // radians.
  al_draw_tinted_rotated_bitmap(shown, tint_, static_cast<float>(pivot_.x), static_cast<float>(pivot_.y),
                                static_cast<float>(p.x), static_cast<float>(p.y), angle_, 0);
}

// Sets the bounds from the pivot alone, as the picture is not in the draw list. A pivot of (20,
// 20) at (100, 50) gives 80..120 by 30..70, which is the unturned picture if the pivot is its
// centre. The box does not follow the angle.
void Z_Ui_Rotated_Item::bounds_changed() {
  if (!picture_) return;
  const Z_Point p = position_ + align_offset_;
  bounds_ = {p.x - pivot_.x, p.y - pivot_.y, p.x + pivot_.x, p.y + pivot_.y};
}

// May be set only once. The size comes from the record, so the bounds are measured again right
// away; the record is borrowed and must outlive the item.
void Z_Ui_Masque_Item::set_masque(const Ui_Masque* masque) {
  Z_ASSERT_AS(!masque_, "! masque_");
  masque_ = masque;
  update_bounds();
}

void Z_Ui_Masque_Item::draw() {
  if (!masque_) return;
  // Looked up at each draw, so a new frame shows without the item being told: first 40 and current
  // frame 3 draw texture 43.
  const Z_Flat_Texture* texture = lookup_flat_texture(masque_->first + masque_->current_frame);
  if (!texture || !texture->bitmap_) return;
  const Z_Point p = position_ + align_offset_;
  al_draw_bitmap(texture->bitmap_, static_cast<float>(p.x), static_cast<float>(p.y), 0);
}

void Z_Ui_Masque_Item::bounds_changed() {
  if (!masque_) return;
  const Z_Point p = position_ + align_offset_;
  bounds_ = {p.x, p.y, p.x + masque_->size.x, p.y + masque_->size.y};
}

// ---- blocker ----

Z_Ui_Blocker_Item::Z_Ui_Blocker_Item(Z_Point position, Z_Point size) : Z_Ui_Item(position) {
  // The invisible picture is taken as a square of this side, cut to whole pixels. At a UI scale of
  // 1.5 the side is 12, so a blocker 600 wide stretches it by 50.
  const float side = static_cast<float>(static_cast<int>(v_ui_scale.float_value() * 8.0f));
  auto cover = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, 0});
  cover->scale_x_ = static_cast<float>(size.x) / side;
  cover->scale_y_ = static_cast<float>(size.y) / side;
  // The factors are set before the picture is added because the cover's bounds_changed multiplies
  // by them.
  cover->add_texture_ref(ui_assets.popup_background_invisible, {0, 0});
  add_child(std::move(cover));
}

Z_Ui_Blocker_Item::Z_Ui_Blocker_Item(Z_Point position, Z_Point size, const Z_Flat_Texture* texture)
    : Z_Ui_Item(position) {
  // The factors are the wanted size over the picture's own, 300 over 100 giving 3, so the picture
  // must have a width and a height.
  const Z_Point picture = texture_size(texture);
  auto cover = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, 0});
  cover->scale_x_ = static_cast<float>(size.x) / static_cast<float>(picture.x);
  cover->scale_y_ = static_cast<float>(size.y) / static_cast<float>(picture.y);
  cover->add_texture_ref(texture, {0, 0});
  add_child(std::move(cover));
}

// ---- scroll item ----

Z_Ui_Scroll_Item::Z_Ui_Scroll_Item(Z_Point position, int view_height, int wheel_step)
    : Z_Ui_Item(position), view_height_(view_height), wheel_step_(wheel_step) {}

// Replaces the vertical extent of the content by the visible band, which hangs on the item's own
// position and so stays still while the content moves. At y 100 with a view height of 300 it is
// 100..400, however long the content.
void Z_Ui_Scroll_Item::bounds_changed() {
  if (bounds_.empty()) return;
  bounds_.top = position_.y + align_offset_.y;
  bounds_.bottom = bounds_.top + view_height_;
}

void Z_Ui_Scroll_Item::update_extent() {
  // The wider type and the clamp below keep a negative margin from overflowing when there is no
  // content and the value is still INT_MIN.
  long long lowest = INT_MIN;
  for (const Draw_Entry& entry : draw_list_) {
    const Z_Point size = texture_size(texture_of(entry));
    lowest = std::max<long long>(lowest, position_.y + align_offset_.y + entry.offset.y + size.y);
  }
  for (const auto& child : children_) lowest = std::max<long long>(lowest, child->bounds_.bottom);
  content_bottom_ = static_cast<int>(std::clamp<long long>(lowest + bottom_margin_, INT_MIN, INT_MAX));
  // Only ever raised here: it remembers where the content ends when scrolled to its start, while
  // content_bottom_ drops as the content moves up. Their difference is the distance scrolled.
  max_bottom_ = std::max(max_bottom_, content_bottom_);
}

void Z_Ui_Scroll_Item::draw() {
  if (bounds_.empty()) return;
  const int top = bounds_.top;
  const int bottom = bounds_.bottom;
  for (const Draw_Entry& entry : draw_list_) {
    const Z_Flat_Texture* texture = texture_of(entry);
    if (texture && texture->bitmap_) texture->draw_clipped(entry_point(entry), top, bottom);
  }
  // A long list (thousands of items in a supply tree) draws only the children that reach into the
  // band; one without bounds of its own is still asked, as it may hold pictures not yet measured.
  for (const auto& child : children_) {
    const Z_Bounds& b = child->bounds_;
    // Bottom edges are exclusive. With a band of 100..400 a child at 60..100 or one starting at
    // 400 is skipped, and one at 60..101 is drawn.
    if (!b.empty() && (b.bottom <= top || b.top >= bottom)) continue;
    child->draw_clipped(top, bottom);
  }
}

// Moves pictures and children but not the item, so the band stays. It leaves scroll_offset_ alone;
// each caller adds the same amount to it.
void Z_Ui_Scroll_Item::shift_by(int dy) {
  for (Draw_Entry& entry : draw_list_) entry.offset.y += dy;
  move_children({0, dy});
}

void Z_Ui_Scroll_Item::scroll_by(int amount) {
  if (bounds_.empty()) return;
  if (amount < 0) {
    if (bounds_.bottom < content_bottom_) {
      // Stops when the content's end meets the band's: with the band ending at 400 and the content
      // at 430, an amount of -50 moves it by only 30.
      const int m = std::min(content_bottom_ - bounds_.bottom, -amount);
      shift_by(-m);
      scroll_offset_ -= m;
      refresh_top_hover({0, m});
    }
  } else if (amount > 0) {
    if (content_bottom_ < max_bottom_) {
      // The way back ends where the content started: with max_bottom_ 900 and content_bottom_ 880,
      // an amount of 50 moves it by 20.
      const int m = std::min(max_bottom_ - content_bottom_, amount);
      shift_by(m);
      scroll_offset_ += m;
      refresh_top_hover({0, -m});
    }
  }
  // The condition also keeps the divisor above zero. With the band ending at 400, max_bottom_ 900
  // and content_bottom_ 650, the bar goes to 1 - 250 / 500 = 0.5.
  if (scrollbar_item_ && max_bottom_ > bounds_.bottom) {
    scrollbar_item_->set_position(1.0f - static_cast<float>(content_bottom_ - bounds_.bottom) /
                                             static_cast<float>(max_bottom_ - bounds_.bottom));
  }
}

void Z_Ui_Scroll_Item::set_scroll(float fraction) {
  // Content that fits its band has nowhere to go (and the fraction below would divide by zero).
  if (!can_scroll()) return;
  const float x = clamp_fraction(fraction);
  const int b = bounds_.bottom;
  const int c = content_bottom_;
  const int m = max_bottom_;
  // The shift is the present fraction minus the wanted one, times the whole range. With b 400, c
  // 650 and m 900 the present one is 0.5; asking for 0.8 gives about -150, so the content moves up
  // and ends at 500.
  int d =
      static_cast<int>((1.0f - static_cast<float>(c - b) / static_cast<float>(m - b) - x) * static_cast<float>(m - b));
  // The cast drops part of a pixel, so both ends are computed in whole numbers to land exactly.
  // The clamp makes the comparisons with 0 and 1 reliable.
  if (x == 0.0f) d = m - c;
  if (x == 1.0f) d = b - c;
  shift_by(d);
  scroll_offset_ += d;
  if (scrollbar_item_) scrollbar_item_->set_position(x);
}

// Children get the event first, so a nested scroll area scrolls before this one. The event counts
// as handled even if the content fits its band.
bool Z_Ui_Scroll_Item::mouse_wheel(Z_Mouse_Record& rec) {
  if (offer_to_children(&Z_Ui_Item::mouse_wheel, rec)) return true;
  // Only the sign of the wheel movement counts: a step of 40 and a movement of -3 scroll by -40.
  if (can_scroll()) scroll_by(static_cast<int>(std::copysign(static_cast<double>(wheel_step_), rec.third)));
  return true;
}

void Z_Ui_Scroll_Item::scroll_to_item(Z_Ui_Item* child, int margin) {
  const int t = child->bounds_.top - margin;
  const int u = child->bounds_.bottom + margin;
  Z_ASSERT_AS(u >= t, "bottom >= top");
  if (t >= bounds_.top && u <= bounds_.bottom) return;
  // The item is brought to the band's nearer edge. With a band of 100..400, a margin of 10 and a
  // child at 420..440, u is 450 and the middle 430, nearer to 400, so the content scrolls by -50.
  // scroll_by still stops at the ends of the content.
  const int c = (t + u) / 2;
  if (std::abs(bounds_.bottom - c) < std::abs(bounds_.top - c)) {
    scroll_by(bounds_.bottom - u);
  } else {
    scroll_by(bounds_.top - t);
  }
}

// ---- scroll bar ----

Z_Ui_Scrollbar_Item::Z_Ui_Scrollbar_Item(Z_Point position) : Z_Ui_Item(position) { draggable_ = true; }

// Zero before setup or for a thumb without a picture, so the sums below hold in both cases.
int Z_Ui_Scrollbar_Item::thumb_height() const {
  return thumb_ && !thumb_->bounds_.empty() ? thumb_->bounds_.height() : 0;
}

// The distance the thumb can travel: a bar of 300 with arrows of 20 and a thumb of 30 leaves 230.
// It can be zero or less on a short bar, so callers check it before dividing by it.
int Z_Ui_Scrollbar_Item::span() const {
  const int h = bounds_.empty() ? 0 : bounds_.height();
  return h - down_height_ - up_height_ - thumb_height();
}

void Z_Ui_Scrollbar_Item::setup(int length, Z_Ui_Scroll_Item* scroll_item) {
  Z_ASSERT(scroll_item);
  const Z_Ui_Assets& a = ui_assets;
  // Everything is rebuilt, so setup may be called again, for instance after the content has
  // changed, but only with the same scroll item.
  remove_all_children();
  clear_textures();
  // The old thumb went with the children; null makes thumb_height and set_position pass over it
  // until the new one is in place.
  thumb_ = nullptr;
  up_height_ = texture_size(a.popup_scroll_up).y;
  down_height_ = texture_size(a.popup_scroll_down).y;
  // Taken once and used for the pictures of arrows and thumb, so the content must be measured
  // before setup. Content that outgrows its band later needs another setup to get the active
  // pictures.
  const bool can = scroll_item->can_scroll();

  auto track = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, 0});
  const int bar_height = texture_size(a.popup_scroll_bar).y;
  // The track picture is stretched to the length, 300 over a picture of 50 giving 6; a picture
  // without height keeps the factor 1 instead of dividing by zero.
  track->scale_y_ = bar_height > 0 ? static_cast<float>(length) / static_cast<float>(bar_height) : 1.0f;
  track->h_align_ = align_centre;
  track->v_align_ = align_top;
  track->add_texture_ref(a.popup_scroll_bar, {0, 0});
  add_child(std::move(track));

  auto arrow = [&](Z_Point at, const Z_Flat_Texture* n, const Z_Flat_Texture* h, const Z_Flat_Texture* p,
                   const Z_Flat_Texture* inactive) {
    auto button = std::make_unique<Z_Button>(at);
    if (can) {
      button->add_state_textures(2, n, h, p);
    } else {
      button->add_state_texture(2, inactive);
    }
    button->h_align_ = align_centre;
    button->v_align_ = align_top;
    button->apply_alignment();
    add_child(std::move(button));
  };
  // No action is attached to the arrows here; the bar's own mouse_held tells from the pointer's
  // height which part is pressed.
  arrow({0, 0}, a.popup_scroll_up, a.popup_scroll_up_h, a.popup_scroll_up_p, a.popup_scroll_up_i);
  arrow({0, length - down_height_}, a.popup_scroll_down, a.popup_scroll_down_h, a.popup_scroll_down_p,
        a.popup_scroll_down_i);

  const Z_Flat_Texture* thumb_picture = can ? a.popup_scroll_thumb : a.popup_scroll_thumb_i;
  const Z_Point thumb_size = texture_size(thumb_picture);
  auto thumb = std::make_unique<Z_Ui_Item>(Z_Point{0, bounds_.empty() ? 0 : bounds_.height() / 2});
  // Shifted by half its size, the thumb has its position at its centre, which is what set_position
  // counts on.
  thumb->add_texture_ref(thumb_picture, {-thumb_size.x / 2, -thumb_size.y / 2});
  thumb_ = add_child(std::move(thumb));

  if (scroll_item_) {
    Z_ASSERT_AS(scroll_item_ == scroll_item, "(! scroll_item_) || (scroll_item_ == scroll_item)");
  } else {
    // The link goes both ways and is made once: a scroll item takes a single bar. Neither side
    // owns the other.
    Z_ASSERT_AS(!scroll_item->scrollbar_item_, "! scrollbar_item_");
    scroll_item_ = scroll_item;
    scroll_item->scrollbar_item_ = this;
  }
  // With nothing to scroll the thumb rests in the middle.
  set_position(can ? 0.0f : 0.5f);
}

// Moves the thumb only and never scrolls; the scroll item calls it after moving its content, so
// the two do not call each other in circles. The fraction is stored even while there is no thumb.
void Z_Ui_Scrollbar_Item::set_position(float fraction) {
  const float x = clamp_fraction(fraction);
  position_fraction_ = x;
  if (!thumb_) return;
  const int h = thumb_height();
  // Half a thumb is added because y is its centre. With arrows of 20, a thumb of 30 and a span of
  // 230, 0 gives 35, its top edge just under the arrow, and 0.5 gives 150.
  const int y =
      static_cast<int>(static_cast<float>(span()) * x + static_cast<float>(up_height_) + static_cast<float>(h / 2));
  set_child_position(thumb_, {0, y});
}

bool Z_Ui_Scrollbar_Item::mouse_held(Z_Mouse_Record& rec) {
  if (!scroll_item_ || !scroll_item_->can_scroll()) return true;
  const int d = rec.y - position_.y;
  const int bar = bounds_.empty() ? 0 : bounds_.height();
  // The bar is split by height: the upper arrow steps toward the start, the lower one toward the
  // end, and anything between brings the thumb to the pointer.
  if (d < up_height_) {
    scroll_item_->scroll_by(scroll_item_->wheel_step_);
  } else if (d > bar - down_height_) {
    scroll_item_->scroll_by(-scroll_item_->wheel_step_);
  } else if (span() > 0) {
    // The reverse of set_position: 150 gives (150 - 15 - 20) / 230 = 0.5. Results outside 0 to 1
    // are clamped by set_scroll.
    scroll_item_->set_scroll(static_cast<float>(d - thumb_height() / 2 - up_height_) / static_cast<float>(span()));
  }
  return true;
}

// Same sum as in mouse_held but without the arrow zones, so a pointer dragged past an arrow holds
// the content at that end instead of stepping.
void Z_Ui_Scrollbar_Item::drag(Z_Mouse_Record& rec) {
  if (!scroll_item_ || !scroll_item_->can_scroll() || span() <= 0) return;
  scroll_item_->set_scroll(static_cast<float>(rec.y - thumb_height() / 2 - position_.y - up_height_) /
                           static_cast<float>(span()));
}

bool Z_Ui_Scrollbar_Item::mouse_wheel(Z_Mouse_Record& rec) {
  if (scroll_item_ && scroll_item_->can_scroll())
    scroll_item_->scroll_by(static_cast<int>(std::copysign(static_cast<double>(scroll_item_->wheel_step_), rec.third)));
  return true;
}

// ---- slider ----

Z_Ui_Slider_Item::Z_Ui_Slider_Item(Z_Point position, std::pair<int, int> range)
    : Z_Ui_Item(position), min_(range.first), max_(range.second) {
  // set_value and mouse_held divide by or scale with this difference, so an empty range is
  // refused.
  Z_ASSERT(max_ > min_);
  const Z_Ui_Assets& a = ui_assets;
  // Each thumb is a child of its track, so showing or hiding a track takes its thumb along.
  track_ = add_child(make_texture_item({0, 0}, a.set_slider_bg));
  thumb_ = track_->add_child(make_texture_item({0, 0}, a.set_slider_thumb));
  track_disabled_ = add_child(make_texture_item({0, 0}, a.set_slider_bg_d));
  thumb_disabled_ = track_disabled_->add_child(make_texture_item({0, 0}, a.set_slider_thumb_d));
  thumb_size_ = thumb_->bounds_.empty() ? Z_Point{0, 0} : Z_Point{thumb_->bounds_.width(), thumb_->bounds_.height()};
  const float s = v_ui_scale.float_value();
  // Half the thumb is included because the insets bound its centre: at scale 1 a thumb 10 wide
  // gives 16 + 5 = 21.
  left_inset_ = right_inset_ = static_cast<int>(s * 16.0f + static_cast<float>(thumb_size_.x / 2));
  thumb_y_ = static_cast<int>(s * 3.0f);
  // Needs the insets and thumb size set above. It starts in the middle of the range, 0 for
  // -10..10, and calls no change handler.
  set_value((min_ + max_) / 2);
  enabled_ = true;
  hide_child(track_disabled_, false);
}

void Z_Ui_Slider_Item::set_value(int value) {
  const int v = std::clamp(value, min_, max_);
  const int span = bounds_.empty() ? 0 : bounds_.right - right_inset_ - bounds_.left - left_inset_;
  // With a width of 242 and insets of 21 the span is 200, so 3 in a range of 0..10 gives 60. The
  // thumb's left edge is then 21 - 5 + 60 = 76.
  const int o =
      static_cast<int>(static_cast<float>(span) * (static_cast<float>(v - min_) / static_cast<float>(max_ - min_)));
  const Z_Point at{left_inset_ - thumb_size_.x / 2 + o, thumb_y_};
  // Both thumbs move together, so switching between the enabled and disabled track shows the same
  // value.
  track_->set_child_position(thumb_, at);
  track_disabled_->set_child_position(thumb_disabled_, at);
  value_ = v;
}

bool Z_Ui_Slider_Item::mouse_held(Z_Mouse_Record& rec) {
  // A disabled slider still takes the event, so it does not reach what lies behind.
  if (!enabled_) return true;
  const int d = rec.x - position_.x - align_offset_.x;
  const int end = bounds_.right - right_inset_ - bounds_.left;
  int v;
  if (d <= left_inset_) {
    v = min_;
  } else if (d >= end) {
    v = max_;
  } else {
    // Cut to a whole value: with the insets at 21 and the end at 221, d 139 in a range of 0..10
    // gives 5.9 and so 5. The maximum is reached only from the end on, by the branch above.
    v = static_cast<int>(static_cast<float>(d - left_inset_) / static_cast<float>(end - left_inset_) *
                             static_cast<float>(max_ - min_) +
                         static_cast<float>(min_));
  }
  set_value(v);
  // Runs after set_value, so the handler can read the new value_. It is called for each held
  // event, even if the value stayed the same, and may change action_value_ through the reference.
  if (change_listener_ && change_handler_) change_handler_(*change_listener_, action_value_);
  return true;
}
