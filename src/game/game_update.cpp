// One tick of the game: the recomputations other parts asked for, the calendar with its month and
// year changes, the map's inhabitants, and the play clock that drives autosaves; and the pause.
#include <algorithm>
#include <utility>
#include <vector>

#include "buildings/agro.h"
#include "buildings/hero_farmer.h"
#include "buildings/shrine.h"
#include "buildings/ship.h"
#include "buildings/walker.h"
#include "defs/a_build_all.h"
#include "defs/a_hero_all.h"
#include "game/game.h"
#include "game/map_hooks.h"
#include "game/tile_scene.h"
#include "media/z_scene.h"
#include "monuments/mn_template.h"
#include "monuments/monument.h"
#include "sets/game_data.h"
#include "core/z_var.h"

namespace {
constexpr int32_t ticks_per_month = 300;
constexpr int32_t ticks_per_year = 3600;

bool editor_map() { return tscene() && tscene()->is_editor(); }

// Each listed object takes its step, or is deleted when it is flagged for it; one added meanwhile is
// not listed and waits for the next tick. Only this pass takes objects out of the registry, so the
// listed pointers stay good and only a deletion looks its id up.
template <class T, class Step>
void step_or_delete(Game::Registry<T>& registry, const std::vector<std::pair<int32_t, T*>>& listed, Step step) {
  for (const auto& [id, object] : listed) {
    if (object->delete_flag_) {
      registry.erase(id);
      delete object;
    } else {
      step(*object);
    }
  }
}
}  // namespace

void Game::set_paused(bool paused) {
  paused_ = paused;
  if (tscene()) tscene()->screens_->speed_changed();
  // Pausing and resuming completes the guide's page about the pause.
  if (tscene() && &tscene()->game_ == this) tscene()->guide_manager_.count_step("pause", 1);
}

void Game::update() {
  // Map-wide recomputations asked for during the last tick run once here, whatever the number of
  // requests, and before the pause test, so that a paused map still shows their result.
  // Only the running map's own game recomputes that map.
  Tile_Scene* map = tscene() && &tscene()->game_ == this ? tscene() : nullptr;
  if (water_pending_) {
    water_pending_ = false;
    if (map) map->update_water();
  }
  if (employees_pending_) {
    employees_pending_ = false;
    redistribute_employees();
  }
  if (pollution_pending_) {
    pollution_pending_ = false;
    if (map) map->recompute_pollution_amenity();
  }
  if (shrines_pending_) {
    shrines_pending_ = false;
    for (const auto& [id, shrine] : shrines_) shrine->update_status_flags(SAK_route_changed);
  }
  update_monument_prestige();

  if (paused_) {
    // A pause closes the current stretch of play; the next unpaused tick opens a new one.
    if (clock_start_ >= 0.0) played_time_ += ui_now() - clock_start_;
    clock_start_ = -1.0;
    return;
  }

  day_ += 1;
  if (day_ % ticks_per_month == 0) {
    const int32_t m = day_ / ticks_per_month;
    new_month((m + 11) % 12, m % 12);
  }
  // The last month change of a year is announced before the year itself moves on.
  if (day_ == ticks_per_year) {
    year_ += 1;
    day_ = 0;
    new_year();
  }

  update_walkers();
  update_ships();
  // The herds graze, change pose and walk between their pastures.
  for (auto& [id, pasture] : pastures_) {
    pasture->update_animals();
    pasture->count_down_idle();
  }
  update_monuments();

  // Shrines run in employment order, their jobs in slot order. Shrines, their job lists and their
  // jobs lie apart in memory: each is asked for a few shrines ahead, so that the waits overlap.
  const size_t shrine_count = sorted_shrines_.size();
  for (size_t i = 0; i < shrine_count; ++i) {
    if (i + 6 < shrine_count) {
      const Shrine* ahead = sorted_shrines_[i + 6];
      __builtin_prefetch(ahead);
      __builtin_prefetch(&ahead->heroes_);
    }
    if (i + 4 < shrine_count) __builtin_prefetch(sorted_shrines_[i + 4]->heroes_.data());
    if (i + 2 < shrine_count)
      for (const Hero* job : sorted_shrines_[i + 2]->heroes_) {
        if (!job) continue;
        __builtin_prefetch(job);
        __builtin_prefetch(reinterpret_cast<const char*>(job) + 64);
      }
    sorted_shrines_[i]->update();
  }

  announce_cities();
  spawn_ships();
  update_requests();

  // The sprites and interface images move on with the game, so a pause stills them; a clone's
  // ticks leave them to the running map.
  if (map && Game_Data::instance_) Game_Data::instance_->advance_animations();

  // One thirtieth of the houses; only the running map's own game has a map to send walkers over.
  if (map) update_houses();

  check_victory();
  running_frame_counter_ += 1;

  // The play clock counts seconds of unpaused play whatever the game speed; autosaves follow it.
  const double now = ui_now();
  if (clock_start_ < 0.0) clock_start_ = now;
  const double play = now - clock_start_ + played_time_;
  if (editor_map() || v_autosave_count.int_value_ < 1) return;
  if (last_autosave_time_ < 0.0) last_autosave_time_ = play;
  if (play - last_autosave_time_ >= static_cast<double>(v_autosave_delay.int_value_)) {
    // A clone keeps the same clock but never saves: the source's autosave is the one that counts.
    if (!(tscene() && tscene()->is_clone_) && map_hooks.autosave) map_hooks.autosave();
    last_autosave_time_ = play;
  }
}

void Game::update_walkers() {
  // Every tile list is emptied before any walker moves, so a walker deleted below is listed nowhere.
  // Each pass visits the walkers present when it starts; one added meanwhile moves next tick.
  clear_walker_tiles();
  walkers_.step_or_delete([](Walker& walker) { walker.move(); });
}

void Game::clear_walker_tiles() {
  for (Walker* walker : walkers_on_tiles_) walker->clear_own_tiles();
  walkers_on_tiles_.clear();
}

void Game::update_ships() {
  // As with walkers: every ship leaves its tile before any moves; one made meanwhile moves next tick.
  std::vector<std::pair<int32_t, Ship*>> listed(ships_.begin(), ships_.end());
  for (const auto& [id, ship] : listed) ship->clear_tile();
  step_or_delete(ships_, listed, [](Ship& ship) { ship.advance_stage(); });
}

void Game::update_monuments() {
  // One construction step of every monument built from a plan; a finished plan is dropped once.
  for (const auto& [id, monument] : monuments_) {
    if (!monument->tmpl_) continue;
    if (!monument->tmpl_->update(monument)) {
      monument->drop_template();
      monument->finish();
    }
  }
}

void Game::new_month(int32_t ended, int32_t begun) {
  // Every field moves on from the work of the month that ends to that of the month that begins;
  // then every farmer looks for work again.
  for (auto& [id, field] : fields_) {
    const A_Build_Field* kind = field->field_atom();
    field->new_month(kind->month_activity_[static_cast<size_t>(ended)], kind->month_activity_[static_cast<size_t>(begun)]);
  }
  for (auto& [id, shrine] : shrines_)
    for (Hero* job : shrine->heroes_)
      if (job && job->get_atom()->atom_type() == AT_hero_farmer) static_cast<Hero_Farmer*>(job)->active_ = true;
  if (!editor_map() && begun == 12 - due_warning_months) warn_due_dates(due_warning_months);
}

void Game::new_year() {
  for (City& city : cities_) city.new_year();

  // Last year's figures stay readable for the statistics pages while this year's start at zero.
  stats_last_production_ = stats_production_;
  stats_last_consumption_ = stats_consumption_;
  stats_last_import_ = stats_import_;
  stats_last_export_ = stats_export_;
  stats_last_max_production_ = stats_max_production_;
  stats_last_max_consumption_ = stats_max_consumption_;
  stats_last_max_import_ = stats_max_import_;
  stats_last_max_export_ = stats_max_export_;
  for (std::vector<int32_t>* stats : {&stats_production_, &stats_consumption_, &stats_import_, &stats_export_})
    std::fill(stats->begin(), stats->end(), 0);

  if (!editor_map()) {
    schedule_request();
    update_demands();
    warn_due_dates(12);
  }

  // The income of the last four years is kept.
  if (revenue_.size() > 3) revenue_.erase(revenue_.begin());
  revenue_.push_back(0);
  update_revenue_prestige();
}
