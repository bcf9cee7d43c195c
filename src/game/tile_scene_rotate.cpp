// A quarter turn of the whole map. The tile and grid arrays are rebuilt in the turned orientation
// and every owner of tile positions is handed one position table (old tile index -> new tile
// position), in a fixed order: buildings, walkers, monuments, warehouses, ships, guide, window.
#include "game/tile_scene_rotate.h"

#include <cmath>

#include "buildings/building.h"
#include "buildings/hero.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "buildings/ship.h"
#include "buildings/walker.h"
#include "data/z_atom.h"
#include "data/z_atom_types.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "game/popup.h"
#include "monuments/mn_popup.h"
#include "monuments/monument.h"
#include "core/z_check.h"
#include "core/z_large_pages.h"

Z_Point rotated_tile_pos(Z_Point p, int32_t w, int32_t h, int32_t turn, bool odd_rotation) {
  const int32_t x = p.x, y = p.y, o = y % 2;
  if (turn > 0 && !odd_rotation) return {y == 0 ? 0 : (h - y - o) / 2, 2 * x + o};
  if (turn > 0) return {o == 0 ? (h - y) / 2 - 1 : (h - y - 1) / 2, x == 0 && o == 0 ? 2 * w - 1 : 2 * x - 1 + o};
  if (!odd_rotation) return {y == h - 1 ? 0 : (o == 0 ? y / 2 : (y + 1) / 2), 2 * (w - x) - o - 1};
  return {o == 0 ? y / 2 : (y - 1) / 2, x == 0 && o == 0 ? 0 : 2 * (w - x) - o};
}

Z_Point rotated_grid_pos(Z_Point p, int32_t gw, int32_t gh, int32_t w, int32_t turn, bool odd_rotation) {
  const int32_t x = p.x, y = p.y, o = y % 2;
  if (turn > 0 && !odd_rotation) return {y == 0 ? 0 : (gh - y - o) / 2, 2 * x + 1 - o};
  if (turn > 0) return {o == 0 ? (gh - y) / 2 - 1 : (gh - y - 1) / 2, x == 0 && o == 1 ? 2 * w + 1 : 2 * x - o};
  if (!odd_rotation) return {y == gh - 1 ? 0 : (o == 0 ? y / 2 : (y + 1) / 2), 2 * (gw - x) - 2 + o};
  return {o == 0 ? y / 2 : (y - 1) / 2, x == 0 && o == 1 ? 0 : 2 * (gw - x) - 1 + o};
}

void Tile_Scene::rotate_map(int32_t turn) {
  Z_ASSERT_AS((tile_y_ % 2) == 0, "(tile_y_ % 2) == 0");
  const int32_t W = tile_x_, H = tile_y_;
  const bool odd = rotation_ % 2 != 0;

  // 2. Tiles, and the position table.
  const int32_t new_tile_x = H / 2, new_tile_y = 2 * W;
  std::vector<Tile*> new_tiles;
  assign_on_large_pages(new_tiles, tiles_.size(), nullptr);
  std::vector<Z_Point> table(tiles_.size(), Z_Point(-1, -1));
  for (int32_t x = 0; x < W; ++x)
    for (int32_t y = 0; y < H; ++y) {
      const Z_Point n = rotated_tile_pos({x, y}, W, H, turn, odd);
      Z_ASSERT_AS(n.x >= 0, "new_x >= 0");
      Z_ASSERT_AS(n.x < new_tile_x, "new_x < new_tile_x");
      Z_ASSERT_AS(n.y >= 0, "new_y >= 0");
      Z_ASSERT_AS(n.y < new_tile_y, "new_y < new_tile_y");
      new_tiles[static_cast<size_t>(n.x) + static_cast<size_t>(new_tile_x) * n.y] =
          tiles_[static_cast<size_t>(x) + static_cast<size_t>(W) * y];
      table[static_cast<size_t>(x) + static_cast<size_t>(W) * y] = n;
    }

  // 3. Grid corners.
  const int32_t new_grid_x = H / 2 + 1, new_grid_y = 2 * W + 2;
  std::vector<Grid> new_grid;
  assign_on_large_pages(new_grid, grid_.size(), Grid{});
  for (int32_t x = 0; x < grid_x_; ++x)
    for (int32_t y = 0; y < grid_y_; ++y) {
      const Z_Point n = rotated_grid_pos({x, y}, grid_x_, grid_y_, W, turn, odd);
      Z_ASSERT_AS(n.x >= 0, "new_x >= 0");
      Z_ASSERT_AS(n.x < new_grid_x, "new_x < new_grid_x");
      Z_ASSERT_AS(n.y >= 0, "new_y >= 0");
      Z_ASSERT_AS(n.y < new_grid_y, "new_y < new_grid_y");
      new_grid[static_cast<size_t>(n.x) + static_cast<size_t>(new_grid_x) * n.y] =
          grid_[static_cast<size_t>(x) + static_cast<size_t>(grid_x_) * y];
    }

  // 4. The tile under the centre of the view, found again after the turn.
  const Z_Point centre = offset_ + Z_Point(static_cast<int32_t>(static_cast<float>(size_.x) * zoom_) / 2,
                                           static_cast<int32_t>(static_cast<float>(size_.y) * zoom_) / 2);
  Tile* centre_tile = tile_at(pick_tile(centre));

  // 5-6. The turned arrays.
  grid_.swap(new_grid);
  tiles_.swap(new_tiles);
  grid_x_ = new_grid_x;
  grid_y_ = new_grid_y;
  tile_x_ = new_tile_x;
  tile_y_ = new_tile_y;
  rotation_ = (rotation_ + turn + 4) % 4;

  // 7. Map ends keep their direction slot.
  auto table_at = [&table, W](Z_Point p) {
    const int64_t index = int64_t{p.y} * W + p.x;
    Z_ASSERT_AS(p.x >= 0 && p.y >= 0 && p.x < W && index < static_cast<int64_t>(table.size()), "remap position");
    return table[static_cast<size_t>(index)];
  };
  for (Z_Point* ends : {ground_ends_, navy_ends_})
    for (int32_t i = 0; i < 4; ++i)
      if (ends[i].x != -1) ends[i] = table_at(ends[i]);

  // 8. Stored ways are of the old orientation.
  navy_cache_.clear();
  navy_cache_.drop_nodes();
  path_cache_.clear();
  path_cache_.drop_nodes();
  path_cache_.set_rotation(rotation_);

  // 9. Tiles.
  for (size_t i = 0; i < tiles_.size(); ++i) {
    Tile* tile = tiles_[i];
    tile->pos_ = Z_Point(static_cast<int32_t>(i % static_cast<size_t>(tile_x_)),
                         static_cast<int32_t>(i / static_cast<size_t>(tile_x_)));
    tile->update_grass();
    tile->update_transition();
    mark_tile_way(tile->pos_);
  }

  // 10-11. Buildings, each kind with what it keeps (a shrine its heroes' checkpoints and routes).
  for (auto& [id, building] : game_.buildings_) building->rotate(table, W, turn);
  game_.storage_cells_.clear();
  for (auto& [id, shrine] : game_.shrines_)
    for (Hero* hero : shrine->heroes_) {
      if (!hero) continue;
      for (Z_Point& p : hero->checkpoints_) p = table_at(p);
      for (Z_Point& p : hero->route_) p = table_at(p);
    }

  // 12. Walkers: a walker flagged for deletion is gone at the next tick and may hold no tile at
  // all (a transport walker that found no way), so it is left as it is.
  for (auto& [id, walker] : game_.walkers_)
    if (!walker->delete_flag_) walker->remap(table, W, turn);
  for (auto& [id, monument] : game_.monuments_) monument->rotate(table, W, turn);
  update_monument_areas();
  clamp_offset_x();
  clamp_offset_y();

  // 13. Warehouse pictures and ships.
  for (auto& [id, warehouse] : game_.warehouses_) warehouse->update_storage_textures();
  for (auto& [id, ship] : game_.ships_) ship->remap(table, W, turn);

  // 14. The tool's tinted buildings, by tile index.
  std::set<int32_t> tinted;
  for (int32_t index : tool_.tinted_) {
    const Z_Point n = table_at({index % W, index / W});
    tinted.insert(n.x + tile_x_ * n.y);
  }
  tool_.tinted_.swap(tinted);
  // A drag in progress keeps its placements on their tiles, each turned with the map, and the
  // preview is made again at the next mouse move.
  for (Placement& p : planned_) {
    p.pos = table_at(p.pos);
    if (p.rotation >= 0) p.rotation = (p.rotation + turn + 4) % 4;
  }
  tool_.hover_ = {-1, -1};
  // 15. A field or pasture tool's range frame stands at its shrine, which moved with the map.
  if (tool_.type_ == 1 && tool_.atom_ && tool_.atom_->atom_inherits(AT_build_agro)) make_range_items();
  // So do the port ranges a warehouse tool shows at every port.
  if (tool_.type_ == 1 && tool_.atom_ && tool_.atom_->atom_type() == AT_build_warehouse)
    make_range_items();

  // 16-18.
  screens_->map_changed(true);
  // 17. A monument window keeps the turned monument as its only history entry.
  if (popup_ && popup_->monument())
    if (auto* window = dynamic_cast<Monument_Popup*>(popup_)) {
      window->refresh_part_marks();
      window->clear_history();
      window->push_history(true);
    }
  guide_manager_.rotate(table, W, turn);
  if (popup_) popup_->on_map_rotated(table, W);

  // 19. The same tile under the view centre: the view is centred on the tile's middle, not on
  // its picture's corner, which the picking rule gives to a neighbour.
  if (centre_tile) {
    const Z_Point p = centre_tile->pos_;
    center_on({(2 * p.x + std::abs(p.y % 2)) * 52 + 52, 26 * p.y + 26});
  }

  // The walkers' tiles moved under them: their registrations are made again at once, so that a
  // paused map shows them where they are.
  register_all_walkers();
  invalidate_ground();
}
