// Events. Only the numbers enter the fingerprint: a saved game may hold money given by them, while
// pictures and texts can change freely.
#include "defs/a_event.h"

A_Event::A_Event(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Event::~A_Event() = default;

bool A_Event::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  return read_path(lua, "image", image_) && read_text_key(lua, "title", title_, false) &&
         read_text_key(lua, "text", text_) && read_text_keys(lua, "buttons", buttons_) &&
         read(lua, "params", params_, &Z_Lua::get_int_list, false);
}
