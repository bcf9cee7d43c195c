/*
 * Sails one fishing ship through a single round trip. fishing_stage_ tells choose_target which leg
 * to plan: 0 leads out to a randomly walked spot, 1 back to the shrine's anchorage. at_target
 * counts the time at sea and switches the stage, and at_anchorage ends the ship after its rest.
 * The ship keeps only the id of its home, and the destructor uses it to clear the shrine's
 * ship_id_.
 */
#include "buildings/ship_fishing.h"

#include <string>

#include "buildings/anchorage.h"
#include "buildings/shrine.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_ship_all.h"
#include "game/navy_cache.h"
#include "game/record_io.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
constexpr const char* reader = "Ship_Fishing::load";

// A tile the walk to a fishing spot may go on: on the map, open water, no building.
bool free_water(Z_Point p) {
  // tile_at gives null off the map, so the pointer is tested before the building and the water.
  const Tile* tile = tscene()->tile_at(p);
  return tile && !tile->building_ && navy_water_tile(p);
}
}  // namespace

Ship_Fishing::Ship_Fishing(int32_t id, A_Ship_Fishing* atom) : Ship(id, atom) {}

Ship_Fishing::Ship_Fishing(int32_t id, A_Ship_Fishing* atom, Shrine_Anchorage& home) : Ship(id, atom) {
  const auto* data = static_cast<const A_Build_Shrine_Anchorage*>(home.atom_);
  home_id_ = home.id_;
  start_pos_ = data->anchor_tile(home.pos_, home.rotation_, 0);
  // Directions run from 0 to 7, so adding 4 turns the approach round to face away from the berth:
  // an approach of 6 gives (6 + 4) % 8 = 2.
  start_direction_ = (data->approach_rotation(home.rotation_, 0) + 4) % 8;
}

Ship_Fishing::~Ship_Fishing() {
  if (!tscene()) return;
  auto& homes = tscene()->game_.shrine_anchorages_;
  const auto it = homes.find(home_id_);
  // The id is cleared only if the shrine still names this ship; a shrine naming another one keeps
  // it.
  if (it != homes.end() && it->second->ship_id_ == id_) it->second->ship_id_ = -1;
}

A_Ship_Fishing* Ship_Fishing::fishing_atom() const { return static_cast<A_Ship_Fishing*>(atom_); }

// Walks at most fishing_range_ tiles and returns the last one reached, which is the start itself
// when no neighbour is free.
Z_Point Ship_Fishing::fishing_spot(Z_Point start, int32_t d) {
  Z_Randomizer& random = tscene()->game_.randomizer_;
  // The directions one and two steps to either side of d. For d = 0 these are 1, 7, 2 and 6; the
  // backward ones 3, 4 and 5 are left out, so the walk never turns back.
  std::vector<int32_t> tail{(d + 1) % 8, (d + 7) % 8, (d + 2) % 8, (d + 6) % 8};
  random_shuffle(tail, random);
  std::vector<int32_t> order{d % 8, tail[0], tail[1], tail[2], tail[3]};
  Z_Point p = start;
  const int32_t n = fishing_atom()->fishing_range_;
  bool flag = false;
  for (int32_t step = 1; step <= n; ++step) {
    const Z_Point q = p;
    bool swapped = false;
    // Each step has a chance of one in n, until it first succeeds, of trying a shuffled side
    // direction before d. It happens once per walk at most.
    if (!flag && random() % static_cast<uint32_t>(n) == 0) {
      flag = true;
      swapped = true;
      std::swap(order[0], order[4]);
    }
    for (const int32_t direction : order) {
      const Z_Point next = tile_step(p, direction);
      if (free_water(next)) {
        p = next;
        break;
      }
    }
    // The swap holds for one step only; afterwards d comes first again.
    if (swapped) std::swap(order[0], order[4]);
    // None of the five directions was free, so further steps could not move either.
    if (p == q) break;
  }
  return p;
}

// Fills target_ with a route and an anchorage id, -1 meaning open sea. Without a route it returns
// false and leaves target_ untouched.
bool Ship_Fishing::choose_target() {
  Navy_Cache& routes = tscene()->navy_cache_;
  std::vector<Z_Point> route;
  if (fishing_stage_ == 1) {
    Anchorage* home = find_anchorage(home_id_);
    Z_ASSERT_AS(home, "anchorage");
    const Building* building = home->building_;
    routes.find(pos_, home->anchor_data_->enter_tile(building->pos_, building->rotation_), &route);
    if (route.empty()) return false;
    target_.path_ = std::move(route);
    target_.anchorage_id_ = building->id_;
    return true;
  }
  const Z_Point spot = fishing_spot(start_pos_, start_direction_);
  routes.find(start_pos_, spot, &route);
  if (route.empty()) return false;
  target_.path_ = std::move(route);
  target_.anchorage_id_ = -1;
  return true;
}

// Waits at sea and returns true when done. With sea_time_ 3, calls one to three return false and
// the fourth returns true; the stage set while waiting makes the next choose_target plan the way
// home.
bool Ship_Fishing::at_target() {
  const A_Ship_Fishing* atom = fishing_atom();
  if (atom->skin_fishing_) masque_form_.set_masque(atom->skin_fishing_->masque(id_ % 8), false);
  sea_counter_ += 1;
  if (sea_counter_ > atom->sea_time_) return true;
  fishing_stage_ = 1;
  return false;
}

bool Ship_Fishing::at_anchorage(Anchorage* anchorage) {
  Z_ASSERT_AS(anchorage, "anchorage");
  // The berth's slot value serves as the rest timer: it is raised once per call until it reaches
  // anchorage_time_, and then the ship is flagged for deletion.
  if (anchorage->slots_[static_cast<size_t>(slot_)] < fishing_atom()->anchorage_time_) {
    anchorage->increment_slot(slot_);
    return false;
  }
  delete_flag_ = true;
  return true;
}

void Ship_Fishing::remap(const std::vector<Z_Point>& table, int32_t stride, int32_t turn) {
  Ship::remap(table, stride, turn);
  if (delete_flag_) return;
  // The start is a map position and the direction a compass value, so both must follow a turn of
  // the map.
  start_pos_ = remapped(table, stride, start_pos_);
  start_direction_ = turned(start_direction_, turn);
}

void Ship_Fishing::save(Z_Stream& stream) const {
  Ship::save(stream);
  // A flagged ship writes nothing beyond the base record, and load stops at the same place. The
  // order of the fields below must match load.
  if (delete_flag_) return;
  stream.write_int(fishing_stage_);
  stream.write_int(home_id_);
  stream.write_int(start_pos_.x);
  stream.write_int(start_pos_.y);
  stream.write_int(start_direction_);
  stream.write_int(sea_counter_);
}

bool Ship_Fishing::load(Z_Stream& stream, const std::function<Z_Atom*(const std::string&)>& find) {
  if (!Ship::load(stream, find)) return false;
  if (delete_flag_) return true;
  fishing_stage_ = stream.read_int();
  home_id_ = stream.read_int();
  start_pos_.x = stream.read_int();
  start_pos_.y = stream.read_int();
  start_direction_ = stream.read_int();
  sea_counter_ = stream.read_int();
  // A failed stream is refused before the values are checked, since they mean nothing then.
  if (stream.failed()) return false;
  if (fishing_stage_ != 0 && fishing_stage_ != 1) return refuse_field(reader, "fishing_stage_");
  if (!tscene()->tile_at(start_pos_)) return refuse_field(reader, "start_pos_");
  if (start_direction_ < 0 || start_direction_ > 7) return refuse_field(reader, "start_direction_");
  if (!ticks_within(sea_counter_)) return refuse_field(reader, "sea_counter_");
  return true;
}

bool Ship_Fishing::test_equal(const Ship& other_ship) const {
  const auto* other = dynamic_cast<const Ship_Fishing*>(&other_ship);
  // Ships of different classes share no fields to compare.
  if (!other) {
    z_error() << "TE: Ship_Fishing::kind ";
    return false;
  }
  bool same = true;
  if (!delete_flag_) {
    if (fishing_stage_ != other->fishing_stage_) {
      z_error() << "TE: Ship_Fishing::fishing_stage_ " << fishing_stage_ << " " << other->fishing_stage_;
      same = false;
    }
    if (!(start_pos_ == other->start_pos_)) {
      z_error() << "TE: Ship_Fishing::start_pos_ " << ship_grid_text(start_pos_) << " "
                << ship_grid_text(other->start_pos_);
      same = false;
    }
    if (start_direction_ != other->start_direction_) {
      z_error() << "TE: Ship_Fishing::start_direction_ " << start_direction_ << " " << other->start_direction_;
      same = false;
    }
  }
  // The base comparison stands first so that it runs, and reports, even when a difference was
  // already found here.
  return Ship::test_equal(other_ship) && same;
}
