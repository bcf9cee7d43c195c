// The yearly goods statistics' capacity figures and the average export income.
#include "game/game.h"
#include "core/z_check.h"

namespace {
void add_capacity(std::vector<int32_t>& stats, int32_t goods, float x, const char* check) {
  Z_ASSERT_AS(goods >= 0 && static_cast<size_t>(goods) < stats.size(), "goods < stats.size()");
  // Twice the rate, truncated toward zero: 4.5 counts 9, 0.4 counts nothing.
  int32_t& entry = stats[static_cast<size_t>(goods)];
  entry += static_cast<int32_t>(x * 2.0f);
  Z_ASSERT_AS(entry >= 0, check);
}
}  // namespace

void Game::add_stats_max_production(int32_t goods, float x) {
  add_capacity(stats_max_production_, goods, x, "stats_max_production_[goods] >= 0");
}

void Game::add_stats_max_consumption(int32_t goods, float x) {
  add_capacity(stats_max_consumption_, goods, x, "stats_max_consumption_[goods] >= 0");
}

int32_t Game::average_revenue() const {
  Z_ASSERT_AS(!revenue_.empty(), "! revenue_.empty()");
  const size_t n = revenue_.size();
  if (n == 1) return 0;
  int64_t sum = 0;
  for (size_t i = 0; i + 1 < n; ++i) sum += revenue_[i];
  return static_cast<int32_t>(sum / static_cast<int64_t>(n - 1));
}
