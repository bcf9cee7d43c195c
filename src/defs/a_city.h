// Cities of the trade map: where a city sits on the picture and how its route is drawn, what it
// buys from and sells to the player with limits and base prices, what opens trade with it, the
// prestige at which it shows itself, and the ship it sends.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"
#include "core/z_point.h"

class A_Event;
class A_Goods;
class A_Ship_Trade;

class A_City : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_city;
  A_City(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_City() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  // Ties each goods list to its limits and prices, and turns the ship's side into a number.
  bool post_link() override;

  // Text key of the city's name.
  std::string name_key_;
  // Positions on the trade-map picture, in interface pixels at scale 1.
  Z_Point position_;
  Z_Point label_position_;
  // Each -1, 0 (centred) or 1, horizontally and vertically against label_position_.
  Z_Point label_alignment_;
  // {0, 0}: no route is drawn for this city.
  Z_Point control_point_;
  Z_Point home_bezier_offset_;
  Z_Point this_bezier_offset_;
  // Goods the city buys from the player, and those it sells; index for index with their limits
  // and prices once post-linked.
  std::vector<A_Goods*> export_goods_;
  std::vector<std::string> export_goods_names_;
  std::vector<A_Goods*> import_goods_;
  std::vector<std::string> import_goods_names_;
  std::vector<int32_t> export_limits_;
  std::vector<int32_t> import_limits_;
  std::vector<int32_t> export_prices_;
  std::vector<int32_t> import_prices_;
  // One offer per entry: deliver that many of that goods once to open trade.
  std::vector<A_Goods*> open_trade_goods_;
  std::vector<std::string> open_trade_goods_names_;
  std::vector<int32_t> open_trade_count_;
  // -1 when not used.
  int32_t min_prestige_ = -1;
  int32_t max_prestige_ = -1;
  A_Event* prestige_reached_event_ = nullptr;
  std::string prestige_reached_event_name_;
  std::string trade_direction_name_;
  A_Ship_Trade* trade_ship_ = nullptr;
  std::string trade_ship_name_;
  // The map side the city's ship comes from: 0 north, 1 east, 2 south, 3 west.
  int32_t trade_direction_ = -1;
};
