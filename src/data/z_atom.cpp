// The record base: identity and fingerprint start, the reading bookkeeping (unread keys, which
// content set last wrote what), the helpers record loaders and links share, and the checked cast.
#include "data/z_atom.h"

#include <algorithm>

#include "data/game_data.h"
#include "data/z_atom_system.h"
#include "data/z_text_utils.h"
#include "shell/z_console.h"

bool Z_Atom_Load_Order::operator()(const Z_Atom* a, const Z_Atom* b) const {
  if (a->index_ != b->index_) return a->index_ < b->index_;
  return a->name_ < b->name_;
}

Z_Atom::Z_Atom(Z_Atom_System* system, const std::string& name, int32_t type)
    : system_(system), name_(name), type_(type) {
  Z_ASSERT(system_);
  Z_ASSERT(atom_type_valid(type_));
  index_ = static_cast<int32_t>(system_->atoms_.size());
  hash_.add_string(name_);
  hash_.add_int(type_);
}

Z_Atom::~Z_Atom() = default;

std::string Z_Atom::display_name() const { return {}; }

bool Z_Atom::load(Z_Lua& lua) {
  lua.get_keys(name_, unread_keys_);
  std::vector<std::pair<std::string, std::string>> last;
  lua.get_last(name_, last);
  for (auto& [key, mode] : last) touch_.emplace(std::move(key), std::move(mode));
  std::vector<std::pair<std::string, std::vector<std::string>>> last_array;
  lua.get_last_array(name_, last_array);
  for (auto& [key, modes] : last_array) touch_array_.emplace(std::move(key), std::move(modes));
  return true;
}

bool Z_Atom::link() { return true; }

bool Z_Atom::post_link() {
  linked_ = true;
  for (const auto& key : unread_keys_) {
    if (key.rfind("__", 0) == 0) continue;
    z_warning() << "[Z_Atom::post_link] Unknwon member [" + key + "] defined in atom [" + name_ + "].";
  }
  unread_keys_.clear();
  touch_.clear();
  touch_array_.clear();
  return true;
}

bool Z_Atom::activate() { return true; }

std::string Z_Atom::short_name() const {
  size_t cut = name_.find("::");
  return cut == std::string::npos ? name_ : name_.substr(cut + 2);
}

bool Z_Atom::atom_inherits(int32_t type) const { return system_->type_inherits(type_, type); }

// Content from a mod can omit a last-writer entry, so a miss is a definition error of this record,
// not a failed check.
std::string Z_Atom::last_touch(const std::string& key) {
  auto it = touch_.find(key);
  if (it != touch_.end()) return it->second;
  system_->report_error("[Z_Atom::last_touch] Cannot find last touch mode for property [" + key + "] in atom [" +
                        name_ + "].");
  load_failed_ = true;
  return {};
}

std::string Z_Atom::last_touch(const std::string& key, size_t index) {
  auto it = touch_array_.find(key);
  if (it == touch_array_.end()) {
    system_->report_error("[Z_Atom::last_touch] Cannot find last touch mode for property [" + key + "] in atom [" +
                          name_ + "].");
    load_failed_ = true;
    return {};
  }
  if (index >= it->second.size()) {
    system_->report_error("[Z_Atom::last_touch] Cannot find last touch mode for property [" + key + "] in atom [" +
                          name_ + "] at index [" + std::to_string(index) + "].");
    load_failed_ = true;
    return {};
  }
  return it->second[index];
}

void Z_Atom::mark_read(const std::string& key) {
  unread_keys_.erase(std::remove(unread_keys_.begin(), unread_keys_.end(), key), unread_keys_.end());
}

std::string Z_Atom::qualify(const std::string& value, const std::string& mode) {
  if (value.empty() || value.find(':') != std::string::npos) return value;
  return mode + "::" + value;
}

bool Z_Atom::check_status(Prop_Status status, const std::string& key, bool compulsory) {
  switch (status) {
    case PS_ok:
      return true;
    case PS_missing:
      if (!compulsory) return true;
      system_->error_missing_property(name_, key);
      return false;
    case PS_wrong_format:
      system_->error_wrong_format(name_, key);
      return false;
    case PS_wrong_range:
    default:
      system_->error_wrong_range(name_, key);
      return false;
  }
}

bool Z_Atom::read_reference(Z_Lua& lua, const std::string& key, std::string& out, bool compulsory) {
  mark_read(key);
  std::string value;
  Prop_Status status = lua.get_string(name_, key, value);
  if (status != PS_ok) return check_status(status, key, compulsory);
  if (!value.empty() && value.find(':') == std::string::npos) {
    std::string mode = last_touch(key);
    if (load_failed_) return false;
    value = qualify(value, mode);
  }
  hash_.add_string(value);
  out = std::move(value);
  return true;
}

bool Z_Atom::read_reference_list(Z_Lua& lua, const std::string& key, std::vector<std::string>& out, bool compulsory) {
  mark_read(key);
  std::vector<std::string> values;
  Prop_Status status = lua.get_string_list(name_, key, values);
  if (status != PS_ok) return check_status(status, key, compulsory);
  for (size_t i = 0; i < values.size(); ++i) {
    if (values[i].empty() || values[i].find(':') != std::string::npos) continue;
    std::string mode = last_touch(key, i);
    if (load_failed_) return false;
    values[i] = qualify(values[i], mode);
  }
  hash_.add_strings(values);
  out = std::move(values);
  return true;
}

bool Z_Atom::read_reference_unhashed(Z_Lua& lua, const std::string& key, std::string& out, bool compulsory) {
  const uint32_t before = hash_.value();
  const bool ok = read_reference(lua, key, out, compulsory);
  hash_.set_value(before);
  return ok;
}

bool Z_Atom::read_text_key(Z_Lua& lua, const std::string& key, std::string& out, bool hashed, bool compulsory) {
  mark_read(key);
  std::string value;
  Prop_Status status = lua.get_string(name_, key, value);
  if (status != PS_ok) return check_status(status, key, compulsory);
  if (hashed) hash_.add_string(value);
  if (value.size() >= 2 && value[0] == '@' && value[1] == '@') {
    // A second marker starts a note for the translators, which the key does not keep.
    const std::vector<std::string> pieces = split_non_empty(value, '@');
    if (pieces.size() == 2) value = "@@" + pieces[0];
  } else if (value.empty() || value[0] != '@') {
    system_->error_wrong_format(name_, key);
    return false;
  }
  out = value.substr(1);
  return true;
}

bool Z_Atom::read_masque(Z_Lua& lua, const std::string& key, int32_t& out, int32_t scheme, bool compulsory) {
  mark_read(key);
  std::vector<Lua_Masque_Layer> layers;
  Prop_Status status = lua.get_record_list(name_, key, layers);
  if (status != PS_ok) return check_status(status, key, compulsory);
  Game_Data* data = Game_Data::instance_;
  Z_ASSERT(data);
  const int32_t id = data->load_mode_texture(layers, scheme, *this, key);
  if (load_failed_) return false;
  if (is_nil(id)) {
    system_->error_create_masque(name_, key);
    return false;
  }
  mode_zoom_ranges_.push_back(masque_texture_range(data->masques_[static_cast<size_t>(id)], data->masque_vars_));
  out = id;
  return true;
}

bool Z_Atom::read_mode_flat_texture(Z_Lua& lua, const std::string& key, int32_t& out, bool compulsory) {
  mark_read(key);
  std::string value;
  Prop_Status status = lua.get_string(name_, key, value);
  if (status != PS_ok) return check_status(status, key, compulsory);
  const std::string set = last_touch(key);
  if (load_failed_) return false;
  Z_ASSERT(Game_Data::instance_);
  const int32_t id = Game_Data::instance_->meta_mode_flat_texture(value, set);
  if (is_nil(id)) {
    system_->error_create_mode_flat_texture(name_, value);
    return false;
  }
  mode_flat_ids_.push_back(id);
  out = id;
  return true;
}

namespace {
// One picture of a content set in the mode zoom table, whole; -1 after the record's report.
int32_t meta_zoom_picture(Z_Atom& atom, const std::string& value, const std::string& set) {
  Z_ASSERT(Game_Data::instance_);
  const int32_t id = Game_Data::instance_->meta_mode_zoom_texture(value, set, Texture_Rect{}, {});
  if (is_nil(id)) {
    atom.system_->error_create_mode_zoom_texture(atom.name(), value);
    return -1;
  }
  atom.mode_zoom_ranges_.emplace_back(id, id);
  return id;
}
}  // namespace

bool Z_Atom::read_mode_zoom_texture(Z_Lua& lua, const std::string& key, int32_t& out, bool compulsory) {
  mark_read(key);
  std::string value;
  Prop_Status status = lua.get_string(name_, key, value);
  if (status != PS_ok) return check_status(status, key, compulsory);
  const std::string set = last_touch(key);
  if (load_failed_) return false;
  const int32_t id = meta_zoom_picture(*this, value, set);
  if (is_nil(id)) return false;
  out = id;
  return true;
}

bool Z_Atom::read_mode_zoom_textures(Z_Lua& lua, const std::string& key, std::vector<int32_t>& out, bool compulsory) {
  mark_read(key);
  std::vector<std::string> values;
  Prop_Status status = lua.get_string_list(name_, key, values);
  if (status != PS_ok) return check_status(status, key, compulsory);
  out.clear();
  if (values.empty()) return true;
  const std::string set = last_touch(key);
  if (load_failed_) return false;
  for (const std::string& value : values) {
    const int32_t id = meta_zoom_picture(*this, value, set);
    if (is_nil(id)) return false;
    out.push_back(id);
  }
  return true;
}

bool Z_Atom::link_atom(const std::string& key, std::string& name, Z_Atom*& out, int32_t type, bool compulsory) {
  if (name.empty()) {
    if (!compulsory) return true;
    system_->error_link_empty_name(name_, key);
    return false;
  }
  Z_Atom* found = system_->find_atom(name);
  if (!found) {
    system_->error_link_missing_atom(name_, key, name);
    return false;
  }
  if (!found->atom_inherits(type)) {
    system_->error_link_wrong_type(name_, key, name);
    return false;
  }
  out = found;
  name.clear();
  links_.insert(found);
  return true;
}

void atom_cast_failed(const char* file, const char* line, int32_t type) {
  assertion_failed(file, line, std::string("atom->atom_inherits(") + atom_type_name(type) + ")");
}
