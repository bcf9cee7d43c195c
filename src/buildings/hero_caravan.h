// Carries one goods between warehouses along the player's checkpoints. For now the job keeps the record every job has and does no work.
#pragma once

#include "buildings/hero.h"

class Hero_Caravan : public Hero {
 public:
  using Hero::Hero;
};
