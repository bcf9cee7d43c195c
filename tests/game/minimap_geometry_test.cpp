// The minimap's numbers: each tile's own pixel, the texture and picture sizes, the zoom a map
// opens with, the zooms a save may bring, and the part of the map the picture covers.
#include "game/minimap_geometry.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "core/geometry_test_util.h"

TEST(Minimap_Geometry, every_tile_owns_one_pixel_inside_the_texture) {
  // The rows fit x = tile.x + (tile.y + 1) / 2 and y = width - 1 - tile.x + tile.y / 2 in whole
  // numbers. Tile (4, 7) on width 5 gives x = 4 + 4 = 8 and y = 0 + 3 = 3.
  const struct {
    Z_Point tile;
    int32_t width;
    Z_Point pixel;
  } cases[] = {
      {{0, 0}, 5, {0, 4}}, {{1, 0}, 5, {1, 3}}, {{0, 1}, 5, {1, 4}},      {{0, 2}, 5, {1, 5}},     {{4, 7}, 5, {8, 3}},
      {{4, 0}, 5, {4, 0}}, {{0, 7}, 5, {4, 7}}, {{39, 39}, 40, {59, 19}}, {{0, 39}, 40, {20, 58}},
  };
  for (const auto& c : cases) EXPECT_EQ(minimap_tile_pixel(c.tile, c.width), c.pixel) << show(c.tile);

  for (const Z_Point map : {Z_Point{5, 8}, Z_Point{40, 40}}) {
    const Z_Point size = minimap_tiles_size(map);
    std::set<std::pair<int32_t, int32_t>> seen;
    for (int32_t x = 0; x < map.x; ++x)
      for (int32_t y = 0; y < map.y; ++y) {
        const Z_Point p = minimap_tile_pixel({x, y}, map.x);
        EXPECT_TRUE(p.x >= 0 && p.x < size.x && p.y >= 0 && p.y < size.y) << show({x, y}) << " " << show(p);
        seen.insert({p.x, p.y});
      }
    // The set drops duplicates, so two tiles that shared a pixel would leave it smaller than the
    // number of tiles.
    EXPECT_EQ(seen.size(), static_cast<size_t>(map.x * map.y)) << show(map);
  }
}

TEST(Minimap_Geometry, texture_and_picture_sizes) {
  // The size is one more than the largest pixel: on a 5 x 8 map x ends at 8 and y at 7.
  EXPECT_EQ(minimap_tiles_size({5, 8}), (Z_Point{9, 8}));
  EXPECT_EQ(minimap_tiles_size({40, 40}), (Z_Point{60, 59}));
  // The fraction is cut off only after zoom and scale. The 40 x 40 map is 55 wide at zoom 1 but
  // 167 at zoom 3, not 165, and 335 at scale 2, not 334.
  const struct {
    Z_Point map;
    float zoom;
    float scale;
    Z_Point picture;
  } cases[] = {
      {{5, 8}, 5.5f, 1.0f, {35, 19}},    {{5, 8}, 1.0f, 1.0f, {6, 3}},       {{40, 40}, 1.0f, 1.0f, {55, 26}},
      {{40, 40}, 3.0f, 1.0f, {167, 78}}, {{40, 40}, 3.0f, 2.0f, {335, 156}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(minimap_picture_size(c.map, c.zoom, c.scale), c.picture) << show(c.map) << " zoom " << c.zoom;
}

TEST(Minimap_Geometry, the_automatic_zoom_comes_nearest_180_pixels) {
  // A small map stays far below the target even at the highest valid zoom, where its picture is 35
  // wide. The 40 x 40 map stops at 167, and a very large one stays at the lowest zoom.
  EXPECT_EQ(automatic_minimap_zoom({5, 8}, 1.0f), 5.5f) << "above what the buttons reach";
  EXPECT_EQ(automatic_minimap_zoom({40, 40}, 1.0f), 3.0f);
  EXPECT_EQ(automatic_minimap_zoom({200, 400}, 1.0f), 1.0f);
  // Both ends of the range, 1 and 5.5, are valid themselves.
  const std::pair<float, bool> zooms[] = {{1.0f, true},  {5.5f, true},  {3.5f, true},  {0.5f, false},
                                          {5.6f, false}, {1e9f, false}, {-1.0f, false}};
  for (const auto& [zoom, valid] : zooms) EXPECT_EQ(minimap_zoom_valid(zoom), valid) << zoom;
}

TEST(Minimap_Geometry, the_world_rectangle_follows_rotation_and_editor) {
  // A turn changes the margins: in play, rotation 0 starts at (52, 52) and rotation 1 at (156,
  // 26). The editor rows reach 4212 on the right, where the play rows end at 4160.
  const struct {
    int32_t rotation;
    bool editor;
    int32_t left, top, right, bottom;
  } cases[] = {
      {0, false, 52, 52, 4160, 1014},
      {1, false, 156, 26, 4160, 1040},
      {2, true, 0, 26, 4212, 1040},
      {3, true, 104, 0, 4212, 1066},
  };
  for (const auto& c : cases) {
    const Minimap_World w = minimap_world({40, 40}, c.rotation, c.editor);
    EXPECT_EQ(w.left, c.left);
    EXPECT_EQ(w.top, c.top);
    EXPECT_EQ(w.right, c.right);
    EXPECT_EQ(w.bottom, c.bottom) << "rotation " << c.rotation;
  }
}
