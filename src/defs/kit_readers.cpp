// Stop-gap readers for the monument kit until the shared readers of the record base arrive.
#include "defs/kit_readers.h"

#include "data/game_data.h"
#include "data/z_atom_system.h"
#include "media/z_masque_var.h"

namespace kit_read {

// Reads the monument kit's values into a record. Each reader marks the key, fetches the value and
// lets check_status decide about anything but PS_ok; the output is written only as the last step,
// so a failed read leaves it as it was. Values that depend on the content set ask last_touch for
// the writer of the key before they are resolved.
bool text_key(Z_Atom& atom, Z_Lua& lua, const std::string& key, std::string& out) {
  atom.mark_read(key);
  std::string value;
  Prop_Status status = lua.get_string(atom.name(), key, value);
  if (status != PS_ok) return atom.check_status(status, key, true);
  if (value.empty() || value[0] != '@') return atom.check_status(PS_wrong_format, key, true);
  out = value.substr(1);
  return true;
}

bool mode_flat_texture(Z_Atom& atom, Z_Lua& lua, const std::string& key, int32_t& out) {
  atom.mark_read(key);
  std::string value;
  Prop_Status status = lua.get_string(atom.name(), key, value);
  if (status != PS_ok) return atom.check_status(status, key, true);
  const std::string set = atom.last_touch(key);
  // Tested after last_touch, so that a set name obtained for a failed record is not used.
  if (atom.load_failed_) return false;
  const int32_t id = Game_Data::instance_->meta_mode_flat_texture(value, set);
  if (id < 0) {
    atom.system_->error_create_mode_flat_texture(atom.name(), value);
    return false;
  }
  atom.mode_flat_ids_.push_back(id);
  out = id;
  return true;
}

bool masque(Z_Atom& atom, Z_Lua& lua, const std::string& key, int32_t& out, bool compulsory) {
  atom.mark_read(key);
  std::vector<Lua_Masque_Layer> layers;
  Prop_Status status = lua.get_record_list(atom.name(), key, layers);
  if (status != PS_ok) return atom.check_status(status, key, compulsory);
  Game_Data& data = *Game_Data::instance_;
  const int32_t id = data.load_mode_texture(layers, 0, atom, key);
  if (id < 0) {
    atom.system_->error_create_masque(atom.name(), key);
    return false;
  }
  // The id must be known to be non-negative by now, since it indexes masques_.
  atom.mode_zoom_ranges_.push_back(masque_texture_range(data.masques_[id], data.masque_vars_));
  out = id;
  return true;
}

bool path(Z_Atom& atom, Z_Lua& lua, const std::string& key, std::string& out) {
  atom.mark_read(key);
  std::string value;
  Prop_Status status = lua.get_string(atom.name(), key, value);
  if (status != PS_ok) return atom.check_status(status, key, true);
  const std::string set = atom.last_touch(key);
  if (atom.load_failed_) return false;
  // The folder and the value are joined without adding a separator, so one of them has to bring
  // it.
  const std::string full = Game_Data::instance_->mode_path(set) + value;
  if (!Game_Data::instance_->test_texture(full)) {
    atom.system_->error_create_mode_flat_texture(atom.name(), full);
    return false;
  }
  out = full;
  return true;
}

bool reference_grid(Z_Atom& atom, Z_Lua& lua, const std::string& key, std::vector<std::vector<std::string>>& out,
                    bool hashed, bool compulsory) {
  atom.mark_read(key);
  std::vector<std::vector<std::string>> values;
  Prop_Status status = lua.get_string_lists(atom.name(), key, values);
  if (status != PS_ok) return atom.check_status(status, key, compulsory);
  for (size_t i = 0; i < values.size(); ++i) {
    for (std::string& v : values[i]) {
      // An empty entry stays empty and keeps its place in the grid; a name with a colon counts as
      // already qualified.
      if (v.empty() || v.find(':') != std::string::npos) continue;
      // The index of the inner list is passed along, so two lists of one key written by different
      // sets are qualified differently.
      const std::string set = atom.last_touch(key, i);
      if (atom.load_failed_) return false;
      v = Z_Atom::qualify(v, set);
    }
  }
  // Done after qualifying, so the fingerprint covers the names exactly as they are stored.
  if (hashed) atom.hash_.add_string_grid(values);
  out = std::move(values);
  return true;
}

}  // namespace kit_read
