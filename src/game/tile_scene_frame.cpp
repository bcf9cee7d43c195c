// One frame of the map: the tiles in view, edge scrolling and the small per-frame countdowns, then
// the drawing. The ground is kept in a render target and painted again only when the camera or
// the ground changed; the objects are drawn over a copy of it every frame, and the whole is scaled
// into the map frame on screen.
#include <allegro5/allegro.h>

#include <algorithm>

#include "buildings/ambient_kind.h"
#include "defs/a_grid.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item_scene.h"
#include "media/z_texture.h"
#include "core/z_check.h"
#include "core/z_var.h"

namespace {
int32_t clamp_to(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }
int32_t scaled(int32_t v, float zoom) { return static_cast<int32_t>(static_cast<float>(v) * zoom); }

// Held drawing batches the many small sprites of a pass; it must be flushed before the target
// changes, or the batch lands in the wrong bitmap.
void switch_target(ALLEGRO_BITMAP* target) {
  const bool held = al_is_bitmap_drawing_held();
  if (held) al_hold_bitmap_drawing(false);
  al_set_target_bitmap(target);
  if (held) al_hold_bitmap_drawing(true);
}
}  // namespace

Visible_Range Tile_Scene::compute_visible() const {
  const Z_Point o = offset_;
  const int32_t w = scaled(size_.x, zoom_);
  const int32_t h = scaled(size_.y, zoom_);
  Visible_Range v;
  v.left = clamp_to(o.x / 104 - 1, 0, tile_x_ - 1);
  v.right = clamp_to((o.x + w) / 104 + 1, 0, tile_x_ - 1);
  v.top = clamp_to(o.y / 26 - 1, 0, tile_y_ - 1);
  v.bottom = clamp_to((o.y + h) / 26 + 1, 0, tile_y_ - 1);
  // Rows below the view whose tall sprites still reach into it.
  v.bottom_ex = clamp_to((o.y + h + sprite_overhang_) / 26 + 1, 0, tile_y_ - 1);
  return v;
}

void Tile_Scene::update() {
  visible_ = compute_visible();

  if (!esc_menu_open_ && !victory_shown_) {
    const float speed = v_move_speed_edge.float_value();
    const Z_Point m = ui_mouse_position();
    if (m.x == 0)
      scroll_x(-speed, 1);
    else if (m.x == size_.x - 1)
      scroll_x(speed, 1);
    if (m.y == 0) {
      scroll_y(-speed, 1);
    } else if (m.y == size_.y - 1) {
      // The bottom bar takes the mouse along its own width; the screen edge beside it scrolls.
      if (!screens_->bottom_bar_covers(m.x)) scroll_y(speed, 1);
    }

    screens_->frame();
    if (guide_item_) guide_item_->follow();
  }

  // Messages keep the wall clock: a menu or a panel over the map does not hold them.
  const double now = ui_now();
  std::vector<std::pair<Z_Ui_Item*, double>> kept;
  for (const auto& [item, expiry] : messages_) {
    if (expiry < now)
      remove_ui_item(item);
    else
      kept.emplace_back(item, expiry);
  }
  messages_.swap(kept);

  Z_Scene::update();
}

void Tile_Scene::draw() {
  Z_ASSERT_AS(visible_.left >= 0, "left >= 0");
  Z_ASSERT_AS(visible_.top >= 0, "top >= 0");
  Z_ASSERT_AS(visible_.right < tile_x_, "right < tile_x_");
  Z_ASSERT_AS(visible_.bottom < tile_y_, "bottom < tile_y_");
  Z_ASSERT_AS(visible_.bottom_ex < tile_y_, "bottom_ex < tile_y_");

  ALLEGRO_BITMAP* back = al_get_current_display() ? al_get_backbuffer(al_get_current_display()) : nullptr;
  if (!back || !targets_.ground_) {
    Z_Scene::draw();
    return;
  }
  scene_offset = offset_;

  if (targets_.cached_offset_ != offset_ || targets_.cached_zoom_ != zoom_) {
    switch_target(targets_.ground_->bitmap_);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    targets_.cached_offset_ = offset_;
    targets_.cached_zoom_ = zoom_;
    al_hold_bitmap_drawing(true);
    for (int32_t y = visible_.top; y <= visible_.bottom; ++y)
      for (int32_t x = visible_.left; x <= visible_.right; ++x)
        tiles_[static_cast<size_t>(y * tile_x_ + x)]->draw_ground();
    if (visible_.left == 0) draw_left_edge_ground(visible_.top, visible_.bottom);
    // The batch goes into the ground before the target changes; the frame sets its own transform
    // and clipping next, which a held batch must not straddle either.
    al_hold_bitmap_drawing(false);
    switch_target(back);
  }

  switch_target(back);
  draw_frame(map_frame(editor_));
  Z_Scene::draw();
}

void Tile_Scene::draw_left_edge_ground(int32_t top, int32_t bottom) {
  if (editor_ || tile_x_ <= 0) return;
  const int32_t left = frame_left(false);
  for (int32_t y = std::max(top, 0); y <= std::min(bottom, tile_y_ - 1); ++y) {
    Tile& first = *tiles_[static_cast<size_t>(y * tile_x_)];
    if (first.ground_form_.masque_var_ && first.ground_form_.position_.x > left) first.draw_ground_copy(-104);
  }
}

void Tile_Scene::draw_objects() {
  auto row = [this](int32_t y, auto&& pass) {
    for (int32_t x = visible_.left; x <= visible_.right; ++x) pass(*tiles_[static_cast<size_t>(y * tile_x_ + x)]);
  };
  al_hold_bitmap_drawing(true);
  // Tall monument parts standing in rows above the view reach down into it.
  if (monument_rows_.x != -1 && monument_rows_.x < visible_.top)
    for (int32_t y = std::max(monument_rows_.x, 0); y < visible_.top; ++y) row(y, [](Tile& t) { t.draw_top(); });
  Tile::begin_walker_batch();
  for (int32_t y = visible_.top; y <= visible_.bottom_ex; ++y) {
    if (info_layer_ != -1)
      row(y, [this](Tile& t) { t.draw_highlight(info_layer_); });
    else if (map_layer_ != Info_Layer::none)
      row(y, [this](Tile& t) { t.draw_info_layer(static_cast<int32_t>(map_layer_)); });
    else
      row(y, [](Tile& t) { t.draw(); });
    // A row goes out as a draw call of its own. Once a quad of a call reaches past the target's
    // edge (a building half out of view at the screen's side), the software renderer takes the
    // whole call through its clipping stage, at a cost that grows faster than the call's length:
    // with one call for all the rows, the walkers of a crowded frame cost about twice as much.
    al_hold_bitmap_drawing(false);
    al_hold_bitmap_drawing(true);
  }
  Tile::end_walker_batch();
  if (monument_rows_.x != -1)
    for (int32_t y = visible_.bottom_ex + 1; y <= std::min(monument_rows_.y, tile_y_ - 1); ++y)
      row(y, [](Tile& t) { t.draw_top(); });
  for (const auto& item : scene_items_) item->draw();
  al_hold_bitmap_drawing(false);
}

void Tile_Scene::draw_frame(Z_Bounds frame) {
  const Z_Point o = offset_;
  const float z = zoom_;
  const int32_t g = std::max(frame.left - o.x, 0);
  const int32_t h = std::min(frame.right - o.x, scaled(size_.x, z));
  if (g >= h) {
    al_clear_to_color(al_map_rgb(0, 0, 0));
    return;
  }
  const int32_t f = std::max(frame.top - o.y, 0);
  const int32_t c = std::min(frame.bottom - o.y, scaled(size_.y, z));
  if (f >= c) {
    al_clear_to_color(al_map_rgb(0, 0, 0));
    return;
  }

  // Above the usual top edge the frame holds only the top rows' pictures: the ground there is the
  // border row's, and stays black.
  const int32_t fg = std::clamp(ground_top(editor_) - o.y, f, c);

  const int32_t ox = static_cast<int32_t>(static_cast<float>(g) / z);
  const int32_t m = static_cast<int32_t>(static_cast<float>(f) / z);
  const int32_t mg = static_cast<int32_t>(static_cast<float>(fg) / z);
  const int32_t r = static_cast<int32_t>(static_cast<float>(h - g) / z);
  const int32_t t = static_cast<int32_t>(static_cast<float>(c - f) / z);
  const int32_t tg = static_cast<int32_t>(static_cast<float>(c - fg) / z);
  // Black shows only where the frame leaves part of the screen empty, or holds no ground.
  if (ox > 0 || mg > 0 || ox + r < size_.x || m + t < size_.y) al_clear_to_color(al_map_rgb(0, 0, 0));
  // The ground, then everything standing on it, at scene scale through a transform that scales it
  // onto the screen, clipped to the frame: one scaled copy of the ground a frame and no second
  // target to fill.
  al_draw_scaled_bitmap(targets_.ground_->bitmap_, static_cast<float>(g), static_cast<float>(fg),
                        static_cast<float>(h - g), static_cast<float>(c - fg), static_cast<float>(ox),
                        static_cast<float>(mg), static_cast<float>(r), static_cast<float>(tg), 0);
  {
    int cx = 0, cy = 0, cw = 0, ch = 0;
    al_get_clipping_rectangle(&cx, &cy, &cw, &ch);
    ALLEGRO_TRANSFORM previous;
    al_copy_transform(&previous, al_get_current_transform());
    ALLEGRO_TRANSFORM scale;
    al_identity_transform(&scale);
    al_scale_transform(&scale, 1.0f / z, 1.0f / z);
    al_use_transform(&scale);
    al_set_clipping_rectangle(ox, m, r, t);
    draw_objects();
    al_set_clipping_rectangle(cx, cy, cw, ch);
    al_use_transform(&previous);
  }

  // Each edge image is stretched to the frame's length on screen and drawn only where that edge
  // is on screen.
  const float across = static_cast<float>(frame.right - frame.left) / z;
  const float down = static_cast<float>(frame.bottom - frame.top) / z;
  auto stretch = [](const Z_Flat_Texture* image, float x, float y, float w, float hgt) {
    if (!image || !image->bitmap_) return;
    al_draw_scaled_bitmap(image->bitmap_, 0, 0, static_cast<float>(al_get_bitmap_width(image->bitmap_)),
                          static_cast<float>(al_get_bitmap_height(image->bitmap_)), x, y, w, hgt, 0);
  };
  auto width_of = [](const Z_Flat_Texture* image) {
    return image && image->bitmap_ ? al_get_bitmap_width(image->bitmap_) : 0;
  };
  auto height_of = [](const Z_Flat_Texture* image) {
    return image && image->bitmap_ ? al_get_bitmap_height(image->bitmap_) : 0;
  };
  const Z_Flat_Texture* left = ui_assets.map_border_left;
  const Z_Flat_Texture* top = ui_assets.map_border_top;
  const Z_Flat_Texture* right = ui_assets.map_border_right;
  const Z_Flat_Texture* bottom = ui_assets.map_border_bottom;
  if (ox > 1) stretch(left, static_cast<float>(ox), static_cast<float>(m), static_cast<float>(width_of(left)), down);
  if (m > 1) stretch(top, static_cast<float>(ox), static_cast<float>(m), across, static_cast<float>(height_of(top)));
  if (ox + r < size_.x - 1)
    stretch(right, static_cast<float>(ox + r - width_of(right)), static_cast<float>(m),
            static_cast<float>(width_of(right)), down);
  if (m + t < size_.y - 1)
    stretch(bottom, static_cast<float>(ox), static_cast<float>(m + t - height_of(bottom)), across,
            static_cast<float>(height_of(bottom)));
}

// ---- Ambient survey ----

Visible_Tiles Tile_Scene::visible_tiles() const {
  return {visible_.left, visible_.top, visible_.right, visible_.bottom};
}

bool Tile_Scene::watered(int x, int y) const {
  const Tile* tile = tile_at({x, y});
  return tile && tile->water_ > 0;
}

bool Tile_Scene::land_corner(int x, int y) const {
  for (int32_t corner = 0; corner < 4; ++corner) {
    const Z_Point g = tile_grid_corner({x, y}, corner);
    if (g.x < 0 || g.y < 0 || g.x >= grid_x_ || g.y >= grid_y_) continue;
    const A_Grid* kind = grid_at(g).atom_;
    if (!kind || !kind->is_water_) return true;
  }
  return false;
}

Ambient_Building Tile_Scene::building(int x, int y) const {
  const Tile* tile = tile_at({x, y});
  return ambient_kind(tile ? tile->building_ : nullptr);
}
