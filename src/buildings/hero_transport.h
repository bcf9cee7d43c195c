// Carries goods between the shrine and the storage buildings around it. For now the job keeps the record every job has and does no work.
#pragma once

#include "buildings/hero.h"

class Hero_Transport : public Hero {
 public:
  using Hero::Hero;
};
