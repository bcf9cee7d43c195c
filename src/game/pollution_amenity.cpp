// Pollution of the tiles and houses, rebuilt from the polluting shrines whenever a source or a
// block changes, the houses' pollution and amenity alerts that follow it, and the goods layer's
// switch with its legend.
#include <memory>
#include <utility>

#include "buildings/amenity_spread.h"
#include "buildings/building_kinds.h"
#include "buildings/house.h"
#include "buildings/shrine.h"
#include "defs/a_build_all.h"
#include "defs/a_spread.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"

namespace {
House* house_on(const Tile& tile) {
  if (!tile.building_ || tile.building_->atom_->atom_type() != AT_build_house) return nullptr;
  return static_cast<House*>(tile.building_);
}

// Visits, once each, the tiles of the ring at distance d around the footprint that lie on the map;
// positions off the map are walked through.
template <class Visit>
void walk_ring(const Tile_Scene& scene, Z_Point anchor, Z_Point size, int32_t d, Visit visit) {
  Z_Point at = tile_walk(anchor, 3, d);
  const int32_t along_x = size.x + 2 * d - 1;
  const int32_t along_y = size.y + 2 * d - 1;
  for (const auto& [direction, steps] : {std::pair{6, along_x}, {0, along_y}, {2, along_x}, {4, along_y}})
    for (int32_t s = 0; s < steps; ++s) {
      if (Tile* tile = scene.tile_at(at)) visit(*tile);
      at = tile_step(at, direction);
    }
}
}  // namespace

void Tile_Scene::recompute_pollution_amenity() {
  for (Tile* tile : tiles_) tile->pollution_ = 0.0f;
  for (const auto& [id, house] : game_.houses_) house->pollution_ = 0.0f;

  // Sources combine by maximum, so their order does not matter.
  for (const auto& [id, shrine] : game_.shrines_) {
    const A_Spread* spread = shrine->shrine_atom()->pollution_;
    if (!spread) continue;
    const std::vector<float>& table = spread->profile_;
    for (size_t d = 1; d < table.size(); ++d)
      walk_ring(*this, shrine->pos_, shrine->size_, static_cast<int32_t>(d), [&](Tile& tile) {
        const float value = table[d] - tile.pollution_block_;
        if (value <= tile.pollution_) return;
        tile.pollution_ = value;
        if (House* house = house_on(tile); house && house->pollution_ < value) house->pollution_ = value;
      });
  }

  if (game_.clearing_) return;
  // Only the pollution and amenity alert follows the test; the road alert stays as shown.
  for (const auto& [id, house] : game_.houses_)
    house->update_status_icons((house->pollamen_failed() ? 2 : 0) | (house->path_alert_ ? 1 : 0), false);
}

void Tile_Scene::rebuild_pollution_amenity() {
  // The block is rebuilt too, or every decoration's block would count twice.
  for (Tile* tile : tiles_) {
    tile->amenity_ = 0.0f;
    tile->pollution_block_ = 0.0f;
  }
  for (const auto& [id, decor] : game_.decors_) apply_building_spread(decor);
  for (const auto& [id, path] : game_.paths_) apply_building_spread(path);
  recompute_pollution_amenity();
}

void Tile_Scene::set_info_layer(int32_t goods) {
  info_layer_ = goods;
  screens_->legend(goods != -1);
  if (goods != -1 && guide_manager_.is_step("info_layer")) guide_manager_.next_step(true);
}
