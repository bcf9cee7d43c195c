// The transport job: it rests, asks its shrine for a task and sends the walker that carries it.
#include "buildings/hero_transport.h"

#include "buildings/shrine.h"
#include "buildings/transport_man.h"
#include "data/z_stream.h"
#include "game/game.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"

// The walker points back at this job through hero_, so deleting the job with a walker still out
// would leave that pointer dangling. release() must have run first.
Hero_Transport::~Hero_Transport() { Z_ASSERT_AS(!transport_man_, "! transport_man_"); }

// Flags the walker for deletion instead of deleting it, and cuts both pointers so that neither
// side can reach the other. rest_timer_ stood still while the walker was out, so the full
// REST_TICKS start counting now.
void Hero_Transport::release_walker() {
  Z_ASSERT_AS(transport_man_, "transport_man_");
  transport_man_->delete_flag_ = true;
  transport_man_->hero_ = nullptr;
  transport_man_ = nullptr;
}

void Hero_Transport::release() {
  if (!transport_man_) return;
  // Cancelling comes before release_walker(), which cuts the walker's link to this job.
  if (!tscene()->game_.clearing_) transport_man_->cancel();
  release_walker();
}

// The timer runs only while no walker is out, and only down to 0: a job left idle for ever must
// not wrap around.
bool Hero_Transport::update() {
  if (transport_man_) return false;
  if (rest_timer_ > 0) rest_timer_ -= 1;
  // The tick that brings the timer from 1 to 0 goes on to ask the shrine. If there is no task, the
  // timer stays at 0 and the job asks again on the next tick.
  if (rest_timer_ > 0) return false;
  const Transport_Task task = shrine_->find_transport_task();
  if (task.type_ == TTT_none) return false;
  rest_timer_ = REST_TICKS;
  Game& game = tscene()->game_;
  auto* man = new Transport_Man(game.max_walker_id_, nullptr);
  man->base_ = shrine_;
  man->phase_ = 0;
  man->task_type_ = task.type_;
  Z_ASSERT_AS(man->task_type_ != TTT_none, "Wrong transport task type");
  man->hero_ = this;
  man->goods_ = task.goods_;
  // An export runs from the shrine to task.target_; any other task runs from task.source_ to the
  // shrine.
  man->prod_ = task.type_ == TTT_export ? static_cast<Building*>(shrine_) : task.source_;
  man->cons_ = task.type_ == TTT_export ? task.target_ : static_cast<Building*>(shrine_);
  man->prod_id_ = man->prod_->id_;
  man->cons_id_ = man->cons_->id_;
  // Both directions of the link are in place before the first phase runs, as release_walker()
  // asserts transport_man_.
  transport_man_ = man;
  man->step_phase();
  return false;
}

catalogue::Locale_Text Hero_Transport::status_key() const {
  if (transport_man_) {
    int32_t goods = -1;
    return transport_man_->status_key(goods);
  }
  return rest_timer_ <= 0 ? shrine_->transport_wait_reason() : catalogue::LT_transport_resting;
}

void Hero_Transport::save(Z_Stream& stream) const {
  Hero::save(stream);
  stream.write_int(transport_man_ ? transport_man_->id_ : -1);
  stream.write_int(rest_timer_);
}

bool Hero_Transport::load(Z_Stream& stream, std::vector<Load_Ref>& refs, int32_t slot) {
  if (!Hero::load(stream, refs, slot)) return false;
  const int32_t walker = stream.read_int();
  rest_timer_ = stream.read_int();
  if (stream.failed()) return refuse_field("Hero_Transport::load", "transport_man_");
  // Only the id is known here; link() turns it into a pointer later. -1 stands for no walker and
  // needs no link.
  if (walker != -1) refs.push_back({PLT_hero, shrine_->id_, slot, PLT_transport_man, walker});
  return true;
}

bool Hero_Transport::link(const Load_Ref& ref) {
  const auto& walkers = tscene()->game_.walkers_;
  const auto it = walkers.find(ref.target_id_);
  if (ref.target_ != PLT_transport_man || it == walkers.end() || it->second->walker_class() != WC_transport_man)
    return refuse_field("Hero_Transport::link", "transport_man_");
  auto* man = static_cast<Transport_Man*>(it->second);
  // The walker's own hero_ must already be restored when this runs. A second walker for the same
  // job is refused.
  if (man->hero_ != this || transport_man_) return refuse_field("Hero_Transport::link", "transport_man_");
  transport_man_ = man;
  return true;
}

bool Hero_Transport::test_equal(const Hero& other_hero) const {
  const auto& other = static_cast<const Hero_Transport&>(other_hero);
  bool equal = true;
  const bool same = (transport_man_ == nullptr) == (other.transport_man_ == nullptr) &&
                    (!transport_man_ || transport_man_->id_ == other.transport_man_->id_);
  if (!same) {
    z_error() << "TE_ID: Hero_Transport::transport_man_ "
              << (transport_man_ ? std::to_string(transport_man_->id_) : std::string("NULL")) << " "
              << (other.transport_man_ ? std::to_string(other.transport_man_->id_) : std::string("NULL"));
    equal = false;
  }
  if (rest_timer_ != other.rest_timer_) {
    z_error() << "TE: Hero_Transport::rest_timer_ " << rest_timer_ << " " << other.rest_timer_;
    equal = false;
  }
  // The base comparison stands first, so it runs and logs its differences even when equal is
  // already false.
  return Hero::test_equal(other_hero) && equal;
}
