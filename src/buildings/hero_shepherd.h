// Tends the shrine's pastures. For now the job keeps the record every job has and does no work.
#pragma once

#include "buildings/hero.h"

class Hero_Shepherd : public Hero {
 public:
  using Hero::Hero;
};
