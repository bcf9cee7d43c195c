// Prestige weights of a mission: how much each resident class, each finished monument category and
// the yearly revenue add to the city's prestige, and where the adviser's bars are full.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Mn_Category;
class A_Resident;

class A_Prestige : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_prestige;
  A_Prestige(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Prestige() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  // Index for index with their weights once post-linked.
  std::vector<A_Mn_Category*> monument_categories_;
  std::vector<std::string> monuments_atoms_names_;
  std::vector<float> monuments_atoms_weights_;
  std::vector<A_Resident*> residents_;
  std::vector<std::string> population_atoms_names_;
  std::vector<float> population_atoms_weights_;
  float revenue_weight_ = 0.0f;
  int32_t ui_bound_ = 0;
};
