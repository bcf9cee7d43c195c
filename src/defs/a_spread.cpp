// Spread profiles. Buildings that name one fingerprint only the name, so no key here feeds the
// fingerprint.
#include "defs/a_spread.h"

#include <cmath>

#include "data/z_atom_system.h"

A_Spread::A_Spread(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Spread::~A_Spread() = default;

bool A_Spread::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  return read_unhashed(lua, "a", a_, &Z_Lua::get_float) && read_unhashed(lua, "b", b_, &Z_Lua::get_float) &&
         read_unhashed(lua, "c", c_, &Z_Lua::get_float) &&
         read_unhashed(lua, "ui_power", ui_power_, &Z_Lua::get_positive_int);
}

bool A_Spread::post_link() {
  if (!Z_Atom::post_link()) return false;
  if (ui_power_ > 3) {
    system_->error_wrong_range(name_, "ui_power");
    return false;
  }
  // Single precision throughout, so every build gives the same table. A value that is not above 0
  // (NaN included) ends the table.
  profile_.clear();
  for (int d = 0; d < max_distance; ++d) {
    const float v = c_ - std::pow(static_cast<float>(d) / a_, b_);
    if (!(v > 0.0f)) break;
    profile_.push_back(v);
  }
  return true;
}
