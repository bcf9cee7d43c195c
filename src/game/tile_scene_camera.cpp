// The map's camera: the frame it keeps in view, the clamped offset, fractional scrolling, centring,
// zooming about the mouse, and the transforms between screen and scene pixels.
#include <algorithm>
#include <cmath>

#include "buildings/building.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "media/z_item_scene.h"
#include "core/z_var.h"

namespace {
constexpr float max_zoom = 2.0f;
// The top bar's strip lies over the screen's top edge this many pixels deep at interface scale 1.
// The view may rise above the map's top by as much, so that the top rows can be brought into view
// below the strip; nothing at the bottom covers the map across the screen's width.
constexpr float top_bar_cover = 48.0f;

int32_t scaled(int32_t v, float zoom) { return static_cast<int32_t>(static_cast<float>(v) * zoom); }
}  // namespace

Z_Bounds Tile_Scene::map_frame(bool editor) const {
  const int32_t e = editor ? 1 : 0;
  const bool odd = rotation_ % 2 != 0;
  Z_Bounds frame;
  frame.left = frame_left(editor);
  frame.right = 104 * tile_x_ + 52 * e;
  frame.top = ground_top(editor);
  frame.bottom = (odd ? 26 * tile_y_ : 26 * tile_y_ - 26) + 26 * e;
  frame.top -= top_sprite_reach(frame.top);
  return frame;
}

int32_t Tile_Scene::frame_left(bool editor) const { return (rotation_ % 2 != 0 ? 156 : 52) - 52 * (editor ? 1 : 0); }

int32_t Tile_Scene::ground_top(bool editor) const { return (rotation_ % 2 != 0 ? 26 : 52) - 26 * (editor ? 1 : 0); }

int32_t Tile_Scene::top_sprite_reach(int32_t usual_top) const {
  if (tiles_.empty()) return 0;
  // A picture stands on its tile's bottom vertex, so only rows within the tallest picture's height
  // of the top can reach above it.
  const int32_t rows = std::min(tile_y_, (sprite_overhang_ + 52 + usual_top) / 26 + 2);
  int32_t highest = usual_top;
  for (int32_t y = 0; y < rows; ++y)
    for (int32_t x = 0; x < tile_x_; ++x) {
      const Tile* tile = tiles_[static_cast<size_t>(y * tile_x_ + x)];
      if (!tile || !tile->building_ || tile->building_render_size_.x == -1) continue;
      const Z_Masque_Form& form = tile->building_->form_;
      if (form.masque_var_) highest = std::min(highest, form.position_.y);
    }
  return usual_top - highest;
}

void Tile_Scene::set_offset(Z_Point offset, bool clamp) {
  offset_ = offset;
  if (clamp) {
    clamp_offset_x();
    clamp_offset_y();
  }
  scene_offset = offset_;
}

namespace {
// One axis of the view's offset: a map wider than the view keeps the view inside the map; a
// narrower one stays inside the view, so empty space may show on both sides.
int32_t clamp_into_frame(int32_t offset, int32_t low, int32_t high, int32_t map_size) {
  if (high - low >= map_size) return std::min(std::max(offset, low), high - map_size);
  return std::min(std::max(offset, high - map_size), low);
}
}  // namespace

void Tile_Scene::clamp_offset_x() {
  const Z_Bounds frame = map_frame(editor_);
  const int32_t w = scaled(size_.x, zoom_);
  Z_Point p = offset_;
  p.x = clamp_into_frame(p.x, frame.left, frame.right, w);
  set_offset(p, false);
  screens_->view_moved();
}

void Tile_Scene::clamp_offset_y() {
  const Z_Bounds frame = map_frame(editor_);
  const int32_t h = scaled(size_.y, zoom_);
  const int32_t cover = scaled(static_cast<int32_t>(top_bar_cover * v_ui_scale.float_value()), zoom_);
  Z_Point p = offset_;
  p.y = clamp_into_frame(p.y, frame.top - cover, frame.bottom, h);
  set_offset(p, false);
  screens_->view_moved();
}

// Keyboard and edge scrolling move by fractions of a pixel per frame at low speeds; the fraction
// is kept, sign and all, until whole pixels add up.
void Tile_Scene::scroll_x(float amount, int source) {
  scroll_frac_[0] += amount;
  const float whole = std::trunc(scroll_frac_[0]);
  scroll_frac_[0] -= whole;
  const int32_t before = offset_.x;
  offset_.x += static_cast<int32_t>(whole);
  clamp_offset_x();
  guide_manager_.on_camera_move(before - offset_.x, source);
  if (source != 2) refresh_hover({0, 0});
}

void Tile_Scene::scroll_y(float amount, int source) {
  scroll_frac_[1] += amount;
  const float whole = std::trunc(scroll_frac_[1]);
  scroll_frac_[1] -= whole;
  const int32_t before = offset_.y;
  offset_.y += static_cast<int32_t>(whole);
  clamp_offset_y();
  guide_manager_.on_camera_move(before - offset_.y, source);
  if (source != 2) refresh_hover({0, 0});
}

void Tile_Scene::center_on(Z_Point p) {
  offset_ = {p.x - scaled(size_.x, zoom_) / 2, p.y - scaled(size_.y, zoom_) / 2};
  clamp_offset_x();
  clamp_offset_y();
  scene_offset = offset_;
  refresh_hover({0, 0});
}

void Tile_Scene::zoom_at_mouse(float delta, int source) {
  const Z_Point m = ui_mouse_position();
  const float z0 = zoom_;
  const Z_Point anchor{offset_.x + scaled(m.x, z0), offset_.y + scaled(m.y, z0)};
  const float lower = v_closer_zoom.int_value_ != 0 ? 0.5f : 1.0f;
  zoom_ = std::max(lower, std::min(z0 + delta, max_zoom));

  // Zooming out past the map is refused whole rather than stopped at the largest size that fits.
  if (!editor_ && v_out_of_zoom.int_value_ == 0 && delta > 0.0f) {
    const Z_Bounds frame = map_frame(false);
    if (static_cast<float>(size_.x) * zoom_ > static_cast<float>(frame.right - frame.left) ||
        static_cast<float>(size_.y) * zoom_ > static_cast<float>(frame.bottom - frame.top)) {
      zoom_ = z0;
      return;
    }
  }
  // The targets hold the largest view they could be made for.
  zoom_ = std::min(zoom_, std::max(max_target_zoom_, lower));

  const Z_Point mouse = ui_mouse_position();
  offset_ = {anchor.x - scaled(mouse.x, zoom_), anchor.y - scaled(mouse.y, zoom_)};
  clamp_offset_x();
  clamp_offset_y();
  scene_offset = offset_;
  // Only the wheel counts for the guide, and only when the zoom really changed.
  if (source == 0 && zoom_ != z0) guide_manager_.count_step("zoom_mouse", 1);
}

Z_Point Tile_Scene::screen_to_scene(Z_Point s) const {
  return {offset_.x + scaled(s.x, zoom_), offset_.y + scaled(s.y, zoom_)};
}

Z_Point Tile_Scene::scene_to_screen(Z_Point p) const {
  return {static_cast<int32_t>(static_cast<float>(p.x - offset_.x) / zoom_),
          static_cast<int32_t>(static_cast<float>(p.y - offset_.y) / zoom_)};
}
