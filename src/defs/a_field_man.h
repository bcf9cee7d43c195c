// Field workers: the sprite shown on a field while a farmer sows or harvests it.
#pragma once

#include <cstdint>
#include <string>

#include "data/z_atom.h"
#include "core/z_point.h"

class A_Field_Man : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_field_man;
  A_Field_Man(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Field_Man() override;
  bool load(Z_Lua& lua) override;

  int32_t masque_ = 0;
  // From the field's anchor point (52 pixels below the tile's scene origin); any sign.
  Z_Point offset_;
};
