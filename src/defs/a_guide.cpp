// Guide and guide-building readers. The fingerprint covers the step records as written; texts are
// translated after they were fed, so a new translation keeps the fingerprint.
#include "defs/a_guide.h"

#include "core/z_check.h"
#include "data/record_host.h"
#include "data/z_atom_system.h"

std::string guide_text(const std::string& key) { return record_host() ? record_host()->locale_dynamic_text(key) : key; }

// Unlike guide_text, which hands back the key when there is no record host, this one must have a
// host.
bool guide_picture_loads(const std::string& path) {
  Z_ASSERT(record_host());
  return record_host()->test_texture(path);
}

A_Guide::A_Guide(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Guide::~A_Guide() = default;

bool A_Guide::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read(lua, "data", steps_, &Z_Lua::get_string_pair_lists)) return false;
  // The guide driver reads the last record of the running step, so a step without one is unusable.
  for (const auto& step : steps_) {
    // Only a step without records is refused here. An unknown element name still passes and is
    // caught in post_link().
    if (step.empty()) {
      system_->error_wrong_format(name_, "data");
      return false;
    }
  }
  if (!read_reference_list(lua, "buildings", guide_building_names_)) return false;
  if (!read(lua, "tiles", tiles_, &Z_Lua::get_int_pair_list, false)) return false;
  // The values are rewritten in place, after read() has taken them in as written. A picture
  // "a.png" becomes "../../data/general/resources/guide/a.png", while "co" and "mk" values keep
  // their text.
  for (auto& step : steps_) {
    for (auto& [element, value] : step) {
      if (element == "tx" || element == "ta")
        value = guide_text(value);
      else if (element == "im")
        value = picture_folder + value;
    }
  }
  return true;
}

bool A_Guide::link() {
  if (!Z_Atom::link()) return false;
  return link_atoms("buildings", guide_building_names_, guide_buildings_);
}

bool A_Guide::post_link() {
  if (!Z_Atom::post_link()) return false;
  // All element names in all steps are checked before the first picture is tried, so a misspelt
  // element is reported without any texture being loaded.
  for (const auto& step : steps_) {
    for (const auto& record : step) {
      const std::string& e = record.first;
      if (e != "tx" && e != "ta" && e != "im" && e != "co" && e != "mk") {
        system_->error_wrong_format(name_, "data");
        return false;
      }
    }
  }
  for (const auto& step : steps_) {
    for (const auto& [element, value] : step) {
      // The value already carries picture_folder from load(), so it is passed on as a complete
      // path. The first picture that fails ends the check, and later ones are not tried.
      if (element == "im" && !guide_picture_loads(value)) {
        system_->error_check_mode_flat_texture(name_, value);
        return false;
      }
    }
  }
  return true;
}

A_Guide_Building::A_Guide_Building(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_Guide_Building::~A_Guide_Building() = default;

bool A_Guide_Building::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  // The chain stops at the first failed read. Only the secondary building may be left out; the
  // main building and the positions are required.
  return read(lua, "building", building_, &Z_Lua::get_string) &&
         read(lua, "building_secondary", building_secondary_, &Z_Lua::get_string, false) &&
         read(lua, "positions", positions_, &Z_Lua::get_int_pair_list);
}
