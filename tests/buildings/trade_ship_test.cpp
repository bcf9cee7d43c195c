// Trade ships at ports: the money rule for imports and exports, the port's trade bits, how long a
// ship lies at a port, the order in which it calls, its voyage home, when ships come at all.
#include "buildings/ship_trade.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "buildings/ship_fixture.h"
#include "defs/a_event.h"
#include "defs/a_mission.h"
#include "core/z_var.h"

namespace {
class Trade_Ships : public Ship_Test {
 protected:
  // A port at the middle of a sea with one warehouse in reach.
  void harbour(bool play = true) {
    sea({16, 24}, play);
    store_ = store(tile_walk(at(0, 0), 6, 2));
    port_ = port(at(0, 0));
    ASSERT_NE(port_, nullptr);
    ASSERT_EQ(port_->warehouses_.size(), 1u);
  }
  Z_Point start() const { return tile_walk(enter_tile(port_->anchorage_), 2, 4); }
  // Sails a new ship of the town to the port and returns it once it lies there.
  Ship_Trade* docked() {
    Ship_Trade* ship = trade_ship(start());
    for (int32_t n = 0; n < 500 && ship->stage_ != Ship::STAGE_ANCHORED; ++n) ticks(1);
    EXPECT_EQ(ship->stage_, Ship::STAGE_ANCHORED);
    return ship;
  }
  // Ticks until the ship leaves its berth; the number of anchored ticks counted.
  int32_t lie(Ship& ship) {
    int32_t n = 0;
    while (ship.stage_ == Ship::STAGE_ANCHORED && n < 1000) {
      ticks(1);
      ++n;
    }
    return n;
  }
  int32_t exported() const { return map_->game_.stats_export_[static_cast<size_t>(wheat_->goods_id_)]; }
  int32_t imported() const { return map_->game_.stats_import_[static_cast<size_t>(cloth_->goods_id_)]; }

  Warehouse* store_ = nullptr;
  Port* port_ = nullptr;
};
}  // namespace

TEST_F(Trade_Ships, imports_need_money_of_zero_or_more_while_exports_go_on_below_zero) {
  struct Row {
    const char* name;
    int32_t money;
    int32_t wheat;
    int32_t exports;
    int32_t imports;
  } rows[] = {
      // At exactly 0 one import happens; it takes the money below 0 and the next is refused.
      {"money 0, nothing to sell", 0, 0, 0, 1},
      // Below 0 the wheat is still sold; what it earns allows one import again.
      {"money below 0, wheat to sell", -5, 2, 2, 1},
      {"deep below 0", -1000, 2, 2, 0},
  };
  for (const Row& row : rows) {
    harbour();
    put(*store_, wheat_->goods_id_, row.wheat);
    map_->game_.money_ = row.money;
    Ship_Trade* ship = docked();
    lie(*ship);
    const City& city = map_->game_.cities_[0];
    EXPECT_EQ(exported(), row.exports) << row.name;
    EXPECT_EQ(imported(), row.imports) << row.name;
    EXPECT_EQ(map_->game_.money_, row.money + row.exports * city.export_price(0) - row.imports * city.import_price(0))
        << row.name;
    EXPECT_EQ(city.export_current_[0], row.exports) << row.name;
    EXPECT_EQ(city.import_current_[0], row.imports) << row.name;
    end_map();
  }
}

TEST_F(Trade_Ships, a_cleared_trade_bit_stops_that_goods_both_ways) {
  harbour();
  put(*store_, wheat_->goods_id_, 3);
  port_->trade_goods_[static_cast<size_t>(wheat_->goods_id_)] = false;
  map_->game_.money_ = 1000;
  Ship_Trade* ship = docked();
  lie(*ship);
  EXPECT_EQ(exported(), 0);
  const int32_t bought = imported();
  EXPECT_GT(bought, 0);
  port_->trade_goods_[static_cast<size_t>(wheat_->goods_id_)] = true;
  port_->trade_goods_[static_cast<size_t>(cloth_->goods_id_)] = false;
  map_->game_.money_ = 1000;
  ship = docked();
  lie(*ship);
  EXPECT_EQ(exported(), 3);
  EXPECT_EQ(imported(), bought);
}

TEST_F(Trade_Ships, with_nothing_to_trade_a_ship_leaves_after_anchorage_time_less_one_ticks_at_least_one) {
  const int32_t rows[][2] = {{5, 4}, {2, 1}, {1, 1}, {0, 1}};
  for (const auto& row : rows) {
    trader_->anchorage_time_ = row[0];
    harbour();
    port_->trade_goods_.assign(port_->trade_goods_.size(), false);
    Ship_Trade* ship = docked();
    EXPECT_EQ(lie(*ship), row[1]) << row[0];
    end_map();
  }
}

TEST_F(Trade_Ships, no_port_is_visited_twice_on_a_voyage_also_for_a_closed_city) {
  for (const bool open : {true, false}) {
    harbour();
    Ship_Trade* ship = docked();
    map_->game_.cities_[0].opened_ = open;
    lie(*ship);
    EXPECT_EQ(ship->visited_ports_, std::vector<int32_t>{port_->id_}) << open;
    EXPECT_EQ(ship->target_.anchorage_id_, -1) << open;
    EXPECT_EQ(ship->target_.path_.back(), ship->start_pos_) << open;
    const int32_t id = ship->id_;
    for (int32_t n = 0; n < 500 && map_->game_.ships_.count(id); ++n) ticks(1);
    EXPECT_FALSE(map_->game_.ships_.count(id)) << open;
    end_map();
  }
}

TEST_F(Trade_Ships, ports_at_equal_route_length_are_called_at_in_id_order) {
  sea({16, 24});
  Port* first = port(at(-3, 0));
  Port* second = port(at(3, 0));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  ASSERT_LT(first->id_, second->id_);
  // A start at the same route length from both enter tiles.
  Z_Point from{-1, -1};
  std::vector<Z_Point> a, b;
  for (int32_t y = 2; y < map_->tile_y_ - 2 && from.x < 0; ++y)
    for (int32_t x = 1; x < map_->tile_x_ - 1 && from.x < 0; ++x) {
      if (map_->tile_at({x, y})->building_) continue;
      map_->navy_cache_.find({x, y}, enter_tile(first->anchorage_), &a);
      map_->navy_cache_.find({x, y}, enter_tile(second->anchorage_), &b);
      if (a.size() > 3 && a.size() == b.size()) from = {x, y};
    }
  ASSERT_NE(from.x, -1);
  Ship_Trade* ship = trade_ship(from);
  EXPECT_EQ(ship->target_.anchorage_id_, first->id_);
  for (int32_t n = 0; n < 2000 && ship->visited_ports_.empty(); ++n) ticks(1);
  EXPECT_EQ(ship->visited_ports_, std::vector<int32_t>{first->id_});
  EXPECT_EQ(ship->target_.anchorage_id_, second->id_);
}

TEST_F(Trade_Ships, an_export_with_money_at_the_int_maximum_leaves_it_there) {
  harbour();
  put(*store_, wheat_->goods_id_, 1);
  port_->trade_goods_[static_cast<size_t>(cloth_->goods_id_)] = false;
  map_->game_.money_ = INT_MAX;
  lie(*docked());
  EXPECT_EQ(exported(), 1);
  EXPECT_EQ(map_->game_.money_, INT_MAX);
}

TEST_F(Trade_Ships, money_below_zero_after_an_import_shows_the_next_money_event) {
  auto* warning = add<A_Event>("base::broke");
  auto* second = add<A_Event>("base::broke.again");
  mission_->money_events_ = {warning, second};
  harbour();
  map_->game_.money_ = 0;
  lie(*docked());
  EXPECT_EQ(imported(), 1);
  EXPECT_LT(map_->game_.money_, 0);
  EXPECT_EQ(map_->game_.money_event_index_, 1);
  mission_->money_events_.clear();
}

TEST_F(Trade_Ships, no_trade_ship_comes_in_the_first_year_of_a_new_map_and_the_year_after_they_do) {
  harbour();
  town_city();
  map_->navy_ends_[town_->trade_direction_] = start();
  const int32_t first_id = map_->game_.max_ship_id_;
  ticks(3599);
  EXPECT_EQ(map_->game_.max_ship_id_, first_id);
  EXPECT_TRUE(map_->game_.ships_.empty());
  ticks(3601);
  // The year's visits: one ship for each part of the year.
  EXPECT_EQ(map_->game_.max_ship_id_, first_id + map_->game_.cities_[0].tier_);
}

TEST_F(Trade_Ships, in_the_editor_ships_come_only_while_editor_ships_are_allowed) {
  const int32_t saved = v_editor_ships.int_value_;
  for (const int32_t allowed : {0, 1}) {
    v_editor_ships.int_value_ = allowed;
    harbour(false);
    jetty(at(0, -4));
    City& city = town_city();
    map_->navy_ends_[town_->trade_direction_] = start();
    city.ship_ticks_ = {map_->game_.day_ + 1};
    ticks(1);
    EXPECT_EQ(map_->game_.ships_.size(), allowed ? 2u : 0u) << allowed;
    end_map();
  }
  v_editor_ships.int_value_ = saved;
}

TEST_F(Trade_Ships, a_port_turned_to_where_it_has_no_berth_is_passed_by) {
  harbour();
  port_kind_->anchor_sets_[1].anchor_tiles_.clear();
  port_->rotation_ = 1;
  Ship_Trade* ship = trade_ship(start());
  EXPECT_EQ(ship->target_.anchorage_id_, -1);
  // A ship already on its way when the port turned plans again at the enter tile.
  port_->rotation_ = 0;
  ship = trade_ship(start());
  ASSERT_EQ(ship->target_.anchorage_id_, port_->id_);
  port_->rotation_ = 1;
  for (int32_t n = 0; n < 500 && ship->target_.anchorage_id_ != -1; ++n) ticks(1);
  EXPECT_EQ(ship->target_.anchorage_id_, -1);
  EXPECT_EQ(ship->target_.path_.front(), enter_tile(port_->anchorage_));
  EXPECT_EQ(port_->anchorage_.slots_, (std::vector<int32_t>{0, 0}));
  port_->rotation_ = 0;
}
