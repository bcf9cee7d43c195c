// Monument templates: keys and links, and the check of the four plan files against the monument.
#include "defs/a_mn_template.h"

#include "data/z_atom_system.h"
#include "data/z_file_device_local.h"
#include "defs/a_menu.h"
#include "defs/a_mn.h"

A_Mn_Template::A_Mn_Template(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_Mn_Template::~A_Mn_Template() = default;

bool A_Mn_Template::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  if (!read_text_key(lua, "name", name_key_)) return false;
  if (!read_reference(lua, "menu_parent", menu_parent_name_)) return false;
  if (!read_reference(lua, "monument", monument_name_)) return false;
  if (!read(lua, "template_name", template_name_, &Z_Lua::get_string)) return false;
  return read_mode_flat_texture(lua, "menu_icon", menu_icon_);
}

bool A_Mn_Template::link() {
  if (!Z_Atom::link()) return false;
  if (!link_atom("menu_parent", menu_parent_name_, menu_parent_)) return false;
  return link_atom("monument", monument_name_, monument_);
}

// A plan file comes from a content set or a mod: it is refused when it cannot be opened or when its
// first string is not exactly the full name of this template's monument. Checking at load time
// reports a missing or foreign plan before any player picks the template.
bool A_Mn_Template::post_link() {
  if (!Z_Atom::post_link()) return false;
  // The local device holds no state, so a device of the record's own reads the same files as the
  // application's would, and tools and tests need no application to load content.
  Z_File_Device_Local device;
  for (int rotation = 0; rotation < 4; ++rotation) {
    auto stream = device.template_data_path(*this, rotation);
    if (!stream) {
      system_->report_error("Cannot open data file referenced by monument template [" + name_ + "].");
      return false;
    }
    const std::string owner = stream->read_string();
    const bool belongs = !stream->failed() && owner == monument_->name();
    stream->close();
    if (!belongs) {
      system_->report_error("Data file referenced by monument template [" + name_ + "] contains invalid data.");
      return false;
    }
  }
  return true;
}
