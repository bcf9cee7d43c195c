// Walker sprites: the pictures of the people who walk the map, where they stand on a tile, how fast
// they walk and which followers trail behind them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/z_atom.h"
#include "core/z_point.h"

class A_Goods_All;

class A_Walker : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_walker;
  // Sprites of walkers hold one equal run of frames per walking direction.
  static constexpr int32_t masque_scheme = 4;

  A_Walker(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Walker() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  int32_t masque_ = 0;
  // Per walking direction 0-3, subtracted from the tile's centre to place the sprite.
  std::vector<Z_Point> offsets_ = std::vector<Z_Point>(4);
  // Per follower, how many steps more than one it trails behind.
  std::vector<int32_t> slave_offsets_;
  std::vector<A_Walker*> slave_walkers_;
  std::vector<std::string> slave_walkers_names_;
  // Walkers of this kind are highlighted in the information layer of this goods; null for none.
  A_Goods_All* info_goods_ = nullptr;
  std::string info_goods_name_;
  float speed_ = 0.1f;
  float speed_tolerance_ = 0.05f;
};
