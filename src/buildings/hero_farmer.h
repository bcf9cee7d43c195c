// Works the shrine's fields. For now the job keeps the record every job has and does no work.
#pragma once

#include "buildings/hero.h"

class Hero_Farmer : public Hero {
 public:
  using Hero::Hero;
  // Looks for work on its next tick.
  bool active_ = false;
};
