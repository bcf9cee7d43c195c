// The shrine's window, as far as the map and the shrine rely on it: it installs and removes jobs,
// stops and restarts the shrine, and edits the checkpoints of one job, picked tile by tile on the
// map. Its rows and drawing come with the building windows.
#pragma once

#include <cstdint>

#include "buildings/hero.h"
#include "buildings/shrine.h"
#include "game/tile.h"
#include "game/popup.h"

class Shrine_Popup : public Popup {
 public:
  explicit Shrine_Popup(Shrine* shrine) : Popup({0, 0}), shrine_(shrine) {}

  Building* source() const override { return shrine_; }
  bool marks_visible() const override { return edited_ != nullptr; }
  Hero* edited_job() const override { return edited_; }

  // A picked tile becomes the edited job's next checkpoint unless it is the last one already.
  void refresh_route_highlight(Z_Point pos) override {
    if (!edited_) return;
    if (!edited_->checkpoints_.empty() && edited_->checkpoints_.back() == pos) return;
    edited_->checkpoints_.push_back(pos);
    edited_->notify_shrine(true);
  }

  // The job buttons.
  Hero* install(int32_t slot, A_Hero_All* kind) {
    Hero* job = shrine_->make_hero(kind);
    shrine_->set_hero(slot, job);
    return job;
  }
  void remove(int32_t slot) {
    if (edited_ == shrine_->hero(slot)) edited_ = nullptr;
    shrine_->set_hero(slot, nullptr);
  }
  void toggle_stop() { shrine_->set_stopped(!shrine_->stopped_); }
  // The route editor of one job (none to close it).
  void edit(Hero* job) { edited_ = job; }
  void pop_checkpoint() {
    if (edited_ && !edited_->checkpoints_.empty()) edited_->pop_checkpoint();
  }
  // The status line of a slot's job: stopped, short of workers, or its own.
  catalogue::Locale_Text row_status(int32_t slot) const {
    const Hero* job = shrine_->hero(slot);
    if (shrine_->stopped_) return catalogue::LT_hero_stopped;
    if (!job || !job->working_) return catalogue::LT_hero_no_employees;
    return job->status_key();
  }

  Shrine* shrine_ = nullptr;
  Hero* edited_ = nullptr;
};
