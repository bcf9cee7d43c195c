// The city's people: population totals per resident kind, the cycle in which the houses are
// visited, the index of houses by level with each kind's average level, and the warehouses' goods
// totals with taking goods out of them.
#include <algorithm>
#include <cmath>

#include "buildings/building.h"
#include "buildings/house.h"
#include "buildings/warehouse.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_house_level.h"
#include "defs/a_resident.h"
#include "game/game.h"
#include "core/z_check.h"

void Game::add_population(int32_t delta, int32_t resident_id) {
  if (clearing_) return;
  Z_ASSERT_AS(resident_id >= 0 && static_cast<size_t>(resident_id) < population_.size(), "id < population_.size()");
  const auto id = static_cast<size_t>(resident_id);
  population_[id] += delta;
  total_population_ += delta;
  // Once the jobs are settled, while every job of the kind is staffed and the people still suffice,
  // a new share would staff the same jobs: only a job short of workers, or too few people, asks for
  // one. In a large city some house changes its people nearly every tick, and a share walks every
  // job of the map.
  if (!staffing_settled_ || id >= employees_.size() || id >= need_employees_.size() ||
      need_employees_[id] != employees_[id] || population_[id] < employees_[id])
    employees_pending_ = true;
  update_population_prestige();
}

int32_t Game::population(int32_t resident_id) const {
  Z_ASSERT_AS(resident_id >= 0 && static_cast<size_t>(resident_id) < population_.size(), "id < population_.size()");
  return population_[static_cast<size_t>(resident_id)];
}

void Game::restart_house_cycle() {
  ++house_cycle_restarts_;
  house_next_id_ = houses_.empty() ? house_cycle_end : houses_.begin()->first;
  house_quota_ = static_cast<int32_t>(std::ceil(static_cast<float>(houses_.size()) / 30.0f));
  house_iterator_offset_ = 0;
}

void Game::update_houses() {
  // A cycle spans 30 ticks; the houses keep their id order within it, so each is visited once.
  if (running_frame_counter_ % 30 == 0) restart_house_cycle();
  if (house_quota_ <= 0 || house_next_id_ == house_cycle_end) return;
  // The houses lie apart in memory, and so do their stocks: those a few places ahead are asked for
  // while one is visited, so that the waits overlap.
  auto ahead_of = [this](Id_Registry<House>::iterator it) {
    for (int32_t k = 0; k < 4 && it != houses_.end(); ++k) ++it;
    return it;
  };
  auto at = houses_.lower_bound(house_next_id_);
  auto next = ahead_of(at);
  for (int32_t k = 0; k < house_quota_ && at != houses_.end(); ++k) {
    if (next != houses_.end()) {
      const House* later = next->second;
      __builtin_prefetch(later);
      __builtin_prefetch(&later->storage_);
      __builtin_prefetch(&later->accepted_goods_only_);
      ++next;
    }
    House* house = at->second;
    house_next_id_ = at->first;
    const int32_t restarts = house_cycle_restarts_;
    house->visit();
    house_iterator_offset_ += 1;
    Z_ASSERT_AS(house_iterator_offset_ <= static_cast<int32_t>(houses_.size()),
                "house_iterator_offset_ <= static_cast<int>(houses_.size())");
    // A house that came or went during the visit restarted the cycle: it steps on from the first.
    if (house_cycle_restarts_ != restarts) {
      at = houses_.lower_bound(house_next_id_);
      next = ahead_of(at);
    }
    if (at != houses_.end()) ++at;
    house_next_id_ = at != houses_.end() ? at->first : house_cycle_end;
  }
}

namespace {
// A kind's entry of the level averages from its counts per level: the same sums in the same order
// whether the whole index or one kind is counted again, so both give the same bits.
Game::Level_Average level_average(const A_Build_House& atom, const std::vector<int32_t>& counts) {
  int32_t houses = 0;
  float weighted = 0.0f;
  for (size_t i = 0; i < counts.size(); ++i) {
    houses += counts[i];
    weighted += static_cast<float>(static_cast<int32_t>(i + 1) * counts[i]);
  }
  Game::Level_Average entry;
  entry.count_ = houses;
  const float levels = static_cast<float>(atom.levels_.size());
  entry.average_ = houses > 0 && levels > 0.0f ? weighted / static_cast<float>(houses) / levels : 0.0f;
  return entry;
}

size_t level_slot(const House& house) { return static_cast<size_t>(std::max(0, house.current_level_id_)); }
}  // namespace

void Game::index_houses() {
  // The kinds are listed in their load order first, so that every sum over them below runs in the
  // same order whatever house was built first.
  if (houses_by_level_.empty() && Game_Data::instance_) {
    std::vector<A_Build_House*> kinds;
    Game_Data::instance_->atom_system_.active_atoms_of(kinds);
    for (A_Build_House* kind : kinds) houses_by_level_[kind];
  }
  for (auto& [atom, counts] : houses_by_level_) counts.clear();
  for (const auto& [id, house] : houses_) {
    std::vector<int32_t>& counts = houses_by_level_[house->house_atom()];
    const size_t level = level_slot(*house);
    if (counts.size() < level + 1) counts.resize(level + 1, 0);
    counts[level] += 1;
    house->indexed_level_ = static_cast<int32_t>(level);
  }
  level_averages_.clear();
  for (const auto& [atom, counts] : houses_by_level_) level_averages_[atom] = level_average(*atom, counts);
  houses_indexed_ = true;
}

void Game::reindex_house(House& house, bool gone) {
  // One house moves between the counts of its kind. The kinds' entries and their order are those
  // of the whole count; a kind not listed yet, or an index that missed a change, is counted whole.
  A_Build_House* atom = house.house_atom();
  std::vector<int32_t>* counts = houses_indexed_ ? houses_by_level_.find(atom) : nullptr;
  Level_Average* average = counts ? level_averages_.find(atom) : nullptr;
  const int32_t was = house.indexed_level_;
  if (!average || (was >= 0 && static_cast<size_t>(was) >= counts->size())) {
    index_houses();
    return;
  }
  if (was >= 0) (*counts)[static_cast<size_t>(was)] -= 1;
  house.indexed_level_ = -1;
  if (!gone) {
    const size_t level = level_slot(house);
    if (counts->size() < level + 1) counts->resize(level + 1, 0);
    (*counts)[level] += 1;
    house.indexed_level_ = static_cast<int32_t>(level);
  }
  *average = level_average(*atom, *counts);
}

int32_t Game::houses_at_level(const A_House_Level* level) const {
  int32_t result = 0;
  for (const auto& [atom, counts] : houses_by_level_)
    for (size_t i = 0; i < counts.size(); ++i) {
      if (counts[i] == 0) continue;
      Z_ASSERT_AS(atom->levels_.size() > i, "atom->levels_.size() > i");
      if (atom->levels_[i] == level) result += counts[i];
    }
  return result;
}

float Game::house_level_factors(const A_Resident* resident) const {
  if (!resident) return 0.0f;
  const auto kinds = house_atoms_by_resident_.find(resident->id());
  if (kinds == house_atoms_by_resident_.end() || kinds->second.empty()) return 0.0f;
  float weighted = 0.0f;
  int32_t houses = 0;
  for (const auto& [atom, entry] : level_averages_) {
    if (std::find(kinds->second.begin(), kinds->second.end(), atom) == kinds->second.end()) continue;
    weighted += static_cast<float>(entry.count_) * entry.average_;
    houses += entry.count_;
  }
  return houses > 0 ? weighted / static_cast<float>(houses) : 0.0f;
}

void Game::add_warehouse_goods(int32_t goods, int32_t n) {
  Z_ASSERT_AS(goods >= 0 && static_cast<size_t>(goods) < warehouses_goods_.size(), "goods < warehouses_goods_.size()");
  int32_t& total = warehouses_goods_[static_cast<size_t>(goods)];
  total += n;
  Z_ASSERT_AS(total >= 0, "warehouses_goods_[goods] >= 0");
}

void Game::count_flow(int32_t flow, int32_t goods, int32_t n) {
  if (flow < 0 || flow >= GF_count || goods < 0 || n == 0) return;
  std::vector<int64_t>& table = goods_flows_[flow];
  if (static_cast<size_t>(goods) >= table.size()) table.resize(static_cast<size_t>(goods) + 1, 0);
  table[static_cast<size_t>(goods)] += n;
}

void Game::take_from_warehouses(int32_t goods, int32_t n) {
  for (const auto& [id, warehouse] : warehouses_) {
    if (n <= 0) return;
    while (n > 0 && warehouse->available_storage_take(goods)) {
      warehouse->alloc_reserve_out(goods);
      const int32_t place = warehouse->free_reserve_out(goods);
      warehouse->take(goods, place);
      count_flow(GF_sold, goods);
      n -= 1;
    }
  }
}

int32_t Game::payable_units(int32_t goods) {
  int32_t held = 0;
  for (const auto& [id, warehouse] : warehouses_)
    if (warehouse->can_take(goods)) held += warehouse->takeable_units(goods);
  return held;
}

bool Game::pay_from_warehouses(int32_t goods, int32_t n) {
  if (payable_units(goods) < n) return false;
  for (const auto& [id, warehouse] : warehouses_) {
    while (n > 0 && warehouse->can_take(goods)) {
      warehouse->alloc_reserve_out(goods);
      const int32_t place = warehouse->free_reserve_out(goods);
      warehouse->take(goods, place);
      n -= 1;
    }
    if (n <= 0) break;
  }
  return true;
}
