// The yearly goods statistics' capacity figures, their rebuild from the map's buildings, and the
// average export income.
#include <string>
#include <utility>

#include "buildings/house.h"
#include "buildings/shrine.h"
#include "core/z_check.h"
#include "defs/a_goods_all.h"
#include "game/game.h"
#include "game/tile_scene.h"
#include "sets/game_data.h"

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

Game::Capacity_Figures Game::capacity_from_buildings() {
  Z_ASSERT_AS(tscene() && &tscene()->game_ == this, "&tscene()->game_ == this");
  Capacity_Figures rebuilt;
  rebuilt.production.assign(stats_max_production_.size(), 0);
  rebuilt.consumption.assign(stats_max_consumption_.size(), 0);
  // The buildings count into the game's own figures: they count into empty ones here, which go
  // back in place however the count ends.
  struct Swap {
    Game& game;
    Capacity_Figures& figures;
    void swap() {
      std::swap(game.stats_max_production_, figures.production);
      std::swap(game.stats_max_consumption_, figures.consumption);
    }
    ~Swap() { swap(); }
  } swapped{*this, rebuilt};
  swapped.swap();
  for (const auto& [id, house] : houses_) house->add_consumption_share();
  for (const auto& [id, shrine] : shrines_)
    if (!shrine->stopped_) shrine->add_jobs_capacity(true);
  return rebuilt;
}

std::string Game::capacity_record_fault() {
  const Capacity_Figures built = capacity_from_buildings();
  const auto fault = [](const char* field, size_t goods, int32_t recorded, int32_t counted) {
    const A_Goods_All* atom = Game_Data::instance_ && goods < Game_Data::all_goods_count()
                                  ? Game_Data::instance_->goods(static_cast<int32_t>(goods))
                                  : nullptr;
    return std::string(field) + " (" + (atom ? atom->name() : "goods " + std::to_string(goods)) + ": " +
           std::to_string(recorded) + " in the record, " + std::to_string(counted) + " from the buildings)";
  };
  for (size_t g = 0; g < built.production.size() && g < stats_max_production_.size(); ++g)
    if (stats_max_production_[g] != built.production[g])
      return fault("stats_max_production_", g, stats_max_production_[g], built.production[g]);
  // Taking a house away takes back fewer goods than its rises counted when two of its levels list
  // one goods, so play leaves consumption figures above the buildings' count, never below.
  for (size_t g = 0; g < built.consumption.size() && g < stats_max_consumption_.size(); ++g)
    if (stats_max_consumption_[g] < built.consumption[g])
      return fault("stats_max_consumption_", g, stats_max_consumption_[g], built.consumption[g]);
  return std::string();
}

int32_t Game::average_revenue() const {
  Z_ASSERT_AS(!revenue_.empty(), "! revenue_.empty()");
  const size_t n = revenue_.size();
  if (n == 1) return 0;
  int64_t sum = 0;
  for (size_t i = 0; i + 1 < n; ++i) sum += revenue_[i];
  return static_cast<int32_t>(sum / static_cast<int64_t>(n - 1));
}
