// Demands: one call for goods fixed in the mission's calendar, with the events shown when it comes
// and when it goes unanswered.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Event;
class A_Goods;

class A_Demand : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_demand;
  A_Demand(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Demand() override;
  bool load(Z_Lua& lua) override;
  bool link() override;

  A_Goods* demand_goods_ = nullptr;
  std::string demand_goods_name_;
  int32_t demand_amount_ = 0;
  // Years after the mission's start year in which the demand comes.
  int32_t delay_ = 0;
  // Years it stays open.
  int32_t duration_ = 0;
  A_Event* event_ = nullptr;
  std::string event_name_;
  A_Event* event_failed_ = nullptr;
  std::string event_failed_name_;
};
