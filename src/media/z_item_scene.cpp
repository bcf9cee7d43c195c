// Scene items: drawing in world pixels, the pulse colour, rotated pictures and the animated
// image with its tooltip.
#include "media/z_item_scene.h"

#include "media/z_item_tooltip.h"
#include "media/z_masque_var.h"
#include "media/z_scene.h"
#include "media/z_texture.h"
#include "core/z_check.h"
#include "core/z_var.h"

// Draws pictures that live in world pixels. An item keeps owned and borrowed textures in two
// lists, and a draw list whose order is the paint order and whose index tells which of the two
// lists to use. Drawing subtracts scene_offset from the item's position plus the entry's offset,
// so a camera move needs no change to the items. The derived items replace draw to tint, to
// rotate, or to look the current frame up by id on each call.
Z_Point scene_offset;
std::function<int()> Z_Pulse_Scene_Item::frame_counter_;

Z_Scene_Item::Z_Scene_Item(Z_Point position) : position_(position) {}

// The item does not record which scene holds it, so both are told to forget it. At least one scene
// must still exist when an item dies.
Z_Scene_Item::~Z_Scene_Item() {
  Z_Scene* scene = ui_top_scene();
  Z_Scene* bottom_scene = ui_bottom_scene();
  Z_ASSERT(scene || bottom_scene);
  if (scene) scene->forget_item(this);
  if (bottom_scene) bottom_scene->forget_item(this);
}

std::unique_ptr<Z_Tooltip_Item> Z_Scene_Item::create_tooltip(Z_Point) { return nullptr; }

Z_Bounds Z_Scene_Item::bounds() const { return {}; }

bool Z_Scene_Item::has_tooltip() const { return false; }

void Z_Scene_Item::add_texture(std::unique_ptr<Z_Texture> texture, Z_Point offset) {
  // The index is the list's size before the push below: with two owned textures present, the new
  // entry gets 2.
  draw_list_.push_back({static_cast<int>(textures_.size()), offset});
  textures_.push_back(std::move(texture));
}

// Only the pointer is kept, so the texture must outlive its entry. Adding ref_index_base to the
// index marks the entry as borrowed.
void Z_Scene_Item::add_texture_ref(const Z_Texture* texture, Z_Point offset) {
  draw_list_.push_back({Z_Ui_Item::ref_index_base + static_cast<int>(texture_refs_.size()), offset});
  texture_refs_.push_back(texture);
}

// The three lists go together, because draw entries are positions in the other two.
void Z_Scene_Item::clear_textures() {
  draw_list_.clear();
  textures_.clear();
  texture_refs_.clear();
}

const Z_Texture* Z_Scene_Item::texture_of(const Draw_Entry& entry) const {
  if (entry.index < Z_Ui_Item::ref_index_base) return textures_[static_cast<size_t>(entry.index)].get();
  return texture_refs_[static_cast<size_t>(entry.index - Z_Ui_Item::ref_index_base)];
}

void Z_Scene_Item::draw() {
  if (!visible_) return;
  for (const Draw_Entry& entry : draw_list_) {
    const Z_Texture* texture = texture_of(entry);
    if (!texture || !texture->bitmap_) continue;
    const Z_Point p = position_ + entry.offset - scene_offset;
    al_draw_bitmap(texture->bitmap_, static_cast<float>(p.x), static_cast<float>(p.y), 0);
  }
}

// For counters from 0 up, p climbs to 15 and falls back. Frame 3 gives x = 0.2 and green 44 +
// 33.2, cut to 77; frame 27 mirrors it with p = 30 - 27 = 3.
Z_Pulse_Rgb pulse_rgb(int frame_counter) {
  const int m = frame_counter % 30;
  const int p = m < 15 ? m : 30 - m;
  const float x = static_cast<float>(p) / 15.0f;
  // Blue blends 255 with 255; written out, float rounding would give 254 at some frames.
  return {0, static_cast<int>((1.0f - x) * 55.0f + x * 166.0f), 255};
}

void Z_Pulse_Scene_Item::draw() {
  if (!visible_) return;
  // Worked out once per draw, so the item's textures share one tint.
  const Z_Pulse_Rgb rgb = pulse_rgb(frame_counter_ ? frame_counter_() : 0);
  const ALLEGRO_COLOR tint = al_map_rgb(static_cast<unsigned char>(rgb.r), static_cast<unsigned char>(rgb.g),
                                        static_cast<unsigned char>(rgb.b));
  for (const Draw_Entry& entry : draw_list_) {
    const Z_Texture* texture = texture_of(entry);
    if (!texture || !texture->bitmap_) continue;
    const Z_Point p = position_ + entry.offset - scene_offset;
    al_draw_tinted_bitmap(texture->bitmap_, tint, static_cast<float>(p.x), static_cast<float>(p.y), 0);
  }
}

// Allegro puts the pivot (cx, cy) on the target point, so no half size is subtracted from p. The
// angle is in radians.
void draw_rotated(const Z_Texture& texture, Z_Point world, float angle) {
  if (!texture.bitmap_) return;
  const int cx = al_get_bitmap_width(texture.bitmap_) / 2;
  const int cy = al_get_bitmap_height(texture.bitmap_) / 2;
  const Z_Point p = world - scene_offset;
  al_draw_rotated_bitmap(texture.bitmap_, static_cast<float>(cx), static_cast<float>(cy), static_cast<float>(p.x),
                         static_cast<float>(p.y), angle, 0);
}

void Z_Rotation_Scene_Item::draw() {
  for (const Draw_Entry& entry : draw_list_) {
    if (const Z_Texture* texture = texture_of(entry)) draw_rotated(*texture, position_ + entry.offset, angle_);
  }
}

void Z_Masque_Scene_Item::draw() {
  if (!masque_) return;
  // With first 200 and current_frame 3 this finds texture 203; the draw list plays no part.
  const Z_Texture* texture = lookup_zoom_texture(masque_->first + masque_->current_frame);
  if (!texture || !texture->bitmap_) return;
  const Z_Point p = position_ - scene_offset;
  al_draw_bitmap(texture->bitmap_, static_cast<float>(p.x), static_cast<float>(p.y), 0);
}

// Uses the recorded size, so the answer does not depend on a bitmap being found.
Z_Bounds Z_Masque_Scene_Item::bounds() const {
  if (!masque_) return {};
  return {position_.x, position_.y, position_.x + masque_->size.x, position_.y + masque_->size.y};
}

std::unique_ptr<Z_Tooltip_Item> Z_Masque_Scene_Item::create_tooltip(Z_Point p) {
  if (tooltip_text_.empty()) return nullptr;
  const float s = v_ui_scale.float_value();
  // The panel starts 10 scaled pixels right of and below the point, 15 at a scale of 1.5.
  const Z_Point at = p + Z_Point{static_cast<int>(s * 10.0f), static_cast<int>(s * 10.0f)};
  auto tooltip = std::make_unique<Z_Tooltip_Item>(at, this);
  tooltip_add_text(*tooltip, tooltip_text_);
  return tooltip;
}
