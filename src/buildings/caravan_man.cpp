// The caravan walker's round: the legs from store to store and home, unloading and loading one
// unit every second tick at each stop, its record with the checks that tie it to its job, and the
// comparison.
#include "buildings/caravan_man.h"

#include "buildings/building.h"
#include "buildings/hero_caravan.h"
#include "buildings/shrine.h"
#include "data/z_stream.h"
#include "defs/a_hero_all.h"
#include "game/game.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
constexpr const char* reader = "Caravan_Man::load";

struct Registration {
  // Runs during static initialisation, so the maker is known for this walker class without any
  // explicit call.
  Registration() { set_walker_maker(WC_caravan_man, make_caravan_man); }
} registration;

// The way from a point to a building's anchor for the walker's next leg; empty when none.
std::vector<Z_Point> way_to(Z_Point from, const Building& to, int32_t user_a, int32_t user_b) {
  std::vector<Z_Point> way;
  // The search result is judged by the vector alone: if nothing is written to it, there is no way.
  tscene()->path_cache_.find_path(from, to.pos_, user_a, user_b, &way, nullptr, 0);
  return way;
}
}  // namespace

Walker* make_caravan_man(int32_t id, A_Walker* atom) { return new Caravan_Man(id, atom); }

Caravan_Man::Caravan_Man(int32_t id, A_Walker* atom) : Walker(id, atom, WC_caravan_man) {}

Caravan_Man::~Caravan_Man() = default;

Building* Caravan_Man::checkpoint_storage(size_t idx) const {
  // Callers must compare the stage with the number of checkpoints first, since the stage for the
  // way home equals that number and is no valid index.
  Z_ASSERT_AS(idx < hero_->checkpoints_.size(), "idx < hero_->get_checkpoints().size()");
  return caravan_store_at(hero_->checkpoints_[idx]);
}

bool Caravan_Man::go_to_next() {
  stage_ = 0;
  Building* store = hero_->checkpoints_.empty() ? nullptr : checkpoint_storage(0);
  if (!store) return false;
  // The way is searched before anything but stage_ is written, so a failure leaves the path fields
  // and the game's walker registry untouched. hero_ and base_ must already be set.
  std::vector<Z_Point> way = way_to(base_->pos_, *store, base_->id_, store->id_);
  if (way.empty()) return false;
  start_ = base_->pos_;
  end_ = store->pos_;
  path_user_a_ = base_->id_;
  path_user_b_ = store->id_;
  path_ = std::move(way);
  tscene()->game_.walkers_[id_] = this;
  start_path();
  return true;
}

bool Caravan_Man::arrive() {
  // Without a job there is nobody to report to, so the walker only marks itself for deletion.
  if (!hero_) {
    delete_flag_ = true;
    return true;
  }
  // With two checkpoints, stages 0 and 1 are stops and stage 2 is home. At a stop the walker
  // starts waiting; at home it finishes through path_lost, which also serves as the normal end.
  if (static_cast<size_t>(stage_) < hero_->checkpoints_.size()) {
    wait_flag_ = true;
    return false;
  }
  path_lost();
  return true;
}

bool Caravan_Man::wait() {
  if (!hero_) {
    delete_flag_ = true;
    return true;
  }
  // The timer starts at 2 and is reset only after a unit has moved, so the first wait at a stop
  // acts at once. After a transfer it goes 0, 1, 2, and the next unit moves on the second tick.
  load_timer_ += 1;
  if (load_timer_ < 2) return false;
  // The checkpoint list can shrink while the caravan stands at a stop, so the stage is checked
  // again before it is used as an index.
  if (static_cast<size_t>(stage_) >= hero_->checkpoints_.size()) {
    path_lost();
    return true;
  }
  Building* store = checkpoint_storage(static_cast<size_t>(stage_));
  if (!store) {
    path_lost();
    return true;
  }
  const int32_t g = hero_->goods_atom();
  const int32_t n = hero_->goods_in_hand_;
  // A store answers one question per stop: one that takes the goods is only unloaded into.
  if (store->takes_from_caravan(g)) {
    // The stop ends when nothing is left in hand, the store has reached its target or it has no
    // room for the goods.
    if (n < 1 || !store->below_target(g) || !store->available_storage_store(g)) {
      go_on();
      return true;
    }
    // The reservation comes first because the next line stores into the slot that free_reserve_in
    // returns for it.
    store->alloc_reserve_in(g);
    store->store(g, store->free_reserve_in(g));
    Z_ASSERT_AS(hero_->caravan_can_store(), "caravan_can_store()");
    hero_->goods_in_hand_ -= 1;
  } else {
    // A full caravan, meaning one already holding CARAVAN_CAPACITY units, moves on even if the
    // store has more to give.
    if (!store->gives_to_caravan(g) || n > CARAVAN_CAPACITY - 1 || !store->available_storage_take(g)) {
      go_on();
      return true;
    }
    store->alloc_reserve_out(g);
    store->take(g, store->free_reserve_out(g));
    Z_ASSERT_AS(hero_->caravan_can_take(), "caravan_can_take()");
    hero_->goods_in_hand_ += 1;
  }
  load_timer_ = 0;
  return false;
}

void Caravan_Man::go_on() {
  stage_ += 1;
  // Cleared before the next leg is sought, so the walker no longer counts as standing at the old
  // stop.
  wait_flag_ = false;
  const bool home = static_cast<size_t>(stage_) >= hero_->checkpoints_.size();
  Building* target = home ? base_ : checkpoint_storage(static_cast<size_t>(stage_));
  if (!target) {
    path_lost();
    return;
  }
  // This leg starts from where the caravan stands, not from its shrine. The two user ids stored
  // below must be the pair given to this search.
  std::vector<Z_Point> way = way_to(pos_, *target, target->id_, -1);
  if (way.empty()) {
    path_lost();
    return;
  }
  start_ = pos_;
  end_ = target->pos_;
  path_user_a_ = target->id_;
  path_user_b_ = -1;
  path_ = std::move(way);
  start_path();
}

// While the job still points to this walker, the job closes the round through walker_returned;
// otherwise the walker drops the job and marks itself for deletion. Callers return straight
// afterwards and must not go on using hero_.
void Caravan_Man::path_lost() {
  // The caravan ends where it is; the job keeps what it carried.
  if (hero_ && hero_->caravan_man_ == this) {
    hero_->walker_returned();
  } else {
    hero_ = nullptr;
    delete_flag_ = true;
  }
}

void Caravan_Man::save(Z_Stream& stream) const {
  Walker::save(stream);
  // A walker marked for deletion may have no job, and the lines below would follow a null hero_.
  // load stops at the same point, which keeps the records aligned.
  if (delete_flag_) return;
  stream.write_int(stage_);
  stream.write_int(hero_->shrine_->id_);
  // The job is stored as its shrine's id and its slot there, which load turns back into a pointer.
  stream.write_int(hero_->shrine_->hero_index(hero_));
  stream.write_int(base_->id_);
  stream.write_int(load_timer_);
  stream.write_int(-1);
}

bool Caravan_Man::load(Z_Stream& stream) {
  if (!Walker::load(stream)) return false;
  if (delete_flag_) return true;
  stage_ = stream.read_int();
  const int32_t shrine_id = stream.read_int();
  const int32_t slot = stream.read_int();
  const int32_t base_id = stream.read_int();
  load_timer_ = stream.read_int();
  // Reads the closing -1 that save writes and drops it; skipping it would shift everything that
  // follows.
  stream.read_int();
  if (stream.failed()) return refuse_field(reader, "job");
  const auto& shrines = tscene()->game_.shrines_;
  const auto sit = shrines.find(shrine_id);
  if (sit == shrines.end()) return refuse_field(reader, "shrine");
  Hero* hero = sit->second->get_hero(slot);
  if (!hero) return refuse_field(reader, "job slot");
  // Must come before the static_cast below, which would accept a job of another kind unchecked.
  if (hero->get_atom()->atom_type() != AT_hero_caravan) return refuse_field(reader, "job kind");
  hero_ = static_cast<Hero_Caravan*>(hero);
  const auto bit = shrines.find(base_id);
  if (bit == shrines.end()) return refuse_field(reader, "base_");
  base_ = bit->second;
  // A walker carries the job's goods: the job without goods sends nobody.
  if (is_nil(hero_->goods_atom_)) return refuse_field(reader, "job goods");
  // The upper bound is included because it stands for the way home: with three checkpoints, 0 to 3
  // are valid. The job's checkpoints must therefore be loaded before its walker.
  if (stage_ < 0 || stage_ > static_cast<int32_t>(hero_->checkpoints_.size())) return refuse_field(reader, "stage_");
  // The timer counts up while the caravan stands; one near the int limit would count past it.
  if (!ticks_within(load_timer_)) return refuse_field(reader, "load_timer_");
  return true;
}

bool Caravan_Man::test_equal(const Walker& other_walker) const {
  Z_ASSERT_AS(other_walker.walker_class() == WC_caravan_man, "other_->walker_class() == WC_caravan_man");
  const auto& other = static_cast<const Caravan_Man&>(other_walker);
  bool equal = true;
  if (delete_flag_ != other.delete_flag_) {
    z_error() << "TE: Caravan_Man::delete_flag_ " << delete_flag_ << " " << other.delete_flag_;
    equal = false;
  }
  if (!delete_flag_) {
    if (stage_ != other.stage_) {
      z_error() << "TE: Caravan_Man::stage_ " << stage_ << " " << other.stage_;
      equal = false;
    }
    // The other walker may be marked for deletion and have no job; same_job and the -1 below cope
    // with null.
    if (!same_job("Caravan_Man", hero_, other.hero_)) equal = false;
    const int32_t base = base_ ? base_->id_ : -1, other_base = other.base_ ? other.base_->id_ : -1;
    if (base != other_base) {
      z_error() << "TE_ID: Caravan_Man::base_ " << base << " " << other_base;
      equal = false;
    }
    if (load_timer_ != other.load_timer_) {
      z_error() << "TE: Caravan_Man::load_timer_ " << load_timer_ << " " << other.load_timer_;
      equal = false;
    }
  }
  return Walker::test_equal(other_walker) && equal;
}
