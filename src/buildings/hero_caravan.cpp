// The caravan job: its trips with their rest, its status, the route through its stores, its record
// with the checks that tie it to its stores and walker, and the comparison.
#include "buildings/hero_caravan.h"

#include <string>
#include <tuple>

#include "buildings/building.h"
#include "buildings/caravan_man.h"
#include "buildings/shrine.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "game/game.h"
#include "game/record_io.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
constexpr const char* reader = "Hero_Caravan::load";

std::string walker_id_text(const Caravan_Man* man) { return man ? std::to_string(man->id_) : std::string("NULL"); }
}  // namespace

Building* caravan_store_at(Z_Point anchor) {
  Tile_Scene* scene = tscene();
  const Tile* tile = scene ? scene->tile_at(anchor) : nullptr;
  if (!tile || !tile->building_) return nullptr;
  const int32_t type = tile->building_->atom_->atom_type();
  return type == AT_build_warehouse || type == AT_build_mn_warehouse ? tile->building_ : nullptr;
}

Hero_Caravan::~Hero_Caravan() { Z_ASSERT_AS(!caravan_man_, "! caravan_man_"); }

A_Hero_Caravan* Hero_Caravan::caravan_atom() const { return atom_cast<A_Hero_Caravan>(atom_); }

void Hero_Caravan::set_goods(int32_t goods) {
  Z_ASSERT_AS(is_nil(goods_atom_), "is_nil(goods_atom_)");
  const std::vector<A_Goods*>& list = caravan_atom()->goods_;
  for (size_t k = 0; k < list.size(); ++k)
    if (list[k] && list[k]->id() == goods) {
      goods_atom_ = static_cast<int32_t>(k);
      break;
    }
  Z_ASSERT_AS(not_nil(goods_atom_), "not_nil(goods_atom_)");
}

int32_t Hero_Caravan::goods_atom() const {
  Z_ASSERT_AS(not_nil(goods_atom_), "not_nil(goods_atom_)");
  return caravan_atom()->goods_[static_cast<size_t>(goods_atom_)]->id();
}

void Hero_Caravan::walker_returned() {
  Z_ASSERT_AS(caravan_man_, "caravan_man_");
  caravan_man_->delete_flag_ = true;
  caravan_man_->hero_ = nullptr;
  caravan_man_ = nullptr;
}

void Hero_Caravan::release() {
  if (caravan_man_) walker_returned();
}

bool Hero_Caravan::update() {
  if (caravan_man_) return true;
  // Without goods there is no figure to send; such a job waits as one without a route.
  if (checkpoints_.empty() || is_nil(goods_atom_)) return false;
  rest_timer_ -= 1;
  if (rest_timer_ > 0) return true;
  rest_timer_ = REST_TICKS;
  Game& game = tscene()->game_;
  auto* man = new Caravan_Man(game.max_walker_id_, caravan_atom()->walkers_[static_cast<size_t>(goods_atom_)]);
  man->hero_ = this;
  man->base_ = shrine_;
  man->load_timer_ = 2;
  caravan_man_ = man;
  // A walker without a way was never entered in the game: the job is its only owner.
  if (!man->go_to_next()) {
    caravan_man_ = nullptr;
    man->hero_ = nullptr;
    delete man;
  }
  return true;
}

catalogue::Locale_Text Hero_Caravan::status_key() const {
  if (checkpoints_.empty() || is_nil(goods_atom_)) return catalogue::LT_caravan_no_route;
  if (caravan_man_) return caravan_man_->load_timer_ > 1 ? catalogue::LT_caravan_traveling : catalogue::LT_caravan_loading;
  return catalogue::LT_caravan_resting;
}

void Hero_Caravan::notify_shrine(bool recompute_route) {
  shrine_->update_status_flags(SAK_route_missing);
  shrine_->update_status_flags(SAK_imex);
  if (caravan_man_) walker_returned();
  if (recompute_route) update_route();
  shrine_->update_status_flags(SAK_route_changed);
}

bool Hero_Caravan::checkpoint_refuses(Z_Point checkpoint) const {
  if (is_nil(goods_atom_)) return false;
  Building* store = caravan_store_at(checkpoint);
  if (!store) return true;
  const int32_t goods = goods_atom();
  return !store->gives_to_caravan(goods) && !store->takes_from_caravan(goods);
}

// The route follows the walker: the first leg leaves from the shrine's anchor, every later one from
// the last point of the leg before, where the walker stands when it sets out again (the road beside
// the store, not the store's own anchor, from which no way leads). The walker turns back where a leg
// has no way, so the route ends there too, and a cut road shows as a changed route.
std::vector<Z_Point> Hero_Caravan::compute_route() const {
  std::vector<Z_Point> route;
  if (checkpoints_.empty()) return route;
  Path_Cache& cache = tscene()->path_cache_;
  const size_t n = checkpoints_.size();
  Z_Point from = shrine_->pos_;
  for (size_t k = 0; k <= n; ++k) {
    const Building* next = k == n ? shrine_ : caravan_store_at(checkpoints_[k]);
    // A stop without its store ends the route there; removal keeps the stops to existing stores.
    if (!next) break;
    // The same ways the walker asks for: out of the shrine, towards each store, and home.
    const int32_t user_a = k == 0 || k == n ? shrine_->id_ : next->id_;
    const int32_t user_b = k == 0 ? next->id_ : -1;
    std::vector<Z_Point> leg;
    cache.find_path(from, next->pos_, user_a, user_b, &leg, nullptr, 0);
    if (leg.empty()) break;
    route.insert(route.end(), leg.begin(), leg.end());
    from = leg.back();
  }
  return route;
}

void Hero_Caravan::save(Z_Stream& stream) const {
  Hero::save(stream);
  stream.write_int(caravan_man_ ? caravan_man_->id_ : -1);
  stream.write_int(goods_atom_);
  stream.write_int(goods_in_hand_);
  stream.write_int(rest_timer_);
}

bool Hero_Caravan::load(Z_Stream& stream, std::vector<Load_Ref>& refs, int32_t slot) {
  if (!Hero::load(stream, refs, slot)) return false;
  const int32_t walker = stream.read_int();
  goods_atom_ = stream.read_int();
  goods_in_hand_ = stream.read_int();
  rest_timer_ = stream.read_int();
  if (stream.failed()) return refuse_field(reader, "caravan_man_");
  const A_Hero_Caravan& kind = *caravan_atom();
  const bool goods_known = goods_atom_ >= 0 && static_cast<size_t>(goods_atom_) < kind.goods_.size() &&
                           static_cast<size_t>(goods_atom_) < kind.walkers_.size() && kind.goods_[goods_atom_];
  if (goods_atom_ != -1 && !goods_known) return refuse_field(reader, "goods_atom_");
  if (goods_in_hand_ < 0 || goods_in_hand_ > CARAVAN_CAPACITY) return refuse_field(reader, "goods_in_hand_");
  // The rest counts down from REST_TICKS; a value far below would count past the int range.
  if (rest_timer_ < -1 || rest_timer_ > REST_TICKS) return refuse_field(reader, "rest_timer_");
  // The stops are checked once every store of the map is read; the walker, if any, is tied then too.
  refs.push_back({PLT_hero, shrine_->id_, slot, PLT_caravan_man, walker});
  return true;
}

bool Hero_Caravan::link(const Load_Ref& ref) {
  constexpr const char* linker = "Hero_Caravan::link";
  if (ref.target_ != PLT_caravan_man) return refuse_field(linker, "caravan_man_");
  // Every stop is the anchor of a store: the route and the walker read the store standing there.
  for (const Z_Point p : checkpoints_) {
    Building* store = caravan_store_at(p);
    if (!store || tile_anchor_for_rotation(*store) != p) return refuse_field(linker, "checkpoints_");
  }
  if (ref.target_id_ == -1) return true;
  const auto& walkers = tscene()->game_.walkers_;
  const auto it = walkers.find(ref.target_id_);
  if (it == walkers.end() || it->second->walker_class() != WC_caravan_man) return refuse_field(linker, "caravan_man_");
  auto* man = static_cast<Caravan_Man*>(it->second);
  // A walker that is out belongs to the job it names; another job naming it is a damaged map.
  if (man->hero_ != this || caravan_man_) return refuse_field(linker, "caravan_man_");
  caravan_man_ = man;
  return true;
}

bool Hero_Caravan::test_equal(const Hero& other_hero) const {
  const auto& other = static_cast<const Hero_Caravan&>(other_hero);
  bool equal = true;
  const bool same_walker = (caravan_man_ == nullptr) == (other.caravan_man_ == nullptr) &&
                           (!caravan_man_ || caravan_man_->id_ == other.caravan_man_->id_);
  if (!same_walker) {
    z_error() << "TE_ID: Hero_Caravan::caravan_man_ " << walker_id_text(caravan_man_) << " "
              << walker_id_text(other.caravan_man_);
    equal = false;
  }
  const auto ints = {std::make_tuple("goods_atom_", goods_atom_, other.goods_atom_),
                     std::make_tuple("goods_in_hand_", goods_in_hand_, other.goods_in_hand_),
                     std::make_tuple("rest_timer_", rest_timer_, other.rest_timer_)};
  for (const auto& [name, mine, theirs] : ints) {
    if (mine == theirs) continue;
    z_error() << "TE: Hero_Caravan::" << name << " " << mine << " " << theirs;
    equal = false;
  }
  return Hero::test_equal(other_hero) && equal;
}
