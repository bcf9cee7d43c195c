// A walker's identity and its links to the tiles it is drawn over.
#include "buildings/walker.h"

#include <algorithm>

#include "game/tile.h"
#include "game/tile_scene.h"
#include "shell/z_check.h"

Walker::Walker(int32_t id, A_Walker* atom) : atom_(atom) {
  Z_ASSERT_AS(tscene(), "tscene()");
  Game& game = tscene()->game_;
  id_ = id == -1 ? game.max_walker_id_ : id;
  game.max_walker_id_ = std::max(game.max_walker_id_, id_ + 1);
}

Walker::~Walker() = default;

void Walker::leave_tiles() {
  for (Tile* tile : tiles_)
    std::erase_if(tile->walkers_, [this](const Tile::Walker_Entry& e) { return e.walker == this; });
  tiles_.clear();
}
