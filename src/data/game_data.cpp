// The content singleton's registration as the one instance.
#include "data/game_data.h"

#include "shell/z_check.h"

Game_Data* Game_Data::instance_ = nullptr;

Game_Data::Game_Data() {
  Z_ASSERT(!instance_);
  instance_ = this;
}

Game_Data::~Game_Data() {
  if (instance_ == this) instance_ = nullptr;
}
