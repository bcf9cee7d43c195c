// Nature, roads, channels, pumps, passive buildings, decorations and bridge pieces.
#include "buildings/building_kinds.h"

#include <memory>

#include "buildings/amenity_spread.h"
#include "sets/game_data.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_spread.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
// The edge neighbours are the even directions, so d / 2 runs from 0 to 3 and 1 << (3 - d / 2)
// gives each edge its own bit: 8 for direction 0, 4 for 2, 2 for 4 and 1 for 6.
constexpr int32_t edge_directions[4] = {0, 2, 4, 6};

// The building on the neighbour of the tile in the direction, or null.
Building* neighbour(Z_Point pos, int32_t direction) {
  // Off the map there is no tile, so null can mean either an empty neighbour or the map's border.
  Tile* tile = tscene()->tile_at(tile_step(pos, direction));
  return tile ? tile->building_ : nullptr;
}

int32_t type_of(const Building* building) { return building->atom_->atom_type(); }

const std::vector<float>* profile_of(const A_Spread* spread) { return spread ? &spread->profile_ : nullptr; }

// Adds (+1) or withdraws (-1) the profiles at every tile of the building's footprint.
void spread_over_footprint(const Building& building, int32_t sign, const A_Spread* amenity,
                           const A_Spread* pollution_block) {
  // Withdrawing cancels adding only if position, size and profiles are the same in both calls.
  for (Z_Point pos : footprint_tiles(building.size_, building.pos_)) {
    if (amenity) spread_amenity(pos, sign, profile_of(amenity));
    if (pollution_block) spread_pollution(pos, sign, profile_of(pollution_block));
  }
}
}  // namespace

Nature::Nature(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation)
    : Building(id, atom, position, rotation) {
  // nature_atom uses a plain static_cast, which checks nothing, so the definition must be an
  // A_Build_Nature from construction on.
  atom_cast<A_Build_Nature>(atom_);
}
A_Build_Nature* Nature::nature_atom() const { return static_cast<A_Build_Nature*>(atom_); }
bool Nature::is_removable() const { return nature_atom()->removable_; }
bool Nature::is_build_free() const { return nature_atom()->build_free_; }

// Grid-bound nature leaves only through the grid painting tool.
bool Nature_Grid::is_removable() const { return tscene()->tool_.type_ == 3; }

A_Build_Path* Path::path_atom() const { return atom_cast<A_Build_Path>(atom_); }

void Path::refresh_graphics() {
  // Cleared first because the loop only sets bits. Roads at directions 0 and 4 give 8 + 2 = 10.
  frame_ = 0;
  for (int32_t d : edge_directions) {
    Building* other = neighbour(pos_, d);
    if (other && is_road_building(other)) frame_ |= 1 << (3 - d / 2);
  }
}

void Path::on_add() {
  if (tscene()->is_loading()) return;
  spread_over_footprint(*this, 1, path_atom()->amenity_, nullptr);
}

void Path::on_remove() {
  // Mirrors on_add with the opposite sign, so a change to one must be made in the other. Nothing
  // is withdrawn while the whole game is being cleared.
  if (tscene()->game_.clearing_) return;
  spread_over_footprint(*this, -1, path_atom()->amenity_, nullptr);
}

Irrig::Irrig(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation)
    : Building(id, atom, position, rotation) {}

// The record must match load field for field, or everything read after it shifts. Channel bridges
// inherit both methods.
void Irrig::save(Z_Stream& stream) { stream.write_bool(flowing_); }

void Irrig::load(Z_Stream& stream, std::vector<Load_Ref>&) { flowing_ = stream.read_bool(); }

bool Irrig::test_equal(const Building& other) const {
  bool same = true;
  // Null when the other building is no channel; the flow is then not compared and the base
  // comparison decides.
  const auto* theirs = dynamic_cast<const Irrig*>(&other);
  if (theirs && flowing_ != theirs->flowing_) {
    same = false;
    z_error() << "TE: Irrig::flowing_ " << flowing_ << " " << theirs->flowing_;
  }
  // The base comparison comes first in the expression so that it runs, and reports its own
  // differences, even when the flow already differs.
  return Building::test_equal(other) && same;
}

void Irrig::refresh_graphics() {
  int32_t mask = 0;
  bool dry_neighbour = false;
  for (int32_t d : edge_directions) {
    Building* other = neighbour(pos_, d);
    if (!other) continue;
    const int32_t type = type_of(other);
    if (type == AT_build_irrig || type == AT_build_irrig_bridge) {
      mask |= 1 << (3 - d / 2);
      // Both types tested above are Irrig classes, which makes the cast valid. This building's
      // sprite thus depends on the neighbours' flow too, and needs a refresh when theirs changes.
      if (!static_cast<Irrig*>(other)->flowing_) dry_neighbour = true;
    } else if (type == AT_build_irrig_pump) {
      mask |= 1 << (3 - d / 2);
    }
  }
  // Three blocks of 16 sprites: 0 to 15 dry, 16 to 31 flowing, 32 to 47 flowing beside a dry
  // channel. A flowing channel with neighbours at directions 0 and 2, one of them dry, gets 12 +
  // 16 + 16 = 44. A pump adds its connection bit but never counts as dry.
  frame_ = mask + (flowing_ ? 16 : 0) + (flowing_ && dry_neighbour ? 16 : 0);
}

int32_t Irrig::water_power() const { return atom_cast<A_Build_Irrig>(atom_)->water_power_; }
int32_t Irrig::water_consumption() const { return atom_cast<A_Build_Irrig>(atom_)->water_consumption_; }

A_Build_Irrig_Bridge* Irrig_Bridge::bridge_atom() const { return atom_cast<A_Build_Irrig_Bridge>(atom_); }

void Irrig_Bridge::refresh_graphics() {
  int32_t orientation = 0;
  for (int32_t d : edge_directions) {
    Building* other = neighbour(pos_, d);
    if (!other || (type_of(other) != AT_build_irrig && type_of(other) != AT_build_irrig_bridge)) continue;
    // The first channel found in direction order settles the orientation; with none it stays 0. A
    // flowing bridge whose first channel lies at direction 2 gets frame 2 + 1 = 3.
    orientation = d == 2 || d == 6 ? 1 : 0;
    break;
  }
  frame_ = 2 * (flowing_ ? 1 : 0) + orientation;
}

int32_t Irrig_Bridge::water_power() const {
  // A bridge definition may name no channel kind; its power and consumption are then 0.
  const A_Build_Irrig* channel = bridge_atom()->irrig_;
  return channel ? channel->water_power_ : 0;
}

int32_t Irrig_Bridge::water_consumption() const {
  const A_Build_Irrig* channel = bridge_atom()->irrig_;
  return channel ? channel->water_consumption_ : 0;
}

A_Build_Decor* Decor::decor_atom() const { return atom_cast<A_Build_Decor>(atom_); }

bool Decor::has_info_layer(int32_t layer) const {
  if (layer == static_cast<int32_t>(Info_Layer::pollution)) return decor_atom()->pollution_block_ != nullptr;
  if (layer == static_cast<int32_t>(Info_Layer::amenity)) return decor_atom()->amenity_ != nullptr;
  return false;
}

void Decor::on_add() {
  if (tscene()->is_loading()) return;
  spread_over_footprint(*this, 1, decor_atom()->amenity_, decor_atom()->pollution_block_);
}

void Decor::on_remove() {
  if (tscene()->game_.clearing_) return;
  spread_over_footprint(*this, -1, decor_atom()->amenity_, decor_atom()->pollution_block_);
}

A_Build_Bridge_Center* Bridge_High::center_atom() const { return atom_cast<A_Build_Bridge_Center>(atom_); }

Bridge_High::~Bridge_High() { delete_cover(); }

void Bridge_High::rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn) {
  // The base turn must come first, because the new cover is placed from rotation_ and
  // form_.position_.
  Building::rotate(remap, old_width, turn);
  update_scene_item();
}

void Bridge_High::on_add() { update_scene_item(); }
void Bridge_High::on_remove() { delete_cover(); }

void Bridge_High::delete_cover() {
  if (!cover_) return;
  // The scene may already be gone when the destructor runs; then only the pointer is dropped.
  if (tscene()) tscene()->delete_scene_item(cover_);
  cover_ = nullptr;
}

void Bridge_High::update_scene_item() {
  // Removing the old cover first keeps repeated calls from piling up items, and leaves cover_ null
  // when the early return below finds no cover for this rotation.
  delete_cover();
  const A_Build_Bridge_Center* atom = center_atom();
  // The mask keeps the index within the four rotations: 5 becomes 1.
  const size_t r = static_cast<size_t>(rotation_ & 3);
  const Z_Point offset = atom->cover_offsets_[r];
  const int32_t texture = atom->covers_[r];
  if (offset == A_Build_Bridge_Center::no_offset || texture == -1) return;
  auto item = std::make_unique<Z_Scene_Item>(form_.position_ + offset);
  // A texture index outside the loaded list is tolerated: the item is still added, only without a
  // picture.
  if (Game_Data::instance_ && texture >= 0 &&
      static_cast<size_t>(texture) < Game_Data::instance_->mode_zoom_textures_.size())
    item->add_texture_ref(Game_Data::instance_->mode_zoom_textures_[static_cast<size_t>(texture)].get(), {0, 0});
  // The scene takes ownership; cover_ is a plain pointer used to ask for the item's removal.
  cover_ = tscene()->add_scene_item(std::move(item));
}

int32_t Bridge_High::tile_index(Z_Point tile) const {
  const int32_t direction = rotation_ % 2 == 0 ? 0 : 6;
  Z_Point at = pos_;
  // Walks from the anchor along the definition's y size, so a tile two steps on gives 2. The
  // anchor itself also gives 0, so 0 does not prove that the tile belongs to the bridge.
  for (int32_t i = 0; i < atom_->size_.y; ++i) {
    if (at == tile) return i;
    at = tile_step(at, direction);
  }
  return 0;
}
