// Tile arithmetic of the staggered diamond map: neighbours, walks, footprints, distances, grid
// corners and picking. Pure functions over Z_Point; saves, path searches and footprints rely on them.
#pragma once

#include <cstdint>
#include <vector>

#include "core/z_types.h"

// Tiles are 104 x 52 diamonds in rows 26 pixels apart; odd rows are shifted right by half a tile.
// Directions run clockwise from the upper right: 0 upper right, 1 right, 2 lower right, 3 down,
// 4 lower left, 5 left, 6 upper left, 7 up. Even directions cross an edge, odd ones a corner.
// A row's parity is taken from |y|, so rows -1, -3, ... are odd.
constexpr int32_t tile_width = 104;
constexpr int32_t tile_height = 52;

// The top-left corner of the tile's 104 x 52 box in scene pixels.
Z_Point grid_to_scene(Z_Point tile);

Z_Point tile_step(Z_Point tile, int32_t direction);
Z_Point tile_walk(Z_Point tile, int32_t direction, int32_t length);

// The tiles under a building of the given size whose bottom tile is the anchor: i steps up-left
// (outer), then k steps up-right (inner).
std::vector<Z_Point> footprint_tiles(Z_Point size, Z_Point anchor);

// The direction in which `to` is the immediate neighbour of `from`.
int32_t tile_neighbour_direction(Z_Point from, Z_Point to);
// The direction of the straight line from `from` on which `to` lies.
int32_t tile_line_direction(Z_Point from, Z_Point to);
// The even direction of the quadrant in which `to` lies, seen from `from`; the rows must differ.
int32_t tile_quadrant_direction(Z_Point from, Z_Point to);

// Diagonal coordinates: i in x, j in y. One step in any direction adds a fixed vector to (i, j).
Z_Point to_manhattan_pos(Z_Point tile);
Z_Point from_manhattan_pos(Z_Point manhattan);

// Fewest edge steps between two tiles.
int32_t tile_distance(Z_Point a, Z_Point b);
// Fewest steps, corner steps allowed, from the tile to the nearest tile of the rectangle.
int32_t tile_rect_step_count(Tile_Rect rect, Z_Point tile);
// Whether the footprint of a building of `size` on `anchor`, grown by `reach` tiles on every side,
// shares a tile with the footprint of another building of `other_size` on `other_anchor`. Both are
// rectangles in diagonal coordinates; they overlap unless one lies wholly before the other.
bool footprints_within_reach(Z_Point anchor, Z_Point size, int32_t reach, Z_Point other_anchor, Z_Point other_size);
// a / b rounded towards minus infinity, for coordinates left of or above the map's origin.
int64_t floor_div(int64_t a, int64_t b);

// Corners of a tile: 0 top, 1 right, 2 bottom, 3 left.
Z_Point tile_grid_corner(Z_Point tile, int32_t corner);
// The tile of which the grid corner is a corner: 0 above, 1 right, 2 below, 3 left.
Z_Point grid_corner_tile(Z_Point grid_corner, int32_t k);
// Top-left corner of a tile-sized box centred on the grid corner, moved by shift.
Z_Point corner_to_scene(Z_Point grid_corner, Z_Point shift);

// The tile under a scene pixel; no bounds are checked, so it may lie off the map.
Z_Point pick_tile(Z_Point scene);
// The grid corner nearest a scene pixel, clamped to 0..grid_bounds (the bounds themselves
// included: a pixel beyond the right or lower edge gives a position just outside the grid).
Z_Point screen_to_grid(Z_Point scene, Z_Point grid_bounds);
