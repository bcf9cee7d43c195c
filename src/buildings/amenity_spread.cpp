/*
 * Adds or withdraws a value profile around a source tile, one profile entry per ring. Both public
 * spreads share one routine, which walks the rings, changes the tiles and, for amenity alone,
 * collects the houses it meets. Those houses are re-evaluated after the walk, once the tiles under
 * them have their final values.
 */
#include "buildings/amenity_spread.h"

#include <algorithm>
#include <map>

#include "buildings/building.h"
#include "buildings/house.h"
#include "defs/a_build_all.h"
#include "defs/a_spread.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"

namespace {
// The clamp forgets what went below zero: taking 3 from 2 leaves 0, and adding 3 again gives 3,
// not 2.
void add_clamped(float& value, float amount) {
  const float v = amount + value;
  value = v > 0.0f ? v : 0.0f;
}

// Visits the source and every tile of rings 1 .. n-1 that lies on the map, in ring order.
template <class Visit>
void walk_rings(Z_Point source, size_t rings, Visit visit) {
  Tile_Scene& scene = *tscene();
  if (Tile* tile = scene.tile_at(source)) visit(*tile, 0);
  for (size_t d = 1; d < rings; ++d) {
    const int32_t steps = static_cast<int32_t>(d);
    // The ring starts d steps out in direction 5 and is closed by four sides of 2d steps, so ring
    // 1 takes 8 steps and ring 2 takes 16. The position advances over tiles off the map too, which
    // keeps the ring's shape at the map's edge.
    Z_Point at = tile_walk(source, 5, steps);
    for (int32_t direction : {0, 2, 4, 6})
      for (int32_t s = 0; s < 2 * steps; ++s) {
        at = tile_step(at, direction);
        if (Tile* tile = scene.tile_at(at)) visit(*tile, d);
      }
  }
}

void spread(Z_Point source, int32_t sign, const std::vector<float>* profile, bool amenity) {
  Z_ASSERT_AS(!tscene()->is_loading(), "! tscene().is_loading()");
  if (!profile || profile->empty()) return;
  const float s = static_cast<float>(sign);
  // By id, so that houses are re-evaluated in the same order on every run.
  std::map<int32_t, House*> touched;
  const Tile* source_tile = tscene()->tile_at(source);
  const Building* own = source_tile ? source_tile->building_ : nullptr;
  walk_rings(source, profile->size(), [&](Tile& tile, size_t d) {
    add_clamped(amenity ? tile.amenity_ : tile.pollution_block_, s * (*profile)[d]);
    // A house standing on the source tile itself is left out, even where its other tiles lie in
    // the outer rings.
    if (amenity && d > 0 && tile.building_ && tile.building_ != own &&
        tile.building_->atom_->atom_type() == AT_build_house)
      touched.emplace(tile.building_->id_, static_cast<House*>(tile.building_));
  });
  for (auto& [id, house] : touched) {
    // The starting value only has to exceed real amenities; it would remain if no footprint tile
    // lay on the map.
    float least = 2147483648.0f;
    for (Z_Point pos : footprint_tiles(house->size_, house->pos_))
      if (Tile* tile = tscene()->tile_at(pos)) least = std::min(least, tile->amenity_);
    house->amenity_ = least;
    // The icon mask adds 2 for failed pollamen and 1 for the path alert, so a house with both
    // passes 3.
    house->update_status_icons((house->pollamen_failed() ? 2 : 0) | (house->path_alert_ ? 1 : 0), false);
  }
}
}  // namespace

void spread_amenity(Z_Point tile, int32_t sign, const std::vector<float>* profile) {
  spread(tile, sign, profile, true);
}

void spread_pollution(Z_Point tile, int32_t sign, const std::vector<float>* profile) {
  spread(tile, sign, profile, false);
}

// The profile is spread once from each footprint tile, so the sources overlap: a 2 x 2 decoration
// with the profile 4, 1 adds 4 + 3 * 1 = 7 to each of its own tiles.
void apply_building_spread(Building* building) {
  if (!building) return;
  const A_Spread* amenity = nullptr;
  const A_Spread* block = nullptr;
  switch (building->atom_->atom_type()) {
    case AT_build_path:
      amenity = static_cast<A_Build_Path*>(building->atom_)->amenity_;
      break;
    case AT_build_decor:
      amenity = static_cast<A_Build_Decor*>(building->atom_)->amenity_;
      block = static_cast<A_Build_Decor*>(building->atom_)->pollution_block_;
      break;
    default:
      return;
  }
  for (Z_Point pos : footprint_tiles(building->size_, building->pos_)) {
    if (amenity) spread_amenity(pos, 1, &amenity->profile_);
    if (block) spread_pollution(pos, 1, &block->profile_);
  }
}
