// Ships: their skins (one sprite and drawing offset per direction of travel), and the trade and
// fishing ship kinds built on a common base that names the skins and the pace.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/z_atom.h"
#include "core/z_point.h"
#include "core/z_types.h"

class A_Ship_Skin : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_ship_skin;
  static constexpr size_t direction_count = 8;

  A_Ship_Skin(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Ship_Skin() override;
  bool load(Z_Lua& lua) override;
  bool post_link() override;

  // The sprite and drawing offset of a map direction (0 NE clockwise to 7 N).
  int32_t masque(int32_t direction) const;
  Z_Point offset(int32_t direction) const;

  // In the order the file lists them, N first.
  int32_t masque_north_ = 0;
  int32_t masque_north_east_ = 0;
  int32_t masque_east_ = 0;
  int32_t masque_south_east_ = 0;
  int32_t masque_south_ = 0;
  int32_t masque_south_west_ = 0;
  int32_t masque_west_ = 0;
  int32_t masque_north_west_ = 0;
  // Entry d belongs to direction d (NE, E, SE, S, SW, W, NW, N).
  std::vector<Z_Point> offsets_;
};

class A_Ship_All : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_ship_all;
  A_Ship_All(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Ship_All() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  // A ship advances by its speed each tick and completes a step at 1, so a kind whose speed is
  // not above 0, or whose spread could bring a ship's own speed to 0, is refused.
  bool post_link() override;

  A_Ship_Skin* skin_sea_ = nullptr;
  std::string skin_sea_name_;
  A_Ship_Skin* skin_anchorage_ = nullptr;
  std::string skin_anchorage_name_;
  float speed_ = 0.1f;
  float speed_tolerance_ = 0.05f;
};

class A_Ship_Trade : public A_Ship_All {
 public:
  static constexpr int32_t type_id = AT_ship_trade;
  A_Ship_Trade(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Ship_Trade() override;
  bool load(Z_Lua& lua) override;

  // Ticks a trade ship stays at a port's berth.
  int32_t anchorage_time_ = 0;
};

class A_Ship_Fishing : public A_Ship_All {
 public:
  static constexpr int32_t type_id = AT_ship_fishing;
  A_Ship_Fishing(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Ship_Fishing() override;
  bool load(Z_Lua& lua) override;
  bool link() override;

  A_Ship_Skin* skin_fishing_ = nullptr;
  std::string skin_fishing_name_;
  // Ticks spent fishing at the spot, and at the berth.
  int32_t sea_time_ = 0;
  int32_t anchorage_time_ = 0;
  // Single-tile steps of the random walk over open water that picks the fishing spot. It never
  // needs to be longer than the widest map is across.
  static constexpr int32_t max_fishing_range = static_cast<int32_t>(max_map_side);
  int32_t fishing_range_ = 0;
};
