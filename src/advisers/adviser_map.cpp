// The trade routes' geometry: the curve length the piece count comes from, the pieces' places and
// angles, and the bar picture picked by a ratio.
#include "advisers/adviser_map.h"

#include <algorithm>
#include <cmath>

#include "catalogues/a_ui_texture.h"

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

Map_Page_Heights map_page_heights(int screen_height) {
  const int d = adviser_body_height(screen_height);
  return {d, d - 120, d < 810 ? d - 255 : 530};
}

Adviser_Map::Adviser_Map(int tab) : Adviser_Tab(tab) {}

Adviser_Map::~Adviser_Map() = default;

void Adviser_Map::on_open() {}
void Adviser_Map::add_view_header(bool) {}
void Adviser_Map::add_scroll_area() {}
void Adviser_Map::add_view_switch(int) {}
void Adviser_Map::build_city_label(int) {}
void Adviser_Map::on_city_marker(Z_Button_Action&) {}
void Adviser_Map::on_back_button(Z_Button_Action&) {}
void Adviser_Map::on_filter_button(Z_Button_Action&) {}
void Adviser_Map::on_filter_toggle(Z_Button_Action&) {}
void Adviser_Map::on_view_button(Z_Button_Action&) {}
