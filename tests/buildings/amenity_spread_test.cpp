// Amenity and pollution block around a source: the rings, the clamp at zero, the map's edge, the
// houses that take the least of their tiles, and no spreading while a map is read.
#include "buildings/amenity_spread.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "buildings/building_fixture.h"
#include "defs/a_house_level.h"
#include "buildings/house.h"
#include "defs/a_spread.h"
#include "core/tiles_geometry_impl.h"

namespace {
// The fixture gives tests two ways to spread: they call the spread functions directly with park_'s
// profile, or they build road_, which carries the same park_ as its amenity. The hut covers four
// tiles, so one source can give its tiles different values.
class Spread : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    park_ = add<A_Spread>("base::park");
    // The index is the ring's distance from the source: 3 on the source tile, 2 on the 8 tiles
    // around it, 1 on the next 16, so 25 tiles change where the map has them all.
    park_->profile_ = {3.0f, 2.0f, 1.0f};
    road_ = kind<A_Build_Path>("base::road");
    road_->amenity_ = park_;
    hut_ = kind<A_Build_House>("base::hut", {2, 2});
    hut_->levels_ = {add<A_House_Level>("base::hut_level")};
    activate({grid_, surface_, park_, road_, hut_});
    new_map({12, 20});
  }
  // How many tiles hold each value.
  std::map<float, int> amenity_counts() const {
    std::map<float, int> counts;
    // Untouched tiles are counted under 0, so comparing the whole map also catches a stray value
    // on a tile nobody named.
    for (const Tile* t : map_->tiles_) ++counts[t->amenity_];
    return counts;
  }
  std::map<float, int> block_counts() const {
    std::map<float, int> counts;
    for (const Tile* t : map_->tiles_) ++counts[t->pollution_block_];
    return counts;
  }
  int all() const { return static_cast<int>(map_->tiles_.size()); }

  const Z_Point centre_{5, 10};
  A_Spread* park_ = nullptr;
  A_Build_Path* road_ = nullptr;
  A_Build_House* hut_ = nullptr;
};
}  // namespace

TEST_F(Spread, a_profile_reaches_its_rings_and_withdrawing_restores_zero) {
  spread_amenity(centre_, 1, &park_->profile_);
  EXPECT_EQ(amenity_counts(), (std::map<float, int>{{0.0f, all() - 25}, {1.0f, 16}, {2.0f, 8}, {3.0f, 1}}));
  EXPECT_EQ(map_->tile_at(centre_)->amenity_, 3.0f);
  EXPECT_EQ(map_->tile_at(tile_step(centre_, 1))->amenity_, 2.0f);
  spread_amenity(centre_, -1, &park_->profile_);
  EXPECT_EQ(amenity_counts(), (std::map<float, int>{{0.0f, all()}}));

  spread_pollution(centre_, 1, &park_->profile_);
  EXPECT_EQ(block_counts(), (std::map<float, int>{{0.0f, all() - 25}, {1.0f, 16}, {2.0f, 8}, {3.0f, 1}}));
  // The pollution block uses the same profile but its own tile field; the amenity must stay as it
  // was.
  EXPECT_EQ(amenity_counts(), (std::map<float, int>{{0.0f, all()}}));
}

TEST_F(Spread, at_a_corner_only_tiles_on_the_map_change_and_withdrawals_stop_at_zero) {
  spread_amenity({0, 0}, 1, &park_->profile_);
  const std::map<float, int> counts = amenity_counts();
  EXPECT_EQ(counts.at(3.0f), 1);
  EXPECT_LT(counts.at(2.0f), 8);
  EXPECT_LT(counts.at(1.0f), 16);
  spread_amenity({0, 0}, -1, &park_->profile_);
  // Nothing was spread at this place, so without the clamp its tiles would show up here as -3, -2
  // and -1.
  spread_amenity(centre_, -1, &park_->profile_);
  EXPECT_EQ(amenity_counts(), (std::map<float, int>{{0.0f, all()}}));
  spread_amenity(centre_, 1, nullptr);
  const std::vector<float> none;
  spread_amenity(centre_, 1, &none);
  EXPECT_EQ(amenity_counts(), (std::map<float, int>{{0.0f, all()}}));
}

TEST_F(Spread, a_house_takes_the_least_amenity_of_its_tiles) {
  auto* hut = static_cast<House*>(map_->build(hut_, centre_, 0, -1));
  const Z_Point source = tile_walk(centre_, 2, 2);
  spread_amenity(source, 1, &park_->profile_);
  float least = 100.0f, most = 0.0f;
  for (Z_Point p : footprint_tiles(hut->size_, hut->pos_)) {
    least = std::min(least, map_->tile_at(p)->amenity_);
    most = std::max(most, map_->tile_at(p)->amenity_);
  }
  // If all four tiles held the same value, the next check could not tell the least from the most.
  EXPECT_LT(least, most);
  EXPECT_EQ(hut->amenity_, least);
}

TEST_F(Spread, roads_spread_only_on_a_running_map) {
  {
    // Marks the map as being read until the end of this block, when its destructor restores
    // play_begun_.
    Loading loading(*map_);
    map_->build(road_, centre_, 0, -1);
    EXPECT_EQ(amenity_counts(), (std::map<float, int>{{0.0f, all()}}));
    EXPECT_EQ(failed_check_code([&] { spread_amenity(centre_, 1, &park_->profile_); }), "! tscene().is_loading()");
  }
  Building* road = map_->build(road_, {2, 3}, 0, -1);
  EXPECT_EQ(map_->tile_at({2, 3})->amenity_, 3.0f);
  map_->remove_building(road, true);
  EXPECT_EQ(amenity_counts(), (std::map<float, int>{{0.0f, all()}}));

  map_->build(road_, {2, 3}, 0, -1);
  // The road at {2, 3} spread when it was built, the one at centre_ did not. Wiping every tile
  // makes sure that both 3s counted below come from the two apply calls.
  for (const Tile* t : map_->tiles_) const_cast<Tile*>(t)->amenity_ = 0.0f;
  apply_building_spread(map_->tile_at({2, 3})->building_);
  apply_building_spread(map_->tile_at(centre_)->building_);
  EXPECT_EQ(amenity_counts().at(3.0f), 2);
}
