// A monument's identity.
#include "monuments/monument.h"

#include <algorithm>

#include "game/tile_scene.h"
#include "shell/z_check.h"

Monument::Monument(int32_t id, A_Mn* atom, Z_Point position, int32_t rotation)
    : pos_(position), rotation_(rotation), atom_(atom) {
  Z_ASSERT_AS(tscene(), "tscene()");
  Game& game = tscene()->game_;
  id_ = id == -1 ? game.max_monument_id_ : id;
  game.max_monument_id_ = std::max(game.max_monument_id_, id_ + 1);
}

Monument::~Monument() = default;
