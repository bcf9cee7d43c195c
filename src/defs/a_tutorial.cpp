// The tutorial page reader. The fingerprint covers the values as written; texts are translated after
// they were fed.
#include "defs/a_tutorial.h"

#include "data/z_atom_system.h"
#include "defs/a_guide.h"

// Brings in one tutorial page in two stages: load takes the values through the base readers and
// then rewrites them in place, and post_link refuses a page with an unknown element or a picture
// that does not load. The picture check needs the full paths that load has put into the same list.
A_Tutorial::A_Tutorial(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Tutorial::~A_Tutorial() = default;

bool A_Tutorial::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read(lua, "name", title_, &Z_Lua::get_string)) return false;
  if (!read(lua, "data", elements_, &Z_Lua::get_string_pair_list)) return false;
  if (!read(lua, "first_appearance", first_appearance_, &Z_Lua::get_positive_int)) return false;
  if (!read(lua, "appearance_condition", appearance_condition_, &Z_Lua::get_string, false)) return false;
  title_ = guide_text(title_);
  // An "im" value such as "gate.png" becomes picture_folder + "gate.png". Unknown elements are
  // still translated as text here, because tags are checked only in post_link.
  for (auto& [element, value] : elements_) value = element == "im" ? picture_folder + value : guide_text(value);
  return true;
}

bool A_Tutorial::post_link() {
  if (!Z_Atom::post_link()) return false;
  for (const auto& record : elements_) {
    const std::string& e = record.first;
    if (e != "h1" && e != "h2" && e != "h3" && e != "im") {
      system_->error_wrong_format(name_, "data");
      return false;
    }
  }
  for (const auto& [element, value] : elements_) {
    if (element == "im" && !guide_picture_loads(value)) {
      system_->error_check_mode_flat_texture(name_, value);
      return false;
    }
  }
  return true;
}
