// Residents: the classes of people who live in houses, with the walkers they come and go as and
// the id each record holds in the active content's resident table.
#pragma once

#include <cstdint>
#include <string>

#include "data/z_atom.h"

class A_Walker;

class A_Resident : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_resident;
  A_Resident(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Resident() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  // Takes the next resident id of the active content.
  bool activate() override;

  int32_t id() const { return resident_id_; }

  // Language key of the name.
  std::string name_key_;
  // Id in Game_Data::mode_flat_textures_.
  int32_t icon_ = 0;
  // Immigrants on their way into a house, and residents walking away from one.
  A_Walker* incoming_ = nullptr;
  std::string incoming_name_;
  A_Walker* leaving_ = nullptr;
  std::string leaving_name_;
  // Position in Game_Data::all_residents_ while the record is active; -1 otherwise.
  int32_t resident_id_ = -1;
};
