// Demands. A saved game keeps no state drawn from a demand's values, so none of them enters the
// fingerprint: it covers the name and type only.
#include "defs/a_demand.h"

#include "data/z_atom_system.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"

A_Demand::A_Demand(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Demand::~A_Demand() = default;

bool A_Demand::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  return read_reference_unhashed(lua, "demand_goods", demand_goods_name_) &&
         read_unhashed(lua, "demand_amount", demand_amount_, &Z_Lua::get_positive_int) &&
         read_unhashed(lua, "delay", delay_, &Z_Lua::get_positive_int) &&
         read_unhashed(lua, "duration", duration_, &Z_Lua::get_positive_int) &&
         read_reference_unhashed(lua, "event", event_name_) &&
         read_reference_unhashed(lua, "event_failed", event_failed_name_);
}

bool A_Demand::link() {
  if (!Z_Atom::link()) return false;
  if (!link_atom("demand_goods", demand_goods_name_, demand_goods_)) return false;
  if (!link_atom("event", event_name_, event_)) return false;
  return link_atom("event_failed", event_failed_name_, event_failed_);
}
