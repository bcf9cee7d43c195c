// The minimap's numbers; see the header. Sizes are worked in single precision as the picture is
// drawn, so that a size computed here is the size of the bitmap made from it.
#include "game/minimap_geometry.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>

namespace {
const float root2 = std::sqrt(2.0f);

// Plain division truncates toward zero, so negatives take their own branch: -3 gives -2 and -1
// gives -1, which an empty map's height - 1 needs.
int32_t floor_half(int32_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }
}  // namespace

Z_Point minimap_tile_pixel(Z_Point tile, int32_t map_width) {
  // Adding map_width - 1 keeps the row coordinate from going negative: the last tile of row 0
  // lands on 0.
  return {tile.x + floor_half(tile.y + 1), floor_half(tile.y) - tile.x + map_width - 1};
}

Z_Point minimap_tiles_size(Z_Point map_tiles) {
  return {map_tiles.x + floor_half(map_tiles.y), map_tiles.x + floor_half(map_tiles.y - 1)};
}

Z_Point minimap_picture_size(Z_Point map_tiles, float zoom, float ui_scale) {
  const float w = static_cast<float>(map_tiles.x);
  const float h = static_cast<float>(map_tiles.y);
  const float width = (w * root2 * zoom - root2 * zoom * 0.5f) * ui_scale;
  // This equals root2 * zoom * (h / 2 - 1.5), so three rows give about zero and fewer go negative.
  const float height = (h / root2 * zoom - root2 * zoom * 1.5f) * ui_scale;
  return {static_cast<int32_t>(width), static_cast<int32_t>(height)};
}

float automatic_minimap_zoom(Z_Point map_tiles, float ui_scale) {
  const int32_t target = static_cast<int32_t>(180.0f * ui_scale);
  int best = 0;
  int64_t best_difference = -1;
  // Ten half steps cover zooms 1.0 to 5.5. For 100 x 200 tiles at scale 1, zoom 1.0 gives 140 x
  // 139 and 1.5 gives 211 x 208; 208 is nearest 180, so 1.5 wins.
  for (int k = 0; k < 10; ++k) {
    const Z_Point size = minimap_picture_size(map_tiles, 1.0f + 0.5f * static_cast<float>(k), ui_scale);
    for (const int32_t side : {size.x, size.y}) {
      const int64_t difference = std::llabs(int64_t{side} - target);
      if (best_difference < 0 || difference < best_difference) {
        best_difference = difference;
        best = k;
      }
    }
  }
  return 1.0f + 0.5f * static_cast<float>(best);
}

// NaN fails both comparisons and is rejected.
bool minimap_zoom_valid(float zoom) { return zoom >= minimap_zoom_min && zoom <= minimap_zoom_max; }

Minimap_World minimap_world(Z_Point map_tiles, int32_t rotation, bool editor) {
  const bool odd = rotation % 2 != 0;
  const int32_t e = editor ? 1 : 0;
  Minimap_World world;
  world.left = (odd ? 156 : 52) - 52 * e;
  world.right = map_tiles.x * 104 + 52 * e;
  world.top = (odd ? 26 : 52) - 26 * e;
  // With 200 rows this is 5200 for odd rotations and 5174 for even ones, before the editor's extra
  // 26.
  world.bottom = (odd ? map_tiles.y * 52 / 2 : (map_tiles.y * 52 - 52) / 2) + 26 * e;
  return world;
}
