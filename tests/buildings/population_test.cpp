// The city's totals: residents added and taken away per kind, and goods taken out of the
// warehouses in their id order through the storage protocol.
#include <gtest/gtest.h>

#include "buildings/house_fixture.h"
#include "buildings/warehouse.h"

namespace {
// A warehouse that keeps plain unit counts and records how each unit went out.
class Counting_Store : public Warehouse {
 public:
  Counting_Store(A_Build_All* atom, Z_Point pos, int32_t units) : Warehouse(-1, atom, pos, 0), units_(units) {}
  bool available_storage_take(int32_t) override { return units_ - reserved_ > 0; }
  void alloc_reserve_out(int32_t) override { ++reserved_; }
  int32_t free_reserve_out(int32_t) override {
    --reserved_;
    return 7;
  }
  void take(int32_t, int32_t place) override {
    EXPECT_EQ(place, 7);
    --units_;
    ++taken_;
  }
  int32_t units_ = 0;
  int32_t reserved_ = 0;
  int32_t taken_ = 0;
};

class Population : public House_Test {};
}  // namespace

TEST_F(Population, arrivals_and_departures_move_the_totals_and_ask_for_a_new_share_of_workers_only_when_it_can_change) {
  city();
  Game& game = map_->game_;
  const auto kind = static_cast<size_t>(people_->id());
  // Before any share (a map just read, say) the counts may miss jobs: every change asks.
  game.staffing_settled_ = false;
  game.employees_pending_ = false;
  game.add_population(5, people_->id());
  EXPECT_EQ(game.population(people_->id()), 5);
  EXPECT_EQ(game.total_population_, 5);
  EXPECT_TRUE(game.employees_pending_);
  // Once shared, with no job short, more people would staff the same jobs.
  game.redistribute_employees();
  EXPECT_TRUE(game.staffing_settled_);
  game.employees_pending_ = false;
  game.add_population(1, people_->id());
  EXPECT_FALSE(game.employees_pending_);
  // A job short of workers may be staffed now.
  game.need_employees_[kind] = 4;
  game.add_population(-1, people_->id());
  EXPECT_TRUE(game.employees_pending_);
  // Every job staffed, but fewer people than workers: some must go.
  game.need_employees_[kind] = 4;
  game.employees_[kind] = 4;
  game.employees_pending_ = false;
  game.add_population(-1, people_->id());
  EXPECT_FALSE(game.employees_pending_);
  game.add_population(-1, people_->id());
  EXPECT_TRUE(game.employees_pending_);
  EXPECT_EQ(game.total_population_, 3);
  // While the map is torn down nothing is counted any more.
  game.clearing_ = true;
  game.add_population(-3, people_->id());
  game.clearing_ = false;
  EXPECT_EQ(game.total_population_, 3);
}

TEST_F(Population, goods_come_out_of_the_warehouses_in_id_order_until_the_count_is_met) {
  city();
  auto* store_kind = kind<A_Build_Warehouse>("base::store");
  Game& game = map_->game_;
  Counting_Store first(store_kind, at(0, 3), 2);
  Counting_Store second(store_kind, at(0, 5), 5);
  game.warehouses_[first.id_] = &first;
  game.warehouses_[second.id_] = &second;
  game.take_from_warehouses(wheat_->id(), 4);
  EXPECT_EQ(first.taken_, 2);
  EXPECT_EQ(second.taken_, 2);
  // Asking for more than there is takes what there is.
  game.take_from_warehouses(wheat_->id(), 10);
  EXPECT_EQ(second.units_, 0);
  EXPECT_EQ(first.reserved_ + second.reserved_, 0);
  game.warehouses_.clear();

  game.add_warehouse_goods(wheat_->id(), 3);
  game.add_warehouse_goods(wheat_->id(), -1);
  EXPECT_EQ(game.warehouses_goods_[static_cast<size_t>(wheat_->id())], 2);
}
