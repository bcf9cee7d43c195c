// The streets of the generated house city: a trunk road with side roads of houses and side roads
// of temples whose walkers serve the houses, on a 200 x 200 block; and the proportional city that
// repeats the block over a larger map. Header only and free of the benchmark library, so that the
// tests can lay the same city.
#pragma once

#include <cstdint>
#include <vector>

#include "buildings/hero.h"
#include "buildings/shrine.h"
#include "core/tiles_geometry_impl.h"
#include "defs/a_build_all.h"
#include "game/tile_scene.h"

namespace bench {

// The side of the block the city is laid on, in tiles.
constexpr int32_t city_block_side = 200;

// The city's streets, by diagonal steps from a point near the top edge of its block.
struct House_City_Layout {
  Z_Point origin = to_manhattan_pos({100, 2});
  int32_t rows = 22;
  int32_t length = 46;
  Z_Point at(int32_t i, int32_t j) const { return from_manhattan_pos(origin + Z_Point{i, j}); }
};

inline void put_if_free(Tile_Scene& map, A_Build_All* kind, Z_Point p) {
  if (map.tile_at(p) && map.free2build(kind, p, 0) != 0) map.build(kind, p, 0, -1);
}

// A trunk road with 22 side roads of houses on both sides, then 13 side roads with a row of temples
// each, whose two walking jobs serve the houses of one house road and come back.
inline void lay_house_block(Tile_Scene& map, const House_City_Layout& city, A_Build_Path* road, A_Build_House* hut,
                            A_Build_Shrine* temple) {
  const int32_t rows = city.rows, length = city.length;
  for (int32_t j = 0; j <= 3 * rows; ++j) put_if_free(map, road, city.at(0, j));
  for (int32_t r = 0; r < rows; ++r) {
    const int32_t j = 3 * r + 1;
    for (int32_t i = 1; i <= length; ++i) {
      put_if_free(map, road, city.at(i, j));
      put_if_free(map, hut, city.at(i, j - 1));
      put_if_free(map, hut, city.at(i, j + 1));
    }
  }
  for (int32_t r = rows; r < rows + 13; ++r) {
    const int32_t j = 3 * r + 1;
    for (int32_t k = 3 * rows + 1; k <= j; ++k) put_if_free(map, road, city.at(0, k));
    for (int32_t i = 1; i <= length; ++i) put_if_free(map, road, city.at(i, j));
    const Z_Point stop = city.at(length, 3 * (r - rows) + 1);
    for (int32_t i = 2; i <= length; i += 2) {
      const Z_Point p = city.at(i, j - 1);
      if (!map.tile_at(p) || map.free2build(temple, p, 0) == 0) continue;
      auto* shrine = static_cast<Shrine*>(map.build(temple, p, 0, -1));
      for (int32_t slot = 1; slot <= 2; ++slot) {
        Hero* job = shrine->hero(slot);
        job->checkpoints_.push_back(stop);
        job->notify_shrine(true);
      }
    }
  }
}

// The proportional city on a side x side map: one block of the 200 x 200 city for every whole
// 200 x 200 square of the map (rows of even length keep the tiles' stagger), the blocks joined by
// a road along the top of each row of blocks and one down the map's left side. Immigrants come in
// at the first block's trunk and walk on to the others. The map is unpaused and in view; the
// blocks' layouts are returned, the first one's trunk being the ground end.
inline std::vector<House_City_Layout> lay_block_city(Tile_Scene& map, int32_t side, A_Build_Path* road,
                                                     A_Build_House* hut, A_Build_Shrine* temple) {
  map.init_empty({side, side}, {}, {}, {});
  map.game_.paused_ = false;
  const int32_t blocks = side / city_block_side;
  std::vector<House_City_Layout> layouts;
  for (int32_t by = 0; by < blocks; ++by)
    for (int32_t bx = 0; bx < blocks; ++bx) {
      House_City_Layout city;
      city.origin = to_manhattan_pos({100 + bx * city_block_side, 2 + by * city_block_side});
      lay_house_block(map, city, road, hut, temple);
      layouts.push_back(city);
    }
  // Rows 1 and 2 of a block touch its trunk; a column of tiles at x = 1 joins every row of blocks.
  for (int32_t by = 0; by < blocks; ++by)
    for (int32_t x = 1; x < side; ++x)
      for (int32_t y : {1, 2}) put_if_free(map, road, {x, y + by * city_block_side});
  for (int32_t y = 1; y < side - 1; ++y) put_if_free(map, road, {1, y});
  map.ground_ends_[0] = layouts.front().at(0, 0);
  map.visible_ = {0, 0, map.tile_x_ - 1, map.tile_y_ - 1, map.tile_y_ - 1};
  return layouts;
}

}  // namespace bench
