// A house on the map. So far it keeps its level, what the spreads tell it and its two alerts; its
// residents come later.
#pragma once

#include <cstdint>
#include <vector>

#include "buildings/building.h"

class A_Build_House;
class A_House_Level;

class House : public Building {
 public:
  using Building::Building;
  ~House() override;
  A_Build_House* house_atom() const;
  // The level at current_level_id_, null when the kind lists no such level.
  A_House_Level* current_level() const;
  // Whether the current level's limits fail for the house's pollution and amenity; a negative
  // limit is no limit.
  bool pollamen_failed() const;
  // Bit 0 wants the road alert, bit 1 the pollution and amenity alert; with replace set each alert
  // stays as shown and both are laid out again. Nothing happens when the wishes match what is shown.
  void update_status_icons(int32_t bits, bool replace);
  // A new house takes the greatest pollution and the least amenity of its tiles, so that placing
  // one needs no recompute.
  void on_add() override;
  void on_remove() override;

  int32_t current_level_id_ = 0;
  // The least amenity over the footprint's tiles, kept current by the amenity spread; the greatest
  // pollution, kept by the pollution recompute.
  float amenity_ = 0.0f;
  float pollution_ = 0.0f;
  // The alerts' scene items, owned by the map; null while hidden.
  Z_Scene_Item* path_alert_ = nullptr;
  Z_Scene_Item* pollamen_alert_ = nullptr;
  // Stock per goods id in points (100 a unit), and whether the house takes each goods.
  std::vector<float> storage_;
  std::vector<uint8_t> accepted_goods_;
};
