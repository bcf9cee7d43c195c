// The end and the start of a mission: the objectives that win it and what a victory records, the
// start of play that fixes the difficulty and sorts the tutorial pages, and the triggers that bring
// waiting tutorial pages up.
#include <algorithm>
#include <string>

#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_house_level.h"
#include "defs/a_mission.h"
#include "defs/a_mn.h"
#include "defs/a_tutorial.h"
#include "game/game.h"
#include "game/map_hooks.h"
#include "game/tile_scene.h"
#include "game/mission_objectives.h"
#include "monuments/monument.h"
#include "platform/platform_manager.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
// The map whose game this is; a game outside a running map has no mission.
Tile_Scene* map_of(const Game* game) {
  Tile_Scene* map = tscene();
  return map && &map->game_ == game ? map : nullptr;
}

bool has_objective(const A_Mission& mission) {
  // A mission whose only objective is its prestige can be won too: a mission that cannot be won is
  // of no use to the player.
  return mission.target_population_ != -1 || mission.target_money_ != -1 || mission.target_prestige_ != -1 ||
         !mission.target_level_atoms_.empty() || !mission.target_goods_atoms_.empty() ||
         !mission.target_monument_atoms_.empty();
}

// The introductory missions "base::mission.vl.1" to "base::mission.vl.5" number their tutorial
// pages; every other mission counts as none of them.
int32_t tutorial_mission_number(const A_Mission* mission) {
  if (!mission) return -1;
  for (int32_t m = 1; m <= 5; ++m)
    if (mission->name() == "base::mission.vl." + std::to_string(m)) return m;
  return -1;
}

// The count an objective list asks for at entry i; the loader keeps the lists equally long.
int32_t wanted(const std::vector<int32_t>& counts, size_t i) { return i < counts.size() ? counts[i] : 0; }

bool holds(const std::vector<A_Tutorial*>& list, const A_Tutorial* tutorial) {
  return std::find(list.begin(), list.end(), tutorial) != list.end();
}
}  // namespace

int32_t Game::finished_monuments_of(const A_Mn_Category* category) const {
  int32_t count = 0;
  for (const auto& [id, monument] : monuments_)
    if (monument->finished_ && monument->atom_ && monument->atom_->category_ == category) ++count;
  return count;
}

bool Game::victory_reached() const {
  const Tile_Scene* map = map_of(this);
  return map && !map->guide_manager_.atom() && mission_objectives_met(*this);
}

bool mission_objectives_met(const Game& game) {
  const Tile_Scene* map = map_of(&game);
  if (!map || !map->mission_) return false;
  const A_Mission& mission = *map->mission_;
  if (!has_objective(mission)) return false;

  if (mission.target_population_ != -1 && game.total_population_ < mission.target_population_) return false;
  if (mission.target_money_ != -1 && game.money_ < mission.target_money_) return false;
  if (mission.target_prestige_ != -1) {
    const float prestige = game.monument_prestige_ + game.population_prestige_ + game.revenue_prestige_;
    if (static_cast<float>(mission.target_prestige_) > prestige) return false;
  }
  // Only what the warehouses hold counts, whatever the shrines keep.
  for (size_t i = 0; i < mission.target_goods_atoms_.size(); ++i) {
    const A_Goods* goods = mission.target_goods_atoms_[i];
    const int32_t id = goods ? goods->id() : -1;
    const std::vector<int32_t>& held_goods = game.warehouses_goods_;
    const int32_t held =
        id >= 0 && static_cast<size_t>(id) < held_goods.size() ? held_goods[static_cast<size_t>(id)] : 0;
    if (held < wanted(mission.target_goods_counts_, i)) return false;
  }
  for (size_t i = 0; i < mission.target_level_atoms_.size(); ++i)
    if (game.houses_at_level(mission.target_level_atoms_[i]) < wanted(mission.target_level_counts_, i)) return false;
  for (size_t i = 0; i < mission.target_monument_atoms_.size(); ++i)
    if (game.finished_monuments_of(mission.target_monument_atoms_[i]) < wanted(mission.target_monument_counts_, i))
      return false;
  return true;
}

void Game::check_victory() {
  Tile_Scene* map = map_of(this);
  if (!map || map->is_editor() || victory_noted_ || !victory_reached()) return;
  const std::string& name = map->mission_->name();
  // A clone shows its own panel so that it stays like its source, but the achievement, the
  // finished missions and the progress file are the source's business.
  const bool source = !map->is_clone_;
  if (source && map_hooks.platform_manager) {
    Platform_Manager& platform = *map_hooks.platform_manager;
    const auto it = platform.mission_achievements().find(name);
    if (it != platform.mission_achievements().end())
      platform.unlock_achievement(platform.achievement_key(it->second), it->second);
  }
  if (source) z_message() << ("Mission won: " + name);
  map->toggle_victory();
  if (source && map_hooks.mission_finished) map_hooks.mission_finished(*map->mission_);
  victory_noted_ = true;
}

void Game::start_mission() {
  Tile_Scene* map = map_of(this);
  Z_ASSERT_AS(!(map && map->is_editor()), "! tscene().is_editor()");
  shown_tutorials_.clear();
  waiting_tutorials_.clear();
  if (!Game_Data::instance_) return;
  const int32_t m = tutorial_mission_number(map ? map->mission_ : nullptr);
  for (A_Tutorial* tutorial : Game_Data::instance_->tutorials_) {
    if (holds(read_tutorials_, tutorial)) continue;
    if (m == -1 || tutorial->first_appearance_ < m) {
      read_tutorials_.push_back(tutorial);
    } else if (tutorial->first_appearance_ == m) {
      if (tutorial->appearance_condition_ == "none" || holds(active_tutorials_, tutorial))
        shown_tutorials_.push_back(tutorial);
      else
        waiting_tutorials_.push_back(tutorial);
    }
    // A page of a later mission does not belong to this one.
  }
}

void Game::activate_tutorial(const std::string& name) {
  Tile_Scene* map = map_of(this);
  for (size_t i = waiting_tutorials_.size(); i-- > 0;) {
    A_Tutorial* tutorial = waiting_tutorials_[i];
    if (tutorial->appearance_condition_ != name) continue;
    active_tutorials_.push_back(tutorial);
    shown_tutorials_.push_back(tutorial);
    if (map) {
      map->add_tutorial(tutorial);
      map->screens_->tutorial_opened(tutorial);
    }
    waiting_tutorials_.erase(waiting_tutorials_.begin() + static_cast<std::ptrdiff_t>(i));
  }
}
