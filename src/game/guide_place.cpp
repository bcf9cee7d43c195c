// The guide window's placing rule: a handful of places along the screen's edges, scored by what
// each would hide.
#include "game/guide_place.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <tuple>

long long shared_area(const Z_Bounds& a, const Z_Bounds& b) {
  if (a.empty() || b.empty()) return 0;
  const long long w = static_cast<long long>(std::min(a.right, b.right)) - std::max(a.left, b.left);
  const long long h = static_cast<long long>(std::min(a.bottom, b.bottom)) - std::max(a.top, b.top);
  return w > 0 && h > 0 ? w * h : 0;
}

namespace {
long long covered(const Z_Bounds& box, const std::vector<Z_Bounds>& list) {
  long long sum = 0;
  for (const Z_Bounds& b : list) sum += shared_area(box, b);
  return sum;
}

// What a place hides, to be made as small as possible in this order.
struct Cost {
  long long windows = 0;
  long long marks = 0;
  long long panels = 0;
  long long middle = 0;
  auto important() const { return std::tie(windows, marks, panels); }
  auto all() const { return std::tie(windows, marks, panels, middle); }
};
}  // namespace

Z_Point guide_window_place(const Guide_Place_Input& in, Z_Point current, bool kept) {
  const int w = std::max(0, in.size.x), h = std::max(0, in.size.y);
  // The free run along each axis, and the margin where it fits.
  const int room_x = std::max(0, in.screen.x - w), room_y = std::max(0, in.screen.y - h);
  const int mx = std::clamp(in.margin, 0, room_x / 2), my = std::clamp(in.margin, 0, room_y / 2);
  // Three columns (right, left, middle), each with nine rows from the top down: a place just below
  // a bar is among them whatever the bar's height.
  constexpr int rows = 9;
  std::array<Z_Point, 3 * rows> places;
  const int columns[3] = {room_x - mx, mx, room_x / 2};
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < rows; ++r)
      places[static_cast<size_t>(c * rows + r)] = {columns[c], my + (room_y - 2 * my) * r / (rows - 1)};
  const Z_Bounds middle{in.screen.x / 4, in.screen.y / 4, in.screen.x * 3 / 4, in.screen.y * 3 / 4};
  auto box_at = [&](Z_Point p) { return Z_Bounds{p.x, p.y, p.x + w, p.y + h}; };
  auto cost_at = [&](Z_Point p) {
    const Z_Bounds box = box_at(p);
    return Cost{covered(box, in.windows), covered(box, in.marks), covered(box, in.panels), shared_area(box, middle)};
  };
  // The marks' middle, from which the window keeps as far as it can.
  long long sx = 0, sy = 0, n = 0;
  for (const Z_Bounds& b : in.marks) {
    if (b.empty()) continue;
    sx += (static_cast<long long>(b.left) + b.right) / 2;
    sy += (static_cast<long long>(b.top) + b.bottom) / 2;
    ++n;
  }
  auto distance2 = [&](Z_Point p) {
    if (n == 0) return 0LL;
    const long long dx = p.x + w / 2 - sx / n, dy = p.y + h / 2 - sy / n;
    return dx * dx + dy * dy;
  };

  Z_Point best = places[0];
  Cost best_cost = cost_at(best);
  long long best_far = distance2(best);
  for (size_t k = 1; k < places.size(); ++k) {
    const Cost c = cost_at(places[k]);
    const long long far = distance2(places[k]);
    if (c.all() < best_cost.all() || (c.all() == best_cost.all() && far > best_far)) {
      best = places[k];
      best_cost = c;
      best_far = far;
    }
  }
  if (kept) {
    const Z_Point at{std::clamp(current.x, 0, room_x), std::clamp(current.y, 0, room_y)};
    if (cost_at(at).important() <= best_cost.important()) return at;
  }
  return best;
}
