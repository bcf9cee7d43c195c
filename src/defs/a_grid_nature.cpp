// Nature grids: five pieces, one per pattern of covered corners.
#include "defs/a_grid_nature.h"

#include "data/z_atom_system.h"
#include "defs/a_build_all.h"

A_Grid_Nature::A_Grid_Nature(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_Grid_Nature::~A_Grid_Nature() = default;

bool A_Grid_Nature::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_text_key(lua, "name", name_key_)) return false;
  // The unhashed reader leaves the piece list out of the fingerprint.
  return read_reference_list_unhashed(lua, "pieces", pieces_names_);
}

bool A_Grid_Nature::link() { return link_atoms("pieces", pieces_names_, pieces_); }

bool A_Grid_Nature::post_link() {
  if (!Z_Atom::post_link()) return false;
  // This needs link() to have run, since it counts the linked pieces_ and not the names load()
  // read. Each place in the list stands for one corner pattern, so a list of four or six is
  // refused.
  if (pieces_.size() != piece_count) {
    system_->error_wrong_format(name_, "pieces");
    return false;
  }
  return true;
}
