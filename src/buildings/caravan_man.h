// The walker of a caravan job: it leaves its shrine, stops at each of the job's checkpoints to
// unload into a store that takes the goods from caravans or else load from one that gives them,
// one unit every second tick, and walks home when the last checkpoint is done.
#pragma once

#include "buildings/walker.h"

class Building;
class Hero_Caravan;
class Shrine;

class Caravan_Man : public Walker {
 public:
  Caravan_Man(int32_t id, A_Walker* atom);
  ~Caravan_Man() override;

  void save(Z_Stream& stream) const override;
  // Besides the walker's own checks, the job must be a caravan job of a shrine of the map, the
  // home a shrine of the map and the stage one of the job's checkpoints or the way home.
  bool load(Z_Stream& stream) override;
  bool test_equal(const Walker& other) const override;
  bool arrive() override;
  bool wait() override;
  void path_lost() override;

  // Plans the first leg and enters the walker in the game. False, with the walker entered
  // nowhere, when there is no way.
  bool go_to_next();
  // The store at that checkpoint, null when it is gone.
  Building* checkpoint_storage(size_t idx) const;
  // Leaves the current checkpoint for the next one, or for home.
  void go_on();

  int32_t stage_ = 0;
  Hero_Caravan* hero_ = nullptr;
  Shrine* base_ = nullptr;
  int32_t load_timer_ = 2;
};

// The map reader's maker of caravan walkers.
Walker* make_caravan_man(int32_t id, A_Walker* atom);
