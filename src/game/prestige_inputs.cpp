// The population, house and warehouse figures that prestige and requests read.
#include "game/prestige_inputs.h"

#include <algorithm>

#include "buildings/warehouse.h"
#include "defs/a_build_all.h"
#include "defs/a_resident.h"
#include "game/game.h"

int32_t resident_population(const Game& game, int32_t id) {
  // The sign is tested before the cast, since a negative id would turn into a huge unsigned index.
  if (id < 0 || static_cast<size_t>(id) >= game.population_.size()) return 0;
  return game.population_[static_cast<size_t>(id)];
}

float resident_level_factor(const Game& game, const A_Resident* resident) {
  if (!resident) return 0.0f;
  const auto kinds = game.house_atoms_by_resident_.find(resident->id());
  if (kinds == game.house_atoms_by_resident_.end()) return 0.0f;
  float weighted = 0.0f;
  int32_t count = 0;
  for (const auto& [house, average] : game.level_averages_) {
    if (std::find(kinds->second.begin(), kinds->second.end(), house) == kinds->second.end()) continue;
    // Weighting by count lets large groups decide: 10 houses averaging 0.5 and 30 averaging 0.9
    // give 32 / 40 = 0.8, not the plain mean of 0.7.
    weighted += static_cast<float>(average.count_) * average.average_;
    count += average.count_;
  }
  return count == 0 ? 0.0f : weighted / static_cast<float>(count);
}

int32_t houses_at_level_count(const Game& game, const A_House_Level* level) {
  int32_t count = 0;
  // Entry i of the counts belongs to level i of the same house kind, so the walk stops at the
  // shorter of the two lists. Levels are matched by identity, not by content.
  for (const auto& [house, counts] : game.houses_by_level_)
    for (size_t i = 0; i < counts.size() && i < house->levels_.size(); ++i)
      if (house->levels_[i] == level) count += counts[i];
  return count;
}

int32_t average_income(const Game& game) {
  const size_t n = game.revenue_.size();
  if (n <= 1) return 0;
  int64_t sum = 0;
  // The last entry is the current year and is skipped: 100, 200, 50 gives 300 / 2 = 150. The
  // 64-bit sum keeps long or rich histories from overflowing.
  for (size_t i = 0; i + 1 < n; ++i) sum += game.revenue_[i];
  return static_cast<int32_t>(sum / static_cast<int64_t>(n - 1));
}

int32_t take_goods_from_warehouses(Game& game, int32_t goods, int32_t n) {
  // The totals say at once whether any warehouse holds the goods.
  if (goods < 0 || static_cast<size_t>(goods) >= game.warehouses_goods_.size()) return 0;
  if (game.warehouses_goods_[static_cast<size_t>(goods)] <= 0) return 0;
  int32_t taken = 0;
  for (const auto& [id, warehouse] : game.warehouses_) {
    // Availability is asked again before each unit, because every take changes it. An n of 0 or
    // less takes nothing.
    while (n > 0 && warehouse->available_storage_take(goods)) {
      warehouse->alloc_reserve_out(goods);
      // Releasing the reservation is what names the place that take() needs, so the three calls
      // must stay in this order.
      const int32_t place = warehouse->free_reserve_out(goods);
      warehouse->take(goods, place);
      --n;
      ++taken;
    }
    if (n <= 0) break;
  }
  // This can be less than n when the warehouses run out. Units already taken are not put back, so
  // the caller must handle a partial result.
  return taken;
}
