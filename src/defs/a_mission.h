// Missions: one playable map with everything it needs named by reference (its description, the
// events raised for residents and at the start, the trade map, the prestige weights, the requests
// and demands of foreign cities, what the player may build) and its objectives.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Build_All;
class A_Campaign;
class A_Demand;
class A_Description_Mission;
class A_Event;
class A_Goods;
class A_House_Level;
class A_Map;
class A_Mn;
class A_Mn_Category;
class A_Mn_Template;
class A_Prestige;
class A_Request;

class A_Mission : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mission;
  A_Mission(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mission() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  // Every objective list must have one count per entry.
  bool post_link() override;

  // The campaign whose mission list holds this mission, the first loaded one when several do;
  // null for a mission of no campaign. Scans the registry at every call.
  A_Campaign* campaign() const;
  // The mission after this one's first place in its campaign; null for the last one and for a
  // mission of no campaign.
  A_Mission* next_mission() const;

  A_Description_Mission* description_ = nullptr;
  std::string description_name_;
  A_Event* first_residents_event_ = nullptr;
  std::string first_residents_event_name_;
  A_Event* leaving_residents_event_ = nullptr;
  std::string leaving_residents_event_name_;
  A_Event* returning_residents_event_ = nullptr;
  std::string returning_residents_event_name_;
  A_Event* no_path_residents_event_ = nullptr;
  std::string no_path_residents_event_name_;
  // Null when the mission starts without one.
  A_Event* intro_event_ = nullptr;
  std::string intro_event_name_;
  std::vector<A_Event*> money_events_;
  std::vector<std::string> money_events_names_;
  A_Map* map_ = nullptr;
  std::string map_name_;
  A_Prestige* prestige_ = nullptr;
  std::string prestige_name_;
  std::vector<A_Request*> requests_;
  std::vector<std::string> requests_names_;
  std::vector<A_Demand*> demands_;
  std::vector<std::string> demands_names_;
  // Content sets whose terrain records the mission's maps use, kept as written.
  std::vector<std::string> base_mods_;
  // The content set whose "maps/" folder holds the mission's map files; empty for its own set.
  std::string map_mod_override_;
  std::vector<A_Build_All*> allowed_buildings_;
  std::vector<std::string> allowed_buildings_names_;
  std::vector<A_Mn*> allowed_monuments_;
  std::vector<std::string> allowed_monuments_names_;
  std::vector<A_Mn_Template*> allowed_templates_;
  std::vector<std::string> allowed_templates_names_;
  // Objectives; -1 and empty lists mean none of that kind.
  int32_t target_population_ = -1;
  int32_t target_money_ = -1;
  int32_t target_prestige_ = -1;
  std::vector<A_House_Level*> target_level_atoms_;
  std::vector<std::string> target_level_atoms_names_;
  std::vector<int32_t> target_level_counts_;
  std::vector<A_Goods*> target_goods_atoms_;
  std::vector<std::string> target_goods_atoms_names_;
  std::vector<int32_t> target_goods_counts_;
  std::vector<A_Mn_Category*> target_monument_atoms_;
  std::vector<std::string> target_monument_atoms_names_;
  std::vector<int32_t> target_monument_counts_;
};
