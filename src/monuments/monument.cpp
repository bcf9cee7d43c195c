// A monument's footprint, its grids and the lookups by height on which editing, checking and
// drawing rest; its making and taking down, its levels and objective counters.
#include "monuments/monument.h"

#include <algorithm>
#include <string>

#include "buildings/amenity_spread.h"
#include "buildings/mn_warehouse.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"
#include "data/z_atom_types.h"
#include "defs/a_build_all.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_piece.h"
#include "defs/a_spread.h"
#include "game/map_screens.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "monuments/mn_template.h"
#include "sets/game_data.h"

// Testing the remainder against zero also catches negative odd rows, where it is -1. Corner (5, 3)
// is converted as (4, 3), while (5, 4) goes through unchanged.
Z_Point corner_manhattan(Z_Point grid_pos) {
  // An odd grid row is shifted half a tile: its corner x names the tile to its right.
  const bool odd = (grid_pos.y % 2) != 0;
  return to_manhattan_pos({odd ? grid_pos.x - 1 : grid_pos.x, grid_pos.y});
}

// Sets up an empty monument in a fixed order: the size gives the origin, both give the grids and
// the area, and rebuild_heights then reads all of these. It needs a kind and a running tile scene.
Monument::Monument(int32_t id, A_Mn* atom, Z_Point position, int32_t rotation) : atom_(atom) {
  Z_ASSERT_AS(atom_, "atom_");
  Z_ASSERT_AS(tscene(), "tscene()");
  Game& game = tscene()->game_;
  // Any other id is taken as given and leaves the game's counter alone.
  if (id == -1) {
    id_ = game.max_monument_id_++;
  } else {
    id_ = id;
  }
  const Game_Data* data = Game_Data::instance_;
  used_goods_.assign(data ? data->all_goods_.size() : 0, 0);
  rotation_ = rotation;
  size_ = area_of(atom_, rotation_);
  pos_ = position;
  // The origin is the corner tile with the smallest diagonal coordinates, kept in that form. All
  // grid indices are offsets from it, so it must be recomputed whenever position or size changes.
  origin_ = to_manhattan_pos(tile_walk(tile_walk(pos_, 6, size_.x - 1), 0, size_.y - 1));
  parts_.resize(static_cast<size_t>(size_.x * size_.y));
  // Floors sit on corners, and there is one more corner than tiles each way: a footprint of 3 by 2
  // tiles has 6 part stacks and 4 * 3 = 12 floor stacks.
  floors_.resize(static_cast<size_t>((size_.x + 1) * (size_.y + 1)));
  cur_pieces_ = &pieces_;
  floor_marks_.assign(parts_.size(), {1, 1, 1, 1});
  if (data) data->atom_system_.active_atoms_of(floor_atoms_);
  changed_ = true;
  rebuild_area();
  rebuild_heights();
  height_step_ = 0;
  // Finds the smallest piece height among the kind's floors, with 0 standing for none found yet.
  // Heights 4, 2 and 3 give a step of 2; a kind without pieces falls back to 1, so the step stays
  // positive.
  for (const A_Mn_Floor* floor : atom_->floors_)
    if (floor)
      for (const A_Mn_Piece* piece : floor->pieces_)
        if (piece && (height_step_ == 0 || piece->height_ < height_step_)) height_step_ = piece->height_;
  if (height_step_ <= 0) height_step_ = 1;
}

// The order matters: the amenity is taken back while the tiles still link here, then the tiles are
// released, then the store goes, and the parts go before the records they refer to. When the whole
// game is being cleared, the amenity and redraw steps are skipped.
Monument::~Monument() {
  Tile_Scene* map = tscene();
  const bool clearing = !map || map->game_.clearing_;
  // Each tile looks its tool preview up again at its next draw: this monument's entries go.
  if (map)
    for (Z_Point p : area_)
      if (Tile* tile = map->tile_at(p)) tile->mn_mark_stale_ = true;
  if (map && finished_ && !clearing && !map->is_loading()) apply_amenity(-1);
  // Only tiles that still point at this monument are reset; one linked elsewhere keeps its link.
  if (map)
    for (Z_Point p : area_)
      if (Tile* tile = map->tile_at(p); tile && tile->monument_ == this) tile->reset_monument();
  if (map && warehouse_id_ >= 0)
    if (Mn_Warehouse* store = warehouse()) map->remove_building(store, true);
  warehouse_id_ = -1;
  // The parts refer to the records: they go first.
  parts_.clear();
  pieces_.clear();
  if (map && !clearing && map->screens_) map->screens_->tiles_changed(area_, Map_Screens::Redraw::now);
  tmpl_.reset();
}

// An odd rotation swaps the sides, so a 5 by 3 category at rotation 1 covers 3 by 5. A missing
// kind or category counts as a single tile.
Z_Point Monument::area_of(const A_Mn* atom, int32_t rotation) {
  if (!atom || !atom->category_) return {1, 1};
  // A footprint is at least one tile: the grids and the walks to the back tile rely on it.
  const Z_Point size{std::max(atom->category_->max_size_.x, 1), std::max(atom->category_->max_size_.y, 1)};
  return rotation % 2 != 0 ? Z_Point{size.y, size.x} : size;
}

// Row by row index from the origin. In a footprint of 4 by 3, the offset (1, 2) gives 2 * 4 + 1 =
// 9. rebuild_area lists the tiles in this same order, which lets other code pair parts_[i] with
// area_[i].
int32_t Monument::tile_index(Z_Point tile) const {
  const Z_Point m = to_manhattan_pos(tile);
  const int32_t di = m.x - origin_.x, dj = m.y - origin_.y;
  if (di < 0 || dj < 0 || di >= size_.x || dj >= size_.y) return -1;
  return dj * size_.x + di;
}

int32_t Monument::corner_index(Z_Point grid_pos) const {
  const Z_Point m = corner_manhattan(grid_pos);
  const int32_t di = m.x - origin_.x, dj = m.y - origin_.y;
  // The far edge is included here, unlike for tiles. In a 4 by 3 footprint the last corner, offset
  // (4, 3), gives 3 * 5 + 4 = 19, the end of 20 stacks.
  if (di < 0 || dj < 0 || di > size_.x || dj > size_.y) return -1;
  return dj * (size_.x + 1) + di;
}

bool Monument::in_monument_range(Z_Point tile) const { return tile_index(tile) >= 0; }
bool Monument::in_monument_range_grid(Z_Point grid_pos) const { return corner_index(grid_pos) >= 0; }

// The grid is the caller's, so a const monument can still hand out a writable stack from a scratch
// copy. A tile outside the footprint fails the assertion; the overload taking a Tile pointer
// returns an empty stack instead.
Monument::Part_Stack& Monument::parts(Z_Point tile, Parts_Grid& grid) const {
  const int32_t index = tile_index(tile);
  Z_ASSERT_AS(index >= 0, "in_monument_range(pos)");
  return grid[static_cast<size_t>(index)];
}

const Monument::Part_Stack& Monument::parts(Z_Point tile, const Parts_Grid& grid) const {
  const int32_t index = tile_index(tile);
  Z_ASSERT_AS(index >= 0, "in_monument_range(pos)");
  return grid[static_cast<size_t>(index)];
}

const Monument::Part_Stack& Monument::parts(const Tile* tile) const {
  static const Part_Stack none;
  const int32_t index = tile ? tile_index(tile->pos_) : -1;
  return index < 0 ? none : parts_[static_cast<size_t>(index)];
}

Monument::Floor_Stack& Monument::floors(Z_Point grid_pos, Floors_Grid& grid) const {
  const int32_t index = corner_index(grid_pos);
  Z_ASSERT_AS(index >= 0, "in_monument_range_grid(grid_pos)");
  return grid[static_cast<size_t>(index)];
}

const Monument::Floor_Stack& Monument::floors(Z_Point grid_pos, const Floors_Grid& grid) const {
  const int32_t index = corner_index(grid_pos);
  Z_ASSERT_AS(index >= 0, "in_monument_range_grid(grid_pos)");
  return grid[static_cast<size_t>(index)];
}

// An entry stores the height of its top, so a part with top 6 and piece height 2 starts at 4.
// Without a record or kind the bottom equals the top.
int32_t Monument::part_bottom(const Part_Entry& entry) {
  const Mn_Piece_Record* record = entry.first.piece();
  return entry.second - (record && record->atom ? record->atom->height_ : 0);
}

bool Monument::at_shown_level(const Part_Entry& entry, bool upper_pass, int32_t level) {
  // The parts up to the level meet it with their tops, those above it with their bottoms: a floor's
  // slots on top show at the level the floor carries.
  return (upper_pass ? part_bottom(entry) : entry.second) == level;
}

// The floor's thickness is read from its first piece. A floor without one has no thickness, so
// floor_middle can never match it.
int32_t Monument::floor_bottom(const Floor_Entry& entry) {
  const A_Mn_Floor* floor = entry.first;
  const int32_t h = floor && !floor->pieces_.empty() && floor->pieces_[0] ? floor->pieces_[0]->height_ : 0;
  return entry.second - h;
}

void Monument::pop(Part_Stack& stack) {
  Z_ASSERT_AS(stack.size() > 0, "size() > 0");
  stack.pop_back();
}

void Monument::pop(Floor_Stack& stack) {
  Z_ASSERT_AS(stack.size() > 0, "size() > 0");
  stack.pop_back();
}

A_Mn_Floor* Monument::floor_above(Z_Point grid_pos, int32_t height, const Floors_Grid& grid) const {
  for (const Floor_Entry& e : floors(grid_pos, grid))
    if (floor_bottom(e) == height) return e.first;
  return nullptr;
}

// Both bounds are strict: a floor from 2 to 6 matches heights 3 to 5, but not 2, where floor_above
// finds it, nor 6.
A_Mn_Floor* Monument::floor_middle(Z_Point grid_pos, int32_t height, const Floors_Grid& grid) const {
  for (const Floor_Entry& e : floors(grid_pos, grid))
    if (floor_bottom(e) < height && height < e.second) return e.first;
  return nullptr;
}

// The index is not checked here, so a -1 from tile_index must be filtered out first. The result
// points into the grid's own stack and is lost once that stack grows or drops the entry.
Mn_Piece* Monument::part_above(int32_t index, int32_t height, const Parts_Grid& grid) const {
  for (const Part_Entry& e : grid[static_cast<size_t>(index)])
    if (part_bottom(e) == height) return const_cast<Mn_Piece*>(&e.first);
  return nullptr;
}

Mn_Piece* Monument::part_above(Z_Point tile, int32_t height, const Parts_Grid& grid) const {
  for (const Part_Entry& e : parts(tile, grid))
    if (part_bottom(e) == height) return const_cast<Mn_Piece*>(&e.first);
  return nullptr;
}

Mn_Piece* Monument::part_middle(Z_Point tile, int32_t height, const Parts_Grid& grid) const {
  return part_middle(tile_index(tile), height, grid);
}

Mn_Piece* Monument::part_middle(int32_t index, int32_t height, const Parts_Grid& grid) const {
  // Also catches the -1 that the tile overload passes on for a tile outside the footprint.
  Z_ASSERT_AS(index >= 0, "in_monument_range(pos)");
  for (const Part_Entry& e : grid[static_cast<size_t>(index)])
    if (part_bottom(e) < height && height < e.second) return const_cast<Mn_Piece*>(&e.first);
  return nullptr;
}

// Walks the footprint by tile steps, direction 2 along a row and 4 to the next, and asserts that
// each tile agrees with the conversion from diagonal coordinates. origin_ and size_ must be
// current.
void Monument::rebuild_area() {
  area_.clear();
  Z_Point row = from_manhattan_pos(origin_);
  for (int32_t r = 0; r < size_.y; ++r) {
    Z_Point pos = row;
    for (int32_t c = 0; c < size_.x; ++c) {
      Z_ASSERT_AS(pos == from_manhattan_pos({origin_.x + c, origin_.y + r}), "pos == from_manhattan_pos({i, j})");
      area_.push_back(pos);
      pos = tile_step(pos, 2);
    }
    row = tile_step(row, 4);
  }
  area_corners_.resize(area_.size());
  for (size_t i = 0; i < area_.size(); ++i)
    for (int32_t k = 0; k < 4; ++k)
      area_corners_[i][static_cast<size_t>(k)] = corner_index(tile_grid_corner(area_[i], k));
}

bool Monument::in_inner_area(Z_Point tile) const { return template_inner_contains(pos_, rotation_, atom_, tile); }

// Recounts everything from the grids and pieces, so it must follow any change to them, and area_
// must already match the size. Height 0 stays in the set even when nothing is built.
void Monument::rebuild_heights() {
  heights_ = {0};
  inner_tiles_ = 0;
  parts_count_ = 0;
  const A_Mn_Category* category = atom_ ? atom_->category_ : nullptr;
  group_counts_.assign(category ? category->objective_piece_groups_.size() : 0, 0);
  for (size_t i = 0; i < parts_.size(); ++i) {
    // Only tops are entered, and the set merges equal ones.
    for (const Part_Entry& e : parts_[i]) heights_.insert(e.second);
    parts_count_ += static_cast<int32_t>(parts_[i].size());
    // A tile counts once, however many parts are stacked on it.
    if (!parts_[i].empty() && i < area_.size() && in_inner_area(area_[i])) ++inner_tiles_;
  }
  // Counts whole pieces, not their parts. Without a category group_counts_ is empty, so the loop
  // never reaches the null pointer.
  for (size_t k = 0; k < group_counts_.size(); ++k)
    for (const auto& [id, record] : pieces_)
      if (record->atom && record->atom->group_special_ == category->objective_piece_groups_[k]) ++group_counts_[k];
}

// With heights 0, 2 and 5, it gives 2 for 0 and 5 for 2. The top level returns itself, and a
// height not in the set, such as 3, returns to 0.
int32_t Monument::next_height(int32_t height) const {
  const auto it = heights_.find(height);
  if (it == heights_.end()) return 0;
  const auto next = std::next(it);
  return next == heights_.end() ? height : *next;
}

// Spreads the kind's amenity from each linked tile, with the sign deciding whether it is added or
// taken back. Unlinked tiles are skipped, so this has to run before the links are cut.
void Monument::apply_amenity(int32_t sign) {
  Tile_Scene* map = tscene();
  if (!atom_ || !atom_->amenity_ || !map) return;
  for (Z_Point p : area_)
    if (const Tile* tile = map->tile_at(p); tile && tile->monument_ == this)
      spread_amenity(p, sign, &atom_->amenity_->profile_);
}

Mn_Warehouse* Monument::warehouse() const {
  if (warehouse_id_ < 0 || !tscene()) return nullptr;
  const auto& stores = tscene()->game_.mn_warehouses_;
  const auto it = stores.find(warehouse_id_);
  return it == stores.end() ? nullptr : it->second;
}

void Monument::draw_tile_parts(const Tile& tile, bool upper_pass, int32_t level, bool detail_tool) const {
  const int32_t index = tile_index(tile.pos_);
  if (index < 0) return;
  for (const Part_Entry& e : parts_[static_cast<size_t>(index)]) {
    // Each part falls in exactly one pass. At level 4 a part from 2 to 4 is drawn in the first and
    // one from 4 to 6 in the second; both lie at the shown level, while one from 3 to 6 is in the
    // second pass but not at that level.
    if ((e.second > level) != upper_pass) continue;
    const Mn_Piece& part = e.first;
    part.draw_build();
    // The detail tool comes first, so at the shown level it replaces both the details and the dust
    // of a part whose build_start_ is set.
    if (detail_tool && at_shown_level(e, upper_pass, level))
      part.apply_detail_tool();
    else if (part.build_start_ == -1)
      part.draw_details();
    else
      part.draw_dust();
  }
}
