// Integer pairs used everywhere: positions and sizes (Z_Point) and tile grid positions (Z_Grid_Point).
#pragma once

#include <cstdint>

struct Z_Point {
  int32_t x = 0;
  int32_t y = 0;

  constexpr Z_Point() = default;
  constexpr Z_Point(int32_t px, int32_t py) : x(px), y(py) {}

  constexpr bool operator==(const Z_Point&) const = default;
  constexpr Z_Point operator+(const Z_Point& o) const { return {x + o.x, y + o.y}; }
  constexpr Z_Point operator-(const Z_Point& o) const { return {x - o.x, y - o.y}; }
};

// A tile's position in the staggered grid. Kept a distinct type from Z_Point so the two never mix
// silently; the console prints them differently too ("ZGP{x,y}" against "ZP{x,y}").
struct Z_Grid_Point {
  int32_t x = 0;
  int32_t y = 0;

  constexpr Z_Grid_Point() = default;
  constexpr Z_Grid_Point(int32_t px, int32_t py) : x(px), y(py) {}

  constexpr bool operator==(const Z_Grid_Point&) const = default;
  constexpr bool operator<(const Z_Grid_Point& o) const { return y != o.y ? y < o.y : x < o.x; }
};

// The unset value of ids and ring positions is -1.
constexpr bool not_nil(int v) { return v != -1; }
constexpr bool is_nil(int v) { return v == -1; }
