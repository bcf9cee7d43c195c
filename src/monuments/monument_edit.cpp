// What a monument is built of, changed: floors on corners, pieces over tiles, the floor parts of a
// level laid again from its corners, the placement tests, the tile links, the floor-variant swap
// and the quarter turn with the map. The operations take the grids they edit, so that a cost
// preview runs exactly the code of the edit it shows on copies.
#include <algorithm>
#include <tuple>

#include "buildings/building.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"
#include "defs/a_grid.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_detail.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_piece.h"
#include "defs/a_mn_piece_part.h"
#include "defs/a_mn_template.h"
#include "game/map_screens.h"
#include "game/popup.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "monuments/mn_popup.h"
#include "monuments/mn_template.h"
#include "monuments/monument.h"

namespace {
// Which floor piece and rotation a tile takes from the corners carrying a floor at its level,
// indexed by the corner pattern (bit k: corner k). Piece 0 covers one corner, 1 two neighbouring
// ones, 2 two opposite ones, 3 three and 4 all four; the rotation is the corner where the covered
// run starts going clockwise (the lower one of two opposite corners).
struct Relink_Row {
  int32_t piece;
  int32_t rotation;
};
// The row number is the bit pattern itself, so rows cannot change places. A run may wrap past
// corner 3: corners 3 and 0 make 8 + 1 = 9 and start at 3.
constexpr Relink_Row relink_table[16] = {
    {-1, -1},  // 0: nothing to lay
    {0, 0},    // 1: corner 0
    {0, 1},    // 2: corner 1
    {1, 0},    // 3: corners 0, 1
    {0, 2},    // 4: corner 2
    {2, 0},    // 5: corners 0, 2
    {1, 1},    // 6: corners 1, 2
    {3, 0},    // 7: corners 0, 1, 2
    {0, 3},    // 8: corner 3
    {1, 3},    // 9: corners 3, 0
    {2, 1},    // 10: corners 1, 3
    {3, 3},    // 11: corners 3, 0, 1
    {1, 2},    // 12: corners 2, 3
    {3, 2},    // 13: corners 2, 3, 0
    {3, 1},    // 14: corners 1, 2, 3
    {4, 0},    // 15: every corner
};

// The tiles a piece covers at an anchor, in footprint order (column k outer, row r inner).
std::vector<Z_Point> piece_tiles(const A_Mn_Piece* piece, int32_t rotation, Z_Point anchor) {
  return footprint_tiles(piece->size(rotation), anchor);
}

bool takes_ground(const Tile_Scene& map, Z_Point tile) {
  for (int32_t corner = 0; corner < 4; ++corner) {
    const Z_Point g = tile_grid_corner(tile, corner);
    if (g.x < 0 || g.y < 0 || g.x >= map.grid_x_ || g.y >= map.grid_y_) return false;
    const A_Grid* kind = map.grid_at(g).atom_;
    if (!kind || kind->supported_subsoils_.find('G') == std::string::npos) return false;
  }
  return true;
}
}  // namespace

Z_Point snap_origin(const A_Mn_Piece* piece, Z_Point pos, int32_t rotation) {
  // The walk leads from the picked tile to the footprint's anchor: with size.y = 3 at rotation 0
  // it is two steps, at rotations 1 and 2 none. A second call would walk again, so pos must be the
  // picked tile and not an anchor already found.
  if (!piece || !piece->snap_side_) return pos;
  const Z_Point size = piece->size(rotation);
  if (rotation == 0) return tile_walk(pos, 4, size.y - 1);
  if (rotation == 3) return tile_walk(pos, 2, size.x - 1);
  return pos;
}

Mn_Piece_Record* Monument::new_record(A_Mn_Piece* piece, Z_Point pos, int32_t rotation) {
  auto record = std::make_unique<Mn_Piece_Record>();
  record->atom = piece;
  // The counter moves on with each record, so erasing an id from one map cannot hit another piece.
  // Previews draw from the same counter, so the ids of kept pieces can have gaps.
  record->id = tscene()->game_.max_piece_id_++;
  record->pos = pos;
  record->rotation = rotation;
  Mn_Piece_Record* raw = record.get();
  // cur_pieces_ decides who owns the record: pieces_ for an edit, the scratch map for a preview.
  // The raw pointer stays valid as the map grows, because the map holds only the owning pointer.
  Z_ASSERT_AS(cur_pieces_, "cur_pieces_");
  (*cur_pieces_)[raw->id] = std::move(record);
  return raw;
}

void Monument::add_floor(A_Mn_Floor* floor, Z_Point grid_pos, int32_t height, Parts_Grid* new_parts,
                         Floors_Grid* new_floors) {
  Z_ASSERT_AS(floor, "floor");
  Z_ASSERT_AS(new_parts, "new_parts");
  Z_ASSERT_AS(new_floors, "new_floors");
  Z_ASSERT_AS(!floor->pieces_.empty() && floor->pieces_[0], "floor->pieces_.size() == 5");
  const A_Mn_Floor* current = floor_above(grid_pos, height, *new_floors);
  Z_ASSERT_AS(!current || current->group_size_ == floor->group_size_,
              "(! current_floor) || (current_floor->group_size_ == floor->group_size_)");
  Z_ASSERT_AS(!floor_middle(grid_pos, height, *new_floors), "! floor_middle(grid_pos, height, *new_floors)");
  Floor_Stack& stack = floors(grid_pos, *new_floors);
  // The pop takes the top of the stack, so the floor being replaced must be the top one;
  // can_place_floor agrees to a replacement only then.
  if (current) pop(stack);
  stack.push_back({floor, height + floor->pieces_[0]->height_});
  // The parts round the corner no longer match their corners. They are taken away here and the
  // tiles stay bare until the caller runs relink_parts, which skips tiles that still have a part.
  for (int32_t k = 0; k < 4; ++k) remove_piece(grid_corner_tile(grid_pos, k), height, new_parts, new_floors);
}

void Monument::remove_floor(Z_Point grid_pos, int32_t height, Parts_Grid* new_parts, Floors_Grid* new_floors) {
  Z_ASSERT_AS(new_parts, "new_parts");
  Z_ASSERT_AS(new_floors, "new_floors");
  Z_ASSERT_AS(!floor_middle(grid_pos, height, *new_floors), "! floor_middle(grid_pos, height, *new_floors)");
  Z_ASSERT_AS(floor_above(grid_pos, height, *new_floors), "floor_above(grid_pos, height, *new_floors)");
  pop(floors(grid_pos, *new_floors));
  for (int32_t k = 0; k < 4; ++k) remove_piece(grid_corner_tile(grid_pos, k), height, new_parts, new_floors);
}

void Monument::add_piece(A_Mn_Piece* piece, Z_Point area_pos, int32_t rotation, int32_t height, Parts_Grid* new_parts,
                         Floors_Grid* new_floors) {
  Z_ASSERT_AS(piece, "piece");
  Z_ASSERT_AS(new_parts, "new_parts");
  Z_ASSERT_AS(new_floors, "new_floors");
  const Z_Point size = piece->size(rotation);
  const std::vector<Z_Point> tiles = piece_tiles(piece, rotation, area_pos);
  // Clearing first takes away the floor's edge parts that a snapping piece replaces. remove_piece
  // leaves a part that carries something, and then the assertions below fail.
  for (Z_Point t : tiles) remove_piece(t, height, new_parts, new_floors);
  Mn_Piece_Record* record = new_record(piece, area_pos, rotation);
  for (size_t g = 0; g < tiles.size(); ++g) {
    // Footprint order finishes one column before the next: with size.y = 2, g = 3 is column 1, row
    // 1. rotate_position turns that into the place in the unturned piece, where the part is looked
    // up.
    const Z_Point local{static_cast<int32_t>(g) / size.y, static_cast<int32_t>(g) % size.y};
    A_Mn_Piece_Part* part = piece->part_at(piece->rotate_position(local, rotation));
    Z_ASSERT_AS(!part_middle(tiles[g], height, *new_parts), "! part_middle(area_pos, height, *new_parts)");
    Z_ASSERT_AS(!part_above(tiles[g], height, *new_parts), "! part_above(area_pos, height, *new_parts)");
    parts(tiles[g], *new_parts)
        .emplace_back(Mn_Piece(part, atom_, record, tiles[g], height, this), height + piece->height_);
  }
}

void Monument::remove_piece(Z_Point pos, int32_t height, Parts_Grid* new_parts, Floors_Grid* new_floors) {
  Z_ASSERT_AS(new_parts, "new_parts");
  Z_ASSERT_AS(new_floors, "new_floors");
  // A tile off the footprint carries nothing to take away (a corner on the far edge).
  if (!in_monument_range(pos)) return;
  Z_ASSERT_AS(!part_middle(pos, height, *new_parts), "! part_middle(pos, height, *new_parts)");
  const Mn_Piece* part = part_above(pos, height, *new_parts);
  if (!part) return;
  Mn_Piece_Record* record = part->piece();
  const int32_t id = record->id;
  const Z_Point raw = record->atom->size(0);
  // A one-tile part that carries something stays, without any error; relink_parts then finds the
  // tile occupied and leaves it as it is.
  if (raw.x == 1 && raw.y == 1 && &parts(pos, *new_parts).back().first != part) return;
  // A larger piece with something standing on any of its tiles stays too: taking it away would
  // pull a part out from under another (a floor laid beside it reaches only some of its tiles).
  const std::vector<Z_Point> tiles = piece_tiles(record->atom, record->rotation, record->pos);
  // Every tile is tested before the first is popped, so a piece goes whole or not at all. The
  // shared record tells which parts belong together.
  for (Z_Point t : tiles) {
    const Mn_Piece* there = in_monument_range(t) ? part_above(t, height, *new_parts) : nullptr;
    if (!there || there->piece() != record || &parts(t, *new_parts).back().first != there) return;
  }
  for (Z_Point t : tiles) remove_part(t, height, new_parts, new_floors);
  // The record goes last, after the parts that point to it. In a preview the copied parts still
  // point to the game's records, whose ids are not in the scratch map, so this erase does nothing
  // and the real piece survives.
  cur_pieces_->erase(id);
}

void Monument::remove_part(Z_Point pos, int32_t height, Parts_Grid* new_parts, Floors_Grid* new_floors) {
  Z_ASSERT_AS(new_parts, "new_parts");
  Z_ASSERT_AS(new_floors, "new_floors");
  Z_ASSERT_AS(!part_middle(pos, height, *new_parts), "! part_middle(pos, height, *new_parts)");
  const Mn_Piece* part = part_above(pos, height, *new_parts);
  Z_ASSERT_AS(part, "part_above(pos, height, *new_parts)");
  Part_Stack& stack = parts(pos, *new_parts);
  Z_ASSERT_AS(&stack.back().first == part,
              "&parts(pos, *new_parts).back().first == part_above(pos, height, *new_parts)");
  pop(stack);
}

void Monument::relink_parts(int32_t height, A_Mn_Floor* floor, Parts_Grid* new_parts, Floors_Grid* new_floors) {
  Z_ASSERT_AS(new_parts, "new_parts");
  Z_ASSERT_AS(new_floors, "new_floors");
  for (size_t i = 0; i < area_.size(); ++i) {
    const Z_Point tile = area_[i];
    const auto index = static_cast<int32_t>(i);
    if (part_above(index, height, *new_parts) || part_middle(index, height, *new_parts)) continue;
    int32_t pattern = 0;
    A_Mn_Floor* chosen = nullptr;
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t corner = area_corners_[i][static_cast<size_t>(k)];
      Z_ASSERT_AS(corner >= 0, "in_monument_range_grid(grid_pos)");
      for (const Floor_Entry& e : (*new_floors)[static_cast<size_t>(corner)]) {
        if (floor_bottom(e) != height) continue;
        if (e.first) {
          pattern |= 1 << k;
          // If `floor` is found on a corner it wins and is kept; otherwise the last corner with a
          // floor decides. Corners A, B, A, A with floor = B give B, and with no preferred floor
          // the A of corner 3.
          if (!floor || chosen != floor) chosen = e.first;
        }
        break;
      }
    }
    if (pattern == 0) continue;
    // Floors on corners 1 and 2 make 2 + 4 = 6, so piece 1 is laid at rotation 1.
    const Relink_Row row = relink_table[pattern];
    Z_ASSERT_AS(row.piece >= 0, "Wrong offset");
    Z_ASSERT_AS(chosen && static_cast<size_t>(row.piece) < chosen->pieces_.size(), "Wrong offset");
    A_Mn_Piece* piece = chosen->pieces_[static_cast<size_t>(row.piece)];
    Mn_Piece_Record* record = new_record(piece, tile, row.rotation);
    (*new_parts)[i].emplace_back(Mn_Piece(piece->part_at({0, 0}), atom_, record, tile, height, this),
                                 height + piece->height_);
  }
}

bool Monument::can_place_floor(A_Mn_Floor* floor, Z_Point grid_pos, int32_t height) const {
  if (!floor || !in_monument_range_grid(grid_pos)) return false;
  const Floor_Stack& stack = floors(grid_pos, floors_);
  if (const A_Mn_Floor* current = floor_above(grid_pos, height, floors_)) {
    // Only the top floor of the corner may be replaced, and only by one of its size.
    int32_t top = 0;
    // top becomes the upper surface of the floor at this level. In a stack with tops 2 and 4 the
    // floor at level 0 ends at 2, which is not the last top, so it cannot be replaced.
    for (const Floor_Entry& e : stack)
      if (floor_bottom(e) == height) {
        top = e.second;
        break;
      }
    return top == stack.back().second && current->group_size_ == floor->group_size_;
  }
  const Tile_Scene* map = tscene();
  if (!map) return false;
  // Below, right, left, above: the 2 x 2 footprint anchored on the tile below the corner.
  const Z_Point below = grid_corner_tile(grid_pos, 2);
  for (Z_Point t : footprint_tiles({2, 2}, below)) {
    const Tile* tile = map->tile_at(t);
    // A corner at the map's edge has a tile missing: no floor goes there.
    if (!tile) return false;
    // A building that is_build_free accepts does not block the place; link_tile removes it when
    // the tile is taken over.
    if (tile->building_ && !tile->building_->is_build_free()) return false;
    if (tile->monument_ && tile->monument_ != this) return false;
    if (!takes_ground(*map, t)) return false;
    if (!in_monument_range(t)) return false;
    if (part_middle(t, height, parts_)) return false;
    // Floors meeting on one tile must share a group size. The first floor found on the tile's
    // corners stands for the rest; a part with no floor at its corners does not object.
    if (part_above(t, height, parts_)) {
      for (int32_t k = 0; k < 4; ++k)
        if (const A_Mn_Floor* f = floor_above(tile_grid_corner(t, k), height, floors_)) {
          if (f->group_size_ != floor->group_size_) return false;
          break;
        }
    }
    // Above the ground each corner of the four tiles, nine in all, needs a floor whose top is
    // exactly this level; otherwise the new floor would overhang.
    if (height > 0)
      for (int32_t k = 0; k < 4; ++k) {
        const Floor_Entry* carrier = nullptr;
        for (const Floor_Entry& e : floors(tile_grid_corner(t, k), floors_))
          if (e.second == height) {
            carrier = &e;
            break;
          }
        if (!carrier || !carrier->first) return false;
      }
  }
  return true;
}

bool Monument::can_place_piece(A_Mn_Piece* piece, Z_Point& pos, int32_t& rotation, int32_t height) const {
  if (!piece || piece->parts_.empty()) return false;
  const Tile_Scene* map = tscene();
  if (!map) return false;
  auto test = [&](Z_Point picked, int32_t r) {
    const Z_Point anchor = snap_origin(piece, picked, r);
    const Z_Point size = piece->size(r);
    const std::vector<Z_Point> tiles = piece_tiles(piece, r, anchor);
    const int32_t rows = static_cast<int32_t>(piece->parts_.size());
    for (size_t g = 0; g < tiles.size(); ++g) {
      const Z_Point t = tiles[g];
      const Tile* tile = map->tile_at(t);
      if (!tile) return false;
      if (tile->building_ && !tile->building_->is_build_free()) return false;
      if (tile->monument_ && tile->monument_ != this) return false;
      if (!takes_ground(*map, t)) return false;
      if (!in_monument_range(t)) return false;
      if (part_middle(t, height, parts_)) return false;
      const Z_Point local{static_cast<int32_t>(g) / size.y, static_cast<int32_t>(g) % size.y};
      // The edge rules belong to the piece's own rows, so the tile is turned back into the
      // unturned piece: raw.y == 0 is the snapping row whatever the rotation.
      const Z_Point raw = piece->rotate_position(local, r);
      auto floor_at = [&](int32_t corner) {
        // Corner numbers turn with the piece: at r = 3 floor_at(0) is corner 3 and floor_at(1)
        // corner 0, so 0 and 1 stay on the snapping edge.
        return floor_above(tile_grid_corner(t, (r + corner) % 4), height, floors_);
      };
      if (!piece->snap_side_) {
        if (part_above(t, height, parts_)) return false;
      } else if (raw.y == 0) {
        // The edge part the piece replaces is a floor's one-tile part, free on top.
        if (const Mn_Piece* edge = part_above(t, height, parts_)) {
          const Z_Point one = edge->piece()->atom->size(0);
          if (one.x != 1 || one.y != 1 || &parts(t, parts_).back().first != edge) return false;
        }
        const A_Mn_Floor* a = floor_at(0);
        const A_Mn_Floor* b = floor_at(1);
        if (!a || !b || a->group_size_ != piece->snap_side_ || b->group_size_ != piece->snap_side_) return false;
        if (floor_at(2) || floor_at(3)) return false;
      } else if (rows > 1 && raw.y == rows - 1 && piece->snap_side_opposite_) {
        // The last row mirrors the first for a piece that joins two floors: of three rows, row 0
        // snaps, row 1 needs free tiles and row 2 meets the opposite floor with its far corners.
        if (floor_at(0) || floor_at(1)) return false;
        const A_Mn_Floor* a = floor_at(2);
        const A_Mn_Floor* b = floor_at(3);
        if (!a || !b || a->group_size_ != piece->snap_side_opposite_ || b->group_size_ != piece->snap_side_opposite_)
          return false;
      } else if (part_above(t, height, parts_)) {
        return false;
      }
      if (height > 0)
        for (int32_t k = 0; k < 4; ++k) {
          const Floor_Entry* carrier = nullptr;
          for (const Floor_Entry& e : floors(tile_grid_corner(t, k), floors_))
            if (e.second == height) {
              carrier = &e;
              break;
            }
          if (!carrier || !carrier->first) return false;
        }
    }
    return true;
  };
  if (rotation != -1) return test(pos, rotation);
  // The search writes each trial to pos and rotation and leaves the last one there when nothing
  // fits, so callers that need their old values pass copies.
  const Z_Point picked = pos;
  const int32_t length = static_cast<int32_t>(piece->parts_[0].size());
  // Lower rotations win, then smaller shifts. With a row of 3 parts and r = 1 the picked tile is
  // tried first, then the tiles one and two steps off in direction 4.
  for (int32_t r = 0; r < 4; ++r)
    for (int32_t t = 0; t < length; ++t) {
      pos = tile_walk(picked, r % 2 == 0 ? 2 : 4, t);
      rotation = r;
      if (test(pos, r)) return true;
    }
  return false;
}

bool Monument::link_tile(Z_Point p) {
  Tile_Scene* map = tscene();
  Tile* tile = map ? map->tile_at(p) : nullptr;
  // A tile that already has a monument, this one included, is left alone; true means the tile was
  // newly taken.
  if (!tile || tile->monument_) return false;
  tile->set_monument(this);
  if (tile->building_) map->remove_building(tile->building_, true);
  return true;
}

void Monument::update_range_tiles() {
  Tile_Scene* map = tscene();
  if (!map) return;
  bool changed = false;
  for (size_t i = 0; i < area_.size(); ++i) {
    Tile* tile = map->tile_at(area_[i]);
    if (!tile) continue;
    // A tile stays with the monument while a part stands on its ground, it lies in the inner
    // area or the plan builds on it; an inner tile is kept, not dropped and taken again, so that
    // an edit elsewhere does not read as a change of it.
    const bool ground = part_above(static_cast<int32_t>(i), 0, parts_) != nullptr;
    const bool held = ground || in_inner_area(area_[i]) || (tmpl_ && tmpl_->part_at(i));
    if (held && !tile->monument_) {
      // link_tile stands first in the || because it has to run even after an earlier tile has set
      // changed.
      changed = link_tile(area_[i]) || changed;
    } else if (!held && tile->monument_ == this) {
      tile->reset_monument();
      changed = true;
    }
  }
  if (changed && map->screens_) map->screens_->tiles_changed(area_, Map_Screens::Redraw::batched);
}

void Monument::swap_floor_variant(const std::vector<A_Mn_Floor*>& floors_old, A_Mn_Floor* floor, int32_t height) {
  Z_ASSERT_AS(floor && !floor->pieces_.empty(), "floor");
  Tile_Scene* map = tscene();
  for (size_t i = 0; i < area_.size(); ++i) {
    Mn_Piece* part = part_above(static_cast<int32_t>(i), height, parts_);
    if (!part) continue;
    const A_Mn_Piece* piece = part->piece()->atom;
    // Parts as high as the new floor take the popup's colours, and so do special pieces without a
    // snap side, whatever their height. This happens even when the part's variant is not swapped.
    if (piece->height_ == floor->pieces_[0]->height_ || (!piece->snap_side_ && piece->group_special_)) {
      Z_ASSERT_AS(map && map->popup(), "tscene().popup()");
      Z_ASSERT_AS(map->popup()->monument(), "tscene().popup()->monument()");
      std::tie(part->color_a_, part->color_b_) = Monument_Popup::chosen_colours();
      changed_ = true;
    }
    // The answer is the place in the new floor's pieces_, or -1 for a part that stays. `piece` was
    // read before the call and still names the old piece for swap_piece.
    const int32_t index = part->piece()->swap_floor(floors_old, floor);
    if (index != -1) {
      changed_ = true;
      part->swap_piece(piece, floor->pieces_[static_cast<size_t>(index)], area_[i], height);
    }
  }
  // Only the floor pointer of a corner entry changes and its stored top stays, so the new variant
  // must be as high as the old one.
  for (Floor_Stack& stack : floors_)
    for (Floor_Entry& e : stack)
      if (floor_bottom(e) == height && std::find(floors_old.begin(), floors_old.end(), e.first) != floors_old.end())
        e.first = floor;
}

void Monument::rotate(const std::vector<Z_Point>& table, int32_t width, int32_t direction) {
  const auto price = tool_price_;
  auto turned = [&](Z_Point p) {
    // The table runs row by row over the old map: with width 40, tile (3, 2) is entry 2 * 40 + 3 =
    // 83, which holds the tile's new position.
    const size_t index = static_cast<size_t>(p.y) * static_cast<size_t>(width) + static_cast<size_t>(p.x);
    Z_ASSERT_AS(index < table.size(), "index < table.size()");
    return table[index];
  };
  const Z_Point old_size = size_;
  pos_ = turned(pos_);
  rotation_ = ((rotation_ + direction) % 4 + 4) % 4;
  size_ = area_of(atom_, rotation_);
  // After the turn the old anchor is a different corner of the footprint, so it is walked to the
  // new anchor over the turned size. The records' anchors below are moved the same way.
  pos_ = direction > 0 ? tile_walk(pos_, 2, size_.x - 1) : tile_walk(pos_, 4, size_.y - 1);
  origin_ = to_manhattan_pos(tile_walk(tile_walk(pos_, 6, size_.x - 1), 0, size_.y - 1));
  Parts_Grid new_parts(static_cast<size_t>(size_.x * size_.y));
  Floors_Grid new_floors(static_cast<size_t>((size_.x + 1) * (size_.y + 1)));
  for (int32_t r = 0; r < old_size.y; ++r)
    for (int32_t c = 0; c < old_size.x; ++c) {
      // When a 3 by 2 area turns to 2 by 3 with direction > 0, the tile r = 0, c = 2 goes to nc =
      // 1, nr = 2, so old index 2 becomes 2 * 2 + 1 = 5.
      const int32_t nc = direction > 0 ? size_.x - 1 - r : r;
      const int32_t nr = direction > 0 ? c : size_.y - 1 - c;
      new_parts[static_cast<size_t>(nr * size_.x + nc)] = std::move(parts_[static_cast<size_t>(r * old_size.x + c)]);
    }
  // There is one corner more than tiles each way, so the mirror has no - 1: in the same turn
  // corner r = 0, c = 3 goes to nc = 2, nr = 3, index 3 * 3 + 2 = 11, the last of twelve.
  for (int32_t r = 0; r <= old_size.y; ++r)
    for (int32_t c = 0; c <= old_size.x; ++c) {
      const int32_t nc = direction > 0 ? size_.x - r : r;
      const int32_t nr = direction > 0 ? c : size_.y - c;
      new_floors[static_cast<size_t>(nr * (size_.x + 1) + nc)] =
          std::move(floors_[static_cast<size_t>(r * (old_size.x + 1) + c)]);
    }
  rebuild_area();
  parts_ = std::move(new_parts);
  floors_ = std::move(new_floors);
  floor_marks_.assign(parts_.size(), {1, 1, 1, 1});
  // Records are turned once each through the map; going through the parts would turn a larger
  // piece once per tile. The rotation is set before the size is read, because the walk needs the
  // turned size.
  for (auto& [id, record] : pieces_) {
    record->pos = turned(record->pos);
    record->rotation = ((record->rotation + direction) % 4 + 4) % 4;
    const Z_Point size = record->atom->size(record->rotation);
    record->pos = direction > 0 ? tile_walk(record->pos, 2, size.x - 1) : tile_walk(record->pos, 4, size.y - 1);
  }
  // Parts take their new tile from area_, so rebuild_area has to come first.
  for (size_t i = 0; i < parts_.size(); ++i)
    for (Part_Entry& e : parts_[i]) {
      e.first.place(area_[i], part_bottom(e));
      e.first.place_details();
    }
  if (tmpl_) {
    // The plan is read again for the new turn; the step under way keeps its length.
    const Mn_Template& old = *tmpl_;
    // `old` refers to the plan that reread_plan sets anew, so the period and the remaining price
    // are copied beforehand. They and the saved tool price are put back only if the reread
    // succeeds.
    const int32_t period = old.period_;
    std::vector<int32_t> remaining = old.price_;
    if (reread_plan(old.atom_, ((old.rotation_ + direction) % 4 + 4) % 4, old.current_height_, old.timer_,
                    static_cast<int32_t>(old.floors_.size()), static_cast<int32_t>(old.pieces_.size()),
                    static_cast<int32_t>(old.parts_.size()))) {
      tmpl_->period_ = period;
      tmpl_->price_ = std::move(remaining);
      tool_price_ = price;
    }
  }
  // This comes last because can_place_floor reads the turned area, parts and floors.
  refresh_floor_marks();
}
