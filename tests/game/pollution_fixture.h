// A map with polluting shrines, hedges that block the smoke, a road that spreads amenity and a
// house kind, for the pollution tests and those of the layers that show it.
#pragma once

#include <gtest/gtest.h>

#include <map>

#include "buildings/building_fixture.h"
#include "buildings/building_kinds.h"
#include "buildings/house.h"
#include "buildings/shrine.h"
#include "defs/a_house_level.h"
#include "defs/a_spread.h"
#include "core/tiles_geometry_impl.h"

// Sets up a small map and an atom for each role the pollution tests need, then lets a test place
// buildings and read the outcome back from the tiles. SetUp fills in the spreads first, hangs them
// on the building kinds, activates everything together and only then makes the map. Tests place
// kinds through put and read pollution tile by tile or as a histogram of the whole map.
class Pollution : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    smoke_ = add<A_Spread>("base::smoke");
    smoke_->profile_ = {16.0f, 4.0f, 2.0f};
    hedge_ = add<A_Spread>("base::hedge");
    hedge_->profile_ = {4.0f};
    low_hedge_ = add<A_Spread>("base::low_hedge");
    low_hedge_->profile_ = {2.0f};
    park_ = add<A_Spread>("base::park");
    park_->profile_ = {1.5f, 0.75f, 0.25f};
    smithy_ = kind<A_Build_Shrine>("base::smithy", {2, 2});
    smithy_->pollution_ = smoke_;
    kiln_ = kind<A_Build_Shrine>("base::kiln");
    kiln_->pollution_ = smoke_;
    chapel_ = kind<A_Build_Shrine>("base::chapel");
    // This kind both blocks smoke and spreads amenity, so one building touches two layers;
    // low_kind_ only blocks, with 2 in place of 4.
    hedge_kind_ = kind<A_Build_Decor>("base::hedge_row");
    hedge_kind_->pollution_block_ = hedge_;
    hedge_kind_->amenity_ = park_;
    low_kind_ = kind<A_Build_Decor>("base::low_row");
    low_kind_->pollution_block_ = low_hedge_;
    road_ = kind<A_Build_Path>("base::road");
    road_->amenity_ = park_;
    level_ = add<A_House_Level>("base::cottage_level");
    hut_ = kind<A_Build_House>("base::hut", {2, 1});
    hut_->levels_ = {level_};
    activate({grid_, surface_, smoke_, hedge_, low_hedge_, park_, smithy_, kiln_, chapel_, hedge_kind_, low_kind_,
              road_, level_, hut_});
    new_map({16, 30});
  }
  Building* put(A_Build_All* atom, Z_Point pos, int32_t rotation = 0) { return map_->build(atom, pos, rotation, -1); }
  // Keys are exact floats: tiles share an entry only when their values are exactly equal. The
  // counts add up to all().
  std::map<float, int> pollution_counts() const {
    std::map<float, int> counts;
    for (const Tile* t : map_->tiles_) ++counts[t->pollution_];
    return counts;
  }
  // The tile is used unchecked, so p must lie on the map.
  float pollution(Z_Point p) { return map_->tile_at(p)->pollution_; }
  int all() const { return static_cast<int>(map_->tiles_.size()); }

  const Z_Point centre_{7, 14};
  A_Spread* smoke_ = nullptr;
  A_Spread* hedge_ = nullptr;
  A_Spread* low_hedge_ = nullptr;
  A_Spread* park_ = nullptr;
  A_Build_Shrine* smithy_ = nullptr;
  A_Build_Shrine* kiln_ = nullptr;
  A_Build_Shrine* chapel_ = nullptr;
  A_Build_Decor* hedge_kind_ = nullptr;
  A_Build_Decor* low_kind_ = nullptr;
  A_Build_Path* road_ = nullptr;
  A_House_Level* level_ = nullptr;
  A_Build_House* hut_ = nullptr;
};
