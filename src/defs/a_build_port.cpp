// Buildings with ship berths: the berth description per rotation that ports and fishing shrines
// share, the checks that every berth is fully described, the accessors that turn it into map tiles
// and directions, and the port's reach and the fishing shrine's ship kind.
#include <cstdlib>
#include <string>
#include <vector>

#include "data/z_atom_system.h"
#include "defs/a_build_all.h"
#include "defs/a_ship_all.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_types.h"

namespace {

// Walks a berth's steps: along directions 2 or 6 for the first number, then 4 or 0 for the second.
Z_Point walk_steps(Z_Point tile, Z_Point steps) {
  tile = tile_walk(tile, steps.x >= 0 ? 2 : 6, std::abs(steps.x));
  return tile_walk(tile, steps.y >= 0 ? 4 : 0, std::abs(steps.y));
}

// Berth steps reach no further than a map is wide; larger ones would only make the walk long.
bool steps_in_range(const Z_Point& p) {
  return std::abs(int64_t{p.x}) <= max_map_side && std::abs(int64_t{p.y}) <= max_map_side;
}

// A ship's direction is one of the eight tile directions 0-7; any other has no sprite and would
// stop the game the first time a ship takes it. Reports the key when one is out of range.
bool directions_in_range(Z_Atom& atom, const std::string& key, const std::vector<int32_t>& directions) {
  for (const int32_t d : directions)
    if (d < 0 || d > 7) {
      atom.system_->error_wrong_range(atom.name(), key);
      return false;
    }
  return true;
}

}  // namespace

// ---- Berths ----

const Anchor_Set& AI_Anchorage::anchor_set(int32_t rotation) const {
  if (rotation < 0 || rotation > 3) Z_ASSERT_MSG("Wrong rotation.");
  return anchor_sets_[static_cast<size_t>(rotation)];
}

size_t AI_Anchorage::berth_count(int32_t rotation) const { return anchor_set(rotation).anchor_tiles_.size(); }

Z_Point AI_Anchorage::anchor_tile(Z_Point tile, int32_t rotation, size_t berth) const {
  const Anchor_Set& set = anchor_set(rotation);
  Z_ASSERT(berth < set.anchor_tiles_.size());
  return walk_steps(tile, set.anchor_tiles_[berth]);
}

Z_Point AI_Anchorage::anchor_offset(int32_t rotation, size_t berth) const {
  const Anchor_Set& set = anchor_set(rotation);
  Z_ASSERT(berth < set.anchor_tiles_offset_.size());
  return set.anchor_tiles_offset_[berth];
}

Z_Point AI_Anchorage::enter_tile(Z_Point tile, int32_t rotation) const {
  return walk_steps(tile, anchor_set(rotation).enter_tile_);
}

int32_t AI_Anchorage::approach_rotation(int32_t rotation, size_t berth) const {
  const Anchor_Set& set = anchor_set(rotation);
  Z_ASSERT(berth < set.approach_rotations_.size());
  return set.approach_rotations_[berth];
}

// A rotation without keys keeps no berths and enters at the building's own tile.
bool AI_Anchorage::load_anchorage(Z_Atom& atom, Z_Lua& lua) {
  for (int32_t r = 0; r < 4; ++r) {
    Anchor_Set& set = anchor_sets_[static_cast<size_t>(r)];
    const std::string tiles_key = Z_Atom::rotation_prefix_key(r, "anchor_tiles");
    const std::string enter_key = Z_Atom::rotation_prefix_key(r, "enter_tile");
    if (!atom.read(lua, tiles_key, set.anchor_tiles_, &Z_Lua::get_int_pair_list, false)) return false;
    for (const Z_Point& p : set.anchor_tiles_)
      if (!steps_in_range(p)) {
        atom.system_->error_wrong_range(atom.name(), tiles_key);
        return false;
      }
    if (!atom.read_unhashed(lua, Z_Atom::rotation_prefix_key(r, "anchor_tiles_offset"), set.anchor_tiles_offset_,
                            &Z_Lua::get_int_pair_list, false))
      return false;
    const std::string berth_key = Z_Atom::rotation_prefix_key(r, "anchor_rotations");
    if (!atom.read_unhashed(lua, berth_key, set.anchor_rotations_, &Z_Lua::get_int_list, false)) return false;
    if (!directions_in_range(atom, berth_key, set.anchor_rotations_)) return false;
    if (!atom.read(lua, enter_key, set.enter_tile_, &Z_Lua::get_int_pair, false)) return false;
    if (!steps_in_range(set.enter_tile_)) {
      atom.system_->error_wrong_range(atom.name(), enter_key);
      return false;
    }
    const std::string waiting_key = Z_Atom::rotation_prefix_key(r, "enter_rotation");
    if (!atom.read_unhashed(lua, waiting_key, set.enter_rotation_, &Z_Lua::get_int, false)) return false;
    if (!directions_in_range(atom, waiting_key, {set.enter_rotation_})) return false;
    const std::string approach_key = Z_Atom::rotation_prefix_key(r, "approach_rotations");
    if (!atom.read_unhashed(lua, approach_key, set.approach_rotations_, &Z_Lua::get_int_list, false)) return false;
    if (!directions_in_range(atom, approach_key, set.approach_rotations_)) return false;
  }
  return true;
}

// The ships read every list of a berth by its index, so a list shorter than the berth tiles would
// be read past its end.
bool AI_Anchorage::check_anchorage(Z_Atom& atom, bool berths_everywhere) const {
  for (int32_t r = 0; r < 4; ++r) {
    const Anchor_Set& set = anchor_sets_[static_cast<size_t>(r)];
    const std::string tiles_key = Z_Atom::rotation_prefix_key(r, "anchor_tiles");
    const std::pair<std::string, size_t> lists[] = {
        {Z_Atom::rotation_prefix_key(r, "anchor_tiles_offset"), set.anchor_tiles_offset_.size()},
        {Z_Atom::rotation_prefix_key(r, "anchor_rotations"), set.anchor_rotations_.size()},
        {Z_Atom::rotation_prefix_key(r, "approach_rotations"), set.approach_rotations_.size()}};
    for (const auto& [key, size] : lists)
      if (size != set.anchor_tiles_.size()) {
        atom.system_->error_arrays_size_mismatch(atom.name(), tiles_key, key);
        return false;
      }
    if (berths_everywhere && set.anchor_tiles_.empty()) {
      atom.system_->error_array_empty(atom.name(), tiles_key);
      return false;
    }
  }
  return true;
}

// ---- Ports ----

A_Build_Port::A_Build_Port(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Port::~A_Build_Port() = default;

bool A_Build_Port::load(Z_Lua& lua) {
  if (!A_Build_All::load(lua)) return false;
  if (!load_anchorage(*this, lua)) return false;
  return read(lua, "warehouse_range", warehouse_range_, &Z_Lua::get_positive_int);
}

// A port may lack berths in a rotation: trade ships then wait at its enter tile.
bool A_Build_Port::post_link() {
  if (!A_Build_All::post_link()) return false;
  return check_anchorage(*this, false);
}

// ---- Shrines with a fishing ship ----

A_Build_Shrine_Anchorage::A_Build_Shrine_Anchorage(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_Shrine(system, name, type) {}
A_Build_Shrine_Anchorage::~A_Build_Shrine_Anchorage() = default;

bool A_Build_Shrine_Anchorage::load(Z_Lua& lua) {
  if (!A_Build_Shrine::load(lua)) return false;
  if (!load_anchorage(*this, lua)) return false;
  return read_reference(lua, "ship", ship_name_);
}

bool A_Build_Shrine_Anchorage::link() {
  if (!A_Build_Shrine::link()) return false;
  return link_atom("ship", ship_name_, ship_);
}

// The fishing ship is made at berth 0 of the building's rotation, whichever rotation it is built in.
bool A_Build_Shrine_Anchorage::post_link() {
  if (!A_Build_Shrine::post_link()) return false;
  return check_anchorage(*this, true);
}
