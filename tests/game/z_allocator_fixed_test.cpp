// The tile pool: tiles are built in place up to the capacity and must all have come back when the
// pool goes, however many were built.
#include "game/z_allocator_fixed.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "game/tile.h"
#include "core/geometry_test_util.h"

namespace {
// Builds `made` tiles in a pool of 12 and gives `returned` of them back.
void pool_run(int made, int returned) {
  auto pool = std::make_unique<Z_Allocator_Fixed<Tile>>(12);
  std::vector<Tile*> tiles;
  for (int i = 0; i < made; ++i) tiles.push_back(pool->allocate(i % 4, i / 4, i));
  for (int i = 0; i < returned; ++i) pool->release(tiles[static_cast<size_t>(i)]);
  pool.reset();
}
}  // namespace

TEST(Tile_Pool, tiles_are_built_in_place_in_order) {
  Z_Allocator_Fixed<Tile> pool(3);
  Tile* a = pool.allocate(0, 0, 0);
  Tile* b = pool.allocate(1, 0, 1);
  EXPECT_EQ(b - a, 1);
  EXPECT_EQ(b->pos_, (Z_Point{1, 0}));
  EXPECT_EQ(b->index_, 1);
  EXPECT_EQ(b->building_render_size_, (Z_Point{-1, -1}));
  EXPECT_EQ(pool.size(), 2);
  pool.release(a);
  pool.release(b);
}

TEST(Tile_Pool, a_full_pool_refuses_one_more) {
  Z_Allocator_Fixed<Tile> pool(1);
  Tile* only = pool.allocate(0, 0, 0);
  EXPECT_EQ(failed_check_code([&] { pool.allocate(1, 0, 1); }), "size_ < capacity_");
  pool.release(only);
}

TEST(Tile_Pool, a_pool_that_built_fewer_tiles_than_its_capacity_goes_once_all_came_back) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (int made : {5, 0, 12}) {
    SCOPED_TRACE(made);
    Z_Allocator_Fixed<Tile> pool(12);
    std::vector<Tile*> tiles;
    for (int i = 0; i < made; ++i) tiles.push_back(pool.allocate(i % 4, i / 4, i));
    EXPECT_EQ(pool.size(), made);
    EXPECT_EQ(pool.capacity(), 12);
    for (Tile* tile : tiles) EXPECT_TRUE(pool.owns(tile));
    for (Tile* tile : tiles) pool.release(tile);
    EXPECT_EQ(pool.freed(), made);
    // A pool built and emptied so goes without a failed check: the program carries on past it.
    EXPECT_EXIT(
        {
          pool_run(made, made);
          std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST(Tile_Pool_Death, a_pool_missing_a_tile_ends_the_program) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(pool_run(5, 4), "freed_ == size_");
}
