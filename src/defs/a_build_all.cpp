// Building kinds: the base every building record reads first (its keys, links, sprite fallbacks
// and widths, the building icon, the information markers and the subsoil pattern) and the kinds that
// add little to it: nature objects, passive buildings, paths, channels and pumps, decorations and
// the bridge pieces. Warehouses, houses, shrines, fields and pastures, and ports live in their own
// files.
#include "defs/a_build_all.h"

#include <algorithm>

#include "data/record_host.h"
#include "data/z_atom_system.h"
#include "defs/a_goods_all.h"
#include "defs/a_menu.h"
#include "defs/a_spread.h"
#include "defs/subsoil_pattern.h"
#include "core/z_types.h"

namespace {
// Gives the host that owns the sprites and textures. It must be set before any building record
// reaches post_link, which looks up sprite sizes and creates textures through it.
Record_Host& content() {
  Z_ASSERT(record_host());
  return *record_host();
}
}  // namespace

A_Build_All::A_Build_All(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Build_All::~A_Build_All() = default;

// Returns the language key as stored, not a translated text.
std::string A_Build_All::display_name() const { return name_key_; }

// The default placement kind, one plain picture. Kinds with neighbour variants override it, and
// load passes the answer on with every masque key.
int32_t A_Build_All::masque_variants() const { return 0; }

bool A_Build_All::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_text_key(lua, "name", name_key_)) return false;
  // The menu parent may be absent, which leaves the pointer null after link.
  // check_not_menu_buildable relies on that to tell pieces that belong to no menu.
  if (!read_reference_unhashed(lua, "menu_parent", menu_parent_name_, false)) return false;
  if (!read_reference_unhashed(lua, "menu_goods", menu_goods_name_, false)) return false;
  if (!read_unhashed(lua, "price", price_, &Z_Lua::get_int, false)) return false;
  // The size has to be read before the sprites, because whether it is square decides which
  // rotations the record must supply.
  if (!read(lua, "size", size_, &Z_Lua::get_positive_int_pair)) return false;
  // No map is wider than this, and a larger footprint would only make the subsoil pattern and the
  // sprite width checks allocate or overflow on a mod's say-so.
  if (size_.x > max_map_side || size_.y > max_map_side) {
    system_->error_wrong_range(name_, "size");
    return false;
  }
  if (!read_unhashed(lua, "y_offset", y_offset_, &Z_Lua::get_int, false)) return false;
  if (!read_unhashed(lua, "hide_grass", hide_grass_, &Z_Lua::get_bool, false)) return false;
  if (!read_unhashed(lua, "no_blue_range", no_blue_range_, &Z_Lua::get_bool, false)) return false;
  if (!read_mode_flat_texture(lua, "context_menu_texture", context_menu_texture_, false)) return false;
  // The rows are kept as written; post_link compares them with the footprint and joins them.
  if (!read(lua, "subsoil", subsoil_lines_, &Z_Lua::get_string_list, false)) return false;
  if (!read_unhashed(lua, "minimap_color", minimap_color_, &Z_Lua::get_colour, false)) return false;
  // The call is virtual, so a derived kind's own number is used although the base does the
  // reading: a path gets 1, a channel 2.
  const int32_t scheme = masque_variants();
  // A square building looks the same turned by a quarter; any other needs its SE picture.
  const bool square = size_.x == size_.y;
  // A 2 x 3 building must give its NE and SE sprites, a 2 x 2 building only NE. The remaining
  // rotations may stay at -1 until post_link fills them.
  if (!read_rotations("masque", [&](const std::string& key, int r) {
        return read_masque(lua, key, masques_[static_cast<size_t>(r)], scheme, r == 0 || (r == 1 && !square));
      }))
    return false;
  return true;
}

// Turns the names stored by load into pointers. Both are optional here, so later code has to
// expect null.
bool A_Build_All::link() {
  if (!Z_Atom::link()) return false;
  if (!link_atom("menu_parent", menu_parent_name_, menu_parent_, false)) return false;
  return link_atom("menu_goods", menu_goods_name_, menu_goods_, false);
}

bool A_Build_All::post_link() {
  if (!Z_Atom::post_link()) return false;
  // Gives absent rotations a sprite before anything below uses the ids as indexes; a leftover -1
  // would point far outside the table.
  fill_rotations(masques_, -1);

  Record_Host& data = content();
  // Each tile along either side adds 52 pixels, so 1 x 1 needs 104 and 2 x 3 needs 260. A quarter
  // turn swaps the sides but keeps their sum, so one width serves all four rotations.
  const int64_t width = (int64_t{size_.x} + size_.y) * 52;
  for (size_t r = 0; r < 4; ++r) {
    if (data.masques()[static_cast<size_t>(masques_[r])].size.x != width) {
      system_->error_masque_width(name_, rotation_key("masque", static_cast<int>(r)));
      return false;
    }
  }

  // The icon takes the full pixel size of the NE sprite, so it can only be added once that
  // sprite's id is settled.
  icon_texture_ = data.add_mode_flat_texture("_Z_BUI," + name_, data.masques()[static_cast<size_t>(masques_[0])].size);
  mode_flat_ids_.push_back(icon_texture_);

  // Rotations 1 and 3 turn the footprint by a quarter.
  auto add_info_textures = [&](int32_t kind, int32_t count) {
    // Each rotation stores the first id of its own block of markers and records the block as an
    // inclusive range. With a first id of 100 and a count of 34, the range is 100 to 133. The
    // count therefore has to agree with what make_info_textures creates for the kind.
    for (int32_t r = 0; r < 4; ++r) {
      const Z_Point footprint = (r % 2 == 0) ? size_ : Z_Point(size_.y, size_.x);
      info_textures_[static_cast<size_t>(r)] = data.make_info_textures(footprint, kind);
      mode_zoom_ranges_.emplace_back(info_textures_[static_cast<size_t>(r)],
                                     info_textures_[static_cast<size_t>(r)] + count - 1);
    }
  };
  // The test is by inheritance, so markets and shrines with a berth get the shrine markers too.
  // Other kinds keep -1 in every rotation.
  if (atom_inherits(AT_build_shrine))
    add_info_textures(AT_build_shrine, 34);
  else if (atom_inherits(AT_build_house))
    add_info_textures(AT_build_house, 12);

  // A record without a pattern gets G at every corner. The pattern describes corners, not tiles,
  // hence one more than the size each way: a 2 x 3 building has 4 rows of 3 characters.
  if (subsoil_lines_.empty())
    subsoil_lines_.assign(static_cast<size_t>(size_.y) + 1, std::string(static_cast<size_t>(size_.x) + 1, 'G'));
  // Every row must have the exact length, because the joined string keeps no row breaks and is
  // only readable with a fixed stride of width + 1.
  bool shape_ok = subsoil_lines_.size() == static_cast<size_t>(size_.y) + 1;
  for (const std::string& row : subsoil_lines_) shape_ok = shape_ok && row.size() == static_cast<size_t>(size_.x) + 1;
  if (!shape_ok) {
    system_->error_wrong_format(name_, "subsoil");
    return false;
  }
  // Column c of row r ends up at r * (width + 1) + c. The rows are dropped afterwards, so the
  // joined string is the only copy left.
  subsoil_.clear();
  for (const std::string& row : subsoil_lines_) subsoil_ += row;
  subsoil_lines_.clear();
  return true;
}

// Before post_link this may still give -1 for a rotation the record left out.
int32_t A_Build_All::masque(int32_t rotation) const {
  Z_ASSERT_AS((rotation >= 0) && (rotation <= 3), "(rotation >= 0) && (rotation <= 3)");
  return masques_[static_cast<size_t>(rotation)];
}

int32_t A_Build_All::info_texture(int32_t rotation) const {
  Z_ASSERT_AS((rotation >= 0) && (rotation <= 3), "(rotation >= 0) && (rotation <= 3)");
  return info_textures_[static_cast<size_t>(rotation)];
}

// Passes the size and pattern in their NE form together with the rotation, so callers must not
// turn the footprint themselves.
bool A_Build_All::subsoil_allows(Z_Point corner, int32_t rotation, const A_Grid& grid) const {
  return subsoil_pattern_allows(size_, subsoil_, corner, rotation, grid);
}

// Looks at the linked pointer, not the name, so it means something only after link. It reports the
// error itself, and callers just pass the false on.
bool A_Build_All::check_not_menu_buildable() {
  if (!menu_parent_) return true;
  system_->error_not_menu_buildable(name_);
  return false;
}

// Like the menu check, it reports its own error. The size is already known to be positive from
// load, so only larger footprints are refused here.
bool A_Build_All::check_one_tile() {
  if (size_ == Z_Point(1, 1)) return true;
  system_->error_size_1_1(name_, "size");
  return false;
}

// ---- Nature objects, passive buildings, paths, channels, pumps, decorations ----

A_Build_Nature::A_Build_Nature(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Nature::~A_Build_Nature() = default;

bool A_Build_Nature::load(Z_Lua& lua) {
  if (!A_Build_All::load(lua)) return false;
  if (!read_unhashed(lua, "removable", removable_, &Z_Lua::get_bool)) return false;
  return read_unhashed(lua, "build_free", build_free_, &Z_Lua::get_bool);
}

A_Build_Nature_Grid::A_Build_Nature_Grid(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Nature_Grid::~A_Build_Nature_Grid() = default;

bool A_Build_Nature_Grid::post_link() {
  if (!A_Build_All::post_link()) return false;
  // The menu check runs first and a failure there skips the size check, so a record wrong in both
  // ways reports only the first error.
  return check_not_menu_buildable() && check_one_tile();
}

A_Build_Passive::A_Build_Passive(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Passive::~A_Build_Passive() = default;

A_Build_Path::A_Build_Path(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Path::~A_Build_Path() = default;

bool A_Build_Path::load(Z_Lua& lua) {
  if (!A_Build_All::load(lua)) return false;
  // A path without amenity is valid; link then leaves the pointer null.
  return read_reference(lua, "amenity", amenity_name_, false);
}

bool A_Build_Path::link() {
  if (!A_Build_All::link()) return false;
  return link_atom("amenity", amenity_name_, amenity_, false);
}

bool A_Build_Path::post_link() {
  if (!A_Build_All::post_link()) return false;
  return check_one_tile();
}

A_Build_Irrig::A_Build_Irrig(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Irrig::~A_Build_Irrig() = default;

bool A_Build_Irrig::load(Z_Lua& lua) {
  if (!A_Build_All::load(lua)) return false;
  // Only positive costs are accepted from a record. A channel that was never loaded keeps 0, which
  // channel_reach handles separately.
  if (!read_unhashed(lua, "water_consumption", water_consumption_, &Z_Lua::get_positive_int)) return false;
  return read_unhashed(lua, "water_power", water_power_, &Z_Lua::get_positive_int);
}

bool A_Build_Irrig::post_link() {
  if (!A_Build_All::post_link()) return false;
  return check_one_tile();
}

A_Build_Irrig_Pump::A_Build_Irrig_Pump(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Irrig_Pump::~A_Build_Irrig_Pump() = default;

bool A_Build_Irrig_Pump::load(Z_Lua& lua) {
  if (!A_Build_All::load(lua)) return false;
  return read_unhashed(lua, "water_production", water_production_, &Z_Lua::get_positive_int);
}

bool A_Build_Irrig_Pump::post_link() {
  if (!A_Build_All::post_link()) return false;
  return check_one_tile();
}

// Divides the pump's water by the cost per piece and rounds up. With 100 of water and a cost of
// 30, (100 + 29) / 30 gives 4: three pieces use 90 and the fourth takes the last 10. With 90 the
// answer is exactly 3.
int32_t A_Build_Irrig_Pump::channel_reach(const A_Build_Irrig& channel) const {
  const int32_t cost = channel.water_consumption_;
  // Keeps a cost of zero out of the division below.
  if (cost <= 0) return 0;
  // The sum is made in 64 bits because production plus cost could pass the 32-bit limit. The
  // quotient is never larger than the production, so it fits again.
  const int64_t reach = (static_cast<int64_t>(water_production_) + cost - 1) / cost;
  // The minimum of one piece matters only for a production of zero or less; any positive
  // production already rounds up to at least 1.
  return static_cast<int32_t>(std::max<int64_t>(1, reach));
}

A_Build_Decor::A_Build_Decor(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Decor::~A_Build_Decor() = default;

bool A_Build_Decor::load(Z_Lua& lua) {
  if (!A_Build_All::load(lua)) return false;
  // Amenity and blocked pollution are independent options: a decoration may have either, both or
  // neither.
  if (!read_reference_unhashed(lua, "amenity", amenity_name_, false)) return false;
  return read_reference_unhashed(lua, "pollution_block", pollution_block_name_, false);
}

bool A_Build_Decor::link() {
  if (!A_Build_All::link()) return false;
  if (!link_atom("amenity", amenity_name_, amenity_, false)) return false;
  return link_atom("pollution_block", pollution_block_name_, pollution_block_, false);
}

// ---- Bridges ----

A_Build_Irrig_Bridge::A_Build_Irrig_Bridge(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Irrig_Bridge::~A_Build_Irrig_Bridge() = default;

bool A_Build_Irrig_Bridge::load(Z_Lua& lua) {
  if (!A_Build_All::load(lua)) return false;
  if (!read_unhashed(lua, "height", height_, &Z_Lua::get_int)) return false;
  // Unlike the optional links of paths and decorations, both crossing kinds have to be given, as a
  // crossing needs its path and its channel.
  if (!read_reference(lua, "path", path_name_)) return false;
  return read_reference(lua, "irrig", irrig_name_);
}

bool A_Build_Irrig_Bridge::link() {
  if (!A_Build_All::link()) return false;
  if (!link_atom("path", path_name_, path_)) return false;
  return link_atom("irrig", irrig_name_, irrig_);
}

bool A_Build_Irrig_Bridge::post_link() {
  if (!A_Build_All::post_link()) return false;
  // The tile stands in for one path tile and one channel tile, which are each held to 1 x 1 as
  // well.
  return check_not_menu_buildable() && check_one_tile();
}

A_Build_Bridge_Edge::A_Build_Bridge_Edge(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Bridge_Edge::~A_Build_Bridge_Edge() = default;

bool A_Build_Bridge_Edge::load(Z_Lua& lua) {
  if (!A_Build_All::load(lua)) return false;
  // The height may be left out and then stays 0.
  return read(lua, "height", height_, &Z_Lua::get_int, false);
}

bool A_Build_Bridge_Edge::post_link() {
  if (!A_Build_All::post_link()) return false;
  // Edges and fills are parts of a bridge record, so they may not have a menu parent of their own.
  return check_not_menu_buildable() && check_one_tile();
}

A_Build_Bridge_Fill::A_Build_Bridge_Fill(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Bridge_Fill::~A_Build_Bridge_Fill() = default;

bool A_Build_Bridge_Fill::load(Z_Lua& lua) {
  if (!A_Build_All::load(lua)) return false;
  return read(lua, "height", height_, &Z_Lua::get_int, false);
}

bool A_Build_Bridge_Fill::post_link() {
  if (!A_Build_All::post_link()) return false;
  return check_not_menu_buildable() && check_one_tile();
}

A_Build_Bridge_Center::A_Build_Bridge_Center(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Bridge_Center::~A_Build_Bridge_Center() = default;

bool A_Build_Bridge_Center::load(Z_Lua& lua) {
  if (!A_Build_All::load(lua)) return false;
  // Neither list is measured here; post_link compares both lengths with the footprint.
  if (!read(lua, "heights", heights_, &Z_Lua::get_int_list)) return false;
  if (!read(lua, "sail_free_tiles", sail_free_tiles_, &Z_Lua::get_bool_list)) return false;
  static constexpr const char* offset_keys[4] = {"cover_offset", "cover_offset_SE", "cover_offset_SW",
                                                 "cover_offset_NW"};
  // Index r is the rotation, the same order as the covers below. An absent key leaves no_offset,
  // which differs from a given offset of {0, 0}.
  for (size_t r = 0; r < 4; ++r)
    if (!read(lua, offset_keys[r], cover_offsets_[r], &Z_Lua::get_int_pair, false)) return false;
  static constexpr const char* cover_keys[4] = {"cover", "cover_SE", "cover_SW", "cover_NW"};
  // Covers are read independently of their offsets, so a rotation can end up with one and not the
  // other.
  for (size_t r = 0; r < 4; ++r)
    if (!read_mode_zoom_texture(lua, cover_keys[r], covers_[r], false)) return false;
  return true;
}

bool A_Build_Bridge_Center::post_link() {
  if (!A_Build_All::post_link()) return false;
  if (!check_not_menu_buildable()) return false;
  // Only the width is fixed, unlike the edge and fill pieces, which must be a single tile. The
  // height gives the number of tiles in the span.
  if (size_.x != 1) {
    system_->error_size_1_n(name_, "size");
    return false;
  }
  // Entries are matched to tiles by position, so a centre of size {1, 3} needs exactly three
  // heights and, below, three sail flags. A shorter list would be read past its end.
  if (heights_.size() != static_cast<size_t>(size_.y)) {
    system_->error_array_same_size(name_, "heights", "size[1]");
    return false;
  }
  if (sail_free_tiles_.size() != static_cast<size_t>(size_.y)) {
    system_->error_array_same_size(name_, "sail_free_tiles", "size[1]");
    return false;
  }
  return true;
}

A_Build_Bridge::A_Build_Bridge(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Build_All(system, name, type) {}
A_Build_Bridge::~A_Build_Bridge() = default;

bool A_Build_Bridge::load(Z_Lua& lua) {
  if (!A_Build_All::load(lua)) return false;
  if (!read_reference(lua, "edge", edge_name_)) return false;
  if (!read_reference(lua, "fill", fill_name_)) return false;
  // Edge and fill must be named; the centre may be missing, and link then leaves it null.
  return read_reference(lua, "center", center_name_, false);
}

bool A_Build_Bridge::link() {
  if (!A_Build_All::link()) return false;
  if (!link_atom("edge", edge_name_, edge_)) return false;
  if (!link_atom("fill", fill_name_, fill_)) return false;
  return link_atom("center", center_name_, center_, false);
}

bool A_Build_Bridge::post_link() {
  if (!A_Build_All::post_link()) return false;
  // There is no menu check here, in contrast to the pieces: this is the record the player picks.
  // It has to be one tile itself, while its centre piece may be longer.
  return check_one_tile();
}
