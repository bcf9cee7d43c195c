// The kinds that add little to the building base: nature, grid-bound nature, roads, channels,
// channel bridges, pumps, passive buildings, decorations and the two kinds of bridge piece.
#pragma once

#include "buildings/building.h"

class A_Build_Bridge_Center;
class A_Build_Decor;
class A_Build_Irrig;
class A_Build_Irrig_Bridge;
class A_Build_Nature;
class A_Build_Path;
class Z_Scene_Item;

class Nature : public Building {
 public:
  Nature(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation);
  bool is_removable() const override;
  bool is_build_free() const override;
  A_Build_Nature* nature_atom() const;
};

// Nature that belongs to the terrain grid: it goes only when the grid under it is repainted.
class Nature_Grid : public Building {
 public:
  using Building::Building;
  bool is_removable() const override;
};

class Path : public Building {
 public:
  using Building::Building;
  // The sprite row is the connection mask of the road pieces on its four edges.
  void refresh_graphics() override;
  void on_add() override;
  void on_remove() override;
  A_Build_Path* path_atom() const;
};

class Irrig : public Building {
 public:
  Irrig(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation);
  void save(Z_Stream& stream) override;
  void load(Z_Stream& stream, std::vector<Load_Ref>& refs) override;
  bool test_equal(const Building& other) const override;
  void refresh_graphics() override;
  virtual int32_t water_power() const;
  virtual int32_t water_consumption() const;

  // Set only by the water spread; the sprite follows at the next refresh_graphics.
  bool flowing_ = false;
};

class Irrig_Bridge : public Irrig {
 public:
  using Irrig::Irrig;
  void refresh_graphics() override;
  // A bridge carries the water of the channel kind it is made for.
  int32_t water_power() const override;
  int32_t water_consumption() const override;
  A_Build_Irrig_Bridge* bridge_atom() const;
};

class Irrig_Pump : public Building {
 public:
  using Building::Building;
};

class Passive : public Building {
 public:
  using Building::Building;
};

class Decor : public Building {
 public:
  using Building::Building;
  bool has_info_layer(int32_t layer) const override;
  void on_add() override;
  void on_remove() override;
  A_Build_Decor* decor_atom() const;
};

class Bridge_Low : public Building {
 public:
  using Building::Building;
  bool has_info_layer(int32_t) const override { return true; }
};

class Bridge_High : public Building {
 public:
  using Building::Building;
  ~Bridge_High() override;
  void rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn) override;
  bool has_info_layer(int32_t) const override { return true; }
  void on_add() override;
  void on_remove() override;
  // Which tile of the bridge, counted from the anchor along its length, the tile is; 0 for none.
  int32_t tile_index(Z_Point tile) const;
  // Makes the cover drawn over ships passing under the centre span, for the current rotation.
  void update_scene_item();
  void delete_cover();
  A_Build_Bridge_Center* center_atom() const;

  Z_Scene_Item* cover_ = nullptr;
};
