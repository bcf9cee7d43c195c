// The running map's global access point.
#include "game/tile_scene.h"

Tile_Scene* Tile_Scene::instance_ = nullptr;

Tile_Scene* tscene() { return Tile_Scene::instance_; }
