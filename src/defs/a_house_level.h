// House levels: what a house of one level looks like and what its residents need to rise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Goods_All;

class A_House_Level : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_house_level;
  A_House_Level(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_House_Level() override;
  std::string display_name() const override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  // The sprite of a rotation 0 NE, 1 SE, 2 SW, 3 NW; another rotation is a failed check.
  int32_t masque(int32_t rotation) const;

  // Language key of the name.
  std::string name_key_;
  // Room this level adds to the levels below it.
  int32_t residents_ = 0;
  // What a house keeps in stock to hold the level.
  std::vector<A_Goods_All*> stock_;
  std::vector<std::string> stock_names_;
  // Limits of the level; a negative value is no limit, 0 is one.
  float max_pollution_ = -1.0f;
  float min_amenity_ = -1.0f;
  int32_t masque_ = -1;
  int32_t masque_SE_ = -1;
  int32_t masque_SW_ = -1;
  int32_t masque_NW_ = -1;
  // Ids in Game_Data::mode_flat_textures_: the shield of the house window, and the level's picture
  // drawn from its NE sprite.
  int32_t shield_ = 0;
  int32_t level_icon_ = 0;
};
