// Grass overlays.
#include "defs/a_grass.h"

#include "data/z_atom_system.h"
#include "defs/a_surface.h"

A_Grass::A_Grass(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Grass::~A_Grass() = default;

bool A_Grass::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_masque_list(lua, "masques", masques_, 0)) return false;
  return read_unhashed(lua, "transition", transition_, &Z_Lua::get_int_pair);
}

// The lookups below index by corner pattern, so exactly one picture for each pattern 1..15 is
// required, in that order.
bool A_Grass::post_link() {
  if (!Z_Atom::post_link()) return false;
  if (masques_.size() != pattern_count) {
    system_->error_array_size(name_, "masques");
    return false;
  }
  return true;
}

// A grass that covers only a few pixels would paint the minimap with noise, so its colour stays
// transparent below nine opaque pixels.
bool A_Grass::activate() {
  // Without this a second activation would append to the old colours, and the lookup would go on
  // returning those.
  average_colors_.clear();
  for (int32_t masque : masques_) {
    // Only the first bitmap of a masque is measured and stands for the whole picture.
    const Average_Rgb rgb = average_opaque_rgb(masque_first_bitmap(masque));
    // Nine opaque pixels still give alpha 0; ten give 255.
    average_colors_.push_back(al_map_rgba(static_cast<unsigned char>(rgb.r), static_cast<unsigned char>(rgb.g),
                                          static_cast<unsigned char>(rgb.b), rgb.n >= 10 ? 255 : 0));
  }
  return true;
}

// Pattern 1 is entry 0, as pattern 0 has no picture. Corners 0 and 2 set make 1 + 4 = 5, which is
// entry 4.
int32_t A_Grass::transition_masque(int32_t transition) const {
  Z_ASSERT(transition >= 1);
  Z_ASSERT(transition <= 15);
  Z_ASSERT(static_cast<size_t>(transition) <= masques_.size());
  return masques_[static_cast<size_t>(transition - 1)];
}

// Usable only after activate, since the colour list is empty until then and the size assertion
// would fail.
ALLEGRO_COLOR A_Grass::transition_color(int32_t transition) const {
  Z_ASSERT(transition >= 1);
  Z_ASSERT(transition <= 15);
  Z_ASSERT(static_cast<size_t>(transition) <= average_colors_.size());
  return average_colors_[static_cast<size_t>(transition - 1)];
}
