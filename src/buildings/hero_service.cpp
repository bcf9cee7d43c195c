// Production and service jobs: their tick, status, record and comparison, the service route and
// the walker it sends.
#include "buildings/hero_service.h"

#include <cmath>
#include <string>

#include "buildings/service_man.h"
#include "buildings/shrine.h"
#include "data/z_stream.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "game/game.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
// An id of -1 or one past the end of the table is skipped, not counted.
void count(std::vector<int32_t>& stats, int32_t goods) {
  if (goods >= 0 && static_cast<size_t>(goods) < stats.size()) stats[static_cast<size_t>(goods)] += 1;
}

std::string walker_id_text(const Service_Man* man) { return man ? std::to_string(man->id_) : std::string("NULL"); }
}  // namespace

// ---- Production ----

A_Hero_Production* Hero_Production::production_atom() const { return atom_cast<A_Hero_Production>(atom_); }

// Only asks, takes nothing. A kind without inputs gets true and can start at once.
bool Hero_Production::inputs_available() const {
  for (const A_Goods* input : production_atom()->consumption_)
    if (!shrine_->available_storage_take(input->id())) return false;
  return true;
}

// One unit passes through three stages told apart by progress_ alone: at 0 the inputs are taken,
// below 1 each tick adds a step, and from 1 on the unit waits for room. Taking the inputs and
// adding the first step happen in the same tick.
bool Hero_Production::update() {
  const A_Hero_Production& kind = *production_atom();
  Game& game = tscene()->game_;
  // The exact comparison works because 0 is assigned when a unit is stored, not reached by
  // arithmetic.
  if (progress_ == 0.0f) {
    // All inputs are checked before the first is taken; otherwise a missing second input would
    // leave the first one used up with no unit begun.
    if (!inputs_available()) return false;
    for (const A_Goods* input : kind.consumption_) {
      shrine_->take(input->id(), 0);
      game.count_flow(Game::GF_used, input->id());
      count(game.stats_consumption_, input->id());
    }
  }
  if (progress_ < 1.0f) {
    progress_ += PRODUCTION_STEP;
    return true;
  }
  const int32_t product = kind.product_->id();
  // Without room progress_ stays as it is, so the finished unit is kept and tried again each tick.
  if (!shrine_->available_storage_store(product)) return false;
  shrine_->store(product, 0);
  game.count_flow(Game::GF_made, product);
  progress_ = 0.0f;
  count(game.stats_production_, product);
  return true;
}

// The first two cases mirror the two places where update returns false, so the text names what
// holds the job up.
catalogue::Locale_Text Hero_Production::status_key() const {
  if (progress_ == 0.0f && !inputs_available()) return catalogue::LT_production_no_resources;
  if (progress_ >= 1.0f && !shrine_->available_storage_store(production_atom()->product_->id()))
    return catalogue::LT_production_full_storage;
  return catalogue::LT_production_working;
}

void Hero_Production::save(Z_Stream& stream) const {
  Hero::save(stream);
  stream.write_float(progress_);
}

// A value of 1 or more is accepted: it is a finished unit that was waiting for room when saved.
bool Hero_Production::load(Z_Stream& stream, std::vector<Load_Ref>& refs, int32_t slot) {
  if (!Hero::load(stream, refs, slot)) return false;
  progress_ = stream.read_float();
  // A progress that is no number or below zero would never finish or start a unit.
  if (stream.failed() || !std::isfinite(progress_) || progress_ < 0.0f)
    return refuse_field("Hero_Production::load", "progress_");
  return true;
}

bool Hero_Production::test_equal(const Hero& other_hero) const {
  const auto& other = static_cast<const Hero_Production&>(other_hero);
  bool equal = true;
  if (!(progress_ == other.progress_)) {
    z_error() << "TE: Hero_Production::progress_ " << progress_ << " " << other.progress_;
    equal = false;
  }
  return Hero::test_equal(other_hero) && equal;
}

// ---- Service ----

Hero_Service::Hero_Service(A_Hero_All* atom, Shrine* shrine) : Hero(atom, shrine) {
  // The ids are read once from the job kind, with -1 for none. An input_ of -1 makes update and
  // status_key skip their stock checks.
  const A_Hero_Service& kind = *service_atom();
  provide_ = kind.provide_ ? kind.provide_->id() : -1;
  input_ = kind.consumption_ ? kind.consumption_->id() : -1;
}

// A walker still out would keep a hero_ pointer to the destroyed job, so release has to run before
// this.
Hero_Service::~Hero_Service() { Z_ASSERT_AS(!service_man_, "! service_man_"); }

A_Hero_Service* Hero_Service::service_atom() const { return atom_cast<A_Hero_Service>(atom_); }

// Cuts the tie on both sides but does not delete the walker, which is only flagged and stays in
// the game's walkers_ for now. There must be a walker; release and notify_shrine test for one
// first.
void Hero_Service::release_walker() {
  Z_ASSERT_AS(service_man_, "service_man_");
  service_man_->delete_flag_ = true;
  service_man_->hero_ = nullptr;
  service_man_ = nullptr;
}

void Hero_Service::release() {
  if (service_man_) release_walker();
}

// The order of the tests matters: a walker that is out returns early, so the rest does not count
// down until it is gone. Input and way are tested only after the rest, and a failure there leaves
// rest_timer_ at 0, so the job tries again on the next tick.
bool Hero_Service::update() {
  if (service_man_) return true;
  if (checkpoints_.empty()) return false;
  if (rest_timer_ > 0) {
    rest_timer_ -= 1;
    return true;
  }
  // The walker pays with the input house by house; here it only has to be there.
  if (input_ != -1 && !shrine_->available_storage_take(input_)) return false;
  Tile_Scene& scene = *tscene();
  std::vector<Z_Point> way;
  // Only the first leg is planned here, with the same path users as the first leg in
  // compute_route.
  scene.path_cache_.find_path(shrine_->pos_, checkpoints_[0], shrine_->id_, -1, &way, nullptr, 0);
  if (way.empty()) return false;
  // Set at departure but counted only after the walker is gone, so it is the pause between two
  // walks.
  rest_timer_ = REST_TICKS;
  Game& game = scene.game_;
  auto* man = new Service_Man(game.max_walker_id_, service_atom()->walker_);
  man->hero_ = this;
  man->checkpoint_ = 0;
  man->start_ = shrine_->pos_;
  man->end_ = checkpoints_[0];
  man->path_user_a_ = shrine_->id_;
  man->path_user_b_ = -1;
  man->path_ = std::move(way);
  service_man_ = man;
  // From here the game's walkers_ also holds the walker under its id, where link looks it up after
  // loading.
  game.walkers_[man->id_] = man;
  man->start_path();
  return true;
}

catalogue::Locale_Text Hero_Service::status_key() const {
  if (checkpoints_.empty()) return catalogue::LT_service_no_route;
  if (service_man_) return catalogue::LT_service_distributing;
  if (input_ != -1 && !shrine_->available_storage_take(input_)) return catalogue::LT_service_no_resources;
  return catalogue::LT_service_resting;
}

// The flag is ignored: the route is recomputed on every call. The walker is recalled first because
// it set out for the old checkpoints. rest_timer_ is left alone, so the rest set when that walker
// departed still has to pass.
void Hero_Service::notify_shrine(bool) {
  shrine_->update_status_flags(SAK_route_missing);
  shrine_->update_status_flags(SAK_imex);
  if (service_man_) release_walker();
  update_route();
  shrine_->update_status_flags(SAK_route_changed);
}

std::vector<Z_Point> Hero_Service::compute_route() const {
  std::vector<Z_Point> route;
  if (checkpoints_.empty()) return route;
  Path_Cache& cache = tscene()->path_cache_;
  const Z_Point home = shrine_->pos_;
  const size_t n = checkpoints_.size();
  // n checkpoints make n + 1 legs. With two, k = 0 runs from home to stop 0, k = 1 from stop 0 to
  // stop 1, and k = 2 from stop 1 back home.
  for (size_t k = 0; k <= n; ++k) {
    const Z_Point from = k == 0 ? home : checkpoints_[k - 1];
    const Z_Point to = k == n ? home : checkpoints_[k];
    // The shrine is the path user only on the legs that leave or reach it; those between
    // checkpoints have none.
    const int32_t user_a = k == 0 || k == n ? shrine_->id_ : -1;
    std::vector<Z_Point> leg;
    cache.find_path(from, to, user_a, -1, &leg, nullptr, 0);
    // A leg without a way adds no points, and the legs after it are still appended.
    route.insert(route.end(), leg.begin(), leg.end());
  }
  return route;
}

// The walker is written as its id, -1 for none; load must read the fields in this same order.
void Hero_Service::save(Z_Stream& stream) const {
  Hero::save(stream);
  stream.write_int(service_man_ ? service_man_->id_ : -1);
  stream.write_int(rest_timer_);
}

bool Hero_Service::load(Z_Stream& stream, std::vector<Load_Ref>& refs, int32_t slot) {
  if (!Hero::load(stream, refs, slot)) return false;
  const int32_t walker = stream.read_int();
  rest_timer_ = stream.read_int();
  if (stream.failed()) return refuse_field("Hero_Service::load", "service_man_");
  if (walker != -1) refs.push_back({PLT_hero, shrine_->id_, slot, PLT_service_man, walker});
  return true;
}

// The class is checked before the cast. The walker's own hero_ must already point to this job, so
// it has to be resolved before this link is.
bool Hero_Service::link(const Load_Ref& ref) {
  const auto& walkers = tscene()->game_.walkers_;
  const auto it = walkers.find(ref.target_id_);
  if (ref.target_ != PLT_service_man || it == walkers.end() || it->second->walker_class() != WC_service_man)
    return refuse_field("Hero_Service::link", "service_man_");
  auto* man = static_cast<Service_Man*>(it->second);
  // A walker that is out belongs to the job it names; another job naming it is a damaged map.
  if (man->hero_ != this || service_man_) return refuse_field("Hero_Service::link", "service_man_");
  service_man_ = man;
  return true;
}

bool Hero_Service::test_equal(const Hero& other_hero) const {
  const auto& other = static_cast<const Hero_Service&>(other_hero);
  bool equal = true;
  // Compared by id, since the clone has walker objects of its own and the pointers would always
  // differ.
  const bool same_walker = (service_man_ == nullptr) == (other.service_man_ == nullptr) &&
                           (!service_man_ || service_man_->id_ == other.service_man_->id_);
  if (!same_walker) {
    z_error() << "TE_ID: Hero_Service::service_man_ " << walker_id_text(service_man_) << " "
              << walker_id_text(other.service_man_);
    equal = false;
  }
  if (rest_timer_ != other.rest_timer_) {
    z_error() << "TE: Hero_Service::rest_timer_ " << rest_timer_ << " " << other.rest_timer_;
    equal = false;
  }
  // The base comparison comes first in the expression so that it runs, and logs its differences,
  // even when equal is already false.
  return Hero::test_equal(other_hero) && equal;
}
