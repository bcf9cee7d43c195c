// Briefing texts: the epilogue of a campaign and, built on it, the description of a mission, as the
// mission list, the briefing and the victory panel show them.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"
#include "core/z_point.h"

class A_Description_Epilogue : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_description_epilogue;
  A_Description_Epilogue(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Description_Epilogue() override;
  bool load(Z_Lua& lua) override;

  // Text keys.
  std::string title_;
  // The first and the last year covered.
  Z_Point period_;
  // The mission list shows the period after the title.
  bool period_in_title_ = false;
  // Full path of the mission list's picture.
  std::string map_;
  std::string short_description_;
  std::vector<std::string> long_description_;
};

class A_Description_Mission : public A_Description_Epilogue {
 public:
  static constexpr int32_t type_id = AT_description_mission;
  A_Description_Mission(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Description_Mission() override;
  bool load(Z_Lua& lua) override;

  // Text keys of the city's name and description.
  std::string city_;
  std::vector<std::string> city_description_;
  // Full path of the mission-complete panel's picture.
  std::string victory_;
};
