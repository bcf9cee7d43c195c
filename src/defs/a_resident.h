// Residents: the classes of people who live in houses, with the id each record holds in the active
// content's resident table.
#pragma once

#include <cstdint>
#include <string>

#include "data/z_atom.h"

class A_Resident : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_resident;
  A_Resident(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Resident() override;
  bool load(Z_Lua& lua) override;

  int32_t id() const { return resident_id_; }

  // Position in Game_Data::all_residents_ while the record is active; -1 otherwise.
  int32_t resident_id_ = -1;
};
