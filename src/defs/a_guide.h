// Guides: the step-by-step lead through an introductory mission (each step a text, a task, a picture
// and a condition) and the buildings its steps ask for. Read once at start-up from the installation's
// plain files, not per content set.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "data/z_atom.h"

class A_Guide_Building;

// One step: {element, value} records in order; the last one may be its condition ("co").
using Guide_Step = std::vector<std::pair<std::string, std::string>>;

class A_Guide : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_guide;
  static constexpr const char* picture_folder = "../../data/general/resources/guide/";

  A_Guide(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Guide() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  std::vector<Guide_Step> steps_;
  std::vector<A_Guide_Building*> guide_buildings_;
  std::vector<std::string> guide_building_names_;
  std::vector<Z_Point> tiles_;
};

class A_Guide_Building : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_guide_building;
  A_Guide_Building(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Guide_Building() override;
  bool load(Z_Lua& lua) override;

  // Full names of the building records the step accepts, as written (never qualified).
  std::string building_;
  std::string building_secondary_;
  std::vector<Z_Point> positions_;
};

// The text of a dynamic text key in the player's language (the key itself while no language is
// loaded); guide and tutorial texts are translated as they load.
std::string guide_text(const std::string& key);
// Whether a picture a guide or tutorial names can be loaded; logs the path when it cannot.
bool guide_picture_loads(const std::string& path);
