// Monuments: keys, links and palette checks, and the closure of the construction-kit records a
// monument reaches.
#include "defs/a_mn.h"

#include "data/z_atom_system.h"
#include "defs/a_build_all.h"
#include "defs/a_menu.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_detail.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_group.h"
#include "defs/a_mn_piece.h"
#include "defs/a_spread.h"

A_Mn::A_Mn(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Mn::~A_Mn() = default;

bool A_Mn::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_text_key(lua, "name", name_key_)) return false;
  if (!read_reference(lua, "menu_parent", menu_parent_name_)) return false;
  if (!read_reference(lua, "warehouse", warehouse_name_)) return false;
  if (!read(lua, "minimap_color", minimap_color_, &Z_Lua::get_colour, false)) return false;
  if (!read_mode_flat_texture(lua, "menu_icon", menu_icon_)) return false;
  if (!read_path(lua, "finished_image", finished_image_)) return false;
  if (!read_text_key(lua, "finished_name", finished_name_)) return false;
  if (!read_text_key(lua, "finished_text", finished_text_)) return false;
  if (!read_reference(lua, "category", category_name_)) return false;
  if (!read_reference_list(lua, "floors", floors_names_)) return false;
  if (!read_reference_list(lua, "specials", specials_names_)) return false;
  if (!read_reference_list(lua, "details", details_names_)) return false;
  if (!read_masque(lua, "construction_masque", construction_masque_, 0)) return false;
  if (!read_masque(lua, "dust_masque", dust_masque_, 0)) return false;
  if (!read_reference(lua, "amenity", amenity_name_, false)) return false;
  if (!read_unhashed(lua, "colors_real", colors_real_, &Z_Lua::get_colour_list, false)) return false;
  if (!read_unhashed(lua, "colors_icon", colors_icon_, &Z_Lua::get_colour_list, false)) return false;
  // The size -> level table only steers what the window offers; a saved monument does not depend
  // on it, so it stays out of the fingerprint.
  if (!read_reference_list_unhashed(lua, "allowed_size2height_atoms", allowed_size2height_atoms_names_, false))
    return false;
  return read_unhashed(lua, "allowed_size2height_values", allowed_size2height_values_, &Z_Lua::get_int_list, false);
}

bool A_Mn::link() {
  if (!Z_Atom::link()) return false;
  if (!link_atom("menu_parent", menu_parent_name_, menu_parent_)) return false;
  if (!link_atom("warehouse", warehouse_name_, warehouse_)) return false;
  if (!link_atom("category", category_name_, category_)) return false;
  if (!link_atoms("floors", floors_names_, floors_)) return false;
  if (!link_atoms("specials", specials_names_, specials_)) return false;
  if (!link_atoms("details", details_names_, details_)) return false;
  if (!link_optional("amenity", amenity_name_, amenity_)) return false;
  return link_atoms("allowed_size2height_atoms", allowed_size2height_atoms_names_, allowed_size2height_atoms_);
}

bool A_Mn::post_link() {
  if (!Z_Atom::post_link()) return false;
  const ALLEGRO_COLOR none{0.0f, 0.0f, 0.0f, 0.0f};
  colors_real_.insert(colors_real_.begin(), none);
  colors_icon_.insert(colors_icon_.begin(), none);
  if (colors_real_.size() != colors_icon_.size()) {
    system_->error_arrays_size_mismatch(name_, "colors_real", "colors_icon");
    return false;
  }
  if (allowed_size2height_atoms_.size() != allowed_size2height_values_.size()) {
    system_->error_arrays_size_mismatch(name_, "allowed_size2height_atoms", "allowed_size2height_values");
    return false;
  }
  return true;
}

namespace {
// The records a monument is built from; anything else it links to (its menu entry, site store,
// spread profile, the goods of prices) is neither gathered nor walked through.
bool is_kit_type(int32_t type) {
  switch (type) {
    case AT_mn_piece:
    case AT_mn_piece_part:
    case AT_mn_floor:
    case AT_mn_group:
    case AT_mn_detail:
    case AT_mn_template:
    case AT_mn_category:
      return true;
    default:
      return false;
  }
}
}  // namespace

void A_Mn::collect_dependencies() {
  Z_ASSERT(monument_dependencies_.empty());
  monument_dependencies_.insert(this);
  // Grows the set by the kit records linked from what it holds, round after round, until a round
  // adds nothing.
  size_t before = 0;
  do {
    before = monument_dependencies_.size();
    std::set<Z_Atom*, Z_Atom_Load_Order> reached;
    for (Z_Atom* atom : monument_dependencies_)
      for (Z_Atom* linked : atom->links_)
        if (is_kit_type(linked->atom_type())) reached.insert(linked);
    monument_dependencies_.insert(reached.begin(), reached.end());
  } while (monument_dependencies_.size() != before);
}
