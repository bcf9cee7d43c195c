// Campaigns: an ordered list of missions with a title, a description, a picture for the campaign
// list and the epilogue shown after the last mission.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Description_Epilogue;
class A_Mission;

class A_Campaign : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_campaign;
  A_Campaign(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Campaign() override;
  bool load(Z_Lua& lua) override;
  bool link() override;

  // Text keys.
  std::string title_;
  std::string description_;
  // Full path of the campaign list's picture.
  std::string title_map_;
  // The missions in play order; a mission may be listed twice.
  std::vector<A_Mission*> missions_;
  std::vector<std::string> missions_names_;
  // A mission's description serves as well.
  A_Description_Epilogue* epilogue_ = nullptr;
  std::string epilogue_name_;
};
