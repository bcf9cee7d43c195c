// The arithmetic of the minimap: which pixel of its tile texture each map tile owns, the sizes of
// that texture and of the turned picture for a zoom, the zoom a map opens with, and the part of the
// map in scene pixels that the picture covers. Pure numbers, so that a map without screens saves
// the same zoom as one that shows them.
#pragma once

#include <cstdint>

#include "core/z_point.h"

// The zooms the game writes: the buttons step between the first two limits in halves, and the
// automatic choice may go one step higher.
inline constexpr float minimap_zoom_min = 1.0f;
inline constexpr float minimap_zoom_button_max = 5.0f;
inline constexpr float minimap_zoom_max = 5.5f;

// Tile (x, y) owns pixel (x + floor((y + 1) / 2), floor(y / 2) - x + width - 1): neighbours in a
// map row lie one pixel apart on a diagonal, side by side once the texture is turned.
Z_Point minimap_tile_pixel(Z_Point tile, int32_t map_width);
// (W + floor(H / 2), W + floor((H - 1) / 2)) for a map of W x H tiles.
Z_Point minimap_tiles_size(Z_Point map_tiles);
// The turned picture for the zoom at the interface scale; either side may come out below one for a
// map of very few rows.
Z_Point minimap_picture_size(Z_Point map_tiles, float zoom, float ui_scale);
// The zoom whose picture side comes nearest 180 pixels (at the scale); ties keep the smaller zoom.
float automatic_minimap_zoom(Z_Point map_tiles, float ui_scale);
// Whether a zoom read from a save is one the game writes.
bool minimap_zoom_valid(float zoom);

// The part of the map in scene pixels that the picture covers (the camera's bounds without the
// reach of tall pictures).
struct Minimap_World {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};
Minimap_World minimap_world(Z_Point map_tiles, int32_t rotation, bool editor);
