// A ship's identity and the tile it stands on.
#include "buildings/ship.h"

#include <algorithm>

#include "game/tile.h"
#include "game/tile_scene.h"
#include "shell/z_check.h"

Ship::Ship(int32_t id) {
  Z_ASSERT_AS(tscene(), "tscene()");
  Game& game = tscene()->game_;
  id_ = id == -1 ? game.max_ship_id_ : id;
  game.max_ship_id_ = std::max(game.max_ship_id_, id_ + 1);
}

Ship::~Ship() = default;

void Ship::set_tile(Tile* tile) {
  if (tile_) std::erase(tile_->scene_items_, static_cast<const void*>(this));
  tile_ = tile;
  if (tile_) tile_->scene_items_.push_back(this);
}
