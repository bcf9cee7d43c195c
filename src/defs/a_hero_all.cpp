// Worker kinds: the employees and portrait every kind reads, then what each kind adds, and the
// checks that keep a service worker's supply and a caravan's goods and walkers consistent.
#include "defs/a_hero_all.h"

#include "data/z_atom_system.h"
#include "defs/a_goods_all.h"
#include "defs/a_resident.h"
#include "defs/a_walker.h"

A_Hero_All::A_Hero_All(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Hero_All::~A_Hero_All() = default;

// The kinds below call this first and then read their own keys, so a failure here keeps them from
// reading anything further.
bool A_Hero_All::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read(lua, "employees", employees_, &Z_Lua::get_positive_int)) return false;
  if (!read_reference(lua, "resident", resident_name_)) return false;
  if (!read_mode_flat_texture(lua, "portrait", portrait_)) return false;
  return true;
}

// Turns the name kept by load() into resident_, which stays null until then. Overrides call this
// first, or their resident would never be set.
bool A_Hero_All::link() {
  if (!Z_Atom::link()) return false;
  return link_atom("resident", resident_name_, resident_);
}

// This kind adds no keys of its own, so the load and link steps of the base do all the work. The
// farmer and the shepherd are built the same way.
A_Hero_Transport::A_Hero_Transport(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Hero_All(system, name, type) {}
A_Hero_Transport::~A_Hero_Transport() = default;

A_Hero_Production::A_Hero_Production(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Hero_All(system, name, type) {}
A_Hero_Production::~A_Hero_Production() = default;

bool A_Hero_Production::load(Z_Lua& lua) {
  if (!A_Hero_All::load(lua)) return false;
  if (!read_reference(lua, "product", product_name_)) return false;
  // The product is required but the consumption list is not. A worker without the key has nothing
  // to consume and makes its product from nothing.
  if (!read_reference_list(lua, "consumption", consumption_names_, false)) return false;
  return true;
}

bool A_Hero_Production::link() {
  if (!A_Hero_All::link()) return false;
  if (!link_atom("product", product_name_, product_)) return false;
  return link_atoms("consumption", consumption_names_, consumption_);
}

A_Hero_Service::A_Hero_Service(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Hero_All(system, name, type) {}
A_Hero_Service::~A_Hero_Service() = default;

bool A_Hero_Service::load(Z_Lua& lua) {
  if (!A_Hero_All::load(lua)) return false;
  if (!read_reference(lua, "walker", walker_name_)) return false;
  if (!read_reference(lua, "provide", provide_name_)) return false;
  // Only the consumption may be missing here. The false is matched by the one in link(), and the
  // two must change together, or a worker without consumption would load and then fail to link.
  if (!read_reference(lua, "consumption", consumption_name_, false)) return false;
  return true;
}

bool A_Hero_Service::link() {
  if (!A_Hero_All::link()) return false;
  if (!link_atom("walker", walker_name_, walker_)) return false;
  if (!link_atom("provide", provide_name_, provide_)) return false;
  return link_atom("consumption", consumption_name_, consumption_, false);
}

bool A_Hero_Service::post_link() {
  if (!A_Hero_All::post_link()) return false;
  // A material good handed out has to come from the shrine's store; a service comes from nowhere.
  if (provide_ && provide_->atom_inherits(AT_goods) && consumption_ != provide_) {
    system_->report_error("Service hero [" + name_ + "] which provide goods, must also consume the same goods.");
    return false;
  }
  return true;
}

A_Hero_Farmer::A_Hero_Farmer(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Hero_All(system, name, type) {}
A_Hero_Farmer::~A_Hero_Farmer() = default;

A_Hero_Shepherd::A_Hero_Shepherd(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Hero_All(system, name, type) {}
A_Hero_Shepherd::~A_Hero_Shepherd() = default;

A_Hero_Caravan::A_Hero_Caravan(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Hero_All(system, name, type) {}
A_Hero_Caravan::~A_Hero_Caravan() = default;

bool A_Hero_Caravan::load(Z_Lua& lua) {
  if (!A_Hero_All::load(lua)) return false;
  if (!read_reference_list(lua, "goods", goods_names_)) return false;
  if (!read_reference_list(lua, "walkers", walkers_names_)) return false;
  return true;
}

bool A_Hero_Caravan::link() {
  if (!A_Hero_All::link()) return false;
  if (!link_atoms("goods", goods_names_, goods_)) return false;
  return link_atoms("walkers", walkers_names_, walkers_);
}

bool A_Hero_Caravan::post_link() {
  if (!A_Hero_All::post_link()) return false;
  // Goods and walkers are paired by position, so three goods with two walkers would leave the
  // third goods without a carrier.
  if (goods_.size() != walkers_.size()) {
    system_->error_arrays_size_mismatch(name_, "goods", "walkers");
    return false;
  }
  // Two empty lists pass the size test above, so emptiness needs its own check. The sizes are
  // known to be equal by now, so testing goods_ covers walkers_ as well.
  if (goods_.empty()) {
    system_->error_wrong_format(name_, "goods");
    return false;
  }
  return true;
}
