// Smaller parts of the map: a demand reference, a grid corner read from a record, and grass under
// buildings that hide it.
#include <gtest/gtest.h>

#include "buildings/building.h"
#include "data/z_stream_memory.h"
#include "defs/a_build_all.h"
#include "defs/a_demand.h"
#include "defs/a_grass.h"
#include "defs/a_grid_nature.h"
#include "defs/a_surface.h"
#include "game/z_atom_ref.h"
#include "core/geometry_test_util.h"
#include "map_fixture.h"

namespace {
// Checks small pieces of map data close to their source: a reference to a demand, a grid corner
// read from a stream, and the grass a tile chooses. The first two need no scene. The grass test
// makes one, sets corner water and a tile's building by hand, and has the tile work out its
// transition again after each change.
class Map_Parts : public Map_Test {};
}  // namespace

TEST_F(Map_Parts, a_demand_reference_reads_its_goods_and_amount) {
  Z_Atom_Ref empty;
  // Without a demand both getters stop at their check on atom_, whose text failed_check_code
  // returns.
  EXPECT_EQ(failed_check_code([&] { empty.index(); }), "atom_");
  EXPECT_EQ(failed_check_code([&] { empty.value(); }), "atom_");
  A_Demand* demand = add<A_Demand>("base::demand");
  demand->demand_goods_ = wheat_;
  demand->demand_amount_ = 40;
  wheat_->goods_id_ = 3;
  const Z_Atom_Ref ref{demand};
  // The index comes by way of the demand's goods, from wheat_'s goods_id_, not from the demand
  // itself.
  EXPECT_EQ(ref.index(), 3);
  EXPECT_EQ(ref.value(), 40);
}

TEST_F(Map_Parts, a_grid_corner_reads_its_kind_water_and_nature) {
  A_Grid_Nature* wood = add<A_Grid_Nature>("base::wood");
  activate({grid_, other_grid_, wood, surface_});
  Z_Stream_Memory stream;
  stream.open_write();
  // A corner is stored as kind name, water and nature name, in that order.
  stream.write_string("other::sand");
  stream.write_int(3);
  stream.write_string("base::wood");
  stream.write_string("base::grass");
  stream.write_int(0);
  stream.write_string("");
  stream.close();
  stream.open_read();
  Grid first, second;
  EXPECT_TRUE(first.load(stream));
  // Read straight after the first from the same stream, so it comes out right only if the first
  // load took exactly its own three values.
  EXPECT_TRUE(second.load(stream));
  EXPECT_EQ(first.atom_, other_grid_);
  EXPECT_EQ(first.current_water_, 3);
  EXPECT_EQ(first.nature_, wood);
  EXPECT_EQ(second.atom_, grid_);
  EXPECT_EQ(second.nature_, nullptr);
}

TEST_F(Map_Parts, grass_is_hidden_under_a_block_of_grass_hiding_buildings) {
  A_Grass* wet = add<A_Grass>("base::wet");
  wet->transition_ = {2, 0};
  for (int k = 1; k <= 15; ++k)
    wet->masques_.push_back(game_data_->make_built_in_surface_masque("fixture/wet" + std::to_string(k)).masque);
  surface_->grass_ = {wet};
  surface_->grass_ending_ = {wet};
  A_Build_Passive* hedge = add<A_Build_Passive>("base::hedge");
  hedge->size_ = {1, 1};
  hedge->hide_grass_ = true;
  hedge->masques_ = {surface_->masque_, surface_->masque_, surface_->masque_, surface_->masque_};
  activate({grid_, surface_, hedge});
  Tile_Scene& map = new_map({10, 10});
  for (Grid& cell : map.grid_) cell.current_water_ = 2;

  // A lone hedge hides the grass of its own tile, but none of its corners is covered.
  Building lone(-1, hedge, {3, 5}, 0);
  Tile& tile = *map.tile_at({3, 5});
  tile.building_ = &lone;
  // Writing building_ directly leaves the grass as it was, so the tile has to be told to work it
  // out again.
  tile.update_transition();
  EXPECT_EQ(tile.grass_form_.masque_, nullptr);
  EXPECT_EQ(tile.water_, 2);
  // This also keeps the map from holding a pointer to lone, which is destroyed before TearDown
  // resets the map.
  tile.building_ = nullptr;
  tile.update_transition();
  ASSERT_NE(tile.grass_form_.masque_, nullptr);
  // With all four corners at water 2, the last of the fifteen masques is used, the one made for k
  // = 15.
  EXPECT_EQ(tile.grass_form_.masque_->index, wet->masques_[14]);
}
