// Missions. Every key the mission reads is fingerprinted, so a saved game notices any change to
// what its mission names or demands; the campaign lookups scan the registry instead of keeping a
// back pointer, since a campaign may be loaded after its missions.
#include "defs/a_mission.h"

#include <algorithm>

#include "data/z_atom_system.h"
#include "defs/a_build_all.h"
#include "defs/a_campaign.h"
#include "defs/a_demand.h"
#include "defs/a_description.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"
#include "defs/a_house_level.h"
#include "defs/a_map.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_template.h"
#include "defs/a_prestige.h"
#include "defs/a_request.h"
#include "core/z_check.h"

A_Mission::A_Mission(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Mission::~A_Mission() = default;

bool A_Mission::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  // The reads are one chain that stops at the first failure, leaving the later members at their
  // defaults. Reads ending in false are optional, which is how a missing objective keeps its -1 or
  // its empty list.
  return read_reference(lua, "description", description_name_) &&
         read_reference(lua, "first_residents_event", first_residents_event_name_) &&
         read_reference(lua, "leaving_residents_event", leaving_residents_event_name_) &&
         read_reference(lua, "returning_residents_event", returning_residents_event_name_) &&
         read_reference(lua, "no_path_residents_event", no_path_residents_event_name_) &&
         read_reference(lua, "intro_event", intro_event_name_, false) &&
         read_reference_list(lua, "money_events", money_events_names_, false) &&
         read_reference(lua, "map", map_name_) && read_reference(lua, "prestige", prestige_name_) &&
         read_reference_list(lua, "requests", requests_names_) && read_reference_list(lua, "demands", demands_names_) &&
         read(lua, "base_mods", base_mods_, &Z_Lua::get_string_list) &&
         read(lua, "map_mod_override", map_mod_override_, &Z_Lua::get_string, false) &&
         read_reference_list(lua, "allowed_buildings", allowed_buildings_names_) &&
         read_reference_list(lua, "allowed_monuments", allowed_monuments_names_) &&
         read_reference_list(lua, "allowed_templates", allowed_templates_names_) &&
         read(lua, "target_population", target_population_, &Z_Lua::get_positive_int, false) &&
         read(lua, "target_money", target_money_, &Z_Lua::get_positive_int, false) &&
         read(lua, "target_prestige", target_prestige_, &Z_Lua::get_positive_int, false) &&
         read_reference_list(lua, "target_level_atoms", target_level_atoms_names_, false) &&
         read(lua, "target_level_counts", target_level_counts_, &Z_Lua::get_positive_int_list, false) &&
         read_reference_list(lua, "target_goods_atoms", target_goods_atoms_names_, false) &&
         read(lua, "target_goods_counts", target_goods_counts_, &Z_Lua::get_positive_int_list, false) &&
         read_reference_list(lua, "target_monument_atoms", target_monument_atoms_names_, false) &&
         read(lua, "target_monument_counts", target_monument_counts_, &Z_Lua::get_positive_int_list, false);
}

bool A_Mission::link() {
  if (!Z_Atom::link()) return false;
  // Each call resolves the names load() kept into the pointers beside them, and the first name
  // that fails ends the chain. The intro event goes through link_optional because load() lets its
  // key be absent. The count lists are plain numbers and need no linking, so they are compared
  // with the linked lists only in post_link().
  return link_atom("description", description_name_, description_) &&
         link_atoms("allowed_buildings", allowed_buildings_names_, allowed_buildings_) &&
         link_atoms("allowed_monuments", allowed_monuments_names_, allowed_monuments_) &&
         link_atoms("allowed_templates", allowed_templates_names_, allowed_templates_) &&
         link_atom("first_residents_event", first_residents_event_name_, first_residents_event_) &&
         link_atom("leaving_residents_event", leaving_residents_event_name_, leaving_residents_event_) &&
         link_atom("returning_residents_event", returning_residents_event_name_, returning_residents_event_) &&
         link_atom("no_path_residents_event", no_path_residents_event_name_, no_path_residents_event_) &&
         link_optional("intro_event", intro_event_name_, intro_event_) &&
         link_atoms("money_events", money_events_names_, money_events_) && link_atom("map", map_name_, map_) &&
         link_atom("prestige", prestige_name_, prestige_) && link_atoms("requests", requests_names_, requests_) &&
         link_atoms("demands", demands_names_, demands_) &&
         link_atoms("target_level_atoms", target_level_atoms_names_, target_level_atoms_) &&
         link_atoms("target_goods_atoms", target_goods_atoms_names_, target_goods_atoms_) &&
         link_atoms("target_monument_atoms", target_monument_atoms_names_, target_monument_atoms_);
}

bool A_Mission::post_link() {
  if (!Z_Atom::post_link()) return false;
  // The objective panels name the lists by what they hold, not by their keys.
  if (target_level_atoms_.size() != target_level_counts_.size()) {
    system_->error_arrays_size_mismatch(name_, "target_house_level_types", "target_house_level_counts");
    return false;
  }
  if (target_goods_atoms_.size() != target_goods_counts_.size()) {
    system_->error_arrays_size_mismatch(name_, "target_goods_types", "target_goods_counts");
    return false;
  }
  if (target_monument_atoms_.size() != target_monument_counts_.size()) {
    system_->error_arrays_size_mismatch(name_, "target_monument_types", "target_monument_counts");
    return false;
  }
  return true;
}

// The answer depends on the campaigns' missions_ lists holding linked pointers, so ask only once
// the records are linked. The result is a plain pointer to a record the registry owns, and the
// caller must not delete it.
A_Campaign* A_Mission::campaign() const {
  for (const auto& atom : system_->atoms_) {
    // The registry holds records of many types. This test has to come before the static_cast
    // below, which does no check of its own.
    if (!atom->atom_inherits(AT_campaign)) continue;
    auto* campaign = static_cast<A_Campaign*>(atom.get());
    // Missions are matched by address, not by name. The search leaves at the first campaign that
    // holds this one, so registry order decides between several.
    if (std::find(campaign->missions_.begin(), campaign->missions_.end(), this) != campaign->missions_.end())
      return campaign;
  }
  return nullptr;
}

// In a campaign listing A, B, C, mission B gives C and C gives null. If A, B, A, C is listed, A
// gives B wherever the player stands in the list, because the search stops at the first A. Each
// call repeats the registry scan in campaign().
A_Mission* A_Mission::next_mission() const {
  const A_Campaign* campaign = this->campaign();
  if (!campaign) return nullptr;
  const auto it = std::find(campaign->missions_.begin(), campaign->missions_.end(), this);
  // campaign() has just found this mission in the same list, so the search must succeed. The check
  // guards the step below, since moving past end() is undefined.
  Z_ASSERT_AS(it != campaign->missions_.end(), "it != campaign->missions_.end()");
  const auto next = std::next(it);
  // The last mission steps exactly onto end(), which must be turned into null and not
  // dereferenced.
  return next == campaign->missions_.end() ? nullptr : *next;
}
