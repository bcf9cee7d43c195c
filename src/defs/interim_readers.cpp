// Text-key and sprite readers shared by the terrain, ship and herd records.
#include "defs/interim_readers.h"

#include "data/game_data.h"
#include "data/z_atom_system.h"

namespace interim {

// Turns script values into record fields. A reader marks its key as read, fetches the value and
// hands any status but PS_ok to check_status, whose answer becomes its own. Sprites then pass
// through register_masque, which needs a living Game_Data, adds the texture range to the record
// and yields the id. The output stays untouched until the value has been fetched.
bool read_text_key(Z_Atom& atom, Z_Lua& lua, const std::string& key, std::string& out, bool compulsory) {
  atom.mark_read(key);
  std::string value;
  const Prop_Status status = lua.get_string(atom.name(), key, value);
  if (status != PS_ok) return atom.check_status(status, key, compulsory);
  if (value.empty() || value[0] != '@') {
    atom.system_->error_wrong_format(atom.name(), key);
    return false;
  }
  // A lone "@" passes the test above and is stored as an empty key.
  out = value.substr(1);
  return true;
}

namespace {

bool register_masque(Z_Atom& atom, const std::vector<Lua_Masque_Layer>& layers, const std::string& key, int32_t scheme,
                     int32_t& out) {
  Game_Data* data = Game_Data::instance_;
  Z_ASSERT(data);
  if (layers.empty()) {
    atom.system_->error_wrong_format(atom.name(), key);
    return false;
  }
  const int32_t id = data->load_mode_texture(layers, scheme, atom, key);
  if (id < 0) {
    // A record already flagged as failed gets no second report; the negative id still ends the
    // read.
    if (!atom.load_failed_) atom.system_->error_create_masque(atom.name(), key);
    return false;
  }
  const Mode_Masque& masque = data->masques_[static_cast<size_t>(id)];
  atom.mode_zoom_ranges_.push_back(masque_texture_range(masque, data->masque_vars_));
  out = id;
  return true;
}

}  // namespace

bool read_masque(Z_Atom& atom, Z_Lua& lua, const std::string& key, int32_t& out, int32_t scheme, bool compulsory) {
  atom.mark_read(key);
  std::vector<Lua_Masque_Layer> layers;
  const Prop_Status status = lua.get_record_list(atom.name(), key, layers);
  if (status != PS_ok) return atom.check_status(status, key, compulsory);
  return register_masque(atom, layers, key, scheme, out);
}

bool read_masque_list(Z_Atom& atom, Z_Lua& lua, const std::string& key, std::vector<int32_t>& out, int32_t scheme,
                      bool compulsory) {
  atom.mark_read(key);
  std::vector<std::vector<Lua_Masque_Layer>> sprites;
  const Prop_Status status = lua.get_record_lists(atom.name(), key, sprites);
  if (status != PS_ok) return atom.check_status(status, key, compulsory);
  // Cleared only after a good fetch, so an absent optional list keeps its old ids. If a later
  // sprite fails, the ids before it stay in the list.
  out.clear();
  for (const auto& layers : sprites) {
    int32_t id = -1;
    if (!register_masque(atom, layers, key, scheme, id)) return false;
    out.push_back(id);
  }
  return true;
}

int32_t masque_width(int32_t masque) {
  Game_Data* data = Game_Data::instance_;
  Z_ASSERT(data);
  // The id is used as an index, so a field still holding -1 must not reach this function.
  Z_ASSERT(masque >= 0 && static_cast<size_t>(masque) < data->masques_.size());
  return data->masques_[static_cast<size_t>(masque)].size.x;
}

}  // namespace interim
