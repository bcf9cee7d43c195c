// The mod descriptor: the one record of a mod's "mod.lua" (title, description, author, versions and
// the two workshop fields). The mod manager reads it into a registry of its own and writes it back.
#pragma once

#include <string>

#include "data/z_atom.h"

class A_Mod : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_mod;
  A_Mod(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Mod() override;
  // Reads the eight keys, each compulsory, in file order; every value is fingerprinted.
  bool load(Z_Lua& lua) override;

  std::string title_;
  std::string description_;
  std::string author_;
  std::string homepage_;
  std::string mod_version_;
  std::string game_version_;
  bool platform_public_ = false;
  std::string platform_id_;
};
