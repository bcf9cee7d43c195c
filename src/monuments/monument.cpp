// A monument's identity, area, tile links, record and its answers to the map's tools.
#include "monuments/monument.h"

#include <algorithm>
#include <string>

#include "buildings/amenity_spread.h"
#include "buildings/mn_warehouse.h"
#include "sets/game_data.h"
#include "data/z_atom_types.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_template.h"
#include "defs/a_spread.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "monuments/mn_template.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
constexpr const char* reader = "Monument::load";
}  // namespace

Monument::Monument(int32_t id, A_Mn* atom, Z_Point position, int32_t rotation)
    : pos_(position), rotation_(rotation), atom_(atom) {
  Z_ASSERT_AS(tscene(), "tscene()");
  Game& game = tscene()->game_;
  id_ = id == -1 ? game.max_monument_id_ : id;
  game.max_monument_id_ = std::max(game.max_monument_id_, id_ + 1);
  link_tiles();
}

Monument::~Monument() {
  // A map dropped while it loads (a refused record) or torn down whole (its buildings already
  // gone) has no spreads to take back.
  Tile_Scene* map = tscene();
  if (finished_ && map && !map->is_loading() && !map->game_.clearing_) apply_amenity(-1);
  delete_mn_template(tmpl_);
  tmpl_ = nullptr;
  unlink_tiles();
  // The minimap shows the ground again at once; a map torn down whole redraws nothing.
  if (map && !map->game_.clearing_) map->screens_->tiles_changed(footprint_tiles(area(), pos_), Map_Screens::Redraw::now);
}

Z_Point Monument::area_of(const A_Mn* atom, int32_t rotation) {
  if (!atom || !atom->category_) return {1, 1};
  const Z_Point size = atom->category_->max_size_;
  return rotation % 2 != 0 ? Z_Point{size.y, size.x} : size;
}

Z_Point Monument::area() const { return area_of(atom_, rotation_); }

bool Monument::in_area(Z_Point tile) const {
  const Z_Point a = to_manhattan_pos(pos_);
  const Z_Point t = to_manhattan_pos(tile);
  const Z_Point size = area();
  return a.x - t.x >= 0 && a.x - t.x < size.x && a.y - t.y >= 0 && a.y - t.y < size.y;
}

void Monument::link_tiles() {
  Tile_Scene* map = tscene();
  if (!map) return;
  for (Z_Point p : footprint_tiles(area(), pos_))
    if (Tile* tile = map->tile_at(p)) tile->set_monument(this);
}

void Monument::unlink_tiles() {
  Tile_Scene* map = tscene();
  if (!map) return;
  for (Z_Point p : footprint_tiles(area(), pos_))
    if (Tile* tile = map->tile_at(p); tile && tile->monument_ == this) tile->reset_monument();
}

void Monument::apply_amenity(int32_t sign) {
  if (!atom_ || !atom_->amenity_ || !tscene()) return;
  for (Z_Point p : footprint_tiles(area(), pos_)) spread_amenity(p, sign, &atom_->amenity_->profile_);
}

Mn_Warehouse* Monument::warehouse() const {
  if (warehouse_id_ < 0 || !tscene()) return nullptr;
  const auto& stores = tscene()->game_.mn_warehouses_;
  const auto it = stores.find(warehouse_id_);
  return it == stores.end() ? nullptr : it->second;
}

void Monument::save(Z_Stream& stream) const {
  stream.write_bool(finished_);
  stream.write_string(tmpl_ && tmpl_->atom_ ? tmpl_->atom_->name() : std::string());
  stream.write_int(warehouse() ? warehouse_id_ : -1);
}

bool Monument::load(Z_Stream& stream) {
  const bool finished = stream.read_bool();
  const std::string plan = stream.read_string();
  const int32_t store = stream.read_int();
  if (stream.failed()) return refuse_field(reader, "record");
  if (!plan.empty()) {
    Z_Atom* atom = Game_Data::instance_ ? Game_Data::instance_->atom_system_.find_active_atom(plan) : nullptr;
    if (!atom || !atom->atom_inherits(AT_mn_template) || static_cast<A_Mn_Template*>(atom)->monument_ != atom_)
      return refuse_field(reader, "tmpl_");
    Mn_Template* made = make_mn_template(static_cast<A_Mn_Template*>(atom), rotation_);
    if (!made) return refuse_field(reader, "tmpl_");
    made->area_pos(pos_);
    delete_mn_template(tmpl_);
    tmpl_ = made;
  }
  if (store != -1) {
    // A site store serves one monument: a second claim would have two spend one stock.
    for (const auto& [id, other] : tscene()->game_.monuments_)
      if (other != this && other->warehouse_id_ == store) return refuse_field(reader, "warehouse_");
    warehouse_id_ = store;
    if (!warehouse()) {
      warehouse_id_ = -1;
      return refuse_field(reader, "warehouse_");
    }
  }
  // The tiles' record already holds this monument's amenity, as it holds every other spread.
  finished_ = finished;
  return true;
}

bool Monument::compare(const Monument& other) const {
  bool same = true;
  auto ints = [&same](const char* member, int32_t a, int32_t b) {
    if (a == b) return;
    z_error() << "TE: Monument::" << member << " " << a << " " << b;
    same = false;
  };
  ints("id_", id_, other.id_);
  ints("pos_.x", pos_.x, other.pos_.x);
  ints("pos_.y", pos_.y, other.pos_.y);
  ints("rotation_", rotation_, other.rotation_);
  ints("finished_", finished_, other.finished_);
  ints("warehouse_", warehouse_id_, other.warehouse_id_);
  ints("heights_.size()", static_cast<int32_t>(heights_.size()), static_cast<int32_t>(other.heights_.size()));
  if (atom_ != other.atom_) {
    z_error() << "TE: Monument::atom_ " << (atom_ ? atom_->name() : "nullptr") << " "
              << (other.atom_ ? other.atom_->name() : "nullptr");
    same = false;
  }
  const std::string plan = tmpl_ && tmpl_->atom_ ? tmpl_->atom_->name() : "nullptr";
  const std::string other_plan = other.tmpl_ && other.tmpl_->atom_ ? other.tmpl_->atom_->name() : "nullptr";
  if (plan != other_plan) {
    z_error() << "TE: Monument::tmpl_ " << plan << " " << other_plan;
    same = false;
  }
  return same;
}

void Monument::rebuild_drawing(const std::vector<Z_Point>& table, int32_t old_width, int32_t turn) {
  const size_t index = static_cast<size_t>(old_width) * static_cast<size_t>(pos_.y) + static_cast<size_t>(pos_.x);
  Z_ASSERT_AS(index < table.size(), "index < table.size()");
  // The tiles carry their links through the turn; only the anchor and the rotation move.
  const Z_Point turned = table[index];
  rotation_ = (rotation_ + turn + 4) % 4;
  const Z_Point size = area();
  // The area keeps its tiles; its anchor becomes the corner the turn brings nearest.
  pos_ = turn > 0 ? tile_walk(turned, 2, size.x - 1) : tile_walk(turned, 4, size.y - 1);
  if (tmpl_) {
    Mn_Template* turned_plan = make_mn_template(tmpl_->atom_, rotation_);
    if (turned_plan) {
      turned_plan->area_pos(pos_);
      delete_mn_template(tmpl_);
      tmpl_ = turned_plan;
    }
  }
  // A tile the turn left unlinked (none should be) is linked again.
  Tile_Scene* map = tscene();
  for (Z_Point p : footprint_tiles(area(), pos_))
    if (Tile* tile = map->tile_at(p); tile && !tile->monument_) tile->set_monument(this);
}

void Monument::drop_template() {
  delete_mn_template(tmpl_);
  tmpl_ = nullptr;
}

void Monument::finish() {
  if (finished_) return;
  finished_ = true;
  apply_amenity(1);
}

void Monument::start_rebuild() {
  if (!finished_) return;
  finished_ = false;
  apply_amenity(-1);
}

void Monument::set_warehouse(Building* building) {
  Z_ASSERT_AS(building && building->get_atom()->atom_inherits(AT_build_mn_warehouse),
              "building->get_atom()->atom_inherits(AT_build_mn_warehouse)");
  warehouse_id_ = building->id_;
}

// An empty monument: no part stands anywhere, nothing can be removed, nothing fits.
std::vector<Mn_Piece*> Monument::parts(const Tile*) const { return {}; }
bool Monument::part_middle(Z_Point, int32_t) const { return false; }
Mn_Piece* Monument::part_above(Z_Point, int32_t) const { return nullptr; }
bool Monument::place_part(A_Mn_Floor*, Z_Point, int32_t) { return false; }
bool Monument::place_floor_tool(A_Mn_Floor*, Z_Point, int32_t) { return false; }
void Monument::preview_floor_cost(A_Mn_Floor*, Z_Point, int32_t) {}
bool Monument::fit_part(A_Mn_Piece*, Z_Point, int32_t&, int32_t) { return false; }
void Monument::preview_piece_cost(A_Mn_Piece*, Z_Point, int32_t, int32_t) {}
bool Monument::place_piece_tool(A_Mn_Piece*, Z_Point, int32_t, int32_t) { return false; }
bool Monument::can_place_floor(Z_Point, int32_t) { return false; }
bool Monument::can_place_piece(Z_Point, int32_t) { return false; }
void Monument::preview_remove_cost(Z_Point, int32_t) {}
void Monument::preview_remove_floor_cost(Z_Point, int32_t) {}
bool Monument::pay_step_cost() { return true; }
void Monument::remove_floor(Z_Point, int32_t) {}
void Monument::remove_piece(Z_Point, int32_t) {}
void Monument::relink_parts() {}
void Monument::rebuild_heights() { heights_ = {0}; }
void Monument::update_range_tiles() {
  if (Tile_Scene* map = tscene()) map->screens_->tiles_changed(footprint_tiles(area(), pos_), Map_Screens::Redraw::batched);
}
void Monument::mark_range_tiles() {}
void Monument::clear_step_cost() { step_cost_.clear(); }
void Monument::refresh_popup_levels() {}
void Monument::set_detail(Mn_Piece*, int32_t, A_Mn_Group*, int32_t) { changed_ = true; }
void Monument::remove_detail(Mn_Piece*, int32_t) { changed_ = true; }
bool Monument::find_part_for_piece(A_Mn_Group*, Z_Point, int32_t, A_Mn_Piece*& piece, int32_t& rotation) {
  piece = nullptr;
  rotation = 0;
  return false;
}
A_Mn_Piece* Monument::find_detail_for_piece(A_Mn_Group*, int32_t& rotation) {
  rotation = 0;
  return nullptr;
}
A_Mn_Piece* Monument::find_plain_part(A_Mn_Group*, int32_t) { return nullptr; }
Mn_Piece* Monument::detail_at(Z_Point, int32_t) const { return nullptr; }
bool Monument::in_monument_range(Z_Point tile) const { return in_area(tile); }
