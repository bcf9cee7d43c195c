/*
 * Runs a foreign trade ship from port to port and back to where it entered. choose_target picks
 * the unvisited port with the shortest route, trade is then called tick by tick at the berth, and
 * a finished port joins visited_ports_, which keeps it from being chosen again. Two cursors,
 * last_export_ and last_import_, remember how far the city's goods lists have been worked through
 * at the present port. They are saved with the ship, so a loaded game goes on in the middle of a
 * call.
 */
#include "buildings/ship_trade.h"

#include <algorithm>

#include "buildings/anchorage.h"
#include "buildings/port.h"
#include "buildings/warehouse.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_ship_all.h"
#include "game/city.h"
#include "game/navy_cache.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
constexpr const char* reader = "Ship_Trade::load";

// Goods outside the port's table, negative ones included, count as not traded.
bool trades(const Port& port, int32_t goods) {
  return goods >= 0 && static_cast<size_t>(goods) < port.trade_goods_.size() &&
         port.trade_goods_[static_cast<size_t>(goods)];
}

// Every change of the money may show the mission's next money event.
void money_changed() {
  if (tscene()) tscene()->apply_money_rule();
}
}  // namespace

Ship_Trade::Ship_Trade(int32_t id, A_Ship_Trade* atom, Z_Point start, int32_t city_id)
    : Ship(id, atom), start_pos_(start), city_id_(city_id) {}

A_Ship_Trade* Ship_Trade::trade_atom() const { return static_cast<A_Ship_Trade*>(atom_); }

// The pointer leads into the game's city vector, so it is fetched anew where needed and only the
// index is stored.
City* Ship_Trade::city() const {
  std::vector<City>& cities = tscene()->game_.cities_;
  if (city_id_ < 0 || static_cast<size_t>(city_id_) >= cities.size()) return nullptr;
  return &cities[static_cast<size_t>(city_id_)];
}

bool Ship_Trade::choose_target() {
  Tile_Scene& map = *tscene();
  const Port* best = nullptr;
  std::vector<Z_Point> best_route;
  std::vector<Z_Point> route;
  for (const auto& [id, port] : map.game_.ports_) {
    // The visited list is what makes the journey end: each finished port drops out of the choice.
    if (std::find(visited_ports_.begin(), visited_ports_.end(), id) != visited_ports_.end()) continue;
    const auto* data = static_cast<const A_Build_Port*>(port->atom_);
    // Ports have berths in some rotations only; one without berths now receives no ship.
    if (data->berth_count(port->rotation_) == 0) continue;
    map.navy_cache_.find(pos_, data->enter_tile(port->pos_, port->rotation_), &route);
    // Of equally long routes the port met first keeps its place.
    if (!route.empty() && (!best || route.size() < best_route.size())) {
      best = port;
      // Swapping hands over the tiles without copying them.
      best_route.swap(route);
    }
  }
  if (best) {
    target_.anchorage_id_ = best->id_;
    target_.path_ = std::move(best_route);
    return true;
  }
  // No port is left or reachable, so the ship heads for its entry point; -1 marks a target without
  // an anchorage.
  map.navy_cache_.find(pos_, start_pos_, &route);
  if (route.empty()) return false;
  target_.anchorage_id_ = -1;
  target_.path_ = std::move(route);
  return true;
}

bool Ship_Trade::at_target() {
  // Open-sea targets are set only for the way home, so arriving at one ends the ship.
  delete_flag_ = true;
  return true;
}

// Sells one unit at most and returns whether it did. The cursor stays on goods that sold and moves
// on when they cannot: with two units left in the limit of goods 0, two calls sell them and the
// third goes on to index 1. It does not go back during the same call at port.
bool Ship_Trade::export_unit(Port& port, City& city) {
  Game& game = tscene()->game_;
  const size_t count = city.export_current_.size();
  Z_ASSERT_AS(count <= city.export_limits_.size(), "idx < export_limits_.size()");
  for (; last_export_ >= 0 && static_cast<size_t>(last_export_) < count; ++last_export_) {
    const auto i = static_cast<size_t>(last_export_);
    const int32_t goods = city.export_goods(i);
    if (city.export_current_[i] < city.export_limits_[i] && trades(port, goods)) {
      for (Warehouse* store : port.warehouses_) {
        if (!store->can_take(goods)) continue;
        // The unit is reserved first because take is given the result of freeing that reservation.
        store->alloc_reserve_out(goods);
        store->take(goods, store->free_reserve_out(goods));
        game.count_flow(Game::GF_sold, goods);
        game.add_money(city.export_price(i));
        money_changed();
        city.export_one(i);
        return true;
      }
    }
  }
  return false;
}

// Works like export_unit in the other direction, with one more condition: the balance must not be
// negative.
bool Ship_Trade::import_unit(Port& port, City& city) {
  Game& game = tscene()->game_;
  const size_t count = city.import_current_.size();
  Z_ASSERT_AS(count <= city.import_limits_.size(), "idx < import_limits_.size()");
  for (; last_import_ >= 0 && static_cast<size_t>(last_import_) < count; ++last_import_) {
    const auto i = static_cast<size_t>(last_import_);
    const int32_t goods = city.import_goods(i);
    // Only the balance before the purchase counts, so one unit may bring it below zero: 10 with a
    // price of 30 becomes -20. While it is negative the cursor runs on to the end of the list.
    if (city.import_current_[i] < city.import_limits_[i] && game.money_ >= 0 && trades(port, goods)) {
      for (Warehouse* store : port.warehouses_) {
        if (!store->can_store(goods)) continue;
        store->alloc_reserve_in(goods);
        store->store(goods, store->free_reserve_in(goods));
        game.count_flow(Game::GF_bought, goods);
        game.add_money(-city.import_price(i));
        money_changed();
        city.import_one(i);
        return true;
      }
    }
  }
  return false;
}

// Returns true when the ship may leave. The slot is raised on each call and serves as the clock,
// compared with anchorage_time_.
bool Ship_Trade::trade(Anchorage* anchorage) {
  Z_ASSERT_AS(anchorage, "anchorage");
  Z_ASSERT_AS(anchorage->building_->atom_->atom_inherits(AT_build_port),
              "anchorage->building()->get_atom()->atom_inherits(AT_build_port)");
  // The cast rests on the assertion above that the building is a port.
  auto& port = static_cast<Port&>(*anchorage->building_);
  const int32_t t = trade_atom()->anchorage_time_;
  anchorage->increment_slot(slot_);
  const int32_t counter = anchorage->slots_[static_cast<size_t>(slot_)];
  City* partner = city();
  if (!partner || !partner->opened_) {
    // Nothing is traded for a city that is not open; the port still counts as visited, or the
    // next choice would send the ship straight back to it.
    if (counter < t) return false;
    visited_ports_.push_back(port.id_);
    return true;
  }
  // A new port starts both lists from the beginning; at the same port the cursors must be kept.
  if (last_port_ != port.id_) {
    last_port_ = port.id_;
    last_import_ = 0;
    last_export_ = 0;
  }
  // The import is tried only when nothing was exported, which keeps the pace at one unit a tick. A
  // ship that still trades stays even after its time has run out.
  if (export_unit(port, *partner) || import_unit(port, *partner)) return false;
  if (counter < t) return false;
  visited_ports_.push_back(port.id_);
  return true;
}

void Ship_Trade::remap(const std::vector<Z_Point>& table, int32_t stride, int32_t turn) {
  Ship::remap(table, stride, turn);
  if (delete_flag_) return;
  start_pos_ = remapped(table, stride, start_pos_);
}

void Ship_Trade::save(Z_Stream& stream) const {
  Ship::save(stream);
  // load stops at the same point for a flagged ship and reads the fields in this order.
  if (delete_flag_) return;
  stream.write_int(start_pos_.x);
  stream.write_int(start_pos_.y);
  write_int_vector(stream, visited_ports_);
  stream.write_int(city_id_);
  stream.write_int(last_port_);
  stream.write_int(last_import_);
  stream.write_int(last_export_);
}

bool Ship_Trade::load(Z_Stream& stream, const std::function<Z_Atom*(const std::string&)>& find) {
  if (!Ship::load(stream, find)) return false;
  if (delete_flag_) return true;
  start_pos_.x = stream.read_int();
  start_pos_.y = stream.read_int();
  if (!read_int_vector(stream, visited_ports_)) return false;
  city_id_ = stream.read_int();
  last_port_ = stream.read_int();
  last_import_ = stream.read_int();
  last_export_ = stream.read_int();
  if (stream.failed()) return false;
  if (!tscene()->tile_at(start_pos_)) return refuse_field(reader, "start_pos_");
  // -1 is accepted because both loops test for a negative cursor and then do nothing. No upper
  // bound is needed, as the loops compare with the list size.
  if (last_import_ < -1) return refuse_field(reader, "last_import_");
  if (last_export_ < -1) return refuse_field(reader, "last_export_");
  // A city the mission no longer has (a changed mission): the ship goes.
  if (!city()) delete_flag_ = true;
  return true;
}

bool Ship_Trade::test_equal(const Ship& other_ship) const {
  const auto* other = dynamic_cast<const Ship_Trade*>(&other_ship);
  if (!other) {
    z_error() << "TE: Ship_Trade::kind ";
    return false;
  }
  // Differences are collected instead of ending at the first, so one run reports them together.
  bool same = true;
  if (!delete_flag_) {
    if (!(start_pos_ == other->start_pos_)) {
      z_error() << "TE: Ship_Trade::start_pos_ " << ship_grid_text(start_pos_) << " " << ship_grid_text(other->start_pos_);
      same = false;
    }
    if (visited_ports_ != other->visited_ports_) {
      z_error() << "TE: Ship_Trade::visited_ports_ " << vector_text(visited_ports_) << " "
                << vector_text(other->visited_ports_);
      same = false;
    }
    if (city_id_ != other->city_id_) {
      z_error() << "TE_ID: Ship_Trade::city_ " << city_id_ << " " << other->city_id_;
      same = false;
    }
    // Shared report for the plain integers; it clears same through the captured reference.
    auto ints = [&same](const char* member, int32_t a, int32_t b) {
      if (a == b) return;
      z_error() << "TE: Ship_Trade::" << member << " " << a << " " << b;
      same = false;
    };
    ints("last_port_", last_port_, other->last_port_);
    ints("last_import_", last_import_, other->last_import_);
    ints("last_export_", last_export_, other->last_export_);
  }
  // Calling the base first makes sure its fields are compared as well.
  return Ship::test_equal(other_ship) && same;
}
