// Prestige weights. They only scale what the game computes each year and nothing saved depends on
// them, so the fingerprint covers the name and type only and weights can be tuned under old saves.
#include "defs/a_prestige.h"

#include <algorithm>

#include "data/z_atom_system.h"
#include "defs/a_mn_category.h"
#include "defs/a_resident.h"

A_Prestige::A_Prestige(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Prestige::~A_Prestige() = default;

bool A_Prestige::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  return read_reference_list_unhashed(lua, "monuments_atoms", monuments_atoms_names_) &&
         read_unhashed(lua, "monuments_atoms_weights", monuments_atoms_weights_, &Z_Lua::get_float_list) &&
         read_reference_list_unhashed(lua, "population_atoms", population_atoms_names_) &&
         read_unhashed(lua, "population_atoms_weights", population_atoms_weights_, &Z_Lua::get_float_list) &&
         read_unhashed(lua, "revenue_weight", revenue_weight_, &Z_Lua::get_float) &&
         read_unhashed(lua, "ui_bound", ui_bound_, &Z_Lua::get_positive_int);
}

bool A_Prestige::link() {
  if (!Z_Atom::link()) return false;
  if (!link_atoms("monuments_atoms", monuments_atoms_names_, monument_categories_)) return false;
  return link_atoms("population_atoms", population_atoms_names_, residents_);
}

bool A_Prestige::post_link() {
  if (!Z_Atom::post_link()) return false;
  if (monument_categories_.size() != monuments_atoms_weights_.size()) {
    system_->error_arrays_size_mismatch(name_, "monuments_atoms", "monuments_atoms_weights");
    return false;
  }
  if (residents_.size() != population_atoms_weights_.size()) {
    system_->error_arrays_size_mismatch(name_, "population_atoms", "population_atoms_weights");
    return false;
  }
  // Prestige only ever adds: a weight below zero would push the cities' moods below their range.
  auto negative = [](float weight) { return !(weight >= 0.0f); };
  if (std::any_of(monuments_atoms_weights_.begin(), monuments_atoms_weights_.end(), negative)) {
    system_->error_wrong_range(name_, "monuments_atoms_weights");
    return false;
  }
  if (std::any_of(population_atoms_weights_.begin(), population_atoms_weights_.end(), negative)) {
    system_->error_wrong_range(name_, "population_atoms_weights");
    return false;
  }
  if (negative(revenue_weight_)) {
    system_->error_wrong_range(name_, "revenue_weight");
    return false;
  }
  return true;
}
