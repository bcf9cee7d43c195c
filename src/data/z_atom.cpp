// The record base: identity and fingerprint start, the reading bookkeeping (unread keys, which
// content set last wrote what), the helpers record loaders and links share, and the checked cast.
#include "data/z_atom.h"

#include <algorithm>

#include "data/record_host.h"
#include "data/z_atom_system.h"
#include "core/z_text_utils.h"
#include "media/z_masque_var.h"
#include "core/z_console.h"

// Gives definition records their identity and order, and the shared steps that turn Lua properties
// into checked members. load collects the unread keys and the last-writer tables; the read helpers
// strike keys off, use the tables to complete short names or find a picture's folder, and add
// values to the fingerprint where asked. link_atom then turns stored names into pointers, and
// post_link warns about leftover keys and drops the tables, so reading belongs between load and
// post_link. Errors are reported through system_, and a failed writer lookup also sets
// load_failed_, which nothing here clears.
bool Z_Atom_Load_Order::operator()(const Z_Atom* a, const Z_Atom* b) const {
  if (a->index_ != b->index_) return a->index_ < b->index_;
  // Names settle equal indexes, so the order does not depend on where the records lie in memory.
  return a->name_ < b->name_;
}

Z_Atom::Z_Atom(Z_Atom_System* system, const std::string& name, int32_t type)
    : system_(system), name_(name), type_(type) {
  Z_ASSERT(system_);
  Z_ASSERT(atom_type_valid(type_));
  // The number of atoms at construction serves as the load position; records built before that
  // number grows share an index and are then ordered by name.
  index_ = static_cast<int32_t>(system_->atoms_.size());
  // Name and type go in first, so two records with identical properties still feed the fingerprint
  // different input.
  hash_.add_string(name_);
  hash_.add_int(type_);
}

Z_Atom::~Z_Atom() = default;

std::string Z_Atom::display_name() const { return {}; }

// Has to run before the read helpers: mark_read works on the key list fetched here, and last_touch
// on the two tables, one per property and one per list element.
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
    // Keys that begin with two underscores are exempt from the warning.
    if (key.rfind("__", 0) == 0) continue;
    z_warning() << "[Z_Atom::post_link] Unknwon member [" + key + "] defined in atom [" + name_ + "].";
  }
  unread_keys_.clear();
  // From here on a last_touch call finds nothing, reports an error and marks the record as failed.
  touch_.clear();
  touch_array_.clear();
  return true;
}

bool Z_Atom::activate() { return true; }

// Cuts at the first separator only: "base::house" gives "house", "a::b::c" gives "b::c", and a
// name without "::" comes back whole.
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

// The per-element form, with its own table. The element list can be missing or shorter than the
// index asks for; both cases report, set load_failed_ and return an empty string, so callers test
// the flag and not the text.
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

// Removes every equal entry and does nothing for an absent key, so reading a property twice is
// harmless.
void Z_Atom::mark_read(const std::string& key) {
  unread_keys_.erase(std::remove(unread_keys_.begin(), unread_keys_.end(), key), unread_keys_.end());
}

// With mode "base", "house" becomes "base::house". A single colon anywhere counts as already
// qualified, and an empty value stays empty so that it can still mean no reference.
std::string Z_Atom::qualify(const std::string& value, const std::string& mode) {
  if (value.empty() || value.find(':') != std::string::npos) return value;
  return mode + "::" + value;
}

// True means that loading may go on, not that a value was read: a missing optional property also
// gives true while the caller's output keeps its old content. Members therefore need their default
// before the read.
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
    // A status not listed above is reported as a range error instead of passing as success.
    default:
      system_->error_wrong_range(name_, key);
      return false;
  }
}

bool Z_Atom::read_reference(Z_Lua& lua, const std::string& key, std::string& out, bool compulsory) {
  return read_reference_impl(lua, key, out, compulsory, true);
}
// The unhashed forms differ from their counterparts only in leaving the value out of the
// fingerprint; completion and error handling are the same.
bool Z_Atom::read_reference_unhashed(Z_Lua& lua, const std::string& key, std::string& out, bool compulsory) {
  return read_reference_impl(lua, key, out, compulsory, false);
}
bool Z_Atom::read_reference_list(Z_Lua& lua, const std::string& key, std::vector<std::string>& out, bool compulsory) {
  return read_reference_list_impl(lua, key, out, compulsory, true);
}
bool Z_Atom::read_reference_list_unhashed(Z_Lua& lua, const std::string& key, std::vector<std::string>& out,
                                          bool compulsory) {
  return read_reference_list_impl(lua, key, out, compulsory, false);
}
bool Z_Atom::read_reference_lists(Z_Lua& lua, const std::string& key, std::vector<std::vector<std::string>>& out,
                                  bool compulsory) {
  return read_reference_lists_impl(lua, key, out, compulsory, true);
}
bool Z_Atom::read_reference_lists_unhashed(Z_Lua& lua, const std::string& key,
                                           std::vector<std::vector<std::string>>& out, bool compulsory) {
  return read_reference_lists_impl(lua, key, out, compulsory, false);
}

bool Z_Atom::read_reference_impl(Z_Lua& lua, const std::string& key, std::string& out, bool compulsory, bool hashed) {
  // Marked before the read, so a property that fails to parse is not reported a second time as
  // unknown.
  mark_read(key);
  std::string value;
  Prop_Status status = lua.get_string(name_, key, value);
  if (status != PS_ok) return check_status(status, key, compulsory);
  if (!value.empty() && value.find(':') == std::string::npos) {
    std::string mode = last_touch(key);
    // The flag is tested because an empty mode would otherwise yield "::house". A failure left by
    // an earlier property of this record stops the read here too.
    if (load_failed_) return false;
    value = qualify(value, mode);
  }
  // Hashing follows completion, so the same short name written by two different sets gives
  // different fingerprint input.
  if (hashed) hash_.add_string(value);
  // The output is replaced as the last step; on failure the caller's value is untouched.
  out = std::move(value);
  return true;
}

bool Z_Atom::read_reference_list_impl(Z_Lua& lua, const std::string& key, std::vector<std::string>& out,
                                      bool compulsory, bool hashed) {
  mark_read(key);
  std::vector<std::string> values;
  Prop_Status status = lua.get_string_list(name_, key, values);
  if (status != PS_ok) return check_status(status, key, compulsory);
  for (size_t i = 0; i < values.size(); ++i) {
    // Empty entries are skipped but kept, so positions in the list still match positions in the
    // writer table.
    if (values[i].empty() || values[i].find(':') != std::string::npos) continue;
    std::string mode = last_touch(key, i);
    if (load_failed_) return false;
    values[i] = qualify(values[i], mode);
  }
  if (hashed) hash_.add_strings(values);
  out = std::move(values);
  return true;
}

bool Z_Atom::read_reference_lists_impl(Z_Lua& lua, const std::string& key, std::vector<std::vector<std::string>>& out,
                                       bool compulsory, bool hashed) {
  mark_read(key);
  std::vector<std::vector<std::string>> lists;
  Prop_Status status = lua.get_string_lists(name_, key, lists);
  if (status != PS_ok) return check_status(status, key, compulsory);
  for (size_t i = 0; i < lists.size(); ++i) {
    for (std::string& value : lists[i]) {
      if (value.empty() || value.find(':') != std::string::npos) continue;
      // The writer is looked up by the outer index, so all short names of one inner list get the
      // same set: both names in lists[1] use entry 1.
      std::string mode = last_touch(key, i);
      if (load_failed_) return false;
      value = qualify(value, mode);
    }
  }
  if (hashed) hash_.add_string_grid(lists);
  out = std::move(lists);
  return true;
}

// Strips the marker: "@title" gives "title", "@@title" gives "@title", and "@@title@note" also
// gives "@title". With two further markers, as in "@@title@a@b", there are three pieces and the
// text is kept whole after its first "@". Text without a leading "@" is refused.
bool Z_Atom::text_key_value(const std::string& value, std::string& out) {
  std::string text = value;
  if (text.size() >= 2 && text.compare(0, 2, "@@") == 0) {
    // A doubled marker keeps one "@"; a note after a further marker is dropped.
    const std::vector<std::string> pieces = split_non_empty(text, '@');
    if (pieces.size() == 2) text = "@@" + pieces[0];
  } else if (text.empty() || text[0] != '@') {
    return false;
  }
  out = text.substr(1);
  return true;
}

bool Z_Atom::read_text_key(Z_Lua& lua, const std::string& key, std::string& out, bool compulsory, bool hashed) {
  mark_read(key);
  std::string value;
  Prop_Status status = lua.get_string(name_, key, value);
  if (status != PS_ok) return check_status(status, key, compulsory);
  // The raw value is hashed, markers and note included, and before the format check, unlike
  // references, which are hashed in their completed form.
  if (hashed) hash_.add_string(value);
  std::string text;
  if (!text_key_value(value, text)) {
    system_->error_wrong_format(name_, key);
    return false;
  }
  out = std::move(text);
  return true;
}

bool Z_Atom::read_text_keys(Z_Lua& lua, const std::string& key, std::vector<std::string>& out, bool compulsory,
                            bool hashed) {
  mark_read(key);
  std::vector<std::string> values;
  Prop_Status status = lua.get_string_list(name_, key, values);
  if (status != PS_ok) return check_status(status, key, compulsory);
  if (hashed) hash_.add_strings(values);
  // Results are gathered apart from the output, so one badly formed entry fails the whole list
  // without leaving it half replaced.
  std::vector<std::string> texts(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    if (!text_key_value(values[i], texts[i])) {
      system_->error_wrong_format(name_, key);
      return false;
    }
  }
  out = std::move(texts);
  return true;
}

// Pictures are looked up in the folder of the set that wrote them. A hand-written last-writer table
// may name a set this run does not know; that is a content error of the record, not a failed check.
bool Z_Atom::writing_set(const std::string& key, size_t index, std::string& set) {
  // An index of npos asks for the writer of the whole property; other values ask for the writer of
  // one element.
  set = index == std::string::npos ? last_touch(key) : last_touch(key, index);
  if (load_failed_) return false;
  Record_Host* host = record_host();
  // Picture properties can be read only while a host is installed.
  Z_ASSERT(host);
  if (host->set_folder(set)) return true;
  system_->report_error("[Z_Atom::last_touch] Unknown content set [" + set + "] for property [" + key + "] in atom [" +
                        name_ + "].");
  load_failed_ = true;
  return false;
}

bool Z_Atom::register_masque(const std::vector<Lua_Masque_Layer>& layers, int32_t kind, const std::string& key,
                             int32_t& out) {
  // Count limits are checked before the host is called, so an empty or oversized sprite registers
  // nothing.
  if (layers.empty()) {
    system_->error_wrong_format(name_, key);
    return false;
  }
  const bool too_many_rects = std::any_of(layers.begin(), layers.end(), [](const Lua_Masque_Layer& layer) {
    return layer.rects.size() > max_masque_rects;
  });
  if (layers.size() > max_masque_layers || too_many_rects) {
    system_->error_wrong_range(name_, key);
    return false;
  }
  for (size_t i = 0; i < layers.size(); ++i) {
    std::string set;
    // The set name itself is not used further; the loop makes sure that each layer has a known
    // writer before the host is given the layers.
    if (!writing_set(key, i, set)) return false;
  }
  Record_Host* host = record_host();
  const int32_t id = host->load_mode_texture(layers, kind, *this, key);
  // When the host has marked the record as failed, the general creation error below is not added
  // to it.
  if (load_failed_) return false;
  if (id < 0) {
    system_->error_create_masque(name_, key);
    return false;
  }
  // The id is an index into the host's sprite table, which is why negative ids must be turned away
  // first. The range stays with the record, beside those of its single pictures.
  mode_zoom_ranges_.push_back(masque_texture_range(host->masques()[static_cast<size_t>(id)], host->masque_vars()));
  out = id;
  return true;
}

bool Z_Atom::read_masque(Z_Lua& lua, const std::string& key, int32_t& out, int32_t kind, bool compulsory) {
  mark_read(key);
  std::vector<Lua_Masque_Layer> layers;
  Prop_Status status = lua.get_record_list(name_, key, layers);
  if (status != PS_ok) return check_status(status, key, compulsory);
  return register_masque(layers, kind, key, out);
}

bool Z_Atom::read_masque_list(Z_Lua& lua, const std::string& key, std::vector<int32_t>& out, int32_t kind,
                              bool compulsory) {
  mark_read(key);
  std::vector<std::vector<Lua_Masque_Layer>> lists;
  Prop_Status status = lua.get_record_lists(name_, key, lists);
  if (status != PS_ok) return check_status(status, key, compulsory);
  std::vector<int32_t> ids;
  for (const auto& layers : lists) {
    int32_t id = -1;
    // A failing sprite ends the read with the output unchanged, but ranges already added for
    // earlier sprites remain in the record.
    if (!register_masque(layers, kind, key, id)) return false;
    ids.push_back(id);
  }
  out = std::move(ids);
  return true;
}

bool Z_Atom::read_mode_flat_texture(Z_Lua& lua, const std::string& key, int32_t& out, bool compulsory) {
  mark_read(key);
  std::string value;
  Prop_Status status = lua.get_string(name_, key, value);
  if (status != PS_ok) return check_status(status, key, compulsory);
  std::string set;
  if (!writing_set(key, std::string::npos, set)) return false;
  const int32_t id = record_host()->meta_mode_flat_texture(value, set);
  if (id < 0) {
    system_->error_create_mode_flat_texture(name_, value);
    return false;
  }
  // The record remembers the id as well as handing it out, so its flat pictures can be found
  // without knowing which members hold them.
  mode_flat_ids_.push_back(id);
  out = id;
  return true;
}

namespace {
// One whole map picture of the set, its (id, id) joined to the record's zoom ranges; -1 after the
// report.
int32_t add_mode_zoom_texture(Z_Atom& atom, const std::string& value, const std::string& set) {
  // The first braces make an unset Texture_Rect, whose defaults are an empty bounding box, and not
  // a rectangle of zeros; the second are an empty list.
  const int32_t id = record_host()->meta_mode_zoom_texture(value, set, {}, {});
  if (id < 0) {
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
  std::string set;
  if (!writing_set(key, std::string::npos, set)) return false;
  const int32_t id = add_mode_zoom_texture(*this, value, set);
  if (id < 0) return false;
  out = id;
  return true;
}

bool Z_Atom::read_mode_zoom_textures(Z_Lua& lua, const std::string& key, std::vector<int32_t>& out, bool compulsory) {
  mark_read(key);
  std::vector<std::string> values;
  Prop_Status status = lua.get_string_list(name_, key, values);
  if (status != PS_ok) return check_status(status, key, compulsory);
  std::vector<int32_t> ids;
  // An empty list succeeds without a writer lookup, which could otherwise fail the record over a
  // set that no picture needs.
  if (!values.empty()) {
    std::string set;
    // One writer serves all pictures of the list, unlike references, which are looked up element
    // by element.
    if (!writing_set(key, std::string::npos, set)) return false;
    for (const std::string& value : values) {
      const int32_t id = add_mode_zoom_texture(*this, value, set);
      if (id < 0) return false;
      ids.push_back(id);
    }
  }
  out = std::move(ids);
  return true;
}

bool Z_Atom::read_path(Z_Lua& lua, const std::string& key, std::string& out, bool compulsory, bool hashed) {
  mark_read(key);
  std::string value;
  Prop_Status status = lua.get_string(name_, key, value);
  if (status != PS_ok) return check_status(status, key, compulsory);
  std::string set;
  if (!writing_set(key, std::string::npos, set)) return false;
  Record_Host* host = record_host();
  // writing_set has just confirmed that the folder is not null. The two parts are joined without a
  // separator, so the slash must come from one of them.
  std::string path = *host->set_folder(set) + value;
  if (!host->test_texture(path)) {
    system_->error_create_mode_flat_texture(name_, path);
    return false;
  }
  // The folder is part of the hashed text, so an equal file name under another folder changes the
  // fingerprint input.
  if (hashed) hash_.add_string(path);
  out = std::move(path);
  return true;
}

const char* Z_Atom::rotation_name(int rotation) {
  static const char* const names[4] = {"NE", "SE", "SW", "NW"};
  Z_ASSERT(rotation >= 0 && rotation < 4);
  return names[rotation];
}

// Rotation 0 uses the bare key: "wall", "wall_SE", "wall_SW", "wall_NW".
std::string Z_Atom::rotation_key(const std::string& key, int rotation) {
  if (rotation == 0) return key;
  return key + "_" + rotation_name(rotation);
}

// Here rotation 0 is named too, so "wall" becomes "NE_wall" for it.
std::string Z_Atom::rotation_prefix_key(int rotation, const std::string& key) {
  return std::string(rotation_name(rotation)) + "_" + key;
}

// Resolves a name stored during loading. An empty optional name is a valid null link; an unknown
// name or a record of an unrelated kind is reported and leaves both the name and the output as
// they were.
bool Z_Atom::link_atom(const std::string& key, std::string& name, Z_Atom*& out, int32_t type, bool compulsory) {
  if (name.empty()) {
    out = nullptr;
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
  // The name is used up by a successful link. A second call with the same member would take the
  // empty-name branch and reset the pointer to null, so each member is linked once.
  name.clear();
  links_.insert(found);
  return true;
}

void atom_cast_failed(const char* file, const char* line, int32_t type) {
  // Rebuilds the text of the failed condition with the wanted type spelled out, since the number
  // alone would say little in a log.
  assertion_failed(file, line, std::string("atom->atom_inherits(") + atom_type_name(type) + ")");
}
