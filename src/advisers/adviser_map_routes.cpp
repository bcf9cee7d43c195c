// The trade routes on the map page: the curve length the piece count comes from, the pieces'
// places and angles, drawing a finished route into the map picture, the growth of the routes
// opened while the page is shown, and the bar picture picked by a ratio.
#include <algorithm>
#include <cmath>

#include "advisers/adviser_map.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "defs/a_city.h"
#include "defs/a_map.h"
#include "game/popup.h"
#include "media/z_item_advanced.h"
#include "media/z_scene.h"
#include "media/z_texture.h"

using namespace popup_parts;

float bezier_length(const Bezier_Curve& curve) {
  const float ex = static_cast<float>(curve.end.x);
  const float ey = static_cast<float>(curve.end.y);
  const float ax = static_cast<float>(curve.start.x);
  const float ay = static_cast<float>(curve.start.y);
  const float cx = static_cast<float>(curve.control.x);
  const float cy = static_cast<float>(curve.control.y);
  const float ax2 = ax + ax;
  const float ay2 = ay + ay;
  const float cx2 = cx + cx;
  const float cy2 = cy + cy;
  // The expanded form E·t² − 2A·t + A + A·t² + 2C·t − 2C·t², summed left to right: the same value
  // as the Bernstein form in exact arithmetic, but its own last bits in floats.
  const auto at = [&](int k, float& x, float& y) {
    const float t = static_cast<float>(k) * 0.03125f;
    const float t2 = t * t;
    x = ex * t2 - ax2 * t + ax + ax * t2 + cx2 * t - cx2 * t2;
    y = ey * t2 - ay2 * t + ay + ay * t2 + cy2 * t - cy2 * t2;
  };
  float length = 0.0f;
  float px = 0.0f;
  float py = 0.0f;
  at(0, px, py);
  for (int k = 0; k < 32; ++k) {
    float nx = 0.0f;
    float ny = 0.0f;
    at(k + 1, nx, ny);
    const float dx = px - nx;
    const float dy = py - ny;
    length += std::sqrt(dx * dx + dy * dy);
    px = nx;
    py = ny;
  }
  return length;
}

std::vector<Bezier_Piece> route_pieces(const Bezier_Curve& scaled, float length) {
  const int n = std::max(1, static_cast<int>(length / 22.0f));
  const float sx = static_cast<float>(scaled.start.x);
  const float sy = static_cast<float>(scaled.start.y);
  const float kx = static_cast<float>(scaled.control.x);
  const float ky = static_cast<float>(scaled.control.y);
  const float ex = static_cast<float>(scaled.end.x);
  const float ey = static_cast<float>(scaled.end.y);
  std::vector<Bezier_Piece> pieces;
  pieces.reserve(static_cast<size_t>(n));
  for (int j = 0; j < n; ++j) {
    const float t = (static_cast<float>(j) + 0.5f) / static_cast<float>(n);
    const float u = 1.0f - t;
    const float bx = u * u * sx + 2.0f * t * u * kx + t * t * ex;
    const float by = u * u * sy + 2.0f * t * u * ky + t * t * ey;
    const float dx = -2.0f * u * sx + 2.0f * (1.0f - 2.0f * t) * kx + 2.0f * t * ex;
    const float dy = -2.0f * u * sy + 2.0f * (1.0f - 2.0f * t) * ky + 2.0f * t * ey;
    const float l = std::sqrt(dx * dx + dy * dy);
    // A curve drawn to a single point has no tangent: 0 / 0 would give a NaN rotation.
    const float angle = l > 0.0f ? std::atan((dy / l) / (dx / l)) : 0.0f;
    pieces.push_back({{static_cast<int32_t>(bx), static_cast<int32_t>(by)}, angle});
  }
  return pieces;
}

int32_t A_Ui_Texture::*texture_by_ratio(float ratio) {
  if (ratio <= 0.2f) return &A_Ui_Texture::adva_relation_1;
  if (ratio <= 0.4f) return &A_Ui_Texture::adva_relation_2;
  if (ratio <= 0.6f) return &A_Ui_Texture::adva_relation_3;
  if (ratio <= 0.8f) return &A_Ui_Texture::adva_relation_4;
  // Above 0.8, and a ratio that is not a number, which fails every comparison.
  return &A_Ui_Texture::adva_relation_5;
}

namespace {
// The piece picture's pivot: the integer halves of its size.
Z_Point piece_pivot(const Z_Flat_Texture* piece) {
  const Z_Point size = size_of(piece);
  return {size.x / 2, size.y / 2};
}
}  // namespace

void Adviser_Map::build_route(int idx) {
  Z_ASSERT(map_ && idx >= 0 && static_cast<size_t>(idx) < map_->cities_.size());
  pending_beziers_.emplace_back();
  route_pieces_.emplace_back();
  const A_City* city = map_->cities_[static_cast<size_t>(idx)];
  if (!city || city->control_point_ == Z_Point{0, 0}) return;
  const Z_Point home = map_->home_ ? map_->home_->position_ : Z_Point{};
  const Z_Point start = map_point(home) + map_point(city->home_bezier_offset_);
  const Z_Point end = map_point(city->position_) + map_point(city->this_bezier_offset_);
  const Z_Point control = map_point(city->control_point_);
  pending_beziers_.back().pieces_ = route_pieces({end, start, control}, route_lengths_[static_cast<size_t>(idx)]);
}

void Adviser_Map::render_route(size_t pending_idx) {
  Z_ASSERT_AS(pending_idx < pending_beziers_.size(), "pending_idx < pending_beziers_.size()");
  const Z_Flat_Texture* piece = image(&A_Ui_Texture::adva_bezier_piece);
  if (!map_texture_ || !map_texture_->bitmap_ || !piece || !piece->bitmap_) return;
  const Z_Point pivot = piece_pivot(piece);
  map_texture_->set_as_target();
  for (const Bezier_Piece& p : pending_beziers_[pending_idx].pieces_)
    al_draw_rotated_bitmap(piece->bitmap_, static_cast<float>(pivot.x), static_cast<float>(pivot.y),
                           static_cast<float>(p.pos_.x), static_cast<float>(p.pos_.y), p.angle_, 0);
  reset_target_to_backbuffer();
}

void Adviser_Map::remove_route_items(size_t pending_idx) {
  Z_ASSERT(pending_idx < pending_beziers_.size() && pending_idx < route_pieces_.size());
  for (Z_Ui_Rotated_Item* item : route_pieces_[pending_idx]) remove_child(item);
  route_pieces_.erase(route_pieces_.begin() + static_cast<std::ptrdiff_t>(pending_idx));
  pending_beziers_.erase(pending_beziers_.begin() + static_cast<std::ptrdiff_t>(pending_idx));
}

void Adviser_Map::update_routes() {
  const double now = ui_now();
  if (route_clock_ < 0.0) {
    route_clock_ = now;
    return;
  }
  const double dt = now - route_clock_;
  route_clock_ = now;
  const float s = scale();
  const Z_Flat_Texture* piece = image(&A_Ui_Texture::adva_bezier_piece);
  // Backwards, since a finished route is erased and the later ones move down.
  for (size_t k = pending_beziers_.size(); k-- > 0;) {
    Pending_Bezier& route = pending_beziers_[k];
    route.progress_ = static_cast<float>(static_cast<double>(route.progress_) + dt * 2.5);
    const size_t shown = static_cast<size_t>(std::max(0.0f, std::floor(route.progress_)));
    if (shown >= route.pieces_.size()) {
      render_route(k);
      remove_route_items(k);
      continue;
    }
    std::vector<Z_Ui_Rotated_Item*>& items = route_pieces_[k];
    const auto show = [&](size_t j, float f) {
      const ALLEGRO_COLOR tint{f, f, f, f};
      if (j < items.size()) {
        items[j]->tint_ = tint;
        return;
      }
      const Bezier_Piece& p = route.pieces_[j];
      auto item =
          std::make_unique<Z_Ui_Rotated_Item>(Z_Point{static_cast<int>(static_cast<float>(p.pos_.x) + 10.0f * s),
                                                      static_cast<int>(static_cast<float>(p.pos_.y) + 10.0f * s)});
      item->picture_ = piece;
      item->pivot_ = piece_pivot(piece);
      item->angle_ = p.angle_;
      item->tint_ = tint;
      item->layer_ = -1;
      item->update_bounds();
      items.push_back(add_child_as(std::move(item)));
    };
    for (size_t j = 0; j < shown; ++j) show(j, 1.0f);
    show(shown, route.progress_ - static_cast<float>(shown));
  }
}
