// The map record: what a save game and a mission map hold after the leading content sections, its
// writer, and its reader. The reader takes the file for hostile: every count is bounded by what is
// left to read, every value that later code indexes with is checked, and a bad file ends the read
// with one line naming what was wrong and a false answer, never with a failed internal check.
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "buildings/agro.h"
#include "buildings/building.h"
#include "buildings/hero.h"
#include "buildings/hero_farmer.h"
#include "buildings/hero_shepherd.h"
#include "buildings/house.h"
#include "buildings/mn_warehouse.h"
#include "buildings/nomad.h"
#include "buildings/ship.h"
#include "buildings/ship_fishing.h"
#include "buildings/ship_trade.h"
#include "buildings/shrine.h"
#include "buildings/walker.h"
#include "buildings/warehouse.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_console.h"
#include "core/z_large_pages.h"
#include "core/z_types.h"
#include "data/z_atom_system.h"
#include "data/z_atom_types.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "defs/a_grid_nature.h"
#include "defs/a_hero_all.h"
#include "defs/a_house_level.h"
#include "defs/a_mn.h"
#include "defs/a_pasture_herd.h"
#include "defs/a_ship_all.h"
#include "defs/a_walker.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "monuments/mn_bounds.h"
#include "monuments/monument.h"
#include "sets/game_data.h"

namespace {
constexpr const char* reader = "Tile_Scene::load";

// The widest camera limits any setting allows; a save made zoomed in closer stays loadable.
constexpr float min_loaded_zoom = 0.5f;
constexpr float max_loaded_zoom = 2.0f;
// The smallest record of one grid cell (two empty names and the water) and of one tile.
constexpr size_t grid_cell_bytes = 12;
constexpr size_t tile_bytes = 16;
// Tiles encoded or decoded at a time.
constexpr size_t tile_run = 4096;
// The smallest building record: id, x, y, an empty name, rotation.
constexpr size_t building_header_bytes = 20;
// The smallest walker entry: id, class code, an empty name and a record holding only its flag.
constexpr size_t walker_header_bytes = 13;
// The smallest monument entry: id, an empty name, x, y, rotation and the smallest own record (one
// tile's four corners, no piece, an empty stack, one level, no store, no plan, the finished flag).
constexpr size_t monument_entry_bytes = 20 + 41;
// The smallest ship entry: id, an empty name and a record holding only its flag.
constexpr size_t ship_entry_bytes = 9;

// Written for a missing record; a reference, so that writing a name copies nothing.
const std::string no_name;

bool valid_rotation(int32_t rotation) { return rotation >= 0 && rotation <= 3; }

// The records the objects on the map stand on, collected once per save. A large map holds tens of
// thousands of objects of a few kinds, mostly in runs of one kind: a kind met just before is not
// looked up again, and what a kind names (a house's levels, a pasture's herd) is entered only when
// the kind itself is new.
std::set<const Z_Atom*> atoms_in_use(const Game& game) {
  std::set<const Z_Atom*> used;
  const Z_Atom* last = nullptr;
  auto use = [&used, &last](const Z_Atom* atom) {
    if (atom == last && !used.empty()) return false;
    last = atom;
    return used.insert(atom).second;
  };
  for (const auto& [id, building] : game.buildings_) {
    const Z_Atom* atom = building->atom_;
    if (!use(atom) || !atom) continue;
    if (atom->atom_type() == AT_build_house)
      for (const A_House_Level* level : static_cast<const A_Build_House*>(atom)->levels_) used.insert(level);
    // A pasture's herd and the animals it shows.
    if (atom->atom_type() != AT_build_pasture) continue;
    const A_Pasture_Herd* herd = static_cast<const A_Build_Pasture*>(atom)->herd_;
    if (!herd) continue;
    used.insert(herd);
    for (const A_Pasture_Animal* animal : herd->animals_) used.insert(animal);
  }
  // A shrine's record names its jobs' kinds.
  for (const auto& [id, shrine] : game.shrines_)
    for (const Hero* hero : shrine->heroes_)
      if (hero) use(hero->get_atom());
  for (const auto& [id, walker] : game.walkers_) {
    use(walker->atom_);
    for (const Walker_Slave* slave : walker->slaves_) used.insert(slave->atom_);
  }
  for (const auto& [id, monument] : game.monuments_) {
    used.insert(monument->atom_);
    // The construction kit the monument's kind is built from.
    if (!monument->atom_) continue;
    const auto& kit = monument->atom_->monument_dependencies_;
    used.insert(kit.begin(), kit.end());
  }
  // A ship's kind and the skins it shows.
  for (const auto& [id, ship] : game.ships_) {
    const A_Ship_All* kind = ship->atom_;
    if (!kind) continue;
    used.insert(kind);
    const A_Ship_Skin* fishing =
        kind->atom_inherits(AT_ship_fishing) ? static_cast<const A_Ship_Fishing*>(kind)->skin_fishing_ : nullptr;
    for (const A_Ship_Skin* skin : std::initializer_list<const A_Ship_Skin*>{kind->skin_sea_, kind->skin_anchorage_, fishing})
      if (skin) used.insert(skin);
  }
  return used;
}
}  // namespace

// Name lookups of one read: a map names the same few records many thousand times.
class Tile_Scene::Name_Cache {
 public:
  Name_Cache() = default;
  // The last name found points into the cache's own map.
  Name_Cache(const Name_Cache&) = delete;
  Name_Cache& operator=(const Name_Cache&) = delete;

  Z_Atom* find(const std::string& name) {
    // Runs of cells and tiles name the same record.
    if (last_ != found_.end() && last_->first == name) return last_->second;
    auto it = found_.find(name);
    if (it == found_.end()) it = found_.emplace(name, Game_Data::instance_->atom_system_.find_active_atom(name)).first;
    last_ = it;
    return it->second;
  }

 private:
  std::map<std::string, Z_Atom*> found_;
  std::map<std::string, Z_Atom*>::const_iterator last_ = found_.end();
};

bool Tile_Scene::uses_atom(const Z_Atom* atom) const {
  switch (atom->atom_type()) {
    case AT_goods_all:
    case AT_goods:
    case AT_service:
    case AT_grid:
    case AT_grid_nature:
    case AT_grass:
    case AT_resident:
      return true;
    default:
      break;
  }
  if (used_atoms_) return used_atoms_->count(atom) != 0;
  return atoms_in_use(game_).count(atom) != 0;
}

void Tile_Scene::save(Z_Stream& stream) {
  const std::set<const Z_Atom*> used = atoms_in_use(game_);
  used_atoms_ = &used;
  save_content_sections(stream);
  used_atoms_ = nullptr;

  for (int k = 0; k < 4; ++k) {
    stream.write_int(ground_ends_[k].x);
    stream.write_int(ground_ends_[k].y);
    stream.write_int(navy_ends_[k].x);
    stream.write_int(navy_ends_[k].y);
  }
  stream.write_int(popup_pos_.x);
  stream.write_int(popup_pos_.y);
  stream.write_int(rotation_);
  // The buttons step past what a record holds; a save keeps the widest count it can read back.
  stream.write_int(std::min(warehouse_columns_, max_store_columns));
  stream.write_float(minimap_zoom_);
  write_int_vector(stream, header_goods_);
  // A map in play holds the herds it drew; a map that never began play (a baked one) draws them
  // when it does.
  if (stream.record_version() >= drawn_state_record_version) stream.write_bool(play_begun_);
  if (stream.record_version() >= route_alert_record_version) stream.write_bool(game_.shrines_pending_);

  game_.save(stream);

  stream.write_int(grid_x_);
  stream.write_int(grid_y_);
  for (const Grid& cell : grid_) {
    stream.write_string(cell.atom_ ? cell.atom_->name() : no_name);
    stream.write_int(cell.current_water_);
    stream.write_string(cell.nature_ ? cell.nature_->name() : no_name);
  }

  stream.write_int(tile_x_);
  stream.write_int(tile_y_);
  // Four values a tile, encoded a run of tiles at a time.
  std::vector<char> run(std::min(tiles_.size(), tile_run) * tile_bytes);
  for (size_t first = 0; first < tiles_.size(); first += tile_run) {
    const size_t count = std::min(tile_run, tiles_.size() - first);
    char* out = run.data();
    for (size_t i = first; i < first + count; ++i, out += tile_bytes) {
      const Tile& tile = *tiles_[i];
      Z_Stream::encode_int(tile.water_, out);
      Z_Stream::encode_float(tile.pollution_, out + 4);
      Z_Stream::encode_float(tile.amenity_, out + 8);
      Z_Stream::encode_float(tile.pollution_block_, out + 12);
    }
    stream.write_bytes(run.data(), count * tile_bytes);
  }

  stream.write_int(static_cast<int>(game_.ships_.size()));
  for (const auto& [id, ship] : game_.ships_) {
    stream.write_int(id);
    stream.write_string(ship->atom_ ? ship->atom_->name() : no_name);
    ship->save(stream);
  }

  // By type id, then id, so that the same map always gives the same bytes. Each type is read once,
  // beside its building, not again at every comparison.
  std::vector<std::pair<int32_t, Building*>> buildings;
  buildings.reserve(game_.buildings_.size());
  for (const auto& [id, building] : game_.buildings_) buildings.emplace_back(building->atom_->atom_type(), building);
  std::stable_sort(buildings.begin(), buildings.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  stream.write_int(static_cast<int>(buildings.size()));
  for (const auto& entry : buildings) {
    write_building_header(stream, *entry.second);
    entry.second->save(stream);
  }

  stream.write_int(static_cast<int>(game_.walkers_.size()));
  for (const auto& [id, walker] : game_.walkers_) {
    stream.write_int(id);
    stream.write_int(walker->walker_class());
    stream.write_string(walker->atom_ ? walker->atom_->name() : no_name);
    walker->save(stream);
  }

  stream.write_int(static_cast<int>(game_.monuments_.size()));
  for (const auto& [id, monument] : game_.monuments_) {
    stream.write_int(id);
    stream.write_string(monument->atom_ ? monument->atom_->name() : std::string());
    stream.write_int(monument->pos_.x);
    stream.write_int(monument->pos_.y);
    stream.write_int(monument->rotation_);
    monument->save(stream);
  }

  stream.write_int(offset_.x);
  stream.write_int(offset_.y);
  stream.write_float(zoom_);

  guide_manager_.save(stream);
}

bool Tile_Scene::load(Z_Stream& stream) {
  // A refused map is torn down with walkers that their jobs have not taken back (their links may
  // not be made yet): every walker read so far is let go.
  struct Refusal_Guard {
    Game& game;
    bool accepted = false;
    ~Refusal_Guard() {
      game.partners_pending_ = false;
      if (accepted) return;
      for (const auto& [id, walker] : game.walkers_) walker->delete_flag_ = true;
    }
  } guard{game_};
  for (int k = 0; k < 4; ++k) {
    ground_ends_[k].x = stream.read_int();
    ground_ends_[k].y = stream.read_int();
    navy_ends_[k].x = stream.read_int();
    navy_ends_[k].y = stream.read_int();
  }
  popup_pos_.x = stream.read_int();
  popup_pos_.y = stream.read_int();
  if (stream.failed()) return refuse_field(reader, "map ends");
  rotation_ = stream.read_int();
  if (stream.failed() || !valid_rotation(rotation_)) return refuse_field(reader, "rotation_");
  // Cached ways are kept per rotation; walkers read below plan anew in the map's.
  path_cache_.set_rotation(rotation_);
  warehouse_columns_ = stream.read_int();
  if (stream.failed() || warehouse_columns_ < 1 || warehouse_columns_ > max_store_columns)
    return refuse_field(reader, "warehouse_columns_");
  // A zoom not above zero was never set and leaves the minimap at its own.
  minimap_zoom_ = stream.read_float();
  if (stream.failed() || !std::isfinite(minimap_zoom_) || minimap_zoom_ > max_minimap_zoom)
    return refuse_field(reader, "minimap zoom");
  if (!read_int_vector(stream, header_goods_)) return refuse_field(reader, "header goods");
  // Services and ids past the goods are the top bar's to drop; only a negative id, which no save
  // writes, marks the record as damaged.
  for (int32_t id : header_goods_)
    if (id < 0) return refuse_field(reader, "header goods");
  screens_->goods_header_changed();
  herds_read_ = stream.record_version() >= drawn_state_record_version && stream.read_bool();
  if (stream.failed()) return refuse_field(reader, "play begun");
  // Laying the roads below asks for every route to be checked; a record that keeps the alerts
  // waits only as long as the saved map did.
  const bool routes_kept = stream.record_version() >= route_alert_record_version;
  const bool routes_pending = routes_kept && stream.read_bool();
  if (stream.failed()) return refuse_field(reader, "shrines pending");

  if (!game_.load(stream)) return false;
  loaded_randomizer_ = game_.randomizer_;
  restore_randomizer_ = true;

  Name_Cache names;
  if (!load_grid(stream, names) || !load_tiles(stream)) return false;
  if (!load_ships(stream, names)) return false;
  std::vector<Load_Ref> refs;
  game_.partners_pending_ = stream.record_version() >= drawn_state_record_version;
  if (!load_buildings(stream, refs, names) || !load_walkers(stream, names) || !load_monuments(stream)) return false;

  offset_.x = stream.read_int();
  offset_.y = stream.read_int();
  zoom_ = stream.read_float();
  if (stream.failed() || !std::isfinite(zoom_) || zoom_ < min_loaded_zoom || zoom_ > max_loaded_zoom)
    return refuse_field(reader, "zoom_");

  // Map ends name tiles that rotation and path searches look up; (-1, -1) is an unset end.
  for (int k = 0; k < 4; ++k) {
    for (Z_Point end : {ground_ends_[k], navy_ends_[k]})
      if (!(end.x == -1 && end.y == -1) && !tile_at(end)) return refuse_field(reader, "map ends");
  }

  if (!link_loaded(refs)) return false;
  if (!link_loaded_ships(game_)) return false;
  // The record's partner tables stand in for what the buildings' arrival would have built in load
  // order; an older record without them has had them rebuilt so.
  game_.partners_pending_ = false;
  const Shrine::Transport_Ids transport_ids = Shrine::transport_ids(game_);
  for (const auto& [id, shrine] : game_.shrines_)
    if (!shrine->restore_partner_tables(transport_ids)) return false;
  if (const std::string fault = warehouse_record_fault(game_); !fault.empty())
    return refuse_field("Warehouse::load", fault.c_str());
  if (const std::string fault = mn_warehouse_record_fault(game_); !fault.empty())
    return refuse_field("Mn_Warehouse::load", fault.c_str());
  if (game_.house_iterator_offset_ > static_cast<int32_t>(game_.houses_.size()))
    return refuse_field(reader, "house_iterator_offset_");
  // The capacity figures are counted on as buildings come and go: they must hold what the
  // buildings read hold, or taking one away would drive a figure below zero.
  if (const std::string fault = game_.capacity_record_fault(); !fault.empty())
    return refuse_field("Game::load", fault.c_str());
  load_epilogue();
  if (!guide_manager_.load(stream)) return false;
  if (stream.failed()) return refuse_field(reader, "guide");
  // The alerts follow the map as read: roads and levels decide them, not the record, but for the
  // changed-route alert of a record that keeps it.
  if (routes_kept) game_.shrines_pending_ = routes_pending;
  for (const auto& [id, house] : game_.houses_)
    house->update_status_icons((has_road_access(house) ? 0 : 1) | (house->pollamen_failed() ? 2 : 0), false);
  for (const auto& [id, shrine] : game_.shrines_) shrine->update_status_flags(SAK_all);
  for (const auto& [id, store] : game_.warehouses_)
    store->update_overlay_sprite(&store->alert_, !has_road_access(store), false);
  for (const auto& [id, store] : game_.mn_warehouses_)
    store->update_overlay_sprite(&store->alert_, !has_road_access(store), false);
  guard.accepted = true;
  return true;
}

bool Tile_Scene::load_grid(Z_Stream& stream, Name_Cache& names) {
  if (!grid_.empty()) return refuse_field(reader, "grid_");
  grid_x_ = stream.read_int();
  grid_y_ = stream.read_int();
  if (stream.failed() || grid_x_ < 2 || grid_x_ > max_map_side + 1 || grid_y_ < 4 || grid_y_ > max_map_side + 4)
    return refuse_field(reader, "grid size");
  const int64_t cells = static_cast<int64_t>(grid_x_) * static_cast<int64_t>(grid_y_);
  if (static_cast<uint64_t>(cells) * grid_cell_bytes > stream.bytes_left()) return refuse_field(reader, "grid size");
  assign_on_large_pages(grid_, static_cast<size_t>(cells), Grid{});
  const std::function<Z_Atom*(const std::string&)> find = [&names](const std::string& name) {
    return names.find(name);
  };
  for (Grid& cell : grid_)
    if (!cell.load(stream, find)) return false;
  return true;
}

bool Tile_Scene::load_tiles(Z_Stream& stream) {
  if (!tiles_.empty() || tiles_allocator_) return refuse_field(reader, "tiles_");
  tile_x_ = stream.read_int();
  tile_y_ = stream.read_int();
  if (stream.failed() || tile_x_ < 1 || tile_y_ < 2 || tile_y_ % 2 != 0 || tile_x_ > max_map_side ||
      tile_y_ > max_map_side + 2 || grid_x_ != tile_x_ + 1 || grid_y_ != tile_y_ + 2) {
    // Nothing was taken from the pool yet; the scene resets as an empty map.
    tile_x_ = tile_y_ = 0;
    return refuse_field(reader, "tile size");
  }
  const int64_t count = static_cast<int64_t>(tile_x_) * static_cast<int64_t>(tile_y_);
  if (static_cast<uint64_t>(count) * tile_bytes > stream.bytes_left()) {
    tile_x_ = tile_y_ = 0;
    return refuse_field(reader, "tiles");
  }
  tiles_allocator_ = std::make_unique<Z_Allocator_Fixed<Tile>>(static_cast<int32_t>(count));
  reserve_on_large_pages(tiles_, static_cast<size_t>(count));
  bool bad_value = false;
  // Read a run of tiles at a time; a stream that fails gives zeros, as its values do.
  std::vector<char> run(std::min(static_cast<size_t>(count), tile_run) * tile_bytes);
  const char* in = run.data();
  size_t left_in_run = 0;
  for (int32_t y = 0; y < tile_y_; ++y) {
    for (int32_t x = 0; x < tile_x_; ++x) {
      if (left_in_run == 0) {
        left_in_run = std::min(tile_run, static_cast<size_t>(count) - tiles_.size());
        if (!stream.read_bytes(run.data(), left_in_run * tile_bytes)) std::fill(run.begin(), run.end(), '\0');
        in = run.data();
      }
      Tile* tile = tiles_allocator_->allocate(x, y, static_cast<int32_t>(tiles_.size()));
      tiles_.push_back(tile);
      tile->water_ = Z_Stream::decode_int(in);
      tile->pollution_ = Z_Stream::decode_float(in + 4);
      tile->amenity_ = Z_Stream::decode_float(in + 8);
      tile->pollution_block_ = Z_Stream::decode_float(in + 12);
      in += tile_bytes;
      --left_in_run;
      tile->update_grass();
      // Water and pollution are never below 0, and no spread gives a value that is not a number.
      if (tile->water_ < 0 || !(tile->pollution_ >= 0.0f) || !std::isfinite(tile->pollution_) ||
          !std::isfinite(tile->amenity_) || !std::isfinite(tile->pollution_block_))
        bad_value = true;
    }
  }
  assign_on_large_pages(tile_ways_, tiles_.size(), 0);
  assign_on_large_pages(tile_houses_, tiles_.size(), nullptr);
  if (stream.failed() || bad_value) return refuse_field(reader, "tiles");
  return true;
}

bool Tile_Scene::load_ships(Z_Stream& stream, Name_Cache& names) {
  const int count = stream.read_count(ship_entry_bytes);
  if (stream.failed()) return refuse_field(reader, "ship count");
  const std::function<Z_Atom*(const std::string&)> find = [&names](const std::string& name) {
    return names.find(name);
  };
  for (int i = 0; i < count; ++i) {
    const int32_t id = stream.read_int();
    const std::string name = stream.read_string();
    if (stream.failed()) return refuse_field(reader, "ship");
    if (id < 1 || id >= game_.max_ship_id_ || game_.ships_.count(id)) return refuse_field(reader, "ship id");
    Z_Atom* atom = name.empty() ? nullptr : names.find(name);
    std::unique_ptr<Ship> ship;
    if (atom && atom->atom_inherits(AT_ship_trade))
      ship = std::make_unique<Ship_Trade>(id, static_cast<A_Ship_Trade*>(atom), Z_Point{-1, -1}, -1);
    else if (atom && atom->atom_inherits(AT_ship_fishing))
      ship = std::make_unique<Ship_Fishing>(id, static_cast<A_Ship_Fishing*>(atom));
    if (!ship) {
      z_error() << "[" << reader << "] Unknown ship: " << name;
      return false;
    }
    // The ship's own reader logs what it refuses.
    const int64_t refused = refusals_logged();
    if (!ship->load(stream, find)) {
      if (refusals_logged() == refused) return refuse_field(reader, "ship record");
      return false;
    }
    game_.ships_[id] = ship.release();
  }
  return true;
}

bool Tile_Scene::load_buildings(Z_Stream& stream, std::vector<Load_Ref>& refs, Name_Cache& names) {
  const int count = stream.read_count(building_header_bytes);
  if (stream.failed()) return refuse_field(reader, "building count");
  for (int i = 0; i < count; ++i) {
    const Building_Header header = read_building_header(stream);
    if (stream.failed()) return refuse_field(reader, "building");
    if (header.id < 1 || header.id >= game_.max_building_id_ || game_.buildings_.count(header.id))
      return refuse_field(reader, "building id");
    Z_Atom* atom = names.find(header.atom_name);
    if (!atom || !atom->atom_inherits(AT_build_all)) {
      z_error() << "[" << reader << "] Unknown building: " << header.atom_name;
      return false;
    }
    if (!valid_rotation(header.rotation) || !tile_at(header.pos)) return refuse_field(reader, "building position");
    auto* build_atom = static_cast<A_Build_All*>(atom);
    if (free2build(build_atom, header.pos, header.rotation) == 0) {
      z_error() << "[" << reader << "] The building " << header.atom_name << " cannot stand at "
                << Z_Grid_Point(header.pos.x, header.pos.y) << ".";
      return false;
    }
    Building* building = build(build_atom, header.pos, header.rotation, header.id);
    const int64_t refused = refusals_logged();
    building->load(stream, refs);
    // A building that refused its record has named what is wrong.
    if (refusals_logged() != refused) return false;
    if (stream.failed()) return refuse_field(reader, "building record");
  }
  return true;
}

bool Tile_Scene::load_walkers(Z_Stream& stream, Name_Cache& names) {
  const int count = stream.read_count(walker_header_bytes);
  if (stream.failed()) return refuse_field(reader, "walker count");
  for (int i = 0; i < count; ++i) {
    const int32_t id = stream.read_int();
    const int32_t walker_class = stream.read_int();
    const std::string name = stream.read_string();
    if (stream.failed()) return refuse_field(reader, "walker");
    if (id < 1 || id >= game_.max_walker_id_ || game_.walkers_.count(id)) return refuse_field(reader, "walker id");
    // A walker that ended before it had a look (a transport walker without a way on its first
    // leg) is written without a name; only a record that says it is deleted may be nameless.
    Z_Atom* atom = name.empty() ? nullptr : names.find(name);
    if (!name.empty() && (!atom || !atom->atom_inherits(AT_walker))) {
      z_error() << "[" << reader << "] Unknown walker: " << name;
      return false;
    }
    const Walker_Maker make = walker_maker(walker_class);
    if (!make) {
      z_error() << "[" << reader << "] Unknown walker class " << walker_class << " of walker " << id << ".";
      return false;
    }
    std::unique_ptr<Walker> walker(make(id, static_cast<A_Walker*>(atom)));
    // The walker's own reader logs what it refuses.
    if (!walker->load(stream)) return false;
    if (!atom && !walker->delete_flag_) {
      z_error() << "[" << reader << "] Unknown walker: " << name;
      return false;
    }
    game_.walkers_[id] = walker.release();
  }
  return true;
}

bool Tile_Scene::load_monuments(Z_Stream& stream) {
  const int count = stream.read_count(monument_entry_bytes);
  if (stream.failed()) return refuse_field(reader, "monument count");
  for (int i = 0; i < count; ++i) {
    const int32_t id = stream.read_int();
    const std::string name = stream.read_string();
    const Z_Point pos{stream.read_int(), stream.read_int()};
    const int32_t rotation = stream.read_int();
    if (stream.failed()) return refuse_field(reader, "monument");
    if (id < 1 || id >= game_.max_monument_id_ || game_.monuments_.count(id)) return refuse_field(reader, "monument id");
    Z_Atom* atom = Game_Data::instance_->atom_system_.find_active_atom(name);
    if (!atom || !atom->atom_inherits(AT_mn)) {
      z_error() << "[" << reader << "] Unknown monument: " << name;
      return false;
    }
    if (!valid_rotation(rotation)) return refuse_field(reader, "monument rotation");
    // The footprint is walked from the anchor: an anchor off the largest map is refused before
    // any step is taken from it.
    if (!on_largest_map(pos)) return refuse_field(reader, "monument position");
    // Every tile of the area must exist and lie in no other monument's footprint, linked or not:
    // the frame and the tile links rely on both.
    auto* mn_atom = static_cast<A_Mn*>(atom);
    for (Z_Point p : footprint_tiles(Monument::area_of(mn_atom, rotation), pos)) {
      const Tile* tile = tile_at(p);
      if (!tile || tile->monument_) return refuse_field(reader, "monument position");
      for (const auto& [other_id, other] : game_.monuments_)
        if (other->in_monument_range(p)) return refuse_field(reader, "monument position");
    }
    Monument* monument = create_monument(mn_atom, pos, rotation, id);
    if (!monument->load(stream)) return false;
  }
  return true;
}

bool Tile_Scene::link_loaded(const std::vector<Load_Ref>& refs) {
  for (const Load_Ref& ref : refs) {
    switch (ref.source_) {
      case PLT_agro:
      {
        const auto agro = game_.agros_.find(ref.source_id_);
        if (agro == game_.agros_.end()) return refuse_field(reader, "field or pasture link");
        if (!static_cast<Agro*>(agro->second)->resolve_shrine(ref)) return false;
        break;
      }
      case PLT_house: {
        const auto house = game_.houses_.find(ref.source_id_);
        if (house == game_.houses_.end()) return refuse_field(reader, "house link");
        if (!house->second->link_nomads(ref)) return false;
        break;
      }
      case PLT_service_man:
      case PLT_transport_man:
      case PLT_caravan_man:
      case PLT_hero: {
        const auto shrine = game_.shrines_.find(ref.source_id_);
        if (shrine == game_.shrines_.end()) return refuse_field(reader, "job link");
        Hero* hero = shrine->second->get_hero(ref.source_index_);
        if (!hero) return refuse_field(reader, "job link");
        if (!hero->link(ref)) return false;
        break;
      }
      case PLT_field:
      case PLT_shrine:
      case PLT_pasture:
      case PLT_nomad:
        return refuse_field(reader, "link kind");
      default:
        // Kinds a later version may add are passed over, as are negative ones.
        break;
    }
  }
  // A farmer works a field of its own shrine only; a shepherd tends pastures of its own shrine
  // only, and no pasture has two shepherds.
  std::set<const Pasture*> tended;
  for (const auto& [id, shrine] : game_.shrines_)
    for (const Hero* job : shrine->heroes_) {
      if (job && job->get_atom()->atom_inherits(AT_hero_farmer)) {
        const Field* field = static_cast<const Hero_Farmer*>(job)->field_;
        if (field && field->shrine_ != shrine) return refuse_field("Hero_Farmer::link", "field_");
      }
      if (!job || !job->get_atom()->atom_inherits(AT_hero_shepherd)) continue;
      for (const Pasture* pasture : static_cast<const Hero_Shepherd*>(job)->pastures_)
        if (pasture->shrine_ != shrine || !tended.insert(pasture).second)
          return refuse_field("Hero_Shepherd::link", "pastures_");
    }
  // An immigrant on its way must be listed by the house it walks to: its arrival looks the house
  // up, and a house that does not list it would never let it go.
  for (const auto& [id, walker] : game_.walkers_) {
    if (walker->walker_class() != WC_nomad || walker->delete_flag_) continue;
    const auto* nomad = static_cast<const Nomad*>(walker);
    if (nomad->stage_ != Nomad::STAGE_IN) continue;
    const auto house = game_.houses_.find(nomad->house_id_);
    if (house == game_.houses_.end() ||
        std::find(house->second->nomads_.begin(), house->second->nomads_.end(), nomad) ==
            house->second->nomads_.end())
      return refuse_field(reader, "nomad house_id_");
  }
  return true;
}

void Tile_Scene::load_epilogue() {
  game_.total_population_ = 0;
  for (int32_t people : game_.population_) game_.total_population_ += people;
  const int32_t houses = static_cast<int32_t>(game_.houses_.size());
  game_.house_quota_ = static_cast<int32_t>(std::ceil(static_cast<float>(houses) / 30.0f));
  auto next = game_.houses_.begin();
  std::advance(next, game_.house_iterator_offset_);
  game_.house_next_id_ = next != game_.houses_.end() ? next->first : Game::house_cycle_end;
  if (game_.max_population_ == -1 && !editor_) game_.max_population_ = game_.total_population_;
  game_.index_houses();
}
