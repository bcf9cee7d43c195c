// The scene of a running map, reached through tscene(). For now it holds only what the shell asks
// of it: whether a map runs and whether that map is being edited.
#pragma once

class Tile_Scene {
 public:
  // The running map, from its start to its reset; null between maps and on the menus.
  static Tile_Scene* instance_;

  // Maps made by "new_map" and started with "edit_map" are editor maps.
  bool editor_ = false;
};

// The running map, or null.
Tile_Scene* tscene();
