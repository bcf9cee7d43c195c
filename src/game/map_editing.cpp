// The editor's terrain operations: grid kinds of single corners and of connected regions, nature
// painted on corners with the matching pieces on the tiles around them, the map's validation, and
// what the tile-info key writes to the log.
#include <deque>

#include "buildings/building.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "defs/a_grid_nature.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
// By the mask of natured corners (bit k for corner k): the piece index and its rotation.
constexpr int32_t nature_piece[16] = {-1, 0, 0, 1, 0, 2, 1, 3, 0, 1, 2, 3, 1, 3, 3, 4};
// A quarter turn moves a piece on by one corner: mask 3 (corners 0 and 1) is piece 1 unturned,
// mask 6 (corners 1 and 2) the same piece with rotation 1. Opposite corners, masks 5 and 10, share
// piece 2.
constexpr int32_t nature_rotation[16] = {0, 0, 1, 0, 2, 0, 1, 0, 3, 3, 1, 3, 2, 2, 1, 0};

bool is_border(const Grid& cell) { return Game_Data::instance_ && cell.atom_ == Game_Data::instance_->red_grid_; }
}  // namespace

// The argument is already in scene coordinates: tool_held and log_tile_info run the mouse position
// through screen_to_scene first.
Z_Point Tile_Scene::screen_to_grid(Z_Point scene) const { return ::screen_to_grid(scene, {grid_x_, grid_y_}); }

// The position must lie in the grid and kind must be set, since its water flag is read right after
// the assignment. Border corners keep their kind.
void Tile_Scene::set_grid(Z_Point pos, A_Grid* kind) {
  Z_ASSERT_AS(pos.x >= 0, "grid.x >= 0");
  Z_ASSERT_AS(pos.x < grid_x_, "grid.x < grid_x_");
  Z_ASSERT_AS(pos.y >= 0, "grid.y >= 0");
  Z_ASSERT_AS(pos.y < grid_y_, "grid.y < grid_y_");
  Grid& cell = grid_at(pos);
  if (is_border(cell)) return;
  const bool was_water = cell.atom_ && cell.atom_->is_water_;
  cell.atom_ = atom_cast<A_Grid>(kind);
  // Ships must not keep sailing routes over ground that has become land, or around new water.
  if (was_water != cell.atom_->is_water_) navy_cache_.clear();
  for (int32_t k = 0; k < 4; ++k)
    if (Tile* tile = tile_at(grid_corner_tile(pos, k))) tile->update_grass();
  game_.water_pending_ = true;
  invalidate_ground();
}

// Spreads breadth first from start over connected corners that share its kind, changing each
// through set_grid. A start off the grid is ignored, where set_grid would assert.
void Tile_Scene::fill_grid(Z_Point start, A_Grid* kind) {
  Z_ASSERT_AS(kind, "atom");
  Z_ASSERT_AS(kind->atom_inherits(AT_grid), "atom->atom_inherits(AT_grid)");
  if (start.x < 0 || start.y < 0 || start.x >= grid_x_ || start.y >= grid_y_) return;
  const A_Grid* old = grid_at(start).atom_;
  std::deque<Z_Point> queue{start};
  while (!queue.empty()) {
    const Z_Point c = queue.front();
    queue.pop_front();
    if (c.x < 0 || c.y < 0 || c.x >= grid_x_ || c.y >= grid_y_) continue;
    const Grid& cell = grid_at(c);
    // A painted corner holds kind and is dropped when a neighbour queues it again, which ends the
    // fill. The same test stops a fill whose start already has the wanted kind; without it the
    // queue would never empty.
    if (is_border(cell) || cell.atom_ == kind || cell.atom_ != old) continue;
    set_grid(c, kind);
    // Rows are staggered, so the neighbours' columns depend on the row's parity: (3, 4) touches
    // columns 3 and 4 of rows 3 and 5, while (3, 5) touches columns 2 and 3 of rows 4 and 6.
    if (c.y % 2 == 0) {
      queue.push_back({c.x + 1, c.y - 1});
      queue.push_back({c.x + 1, c.y + 1});
      queue.push_back({c.x, c.y + 1});
      queue.push_back({c.x, c.y - 1});
    } else {
      queue.push_back({c.x, c.y - 1});
      queue.push_back({c.x, c.y + 1});
      queue.push_back({c.x - 1, c.y + 1});
      queue.push_back({c.x - 1, c.y - 1});
    }
  }
}

void Tile_Scene::paint_grid(Z_Point pos, A_Grid_Nature* nature) {
  Z_ASSERT_AS(pos.x >= 0, "grid.x >= 0");
  Z_ASSERT_AS(pos.x < grid_x_, "grid.x < grid_x_");
  Z_ASSERT_AS(pos.y >= 0, "grid.y >= 0");
  Z_ASSERT_AS(pos.y < grid_y_, "grid.y < grid_y_");
  Grid& cell = grid_at(pos);
  if (is_border(cell)) return;
  cell.nature_ = nature ? atom_cast<A_Grid_Nature>(nature) : nullptr;

  for (int32_t k = 0; k < 4; ++k) {
    const Z_Point tile_pos = grid_corner_tile(pos, k);
    Tile* tile = tile_at(tile_pos);
    if (!tile) continue;
    // Whatever stands here goes before a piece is chosen, so the old piece cannot block the new
    // one and a tile left without natured corners ends up bare.
    if (tile->building_) remove_building(tile->building_, true);
    int32_t mask = 0;
    A_Grid_Nature* found = nullptr;
    for (int32_t j = 0; j < 4; ++j) {
      const Z_Point g = tile_grid_corner(tile_pos, j);
      // Corners off the grid count as natured, as border corners do below, so the pieces run on
      // over the map's edge.
      if (g.x < 0 || g.y < 0 || g.x >= grid_x_ || g.y >= grid_y_) {
        mask |= 1 << j;
        continue;
      }
      const Grid& corner = grid_at(g);
      if (is_border(corner)) mask |= 1 << j;
      if (corner.nature_) {
        mask |= 1 << j;
        found = corner.nature_;
      }
    }
    if (mask == 0) continue;
    // Painting uses the new kind for the whole tile, even beside corners of other kinds. Clearing
    // falls back to the last natured corner found; if the mask came from border or off-grid
    // corners alone, there is none and the tile stays bare.
    A_Grid_Nature* kind = nature ? nature : found;
    if (!kind) continue;
    const auto index = static_cast<size_t>(nature_piece[mask]);
    if (index >= kind->pieces_.size() || !kind->pieces_[index]) continue;
    A_Build_All* piece = kind->pieces_[index];
    if (free2build(piece, tile_pos, nature_rotation[mask]) != 0) build(piece, tile_pos, nature_rotation[mask], -1);
  }
}

// Checks the eight map ends and does not stop at the first unset one, so a single run reports them
// all.
void Tile_Scene::validate_map() {
  if (!editor_) {
    z_error() << "Validation is available only in the editor.";
    return;
  }
  bool failed = false;
  for (int32_t j = 0; j < 4; ++j)
    if (ground_ends_[j].x == -1) {
      z_error() << "Ground map end for direction " << j << " is not set.";
      failed = true;
    }
  for (int32_t j = 0; j < 4; ++j)
    if (navy_ends_[j].x == -1) {
      z_error() << "Navy map end for direction " << j << " is not set.";
      failed = true;
    }
  if (!failed) z_warning() << "Validation successful. No problems found.";
}

void Tile_Scene::log_tile_info() {
  const Z_Point scene = screen_to_scene(ui_mouse_position());
  const Z_Point pos = pick_tile(scene);
  const Z_Point m = to_manhattan_pos(pos);
  z_warning() << "[" << pos.x << " " << pos.y << "] -> [" << m.x << " " << m.y << "]";
  const Z_Point g = screen_to_grid(scene);
  z_warning() << "[" << g.x << " " << g.y << "]";
  const Tile* tile = tile_at(pos);
  if (!tile) {
    z_warning() << "tile: null";
    return;
  }
  if (tile->building_)
    z_warning() << "build: " << tile->building_->id_;
  else
    z_warning() << "build: null";
  if (tile->pollution_ > 0.01f) z_warning() << "pollution: " << tile->pollution_;
  if (tile->amenity_ > 0.01f) z_warning() << "amenity: " << tile->amenity_;
  if (tile->pollution_block_ > 0.01f) z_warning() << "pollution block: " << tile->pollution_block_;
  if (!tile->scene_items_.empty()) z_warning() << "ships: " << static_cast<int>(tile->scene_items_.size());
}
