// Sprite records and the texture lookups of the items that show them.
#include "media/z_masque_var.h"

#include "core/z_check.h"

// Passes each id or index to the matching callback of texture_lookup and answers null, or a zero
// size, while that callback is not set.
Z_Texture_Lookup texture_lookup;

// A var that already has a part fails the check; the pointer is only borrowed.
void Z_Masque_Var::set_next(Z_Masque_Var* next) {
  Z_ASSERT_AS(!next_, "! next_");
  next_ = next;
}

// Both ends belong to the range: a first alternative starting at 500 and a last texture 547 give
// {500, 547}.
std::pair<int, int> masque_texture_range(const Mode_Masque& masque, const std::vector<Z_Masque_Var>& vars) {
  Z_ASSERT(!masque.vars.empty());
  const int var = masque.vars.front();
  Z_ASSERT(var >= 0 && static_cast<size_t>(var) < vars.size());
  return {vars[static_cast<size_t>(var)].first, masque.last};
}

const Z_Flat_Texture* lookup_flat_texture(int id) { return texture_lookup.flat ? texture_lookup.flat(id) : nullptr; }

const Z_Texture* lookup_zoom_texture(int id) { return texture_lookup.zoom ? texture_lookup.zoom(id) : nullptr; }

Z_Point lookup_mode_zoom_size(int id) {
  return texture_lookup.mode_zoom_size ? texture_lookup.mode_zoom_size(id) : Z_Point{0, 0};
}

const Mode_Masque* lookup_masque(int index) { return texture_lookup.masque ? texture_lookup.masque(index) : nullptr; }

Z_Masque_Var* lookup_masque_var(int index) {
  return texture_lookup.masque_var ? texture_lookup.masque_var(index) : nullptr;
}
