// Readers of the value kinds the terrain, ship and herd records need before the shared readers of
// the record base cover them: text keys, sprites and sprite lists, and reads whose values do not
// count in the fingerprint. Each reports like the base helpers and returns whether the load may
// go on.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/z_atom.h"

namespace interim {

// A text key: "@key" is stored as "key", "@@x" as "@x"; anything without the leading "@" is a
// wrong format. Never fed to the fingerprint.
bool read_text_key(Z_Atom& atom, Z_Lua& lua, const std::string& key, std::string& out, bool compulsory = true);

// One sprite of the given placement kind: its masque id, and its texture range added to the
// record's ranges. A sprite that cannot be registered is reported as such.
bool read_masque(Z_Atom& atom, Z_Lua& lua, const std::string& key, int32_t& out, int32_t scheme,
                 bool compulsory = true);
// A list of sprites, each registered under the key, ids appended in list order.
bool read_masque_list(Z_Atom& atom, Z_Lua& lua, const std::string& key, std::vector<int32_t>& out, int32_t scheme,
                      bool compulsory = true);

// The width in pixels of a registered sprite.
int32_t masque_width(int32_t masque);

// Runs a read and then sets the fingerprint back to its value before it.
template <class Read>
bool unhashed(Z_Atom& atom, Read&& read) {
  const uint32_t before = atom.hash_.value();
  const bool ok = read();
  atom.hash_.set_value(before);
  return ok;
}

}  // namespace interim
