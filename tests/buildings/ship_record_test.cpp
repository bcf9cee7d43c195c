// Ships in saved maps: the same bytes after a save, a read and a save again, with ships under way
// and at their berths; a fishing ship saved in the tick it ended; and the clone, which runs with
// both kinds of ship and takes the speeds and berth orders a record does not keep.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "buildings/ship_fixture.h"
#include "defs/a_map.h"
#include "defs/a_mission.h"

namespace {
class Ship_Records : public Ship_Test {
 protected:
  void SetUp() override {
    Ship_Test::SetUp();
    chart_ = add<A_Map>("base::m1.map");
    chart_->cities_ = {town_};
    mission_->map_ = chart_;
    activate_kinds({chart_});
  }
  void TearDown() override {
    mission_->map_ = nullptr;
    Ship_Test::TearDown();
  }
  // A harbour with a warehouse, a fishing shrine, and a trade ship on its way in.
  void coast() {
    sea({16, 24}, true);
    // What the start of play would set; a map read back sets it from its population.
    map_->game_.max_population_ = 0;
    store_ = store(tile_walk(at(0, 0), 6, 2));
    port_ = port(at(0, 0));
    home_ = jetty(at(-4, -4));
    put(*store_, wheat_->goods_id_, 6);
    map_->game_.money_ = 500;
    map_->navy_ends_[town_->trade_direction_] = tile_walk(enter_tile(port_->anchorage_), 2, 5);
    trade_ship(map_->navy_ends_[town_->trade_direction_]);
  }
  bool any_ship(int32_t stage, bool fishing) const {
    for (const auto& [id, ship] : map_->game_.ships_)
      if (!ship->delete_flag_ && ship->stage_ == stage && (dynamic_cast<Ship_Fishing*>(ship) != nullptr) == fishing)
        return true;
    return false;
  }

  A_Map* chart_ = nullptr;
  Warehouse* store_ = nullptr;
  Port* port_ = nullptr;
  Shrine_Anchorage* home_ = nullptr;
};
}  // namespace

TEST_F(Ship_Records, a_map_with_ships_under_way_and_at_berths_reads_back_to_the_same_bytes) {
  coast();
  // Snapshots: the trade ship lying at the port, then the fishing ship lying at its shrine.
  struct Moment {
    int32_t stage;
    bool fishing;
  } moments[] = {{Ship::STAGE_ANCHORED, false}, {Ship::STAGE_SAILING, true}, {Ship::STAGE_ANCHORED, true},
                 {Ship::STAGE_ENTERING, true}};
  for (const Moment& m : moments) {
    for (int32_t n = 0; n < 3000 && !any_ship(m.stage, m.fishing); ++n) ticks(1);
    ASSERT_TRUE(any_ship(m.stage, m.fishing)) << m.stage << m.fishing;
    const std::string first = save_map();
    const size_t ships = map_->game_.ships_.size();
    ASSERT_TRUE(read_map(first));
    EXPECT_EQ(map_->game_.ships_.size(), ships);
    const std::string again = save_map();
    // The offset of the first difference, rather than two maps' bytes.
    const auto differs = std::mismatch(first.begin(), first.end(), again.begin(), again.end());
    EXPECT_EQ(differs.first - first.begin(), static_cast<std::ptrdiff_t>(first.size())) << m.stage << m.fishing;
    EXPECT_EQ(again.size(), first.size());
    ticks(1);
  }
}

TEST_F(Ship_Records, a_map_saved_in_the_tick_a_fishing_ship_ended_gets_its_next_ship_after_reading) {
  coast();
  auto ended = [this] {
    for (const auto& [id, ship] : map_->game_.ships_)
      if (ship->delete_flag_ && dynamic_cast<Ship_Fishing*>(ship)) return true;
    return false;
  };
  for (int32_t n = 0; n < 3000 && !ended(); ++n) ticks(1);
  ASSERT_TRUE(ended());
  const std::string bytes = save_map();
  ticks(1);
  const int32_t next = map_->game_.shrine_anchorages_.begin()->second->ship_id_;
  ASSERT_NE(next, -1);
  ASSERT_TRUE(read_map(bytes));
  Shrine_Anchorage* home = map_->game_.shrine_anchorages_.begin()->second;
  ticks(1);
  EXPECT_EQ(home->ship_id_, next);
  ASSERT_TRUE(map_->game_.ships_.count(next));
  EXPECT_FALSE(map_->game_.ships_.at(next)->delete_flag_);
}

TEST_F(Ship_Records, a_clone_runs_with_both_kinds_of_ship_and_finds_no_difference) {
  trader_->speed_tolerance_ = 0.3f;
  fisher_->speed_tolerance_ = 0.3f;
  fisher_->fishing_range_ = 5;
  coast();
  jetty(at(4, -4));
  ticks(40);
  lines();
  map_->clone();
  const Lines cloned = lines();
  EXPECT_NE(std::find(cloned.begin(), cloned.end(), "Cloning successful."), cloned.end());
  int32_t trade_ticks = 0, fishing_ticks = 0;
  for (int32_t i = 0; i < 10000; ++i) {
    // The notices of a running map pause it; the ships keep sailing.
    map_->game_.set_paused(false);
    map_->tick();
    for (const auto& [id, ship] : map_->game_.ships_) {
      trade_ticks += dynamic_cast<Ship_Trade*>(ship) != nullptr;
      fishing_ticks += dynamic_cast<Ship_Fishing*>(ship) != nullptr;
    }
  }
  EXPECT_GT(trade_ticks, 100);
  EXPECT_GT(fishing_ticks, 1000);
  for (const std::string& line : lines()) EXPECT_EQ(line.find("TE"), std::string::npos) << line;
  map_->unclone();
}

TEST_F(Ship_Records, five_years_of_trade_with_a_save_and_read_every_1800_ticks_keep_both_ledgers) {
  coast();
  jetty(at(4, -4));
  City& city = map_->game_.cities_[0];
  city.change_export_limit(0, 12 - city.export_limits_[0]);
  city.change_import_limit(0, 9 - city.import_limits_[0]);
  map_->game_.money_ = 100000;
  const int32_t wheat = wheat_->goods_id_, cloth = cloth_->goods_id_;
  auto held = [this](int32_t goods) {
    int32_t n = 0;
    for (const auto& [id, w] : map_->game_.warehouses_) n += w->goods_count_[static_cast<size_t>(goods)];
    return n;
  };
  const int32_t wheat_at_start = held(wheat), cloth_at_start = held(cloth);
  // Units counted by the year's statistics, with the years already closed banked.
  int32_t exported = 0, imported = 0;
  auto total_exported = [&] { return exported + map_->game_.stats_export_[static_cast<size_t>(wheat)]; };
  auto total_imported = [&] { return imported + map_->game_.stats_import_[static_cast<size_t>(cloth)]; };
  int32_t ships_seen = 0;
  for (int32_t tick = 1; tick <= 18000; ++tick) {
    const int32_t before = map_->game_.max_ship_id_;
    ticks(1);
    ships_seen += map_->game_.max_ship_id_ - before;
    if (map_->game_.day_ == 0) {
      exported += map_->game_.stats_last_export_[static_cast<size_t>(wheat)];
      imported += map_->game_.stats_last_import_[static_cast<size_t>(cloth)];
    }
    // Trade takes and stores at once: no reservation is ever left standing.
    for (const auto& [id, w] : map_->game_.warehouses_)
      for (size_t p = 0; p < w->storage_.size(); ++p) {
        ASSERT_EQ(w->storage_reserve_in_[p].second, 0) << tick;
        ASSERT_EQ(w->storage_reserve_out_[p].second, 0) << tick;
      }
    ASSERT_EQ(held(wheat), wheat_at_start - total_exported()) << tick;
    ASSERT_EQ(held(cloth), cloth_at_start + total_imported()) << tick;
    if (tick % 1800 == 0) {
      const std::string bytes = save_map();
      ASSERT_TRUE(read_map(bytes)) << tick;
      ASSERT_EQ(save_map(), bytes) << tick;
    }
  }
  EXPECT_GT(total_exported(), 0);
  EXPECT_GT(total_imported(), 0);
  EXPECT_GE(ships_seen, 8);
}
