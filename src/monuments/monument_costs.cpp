// What a monument tool may do at the hovered place and what it costs: the special-piece searches,
// the removal checks, the previews run on copies of the grids, the payment from the site store, the
// floor and piece tools that pay and then edit, the floor marks, details, colours and the store link.
#include <algorithm>
#include <cstdlib>

#include "buildings/building.h"
#include "buildings/mn_warehouse.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "data/z_atom_types.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_mn.h"
#include "defs/a_mn_detail.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_group.h"
#include "defs/a_mn_piece.h"
#include "defs/a_mn_piece_part.h"
#include "game/map_tool.h"
#include "game/popup.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "monuments/monument.h"
#include "sets/game_data.h"

// ---- Special pieces of a group ----

bool Monument::find_special_piece(A_Mn_Group* group, Z_Point& pos, int32_t& rotation, int32_t height,
                                  A_Mn_Piece*& piece) const {
  // Candidates are tried in the order of specials_ and the first that fits wins. can_place_piece
  // overwrites its position and rotation even while it fails, so each candidate gets fresh copies
  // and the caller's values change only on success.
  if (!atom_) return false;
  for (A_Mn_Piece* candidate : atom_->specials_) {
    if (!candidate || candidate->group_special_ != group) continue;
    Z_Point trial_pos = pos;
    // A piece with a snap side gets -1, which makes can_place_piece search turns and shifts for an
    // edge that fits; other pieces are tested only in the turn the caller holds.
    int32_t trial_rotation = candidate->snap_side_ ? -1 : rotation;
    if (!can_place_piece(candidate, trial_pos, trial_rotation, height)) continue;
    piece = candidate;
    pos = trial_pos;
    rotation = trial_rotation;
    return true;
  }
  return false;
}

bool Monument::snap_fits(A_Mn_Piece* piece, Z_Point& pos, int32_t& rotation, int32_t height) const {
  // With rotation -1 the method calls itself for turns 0 to 3, writing the turn through the
  // caller's reference, and stops at the first fit. After a failed search rotation holds 3, no
  // longer -1, so a new search needs -1 set again, as find_snap_piece does for each candidate.
  if (!piece) return false;
  if (rotation == -1) {
    for (rotation = 0; rotation < 4; ++rotation)
      if (snap_fits(piece, pos, rotation, height)) return true;
    rotation = 3;
    return false;
  }
  const Tile_Scene* map = tscene();
  if (!map) return false;
  const int32_t r = rotation;
  const Z_Point origin = snap_origin(piece, pos, r);
  // Only the hovered tile decides: the outline shows where the edge would meet its floors, even
  // while the piece's other tiles are blocked.
  bool examined = false;
  for (Z_Point t : footprint_tiles(piece->size(r), origin)) {
    if (!(t == pos)) continue;
    examined = true;
    const Tile* tile = map->tile_at(t);
    if (!tile) return false;
    if (tile->monument_ && tile->monument_ != this) return false;
    if (!in_monument_range(t)) return false;
    if (part_middle(t, height, parts_)) return false;
    // Corners are counted from the turn, so k 0 and 1 are the edge that must meet floors of the
    // snap size and k 2 and 3 the side that must be bare. At r = 3 that asks for floors on corners
    // 3 and 0 and none on 1 and 2. A corner off the grid counts as bare.
    for (int32_t k = 0; k < 4; ++k) {
      const Z_Point corner = tile_grid_corner(t, (r + k) % 4);
      const A_Mn_Floor* floor = in_monument_range_grid(corner) ? floor_above(corner, height, floors_) : nullptr;
      if (k < 2 && (!floor || floor->group_size_ != piece->snap_side_)) return false;
      if (k >= 2 && floor) return false;
    }
  }
  if (!examined) return false;
  pos = origin;
  return true;
}

bool Monument::find_snap_piece(A_Mn_Group* group, Z_Point& pos, int32_t& rotation, int32_t height,
                               A_Mn_Piece*& piece) const {
  if (!atom_) return false;
  for (A_Mn_Piece* candidate : atom_->specials_) {
    if (!candidate || candidate->group_special_ != group || !candidate->snap_side_) continue;
    Z_Point trial_pos = pos;
    int32_t trial_rotation = -1;
    if (!snap_fits(candidate, trial_pos, trial_rotation, height)) continue;
    piece = candidate;
    pos = trial_pos;
    rotation = trial_rotation;
    return true;
  }
  return false;
}

bool Monument::find_plain_piece(A_Mn_Group* group, A_Mn_Piece*& piece) const {
  // No position is tested here, so can_place_piece still has to agree before the piece is placed.
  if (!atom_) return false;
  for (A_Mn_Piece* candidate : atom_->specials_)
    if (candidate && candidate->group_special_ == group && !candidate->snap_side_) {
      piece = candidate;
      return true;
    }
  return false;
}

// ---- Removal checks ----

bool Monument::can_remove_floor(Z_Point grid_pos, int32_t height) const {
  if (!in_monument_range_grid(grid_pos)) return false;
  const A_Mn_Floor* floor = floor_above(grid_pos, height, floors_);
  if (!floor || floor->pieces_.empty() || !floor->pieces_[0]) return false;
  // The upper surface of the floor: at level 4 with a first piece 2 high it is 6, and whatever
  // starts at 6 on this corner or round it would lose its support.
  const int32_t top = height + floor->pieces_[0]->height_;
  if (floor_above(grid_pos, top, floors_)) return false;
  // The four tiles round the corner have nine distinct corners between them. can_place_floor
  // demands carriers on all nine corners round a raised floor, so a floor at level top on one of
  // these blocks the removal, as does a part standing on one of the four tiles.
  for (int32_t i = 0; i < 4; ++i) {
    const Z_Point t = grid_corner_tile(grid_pos, i);
    if (!in_monument_range(t)) continue;
    if (part_above(t, top, parts_)) return false;
    for (int32_t k = 0; k < 4; ++k) {
      const Z_Point corner = tile_grid_corner(t, k);
      if (in_monument_range_grid(corner) && floor_above(corner, top, floors_)) return false;
    }
  }
  return true;
}

bool Monument::can_remove_piece(Z_Point tile, int32_t height) const {
  if (!in_monument_range(tile) || part_middle(tile, height, parts_)) return false;
  if (const Mn_Piece* part = part_above(tile, height, parts_); part && part->piece()->atom->group_special_) {
    // A larger piece goes only whole, from the top of every stack it stands in.
    for (Z_Point t : footprint_tiles(part->piece()->atom->size(part->piece()->rotation), part->piece()->pos)) {
      // The part at this level must also be the last entry of its stack, compared by address. One
      // tile with something standing higher, or with no part here, keeps the whole piece in place.
      const Mn_Piece* there = in_monument_range(t) ? part_above(t, height, parts_) : nullptr;
      if (!there || &parts(t, parts_).back().first != there) return false;
    }
    return true;
  }
  // No special piece stands here. If a corner carries a floor at this level, the tile's part
  // belongs to the floors and relink_parts would lay it again, so it goes only by removing the
  // floor.
  for (int32_t k = 0; k < 4; ++k) {
    const Z_Point corner = tile_grid_corner(tile, k);
    if (!in_monument_range_grid(corner)) continue;
    if (floor_middle(corner, height, floors_) || floor_above(corner, height, floors_)) return false;
  }
  return true;
}

// ---- Cost previews ----
//
// A preview runs the very edit it prices on copies of the grids, with a scratch piece map, and
// then compares the edited height tile by tile. The parts made on the copies take the first variant
// and frame without drawing from any generator, so hovering changes nothing of the game.

namespace {
// Points the monument at a scratch piece map for the length of one preview.
struct Scratch_Pieces {
  // new_record stores into cur_pieces_, so while this object lives the records of the preview go
  // to its own map and die with it. build_preview reads the turn of new parts from those records
  // and so has to run before the destructor.
  explicit Scratch_Pieces(Monument& m) : monument(m), saved(m.cur_pieces_) { m.cur_pieces_ = &pieces; }
  ~Scratch_Pieces() { monument.cur_pieces_ = saved; }
  Monument& monument;
  Monument::Piece_Map* saved;
  Monument::Piece_Map pieces;
};
}  // namespace

template <class Edit>
void Monument::preview_edit(int32_t height, A_Mn_Floor* relinked_floor, Edit edit) {
  scratch_parts_ = parts_;
  scratch_floors_ = floors_;
  Scratch_Pieces scratch(*this);
  // The edit strips the parts it touches and relink_parts lays the bare tiles again from their
  // corners, so the comparison has to wait for both.
  edit(&scratch_parts_, &scratch_floors_);
  relink_parts(height, relinked_floor, &scratch_parts_, &scratch_floors_);
  build_preview(height, scratch_parts_);
}

void Monument::preview_floor_cost(A_Mn_Floor* floor, Z_Point grid_pos, int32_t height) {
  preview_edit(height, floor,
               [&](Parts_Grid* parts, Floors_Grid* floors) { add_floor(floor, grid_pos, height, parts, floors); });
}

void Monument::preview_remove_floor_cost(Z_Point grid_pos, int32_t height) {
  preview_edit(height, nullptr,
               [&](Parts_Grid* parts, Floors_Grid* floors) { remove_floor(grid_pos, height, parts, floors); });
}

void Monument::preview_piece_cost(A_Mn_Piece* piece, Z_Point pos, int32_t rotation, int32_t height) {
  preview_edit(height, nullptr, [&](Parts_Grid* parts, Floors_Grid* floors) {
    add_piece(piece, snap_origin(piece, pos, rotation), rotation, height, parts, floors);
  });
}

void Monument::preview_remove_piece_cost(Z_Point tile, int32_t height) {
  preview_edit(height, nullptr,
               [&](Parts_Grid* parts, Floors_Grid* floors) { remove_piece(tile, height, parts, floors); });
}

namespace {
// The picture a part shows on its tile in a preview, and where it stands: on the tile's lower corner.
Monument::Preview_Entry preview_entry(const Mn_Piece& part, Z_Point p, bool removed) {
  Monument::Preview_Entry entry;
  entry.removed = removed;
  const int32_t masque = part.atom_->masque(part.piece() ? part.piece()->rotation : 0);
  const Mode_Masque* record = masque >= 0 ? lookup_masque(masque) : nullptr;
  const Z_Masque_Var* var = record && !record->vars.empty() ? lookup_masque_var(record->vars[0]) : nullptr;
  int32_t picture_height = 0;
  if (var) {
    const Game_Data* data = Game_Data::instance_;
    const auto id = static_cast<size_t>(var->first);
    if (data && var->first >= 0 && id < data->mode_zoom_textures_.size())
      entry.picture = data->mode_zoom_textures_[id].get();
    picture_height = lookup_mode_zoom_size(var->first).y;
  }
  // Columns are 104 apart, odd rows are shifted by 52 and rows are 26 apart. Tile (3, 5) with a
  // picture 80 high gives x = 52 * 7 = 364 and y = 26 * 7 - 80 = 102. std::abs keeps the shift
  // positive for negative odd rows.
  entry.position = {52 * (2 * p.x + std::abs(p.y % 2)), 26 * (p.y + 2) - picture_height};
  return entry;
}
}  // namespace

void Monument::build_preview(int32_t height, const Parts_Grid& edited) {
  preview_.clear();
  tool_price_.clear();
  // The whole area is marked, because the tiles of the preview just cleared need it as much as
  // those of the new one.
  mark_range_tiles();
  for (size_t i = 0; i < area_.size() && i < parts_.size() && i < edited.size(); ++i) {
    const Z_Point p = area_[i];
    const Mn_Piece* old_part = part_above(static_cast<int32_t>(i), height, parts_);
    const Mn_Piece* new_part = part_above(static_cast<int32_t>(i), height, edited);
    // Atoms and colours are compared, not records: relink_parts gives relaid tiles new records,
    // and a tile that ends with the same part must neither show nor cost. A change of colour alone
    // shows, but its price cancels out, since the same atom is added and taken off.
    if (new_part && (!old_part || old_part->atom_ != new_part->atom_ || old_part->color_a_ != new_part->color_a_ ||
                     old_part->color_b_ != new_part->color_b_)) {
      preview_[p] = preview_entry(*new_part, p, false);
      add_part_price(new_part->atom_, true);
      if (old_part) add_part_price(old_part->atom_, false);
    } else if (old_part && !new_part) {
      preview_[p] = preview_entry(*old_part, p, true);
      add_part_price(old_part->atom_, false);
    }
  }
}

// ---- Prices ----

void Monument::add_part_price(const A_Mn_Piece_Part* part, bool add) {
  if (!part || !part->price_goods_ || !part->price_amounts_) return;
  const size_t n = std::min(part->price_goods_->size(), part->price_amounts_->size());
  for (size_t k = 0; k < n; ++k) {
    const A_Goods* goods = (*part->price_goods_)[k];
    if (!goods) continue;
    const int32_t amount = (*part->price_amounts_)[k];
    add_tool_price(goods->id(), add ? amount : -amount);
  }
}

void Monument::add_tool_price(int32_t goods_id, int32_t amount) {
  const Game_Data* data = Game_Data::instance_;
  Z_ASSERT_AS(data, "Game_Data::instance_");
  A_Goods_All* goods = data->goods(goods_id);
  auto it = std::find_if(tool_price_.begin(), tool_price_.end(), [goods](const auto& e) { return e.first == goods; });
  // Each goods has one entry, so the charges and refunds of several tiles net out: +6 and -4 leave
  // 2 to pay. An entry that returns to 0 stays in the list.
  if (it == tool_price_.end()) {
    tool_price_.push_back({goods, 0});
    it = tool_price_.end() - 1;
  }
  it->second += amount;
  // Costs come first, largest on top, and refunds last. The sort has to follow the addition, as it
  // moves the entry that `it` points to.
  std::stable_sort(tool_price_.begin(), tool_price_.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second > b.second;
    return a.first->id() < b.first->id();
  });
}

void Monument::clear_step_cost() {
  preview_.clear();
  tool_price_.clear();
  mark_range_tiles();
}

void Monument::mark_range_tiles() {
  Tile_Scene* map = tscene();
  if (!map) return;
  for (Z_Point p : area_)
    if (Tile* tile = map->tile_at(p)) tile->mn_mark_stale_ = true;
}

// ---- Payment ----

bool Monument::pay_step_cost() {
  const Tile_Scene* map = tscene();
  if (map && map->is_editor() && v_editor_mn_free.int_value_ != 0) return true;
  Mn_Warehouse* store = warehouse();
  // The whole price is tested before a single unit moves, so a refusal leaves the store and
  // used_goods_ as they were. Without a store the stock counts as 0: a positive amount refuses,
  // while a step of refunds alone succeeds and gives nothing back.
  for (const auto& [goods, amount] : tool_price_) {
    const int32_t held = store ? store->stock(goods->id()) : 0;
    if (amount > held) return false;
  }
  if (!store) return true;
  for (const auto& [goods, amount] : tool_price_) {
    const int32_t g = goods->id();
    // used_goods_ is indexed by goods id and grows on demand. It counts the units that really
    // moved: a refund of 6 into a store with room for 4 lowers it by 4.
    if (static_cast<size_t>(g) >= used_goods_.size()) used_goods_.resize(static_cast<size_t>(g) + 1, 0);
    if (amount < 0) {
      // A refund goes back only as far as the store's own capacity reaches; the rest is lost.
      for (int32_t k = 0; k < -amount && store->mn_available_store(g); ++k) {
        store->mn_store(g);
        --used_goods_[static_cast<size_t>(g)];
      }
    } else {
      for (int32_t k = 0; k < amount && store->available_storage_take(g); ++k) {
        store->take(g, 0);
        ++used_goods_[static_cast<size_t>(g)];
      }
    }
  }
  return true;
}

// ---- The tools ----

bool Monument::place_floor_tool(A_Mn_Floor* floor, Z_Point grid_pos, int32_t height) {
  // Without a plan the step pays tool_price_ as the last preview left it, so that preview must
  // have been for this floor, corner and level. A false answer means nothing was edited.
  if (!tmpl_ && !pay_step_cost()) return false;
  cur_pieces_ = &pieces_;
  add_floor(floor, grid_pos, height, &parts_, &floors_);
  relink_parts(height, floor, &parts_, &floors_);
  // Only parts at level 0 stand on the ground, so only there can the held tiles change.
  // update_range_tiles reads parts_ and therefore follows relink_parts.
  if (height == 0) update_range_tiles();
  rebuild_heights();
  changed_ = true;
  return true;
}

bool Monument::place_piece_tool(A_Mn_Piece* piece, Z_Point pos, int32_t rotation, int32_t height) {
  if (!tmpl_ && !pay_step_cost()) return false;
  cur_pieces_ = &pieces_;
  // pos is the picked tile and is anchored here. add_piece asserts that its tiles are free, so
  // can_place_piece has to have agreed first.
  add_piece(piece, snap_origin(piece, pos, rotation), rotation, height, &parts_, &floors_);
  relink_parts(height, nullptr, &parts_, &floors_);
  if (height == 0) update_range_tiles();
  rebuild_heights();
  changed_ = true;
  return true;
}

bool Monument::remove_tool(Z_Point grid_pos, Z_Point tile, int32_t height) {
  // Decided once, before the edit, because the grids answer differently afterwards. A floor on the
  // corner takes precedence over a piece on the tile.
  const bool floor = can_remove_floor(grid_pos, height);
  if (floor)
    preview_remove_floor_cost(grid_pos, height);
  else if (can_remove_piece(tile, height))
    preview_remove_piece_cost(tile, height);
  else
    return false;
  // The preview just above makes the price current. A removal can cost as well as refund: taking
  // one corner from a fully floored tile replaces its part of piece 4 with one of piece 3.
  if (!tmpl_ && !pay_step_cost()) return false;
  cur_pieces_ = &pieces_;
  if (floor)
    remove_floor(grid_pos, height, &parts_, &floors_);
  else
    remove_piece(tile, height, &parts_, &floors_);
  relink_parts(height, nullptr, &parts_, &floors_);
  if (height == 0) update_range_tiles();
  if (floor) refresh_floor_marks();
  rebuild_heights();
  changed_ = true;
  clear_step_cost();
  return true;
}

// ---- Floors and marks ----

bool Monument::floor_at(A_Mn_Floor** floor, int32_t* colours, Z_Point tile, int32_t height) const {
  if (!in_monument_range(tile)) return false;
  const Mn_Piece* part = part_above(tile, height, parts_);
  if (!part || !part->piece()) return false;
  // A floor is recognised by its pieces: the first entry of floor_atoms_ that lists the part's
  // atom wins. Either output may be null, and colours needs room for two values.
  for (A_Mn_Floor* candidate : floor_atoms_) {
    if (!candidate) continue;
    const auto& pieces = candidate->pieces_;
    if (std::find(pieces.begin(), pieces.end(), part->piece()->atom) == pieces.end()) continue;
    if (floor) *floor = candidate;
    if (colours) {
      colours[0] = part->color_a_;
      colours[1] = part->color_b_;
    }
    return true;
  }
  return false;
}

void Monument::refresh_floor_marks() {
  // 1 marks a corner where the floor cannot go and 0 one where it can, so each early return below
  // leaves every corner refused.
  floor_marks_.assign(parts_.size(), {1, 1, 1, 1});
  Tile_Scene* map = tscene();
  if (!map || map->tool_.type_ != 7) return;
  Z_ASSERT_AS(map->popup(), "tscene().popup()");
  Z_ASSERT_AS(map->popup()->monument(), "tscene().popup()->monument()");
  const int32_t level = map->popup()->shown_level();
  Z_Atom* atom = map->tool_.atom_;
  auto* floor = atom && atom->atom_inherits(AT_mn_floor) ? static_cast<A_Mn_Floor*>(atom) : nullptr;
  if (!floor) return;
  for (Z_Point p : area_) {
    if (!map->tile_at(p)) continue;
    const int32_t index = tile_index(p);
    if (index < 0) continue;
    for (int32_t j = 0; j < 4; ++j)
      if (can_place_floor(floor, tile_grid_corner(p, j), level)) floor_marks_[static_cast<size_t>(index)][j] = 0;
  }
}

// ---- Details, colours, site store ----

namespace {
// The part object, sought on the tiles of its own piece: a detail edit names a part of this monument.
bool owns_part(const Monument& m, const Mn_Piece* part) {
  // The record names the footprint, so only those stacks are searched, at every level, and the
  // part is matched by address. The record is read before the search, so the pointer must refer to
  // a live part.
  if (!part || !part->piece() || !part->piece()->atom) return false;
  const Mn_Piece_Record& record = *part->piece();
  for (Z_Point t : footprint_tiles(record.atom->size(record.rotation), record.pos)) {
    if (!m.in_monument_range(t)) continue;
    for (const Monument::Part_Entry& e : m.parts_[static_cast<size_t>(m.tile_index(t))])
      if (&e.first == part) return true;
  }
  return false;
}
}  // namespace

void Monument::set_detail(Mn_Piece* part, int32_t slot, A_Mn_Detail* detail, int32_t rotation) {
  // The price is tool_price_ as it stands. If it cannot be paid the call returns silently and the
  // part keeps its details.
  if (!tmpl_ && !pay_step_cost()) return;
  Z_ASSERT_AS(owns_part(*this, part), "non_part");
  part->set_detail(slot, detail, rotation);
  changed_ = true;
}

void Monument::remove_detail(Mn_Piece* part, int32_t slot) {
  if (!tmpl_ && !pay_step_cost()) return;
  Z_ASSERT_AS(owns_part(*this, part), "non_part");
  auto it = std::find_if(part->details_.begin(), part->details_.end(),
                         [slot](const Mn_Piece_Detail& d) { return d.slot == slot; });
  Z_ASSERT_AS(it != part->details_.end(), "it != details_.end()");
  part->details_.erase(it);
  changed_ = true;
}

void Monument::set_color(int32_t slot, int32_t colour) {
  Z_ASSERT_AS(slot >= 0 && slot < 2, "color_idx < static_cast<int>(colors_.size())");
  colors_[slot] = colour;
}

void Monument::set_warehouse(Building* building) {
  // A new store is accepted when none was set or when the stored id no longer leads to a building;
  // keeping an id instead of a pointer lets the second case be noticed.
  Z_ASSERT_AS(warehouse_id_ < 0 || !warehouse(), "! warehouse_");
  Z_ASSERT_AS(building && building->get_atom()->atom_inherits(AT_build_mn_warehouse),
              "building->get_atom()->atom_inherits(AT_build_mn_warehouse)");
  warehouse_id_ = building->id_;
}
