// Tile arithmetic of the staggered diamond map. Every division here floors and every row parity
// comes from |y|: the map itself has no negative rows, but picks and walks off its edge do.
#include "core/tiles_geometry_impl.h"

#include <algorithm>
#include <cstdlib>

#include "core/z_check.h"

namespace {
// 1 for an odd row, 0 for an even one, negative rows included.
int32_t row_parity(int32_t y) { return y % 2 != 0 ? 1 : 0; }

// Picking splits the scene into 104 x 52 cells; the cell's inscribed diamond is tested with the
// pixel's offset from the cell centre. A pixel on the diamond's edge is outside.
bool inside_diamond(int64_t dx, int64_t dy) { return 26 * std::abs(dx) + 52 * std::abs(dy) < 26 * 52; }
}  // namespace

Z_Point grid_to_scene(Z_Point tile) { return {52 * (2 * tile.x + row_parity(tile.y)), 26 * tile.y}; }

Z_Point tile_step(Z_Point tile, int32_t direction) {
  const int32_t p = row_parity(tile.y);
  const int32_t q = 1 - p;
  switch (direction) {
    case 0:
      return {tile.x + p, tile.y - 1};
    case 1:
      return {tile.x + 1, tile.y};
    case 2:
      return {tile.x + p, tile.y + 1};
    case 3:
      return {tile.x, tile.y + 2};
    case 4:
      return {tile.x - q, tile.y + 1};
    case 5:
      return {tile.x - 1, tile.y};
    case 6:
      return {tile.x - q, tile.y - 1};
    case 7:
      return {tile.x, tile.y - 2};
    default:
      Z_ASSERT_MSG("Invalid params.");
  }
}

Z_Point tile_walk(Z_Point tile, int32_t direction, int32_t length) {
  Z_ASSERT(length >= 0);
  for (int32_t n = 0; n < length; ++n) tile = tile_step(tile, direction);
  return tile;
}

std::vector<Z_Point> footprint_tiles(Z_Point size, Z_Point anchor) {
  std::vector<Z_Point> tiles;
  if (size.x <= 0 || size.y <= 0) return tiles;
  tiles.reserve(static_cast<size_t>(size.x) * static_cast<size_t>(size.y));
  for (int32_t i = 0; i < size.x; ++i) {
    const Z_Point s = tile_walk(anchor, 6, i);
    for (int32_t k = 0; k < size.y; ++k) tiles.push_back(tile_walk(s, 0, k));
  }
  return tiles;
}

int32_t tile_neighbour_direction(Z_Point from, Z_Point to) {
  const int32_t dx = to.x - from.x;
  const int32_t dy = to.y - from.y;
  const int32_t p = row_parity(from.y);
  const int32_t q = 1 - p;
  if (dx == p && dy == -1) return 0;
  if (dx == p && dy == 1) return 2;
  if (dx == -q && dy == 1) return 4;
  if (dx == -q && dy == -1) return 6;
  if (dx == 0 && dy == 2) return 3;
  if (dx == 0 && dy == -2) return 7;
  if (dx == 1 && dy == 0) return 1;
  if (dx == -1 && dy == 0) return 5;
  Z_ASSERT_MSG("Invalid params.");
}

int32_t tile_line_direction(Z_Point from, Z_Point to) {
  const Z_Point a = to_manhattan_pos(from);
  const Z_Point b = to_manhattan_pos(to);
  const int32_t di = b.x - a.x;
  const int32_t dj = b.y - a.y;
  if (di == 0 && dj < 0) return 0;
  if (di == 0 && dj > 0) return 4;
  if (dj == 0 && di > 0) return 2;
  if (dj == 0 && di < 0) return 6;
  if (di > 0 && dj == -di) return 1;
  if (di > 0 && dj == di) return 3;
  if (di < 0 && dj == -di) return 5;
  if (di < 0 && dj == di) return 7;
  Z_ASSERT_MSG("Invalid params.");
}

int32_t tile_quadrant_direction(Z_Point from, Z_Point to) {
  const int32_t dx = to.x - from.x;
  const int32_t dy = to.y - from.y;
  if (dy == 0) Z_ASSERT_MSG("Invalid params.");
  // On an odd row the tile straight above or below (same x) lies to the left.
  const bool right = row_parity(from.y) == 0 ? dx >= 0 : dx > 0;
  if (dy < 0) return right ? 0 : 6;
  return right ? 2 : 4;
}

Z_Point to_manhattan_pos(Z_Point tile) {
  const int64_t i = tile.x + floor_div(int64_t{tile.y} + 1, 2);
  const int64_t j = floor_div(tile.y, 2) - tile.x;
  return {static_cast<int32_t>(i), static_cast<int32_t>(j)};
}

Z_Point from_manhattan_pos(Z_Point manhattan) {
  const int64_t y = int64_t{manhattan.x} + manhattan.y;
  const int64_t x = manhattan.x - floor_div(y + 1, 2);
  return {static_cast<int32_t>(x), static_cast<int32_t>(y)};
}

int32_t tile_distance(Z_Point a, Z_Point b) {
  const Z_Point ma = to_manhattan_pos(a);
  const Z_Point mb = to_manhattan_pos(b);
  return std::abs(ma.x - mb.x) + std::abs(ma.y - mb.y);
}

int32_t tile_rect_step_count(Tile_Rect rect, Z_Point tile) {
  const Z_Point a1 = to_manhattan_pos(rect.a1);
  const Z_Point a2 = to_manhattan_pos(rect.a2);
  Z_ASSERT(a1.x <= a2.x);
  Z_ASSERT(a1.y <= a2.y);
  const Z_Point t = to_manhattan_pos(tile);
  // Distance along one axis to the closed interval [lo, hi].
  auto axis = [](int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo - v : (v > hi ? v - hi : 0); };
  return std::max(axis(t.x, a1.x, a2.x), axis(t.y, a1.y, a2.y));
}

Z_Point tile_grid_corner(Z_Point tile, int32_t corner) {
  const int32_t p = row_parity(tile.y);
  switch (corner) {
    case 0:
      return {tile.x + p, tile.y};
    case 1:
      return {tile.x + 1, tile.y + 1};
    case 2:
      return {tile.x + p, tile.y + 2};
    case 3:
      return {tile.x, tile.y + 1};
    default:
      Z_ASSERT_MSG("Invalid direction param.");
  }
}

Z_Point grid_corner_tile(Z_Point grid_corner, int32_t k) {
  const int32_t p = row_parity(grid_corner.y);
  const int32_t gx = grid_corner.x;
  const int32_t gy = grid_corner.y;
  switch (k) {
    case 0:
      return {gx - p, gy - 2};
    case 1:
      return {gx, gy - 1};
    case 2:
      return {gx - p, gy};
    case 3:
      return {gx - 1, gy - 1};
    default:
      Z_ASSERT_MSG("Invalid direction param.");
  }
}

Z_Point corner_to_scene(Z_Point grid_corner, Z_Point shift) {
  const int32_t q = 1 - row_parity(grid_corner.y);
  return {52 * (2 * grid_corner.x + q) - 52 + shift.x, 26 * grid_corner.y - 26 + shift.y};
}

// Both picks work in 64 bits so that any 32-bit pixel gives a result. The column is the
// truncated quotient: left of zero a pixel is then tested against the cell to its right, fails the
// diamond test and lands on the odd-row tile whose diamond covers that corner of the cell.
Z_Point pick_tile(Z_Point scene) {
  const int64_t col = int64_t{scene.x} / tile_width;
  const int64_t band = floor_div(scene.y, tile_height);
  const int64_t dx = scene.x - tile_width * col - 52;
  const int64_t dy = scene.y - tile_height * band - 26;
  if (inside_diamond(dx, dy)) return {static_cast<int32_t>(col), static_cast<int32_t>(2 * band)};
  const int64_t s = dx < 0 ? 1 : 0;
  const int64_t t = dy < 0 ? 1 : 0;
  return {static_cast<int32_t>(col - s), static_cast<int32_t>(2 * (band - t) + 1)};
}

Z_Point screen_to_grid(Z_Point scene, Z_Point grid_bounds) {
  // Grid corners sit half a tile left of the tile boxes: cells are centred on the odd-row corners.
  const int64_t col = (int64_t{scene.x} + 52) / tile_width;
  const int64_t band = floor_div(scene.y, tile_height);
  const int64_t dx = scene.x - tile_width * col;
  const int64_t dy = scene.y - tile_height * band - 26;
  int64_t gx = col;
  int64_t gy = 2 * band + 1;
  if (!inside_diamond(dx, dy)) {
    gx = col - (dx < 0 ? 1 : 0);
    gy = 2 * (band - (dy < 0 ? 1 : 0)) + 2;
  }
  gx = std::min<int64_t>(std::max<int64_t>(gx, 0), grid_bounds.x);
  gy = std::min<int64_t>(std::max<int64_t>(gy, 0), grid_bounds.y);
  return {static_cast<int32_t>(gx), static_cast<int32_t>(gy)};
}

namespace {
// The closed i and j ranges of the rectangle from the near corner to the far one (reached walking
// north-west, then north-east).
struct Manhattan_Rect {
  int32_t i0, i1, j0, j1;
};

Manhattan_Rect manhattan_rect(Z_Point near_tile, Z_Point far_tile) {
  const Z_Point a = to_manhattan_pos(far_tile);
  const Z_Point b = to_manhattan_pos(near_tile);
  Z_ASSERT_AS(a.x <= b.x, "a1.x <= a2.x");
  Z_ASSERT_AS(a.y <= b.y, "a1.y <= a2.y");
  return {a.x, b.x, a.y, b.y};
}
}  // namespace

int64_t floor_div(int64_t a, int64_t b) {
  int64_t q = a / b;
  if (a % b != 0 && (a < 0) != (b < 0)) --q;
  return q;
}

bool footprints_within_reach(Z_Point anchor, Z_Point size, int32_t reach, Z_Point other_anchor, Z_Point other_size) {
  const Z_Point near_tile = tile_walk(anchor, 3, reach);
  const Z_Point far_tile = tile_walk(tile_walk(near_tile, 6, size.x + 2 * reach - 1), 0, size.y + 2 * reach - 1);
  const Z_Point other_far = tile_walk(tile_walk(other_anchor, 6, other_size.x - 1), 0, other_size.y - 1);
  const Manhattan_Rect a = manhattan_rect(near_tile, far_tile);
  const Manhattan_Rect b = manhattan_rect(other_anchor, other_far);
  return !(a.i1 < b.i0 || b.i1 < a.i0 || a.j1 < b.j0 || b.j1 < a.j0);
}
