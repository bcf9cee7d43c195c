// Missions: one playable map with its objectives, content sets and briefing. For now a mission
// reads what the application needs to open its maps and screens: its description, the content
// sets of its terrain and the set that holds its map files.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Campaign;
class A_Description_Mission;
class A_Map;

class A_Mission : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mission;
  A_Mission(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mission() override;
  bool load(Z_Lua& lua) override;
  bool link() override;

  // The campaign whose mission list holds this mission, the first loaded one when several do;
  // null for a mission of no campaign. Scans the registry at every call.
  A_Campaign* campaign() const;

  A_Description_Mission* description_ = nullptr;
  std::string description_name_;
  // Content sets whose terrain records the mission's maps use, kept as written.
  std::vector<std::string> base_mods_;
  // The content set whose "maps/" folder holds the mission's map files; empty for its own set.
  std::string map_mod_override_;
  // The trade map with the mission's foreign cities; null for none.
  A_Map* map_ = nullptr;
};
