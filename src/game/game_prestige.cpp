// The city's prestige and what follows from it: the three prestige terms, the foreign cities'
// prestige moods and announcements, and the trade ship visits they are due.
#include <algorithm>
#include <set>

#include "buildings/ship_fishing.h"
#include "buildings/ship_trade.h"
#include "buildings/shrine.h"
#include "defs/a_build_all.h"
#include "defs/a_city.h"
#include "defs/a_mission.h"
#include "defs/a_mn.h"
#include "defs/a_prestige.h"
#include "defs/a_resident.h"
#include "game/game.h"
#include "game/tile_scene.h"
#include "monuments/monument.h"
#include "core/z_check.h"
#include "core/z_var.h"

namespace {
// The weights of the running mission; none outside a mission or without a definition.
const A_Prestige* mission_prestige() {
  const Tile_Scene* map = tscene();
  return map && map->mission_ ? map->mission_->prestige_ : nullptr;
}
}  // namespace

float Game::city_prestige() const { return (monument_prestige_ + population_prestige_) + revenue_prestige_; }

void Game::update_population_prestige() {
  population_prestige_ = 0.0f;
  if (const A_Prestige* prestige = mission_prestige()) {
    const float reduction = 1.0f / (1.0f - difficulty_);
    for (size_t i = 0; i < prestige->residents_.size() && i < prestige->population_atoms_weights_.size(); ++i) {
      const A_Resident* resident = prestige->residents_[i];
      if (!resident) continue;
      population_prestige_ += house_level_factors(resident) *
                              static_cast<float>(population(resident->id())) *
                              prestige->population_atoms_weights_[i] * reduction;
    }
  }
  update_city_prestige();
}

void Game::update_monument_prestige() {
  float value = 0.0f;
  if (const A_Prestige* prestige = mission_prestige()) {
    // A monument counts for one entry only; a category listed twice needs two monuments.
    std::set<int32_t> counted;
    for (size_t i = 0; i < prestige->monument_categories_.size() && i < prestige->monuments_atoms_weights_.size();
         ++i) {
      for (const auto& [id, monument] : monuments_) {
        if (!monument->finished_ || counted.count(id) || !monument->atom_) continue;
        if (monument->atom_->category_ != prestige->monument_categories_[i]) continue;
        counted.insert(id);
        value += prestige->monuments_atoms_weights_[i];
        break;
      }
    }
  }
  const bool changed = value != monument_prestige_;
  monument_prestige_ = value;
  if (changed) update_city_prestige();
}

void Game::update_revenue_prestige() {
  const A_Prestige* prestige = mission_prestige();
  revenue_prestige_ = static_cast<float>(average_revenue()) * (prestige ? prestige->revenue_weight_ : 0.0f);
  update_city_prestige();
}

void Game::update_city_prestige() {
  const float prestige = city_prestige();
  for (City& city : cities_) {
    if (city.atom_->max_prestige_ == -1) {
      city.prestige_mood_ = 0.0f;
    } else {
      const float c = prestige / static_cast<float>(city.atom_->max_prestige_);
      // A year of losses makes the revenue term negative; the mood stays within its range.
      city.prestige_mood_ = std::clamp(c, 0.0f, 1.0f) * 30.0f;
    }
    city.recompute_prices();
  }
  // The adviser's active page hears that the prestige terms were recomputed.
  Tile_Scene* map = tscene();
  if (map && &map->game_ == this) map->screens_->moods_changed();
}

void Game::announce_cities() {
  const float prestige = city_prestige();
  for (City& city : cities_) {
    if (city.opened_ || city.prestige_reached_) continue;
    const A_City* atom = city.atom_;
    if (atom->min_prestige_ == -1 || static_cast<float>(atom->min_prestige_) > prestige) continue;
    // Without an event there is nothing to show; the city is looked at again next tick.
    if (!atom->prestige_reached_event_) continue;
    show_notice(atom->prestige_reached_event_, 10, &city);
    city.prestige_reached_ = true;
  }
}

void Game::spawn_ships() {
  Tile_Scene* map = tscene();
  if (map && map->is_editor() && v_editor_ships.int_value_ == 0) return;
  // Only the running map's own game has the water and the map ends ships need.
  if (!map || &map->game_ != this) return;
  // Every fishing shrine without a ship gets its next one at its first berth.
  for (const auto& [id, shrine] : shrine_anchorages_) {
    if (shrine->ship_id_ != -1) continue;
    A_Ship_Fishing* kind = static_cast<const A_Build_Shrine_Anchorage*>(shrine->atom_)->ship_;
    if (!kind || shrine->anchorage_.slot_count() == 0) continue;
    auto* ship = new Ship_Fishing(max_ship_id_, kind, *shrine);
    ships_[ship->id_] = ship;
    shrine->ship_id_ = ship->id_;
    const auto* data = static_cast<const A_Build_Shrine_Anchorage*>(shrine->atom_);
    ship->next_path_step(ship->start_pos_, data->anchor_offset(shrine->rotation_, 0));
  }
  // A due visit of a city that is not open is spent without a ship.
  for (City& city : cities_) {
    if (city.ship_ticks_.empty() || city.ship_ticks_.front() != day_) continue;
    city.ship_ticks_.erase(city.ship_ticks_.begin());
    const A_City* atom = city.atom_;
    if (!city.opened_ || !atom->trade_ship_) continue;
    const int32_t side = atom->trade_direction_;
    if (side < 0 || side > 3) continue;
    const Z_Point end = map->navy_ends_[side];
    if (end.x == -1 || !map->tile_at(end)) continue;
    auto* ship = new Ship_Trade(max_ship_id_, atom->trade_ship_, end, city.id_);
    ships_[ship->id_] = ship;
    ship->next_path_step(end, {0, 0});
  }
}

int32_t Game::current_revenue() const {
  Z_ASSERT_AS(!revenue_.empty(), "! revenue_.empty()");
  return revenue_.back();
}
