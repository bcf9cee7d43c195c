// The yearly goods statistics: capacity figures counted at twice the rate, the year's roll-over
// and the export income kept over the last years with its average.
#include <gtest/gtest.h>

#include "game/map_fixture.h"

namespace {
class Game_Stats : public Map_Test {
 protected:
  void SetUp() override {
    Map_Test::SetUp();
    activate({grid_, surface_, wheat_});
    EXPECT_TRUE(wheat_->activate());
    new_map({8, 8});
  }
  Game& game() { return map_->game_; }
};
}  // namespace

TEST_F(Game_Stats, capacity_figures_count_twice_the_rate_truncated) {
  const int32_t w = wheat_->id();
  struct Row {
    float x;
    int32_t added;
  };
  game().stats_max_production_[static_cast<size_t>(w)] = 10;
  for (const Row& row : {Row{4.5f, 9}, Row{0.5f, 1}, Row{-0.5f, -1}, Row{0.4f, 0}}) {
    const int32_t before = game().stats_max_production_[static_cast<size_t>(w)];
    game().add_stats_max_production(w, row.x);
    EXPECT_EQ(game().stats_max_production_[static_cast<size_t>(w)] - before, row.added) << row.x;
    const int32_t consumption = game().stats_max_consumption_[static_cast<size_t>(w)];
    game().add_stats_max_consumption(w, 4.5f);
    EXPECT_EQ(game().stats_max_consumption_[static_cast<size_t>(w)] - consumption, 9);
  }
}

TEST_F(Game_Stats, the_year_change_keeps_four_years_of_income_and_last_years_figures) {
  Game& g = game();
  g.revenue_ = {0, 0, 0, 30};
  g.stats_production_[0] = 5;
  g.stats_consumption_[0] = 6;
  g.stats_import_[0] = 7;
  g.stats_export_[0] = 8;
  g.stats_max_import_[0] = 9;
  g.stats_max_production_[0] = 10;
  g.new_year();
  EXPECT_EQ(g.revenue_, (std::vector<int32_t>{0, 0, 30, 0}));
  EXPECT_EQ(g.average_revenue(), 10);
  EXPECT_EQ(g.stats_last_production_[0], 5);
  EXPECT_EQ(g.stats_last_consumption_[0], 6);
  EXPECT_EQ(g.stats_last_import_[0], 7);
  EXPECT_EQ(g.stats_last_export_[0], 8);
  EXPECT_EQ(g.stats_last_max_import_[0], 9);
  EXPECT_EQ(g.stats_last_max_production_[0], 10);
  for (const std::vector<int32_t>* flow :
       {&g.stats_production_, &g.stats_consumption_, &g.stats_import_, &g.stats_export_})
    EXPECT_EQ((*flow)[0], 0);
  EXPECT_EQ(g.stats_max_import_[0], 9);
  EXPECT_EQ(g.stats_max_production_[0], 10);
  for (const int32_t income : {60, 90, 120}) {
    g.revenue_.back() = income;
    g.new_year();
  }
  EXPECT_EQ(g.revenue_, (std::vector<int32_t>{60, 90, 120, 0}));
  EXPECT_EQ(g.average_revenue(), 90);
  g.revenue_ = {70};
  EXPECT_EQ(g.average_revenue(), 0);
}
