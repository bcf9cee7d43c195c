// Briefing texts: the epilogue of a campaign and, built on it, the description of a mission.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Description_Epilogue : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_description_epilogue;
  A_Description_Epilogue(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Description_Epilogue() override;
  bool load(Z_Lua& lua) override;
};

class A_Description_Mission : public A_Description_Epilogue {
 public:
  static constexpr int32_t type_id = AT_description_mission;
  A_Description_Mission(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Description_Mission() override;
  bool load(Z_Lua& lua) override;
};
