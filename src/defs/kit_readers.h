// Stop-gap readers for the monument kit until the shared readers of the record base arrive.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"

namespace kit_read {
// A text key: "@key" stored as "key", "@@key" as "@key"; anything else is a wrong format.
bool text_key(Z_Atom& atom, Z_Lua& lua, const std::string& key, std::string& out);
// A mode flat texture registered with the set that last wrote the key; the id is kept by the atom.
bool mode_flat_texture(Z_Atom& atom, Z_Lua& lua, const std::string& key, int32_t& out);
// A masque of one plain variant; an optional key that is absent keeps the output.
bool masque(Z_Atom& atom, Z_Lua& lua, const std::string& key, int32_t& out, bool compulsory = true);
// A path: the writing set's folder and the value, test-loaded.
bool path(Z_Atom& atom, Z_Lua& lua, const std::string& key, std::string& out);
// Lists of record names, each inner list qualified by its own writer.
bool reference_grid(Z_Atom& atom, Z_Lua& lua, const std::string& key, std::vector<std::vector<std::string>>& out,
                    bool hashed, bool compulsory);
}  // namespace kit_read
