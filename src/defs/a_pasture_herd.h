// Pasture animals (a set of rest, transition and walk sprites) and the herds a pasture keeps (the
// animal kind and place of each slot, the mean number of animals, their pace and waits).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/z_atom.h"
#include "core/z_point.h"

class A_Pasture_Animal : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_pasture_animal;
  // The pasture draws an animal in the frame run of its facing 0-3, so every sprite is
  // registered as four equal runs.
  static constexpr int32_t sprite_scheme = 4;

  A_Pasture_Animal(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Pasture_Animal() override;
  bool load(Z_Lua& lua) override;

  int32_t masque_idle_up_ = 0;
  // -1 where the kind has no such look.
  int32_t masque_down_ = -1;
  int32_t masque_idle_down_ = -1;
  int32_t masque_up_ = -1;
  int32_t masque_walk_ = -1;
  // The anchor point inside the sprite.
  Z_Point offset_;
};

class A_Pasture_Herd : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_pasture_herd;
  A_Pasture_Herd(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Pasture_Herd() override;
  bool load(Z_Lua& lua) override;
  bool link() override;
  bool post_link() override;

  // Slot i shows an animal of kind animals_[i] at animal_offsets_[i] from the tile's origin.
  std::vector<A_Pasture_Animal*> animals_;
  std::vector<std::string> animals_names_;
  std::vector<Z_Point> animal_offsets_;
  float animal_count_ = 0.0f;
  float movement_speed_ = 0.0f;
  int32_t movement_period_ = 0;
  int32_t idle_period_ = 0;
};
