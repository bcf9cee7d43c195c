// Briefing texts. Nothing a saved game depends on lives here, so a description's fingerprint is its
// name and type alone and its texts and pictures can be reworked under old saves.
#include "defs/a_description.h"

A_Description_Epilogue::A_Description_Epilogue(Z_Atom_System* system, const std::string& name, int32_t type)
    : Z_Atom(system, name, type) {}
A_Description_Epilogue::~A_Description_Epilogue() = default;

bool A_Description_Epilogue::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  return read_text_key(lua, "title", title_) && read_unhashed(lua, "period", period_, &Z_Lua::get_int_pair) &&
         read_unhashed(lua, "period_in_title", period_in_title_, &Z_Lua::get_bool) && read_path(lua, "map", map_) &&
         read_text_key(lua, "short_description", short_description_) &&
         read_text_keys(lua, "long_description", long_description_);
}

A_Description_Mission::A_Description_Mission(Z_Atom_System* system, const std::string& name, int32_t type)
    : A_Description_Epilogue(system, name, type) {}
A_Description_Mission::~A_Description_Mission() = default;

bool A_Description_Mission::load(Z_Lua& lua) {
  if (!A_Description_Epilogue::load(lua)) return false;
  return read_text_key(lua, "city", city_) && read_text_keys(lua, "city_description", city_description_) &&
         read_path(lua, "victory", victory_);
}
