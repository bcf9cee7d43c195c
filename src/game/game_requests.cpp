// Requests of foreign cities and the mission's demands: the schedule of the next request, its
// creation, and demands starting, failing and being answered.
#include <algorithm>
#include <string>
#include <vector>

#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_text_utils.h"
#include "defs/a_city.h"
#include "defs/a_demand.h"
#include "defs/a_goods_all.h"
#include "defs/a_mission.h"
#include "defs/a_request.h"
#include "game/game.h"
#include "game/map_start.h"
#include "game/tile_scene.h"
#include "sets/game_data.h"

namespace {
constexpr uint32_t ticks_per_year = 3600;

// The running mission when this game is the running map's; requests and demands belong to it.
const A_Mission* mission_of(const Game& game) {
  const Tile_Scene* map = tscene();
  return map && &map->game_ == &game ? map->mission_ : nullptr;
}

// The screens of the running map when this game is the running map's.
Map_Screens* screens_of(const Game& game) {
  Tile_Scene* map = tscene();
  return map && &map->game_ == &game ? map->screens_.get() : nullptr;
}

// A draw around a centre: (draw mod 2t) - t. A tolerance of 0 still takes its draw, so that the
// draws after it stay the same, and moves nothing.
int32_t spread(Game& game, int32_t tolerance) {
  const uint32_t draw = game.randomizer_();
  if (tolerance <= 0) return 0;
  return static_cast<int32_t>(draw % (2u * static_cast<uint32_t>(tolerance))) - tolerance;
}
}  // namespace

void Game::schedule_request() {
  const A_Mission* mission = mission_of(*this);
  if (!mission || mission->requests_.empty()) return;
  // Only once the scheduled year has ended, or when nothing was scheduled yet.
  if (!(next_request_year_ + 1 == year_ || next_request_year_ == -1)) return;
  std::vector<A_Request*> candidates;
  for (A_Request* request : mission->requests_)
    if (request && request->population_threshold_ <= total_population_) candidates.push_back(request);
  if (candidates.empty()) return;

  next_request_ = candidates[static_cast<size_t>(random_mod(static_cast<uint32_t>(candidates.size())))];
  next_request_tick_ = random_mod(ticks_per_year);
  next_request_year_ = next_request_->frequency_ + year_;
  next_request_year_ += spread(*this, next_request_->frequency_tolerance_);
  next_request_year_ = std::max(next_request_year_, year_ + 1);
}

void Game::update_requests() {
  if (year_ != next_request_year_ || day_ != next_request_tick_) return;
  Z_ASSERT_AS(next_request_, "next_request_");
  A_Request* request = next_request_;
  if (request->request_goods_.empty()) return;
  const A_Goods* goods =
      request->request_goods_[static_cast<size_t>(random_mod(static_cast<uint32_t>(request->request_goods_.size())))];
  const int32_t amount = std::max(spread(*this, request->amount_tolerance_) + request->amount_, 0);
  const int32_t goods_id = goods ? goods->id() : -1;

  std::vector<size_t> candidates;
  for (size_t i = 0; i < cities_.size(); ++i) {
    const City& city = cities_[i];
    if (!city.opened_ || city.requests_map_.size() >= max_city_requests) continue;
    const std::vector<A_Goods*>& imports = city.atom_->import_goods_;
    if (std::find(imports.begin(), imports.end(), goods) != imports.end()) continue;
    candidates.push_back(i);
  }
  if (candidates.empty()) return;

  const size_t index = candidates[static_cast<size_t>(random_mod(static_cast<uint32_t>(candidates.size())))];
  City& city = cities_[index];
  Z_ASSERT_AS(city.requests_map_.count(city.request_id_) == 0, "requests_map_.count(request_id_) == 0");
  const int32_t id = city.request_id_;
  city.requests_map_[id] = {request, goods_id, amount, request->time_limit_ + year_};
  city.request_id_ += 1;

  if (Map_Screens* screens = screens_of(*this)) screens->requests_changed();
  request_notices_.push_back({request, id, static_cast<int32_t>(index), goods_id, amount});
  show_notice(request->event_, 6, &request_notices_.back());
  z_warning() << ("Request added. City: " + city.atom_->name_key_ + ", goods: " + (goods ? goods->name_key_ : "") +
                  ", limit: " + std::to_string(request->time_limit_))
                     .c_str();
}

void Game::update_demands() {
  const A_Mission* mission = mission_of(*this);
  if (!mission || mission->demands_.empty()) return;
  for (size_t i = 0; i < mission->demands_.size(); ++i) {
    A_Demand* demand = mission->demands_[i];
    if (!demand || year_ != demand->delay_ + start_year_) continue;
    demands_[static_cast<int32_t>(i)] = {{demand}, year_ + demand->duration_ - 1};
    if (Map_Screens* screens = screens_of(*this)) screens->demands_changed();
    show_notice(demand->event_, 8, nullptr);
  }
  // A failed demand stays listed; its notice ends the mission.
  for (const auto& [index, entry] : demands_)
    if (entry.end_year_ == year_ - 1 && entry.atom_.atom_) show_notice(entry.atom_.atom_->event_failed_, 9, nullptr);
}

namespace {
std::string goods_name(int32_t goods_id) {
  const Game_Data* data = Game_Data::instance_;
  return data && goods_id >= 0 && static_cast<size_t>(goods_id) < data->all_goods_.size()
             ? data->all_goods_[static_cast<size_t>(goods_id)]->display_name()
             : std::string();
}
}  // namespace

void Game::warn_due_dates(int32_t months_left) {
  Map_Screens* screens = screens_of(*this);
  if (!screens) return;
  // One line at a time stands on the screen: the first demand, else the first request, due at
  // the end of this year. A demand lost costs the mission, a request only the city's mood.
  for (const auto& [index, entry] : demands_) {
    if (entry.end_year_ != year_ || !entry.atom_.atom_) continue;
    const std::string key = months_left >= 12 ? "notice.demand_last_year" : "notice.demand_months_left";
    std::string text = replace_first(dynamic_interface_text(key), "$AMOUNT$", std::to_string(entry.atom_.value()));
    text =
        replace_first(replace_first(text, "$GOODS$", goods_name(entry.atom_.index())), "$MONTHS$", std::to_string(months_left));
    screens->show_warning(text);
    return;
  }
  if (months_left >= 12) return;
  for (const City& city : cities_) {
    for (const auto& [id, request] : city.requests_map_) {
      if (request.end_year_ != year_) continue;
      std::string text =
          replace_first(dynamic_interface_text("notice.request_months_left"), "$MONTHS$", std::to_string(months_left));
      text = replace_first(text, "$CITY$", city.atom_ ? city.atom_->name_key_ : std::string());
      text = replace_first(replace_first(text, "$AMOUNT$", std::to_string(request.amount_)), "$GOODS$",
                       goods_name(request.goods_));
      screens->show_warning(text);
      return;
    }
  }
}

void Game::fulfil_demand(int32_t index) {
  const auto it = demands_.find(index);
  Z_ASSERT_AS(it != demands_.end(), "it != demands_.end()");
  take_from_warehouses(it->second.atom_.index(), it->second.atom_.value());
  demands_.erase(it);
  if (Map_Screens* screens = screens_of(*this)) screens->demands_changed();
}
