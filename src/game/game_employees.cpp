// The city's workforce: hiring and releasing the workers of one job, and the redistribution that
// shares the population out among every job in the shrines' employment order.
#include "buildings/hero.h"
#include "buildings/shrine.h"
#include "defs/a_hero_all.h"
#include "defs/a_resident.h"
#include "game/game.h"
#include "game/tile_scene.h"
#include "core/z_check.h"
#include "core/z_var.h"

bool Game::hire_employees(int32_t n, int32_t resident) {
  Z_ASSERT_AS(employees_.size() == need_employees_.size(), "employees_.size() == need_employees_.size()");
  Z_ASSERT_AS(resident >= 0 && static_cast<size_t>(resident) < employees_.size(), "id < employees_.size()");
  const size_t id = static_cast<size_t>(resident);
  if (population_[id] < employees_[id] + n) {
    employees_pending_ = true;
    return false;
  }
  need_employees_[id] += n;
  employees_[id] += n;
  return true;
}

void Game::release_employees(int32_t n, int32_t resident) {
  Z_ASSERT_AS(employees_.size() == need_employees_.size(), "employees_.size() == need_employees_.size()");
  Z_ASSERT_AS(resident >= 0 && static_cast<size_t>(resident) < employees_.size(), "id < employees_.size()");
  const size_t id = static_cast<size_t>(resident);
  // While some job of the kind is short, who keeps working is decided anew from scratch.
  if (need_employees_[id] != employees_[id]) {
    employees_pending_ = true;
    return;
  }
  need_employees_[id] -= n;
  employees_[id] -= n;
}

void Game::redistribute_employees() {
  std::fill(employees_.begin(), employees_.end(), 0);
  std::fill(need_employees_.begin(), need_employees_.end(), 0);
  std::vector<int32_t> free = population_;
  staffing_settled_ = false;

  // An editor map may run every job without workers, to try out the map's economy.
  if (tscene() && &tscene()->game_ == this && tscene()->is_editor() && v_editor_employees.int_value_ == 0) {
    for (Shrine* shrine : sorted_shrines_) {
      for (Hero* job : shrine->heroes_) {
        if (!job || job->working_) continue;
        job->working_ = true;
        shrine->mark_working(job);
      }
      shrine->update_status_flags(SAK_employees);
    }
    return;
  }

  for (Shrine* shrine : sorted_shrines_) {
    for (Hero* job : shrine->heroes_) {
      if (!job) continue;
      if (shrine->stopped_) {
        if (job->working_) {
          job->working_ = false;
          shrine->mark_working(job);
          job->release();
        }
        continue;
      }
      const A_Hero_All* kind = job->get_atom();
      const int32_t resident = kind->resident_ ? kind->resident_->id() : -1;
      if (resident < 0 || static_cast<size_t>(resident) >= free.size()) continue;
      const size_t id = static_cast<size_t>(resident);
      const int32_t n = hero_workers(kind);
      // A job gets all of its workers or none; one that cannot be staffed leaves the rest to the
      // next jobs, which may need fewer.
      if (n <= free[id]) {
        if (!job->working_) {
          job->working_ = true;
          shrine->mark_working(job);
        }
        free[id] -= n;
        employees_[id] += n;
        Z_ASSERT_AS(employees_[id] <= population_[id], "employees_[id] <= population_[id]");
      } else if (job->working_) {
        job->working_ = false;
        shrine->mark_working(job);
        job->release();
      }
      need_employees_[id] += n;
    }
    shrine->update_status_flags(SAK_employees);
  }
  staffing_settled_ = true;
}
