// The mod descriptor's reader.
#include "defs/a_mod.h"

// Fills a mod's descriptive fields from Lua keys, after the base class has loaded its own part.
A_Mod::A_Mod(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}
A_Mod::~A_Mod() = default;

bool A_Mod::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  // The && chain stops at the first failed read, so the fields after it keep their defaults.
  return read(lua, "title", title_, &Z_Lua::get_string) && read(lua, "description", description_, &Z_Lua::get_string) &&
         read(lua, "author", author_, &Z_Lua::get_string) && read(lua, "homepage", homepage_, &Z_Lua::get_string) &&
         read(lua, "mod_version", mod_version_, &Z_Lua::get_string) &&
         read(lua, "game_version", game_version_, &Z_Lua::get_string) &&
         read(lua, "platform_public", platform_public_, &Z_Lua::get_bool) &&
         read(lua, "platform_id", platform_id_, &Z_Lua::get_string);
}
