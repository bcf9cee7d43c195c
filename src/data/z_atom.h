// Z_Atom, the base of every definition record (a building kind, a goods kind, a mission, a
// language...), and atom_cast, the checked downcast. Records are created by the definition loaders,
// read their properties from a Z_Lua, are owned by a Z_Atom_System and linked by full name.
//
// A record class looks like this:
//
//   class A_Goods : public A_Goods_All {
//    public:
//     static constexpr int32_t type_id = AT_goods;  // every class names its own id
//     A_Goods(Z_Atom_System* system, const std::string& name, int32_t type) : A_Goods_All(system, name, type) {}
//     bool load(Z_Lua& lua) override {
//       if (!A_Goods_All::load(lua)) return false;         // the parent first, down to Z_Atom::load
//       if (!read(lua, "price", price_, &Z_Lua::get_positive_int)) return false;      // compulsory
//       if (!read(lua, "weight", weight_, &Z_Lua::get_float, false)) return false;    // optional
//       if (!read_reference(lua, "made_from", made_from_name_)) return false;
//       if (!read_text_key(lua, "name", name_key_)) return false;                     // "@key" -> "key"
//       if (!read_masque(lua, "masque", masque_, 0)) return false;                     // a sprite
//       return true;
//     }
//     bool link() override {
//       if (!A_Goods_All::link()) return false;
//       return link_atom("made_from", made_from_name_, made_from_) &&
//              link_optional("spread", spread_name_, spread_);                         // "" -> null
//     }
//     bool post_link() override {
//       if (!A_Goods_All::post_link()) return false;        // the parent first, down to Z_Atom
//       ...own checks, reported through system_->error_...
//     }
//   };
//
// and is made known to the loaders with register_atom_class<A_Goods>() (data/z_def_files.h).
//
// The loaders drive every record the same way: load (the first bad key is reported and ends it;
// the loader then drops the record and the rest of its file), link once every file of every set is
// read (every record, even after a failure), post_link only when no link failed (every record not
// yet linked; Z_Atom::post_link marks it linked even when a later check fails, so it is checked
// once), and activate for the records of the active content when a map is set up.
// Fingerprints: read, read_reference and read_reference_list(s) feed what they store; the
// *_unhashed forms, text keys (unless hashed), sprites, pictures and paths (unless hashed) feed
// nothing, so content that changes only those keys keeps its saves.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "data/z_atom_hash.h"
#include "data/z_atom_types.h"
#include "data/z_lua.h"
#include "core/z_check.h"

class Z_Atom_System;
class Z_Atom;

// Orders linked records by load order, so that walking a record's links is the same in every run.
struct Z_Atom_Load_Order {
  bool operator()(const Z_Atom* a, const Z_Atom* b) const;
};

class Z_Atom {
 public:
  // Every record class declares its own type id like this; atom_cast reads it.
  static constexpr int32_t type_id = AT_atom;

  Z_Atom(Z_Atom_System* system, const std::string& name, int32_t type);
  virtual ~Z_Atom();
  Z_Atom(const Z_Atom&) = delete;
  Z_Atom& operator=(const Z_Atom&) = delete;

  // The name shown to the player; empty for records without one.
  virtual std::string display_name() const;
  // Reads the record's table. Overrides call their parent's load first and return false when it
  // fails; the base fills unread_keys_, touch_ and touch_array_ and always succeeds.
  virtual bool load(Z_Lua& lua);
  // Resolves references by full name; the base has none.
  virtual bool link();
  // Checks that need linked references. Overrides call the base first: it marks the record linked,
  // warns about keys no loader read and drops the reading bookkeeping.
  virtual bool post_link();
  // Runs when the record joins the active content.
  virtual bool activate();

  const std::string& name() const { return name_; }
  int32_t atom_type() const { return type_; }
  uint32_t atom_hash() const { return hash_.value(); }
  // The full name without its content-set prefix.
  std::string short_name() const;
  bool atom_inherits(int32_t type) const;

  // The content set that last wrote a property (or one element of a list property). A missing
  // entry is a content error: it is reported through the registry, the record's load fails, and
  // an empty name comes back.
  std::string last_touch(const std::string& key);
  std::string last_touch(const std::string& key, size_t index);

  // ---- Reading helpers for record loaders ----
  // Each marks the key read, reads it with the getter, feeds the stored value into the
  // fingerprint, and reports a rejected value; false means the load must stop now. An optional
  // property that is missing keeps the output's default and feeds nothing.
  template <class T>
  using Getter = Prop_Status (Z_Lua::*)(const std::string&, const std::string&, T&);

  template <class T>
  requires requires(Z_Atom_Hash h, const T& v) { h.add(v); }
  bool read(Z_Lua& lua, const std::string& key, T& out, Getter<T> getter, bool compulsory = true) {
    return read_impl<T, true>(lua, key, out, getter, compulsory);
  }
  // The same without feeding the fingerprint (display names, build-menu parents, sprite layers).
  template <class T>
  bool read_unhashed(Z_Lua& lua, const std::string& key, T& out, Getter<T> getter, bool compulsory = true) {
    return read_impl<T, false>(lua, key, out, getter, compulsory);
  }
  // A reference to another record: a text qualified with the set that last wrote the property.
  bool read_reference(Z_Lua& lua, const std::string& key, std::string& out, bool compulsory = true);
  // A list of references, each element qualified with the set that last wrote it.
  bool read_reference_list(Z_Lua& lua, const std::string& key, std::vector<std::string>& out, bool compulsory = true);
  // The same reference without touching the fingerprint (most references of the record kinds).
  bool read_reference_unhashed(Z_Lua& lua, const std::string& key, std::string& out, bool compulsory = true);
  bool read_reference_list_unhashed(Z_Lua& lua, const std::string& key, std::vector<std::string>& out,
                                    bool compulsory = true);
  // A table of tables of references; every name of inner table i is qualified with the set that last
  // wrote element i of the key. Fed name by name, inner table after inner table.
  bool read_reference_lists(Z_Lua& lua, const std::string& key, std::vector<std::vector<std::string>>& out,
                            bool compulsory = true);
  bool read_reference_lists_unhashed(Z_Lua& lua, const std::string& key, std::vector<std::vector<std::string>>& out,
                                     bool compulsory = true);

  // A language key written "@key": stored as "key"; "@@key" (and "@@key@note") as "@key". A value
  // that is empty or lacks the marker is a wrong format. The value as read feeds the fingerprint
  // only when hashed is true.
  bool read_text_key(Z_Lua& lua, const std::string& key, std::string& out, bool compulsory = true, bool hashed = false);
  // A list of language keys, each converted as above; the first bad element fails the whole key.
  bool read_text_keys(Z_Lua& lua, const std::string& key, std::vector<std::string>& out, bool compulsory = true,
                      bool hashed = false);
  // The conversion of one text-key value; false for a wrong format.
  static bool text_key_value(const std::string& value, std::string& out);

  // A sprite from a non-empty list of layer records, registered with the content under the given
  // placement kind (0 plain, 1 sixteen neighbour variants, 2 those with water and wet forms, 3
  // irrigation variants, 4 four frame groups). Each layer's pictures come from the set that last
  // wrote that element of the key. Stores the masque id (an optional missing key keeps out as it
  // is), adds the masque's texture range to mode_zoom_ranges_; feeds nothing.
  bool read_masque(Z_Lua& lua, const std::string& key, int32_t& out, int32_t kind, bool compulsory = true);
  // A list of such sprites, one masque id per element in order.
  bool read_masque_list(Z_Lua& lua, const std::string& key, std::vector<int32_t>& out, int32_t kind,
                        bool compulsory = true);
  // Registers already read layers as one masque under the key: false after the report. Each layer,
  // and each rectangle of a layer, registers every frame of the sprite again, while a file can name
  // one layer or rectangle table from any number of places; both counts are held far above any real
  // sprite's one or two (a wrong range past them).
  static constexpr size_t max_masque_layers = 16;
  static constexpr size_t max_masque_rects = 16;
  bool register_masque(const std::vector<Lua_Masque_Layer>& layers, int32_t kind, const std::string& key, int32_t& out);

  // An interface picture of the set that last wrote the key: the mode flat texture id, also added
  // to mode_flat_ids_. A picture that cannot be read reports the value as written.
  bool read_mode_flat_texture(Z_Lua& lua, const std::string& key, int32_t& out, bool compulsory = true);
  // A whole map picture of that set: the mode zoom texture id; (id, id) joins mode_zoom_ranges_.
  bool read_mode_zoom_texture(Z_Lua& lua, const std::string& key, int32_t& out, bool compulsory = true);
  // A list of such pictures, registered in order; the first that fails ends the load.
  bool read_mode_zoom_textures(Z_Lua& lua, const std::string& key, std::vector<int32_t>& out, bool compulsory = true);
  // A picture the record loads itself later: stored as the writing set's folder followed by the
  // value, after checking the file can be read. Feeds the stored path only when hashed is true.
  bool read_path(Z_Lua& lua, const std::string& key, std::string& out, bool compulsory = true, bool hashed = false);
  // Colours need no helper of their own: read(lua, key, colour, &Z_Lua::get_colour) and
  // read(lua, key, colours, &Z_Lua::get_colour_list) feed red, green, blue and alpha as floats.

  // ---- Rotations (0 NE, 1 SE, 2 SW, 3 NW) ----
  // "NE", "SE", "SW" or "NW".
  static const char* rotation_name(int rotation);
  // The key of one rotation: the plain key for NE, else the key, "_" and the rotation's name
  // ("masque", "masque_SE", "masque_SW", "masque_NW").
  static std::string rotation_key(const std::string& key, int rotation);
  // The key with the rotation's name in front, for every rotation ("NE_enter_tile").
  static std::string rotation_prefix_key(int rotation, const std::string& key);
  // Calls read_one(rotation_key(key, r), r) for NE, SE, SW and NW in that order; stops at the first
  // false.
  template <class Fn>
  static bool read_rotations(const std::string& key, Fn&& read_one) {
    for (int r = 0; r < 4; ++r)
      if (!read_one(rotation_key(key, r), r)) return false;
    return true;
  }
  // Fills the rotations that stayed absent after loading: SE and SW from NE, then NW from SE (after
  // SE was filled). values is anything indexable 0..3; is_absent(value) tells an absent one.
  template <class C, class Absent>
  static void fill_rotations_if(C& values, Absent&& is_absent) {
    if (is_absent(values[1])) values[1] = values[0];
    if (is_absent(values[2])) values[2] = values[0];
    if (is_absent(values[3])) values[3] = values[1];
  }
  // The same with one value meaning absent (as -1 for a masque id, or an empty list).
  template <class C, class V>
  static void fill_rotations(C& values, const V& absent) {
    fill_rotations_if(values, [&](const auto& v) { return v == absent; });
  }

  // Reports a getter status other than PS_ok for the key (missing only when compulsory); returns
  // whether the load may go on.
  bool check_status(Prop_Status status, const std::string& key, bool compulsory);
  // Drops a key from unread_keys_ (a loader that only tests a key calls this itself).
  void mark_read(const std::string& key);
  // "set::value" for a value without ':'; other values, and empty ones, stay as written.
  static std::string qualify(const std::string& value, const std::string& mode);

  // ---- Linking helpers ----
  // Resolves a stored reference name to a record that inherits the type. An empty name is an error
  // only when compulsory. On success the record is kept, the name emptied and the record added to
  // links_; otherwise the failure is reported and false returned.
  bool link_atom(const std::string& key, std::string& name, Z_Atom*& out, int32_t type, bool compulsory = true);
  template <class T>
  bool link_atom(const std::string& key, std::string& name, T*& out, bool compulsory = true) {
    Z_Atom* found = nullptr;
    if (!link_atom(key, name, found, T::type_id, compulsory)) return false;
    out = static_cast<T*>(found);
    return true;
  }
  // An optional reference: an empty name leaves out null and succeeds.
  template <class T>
  bool link_optional(const std::string& key, std::string& name, T*& out) {
    return link_atom(key, name, out, false);
  }
  // Resolves every name of a list; the names are emptied when all resolved. An empty element is an
  // error, or, with empty_links_null, becomes a null entry of out.
  template <class T>
  bool link_atoms(const std::string& key, std::vector<std::string>& names, std::vector<T*>& out,
                  bool empty_links_null = false) {
    out.clear();
    for (auto& n : names) {
      T* found = nullptr;
      if (!link_atom(key, n, found, !empty_links_null)) return false;
      out.push_back(found);
    }
    names.clear();
    return true;
  }
  // A list of lists, inner list after inner list, as link_atoms; the names are emptied when all
  // resolved.
  template <class T>
  bool link_atom_lists(const std::string& key, std::vector<std::vector<std::string>>& names,
                       std::vector<std::vector<T*>>& out, bool empty_links_null = false) {
    out.clear();
    for (auto& inner : names) {
      out.emplace_back();
      for (auto& n : inner) {
        T* found = nullptr;
        if (!link_atom(key, n, found, !empty_links_null)) return false;
        out.back().push_back(found);
      }
    }
    names.clear();
    return true;
  }

  Z_Atom_System* system_ = nullptr;
  const std::string name_;
  const int32_t type_;
  int32_t index_ = 0;
  bool linked_ = false;
  Z_Atom_Hash hash_;
  std::set<Z_Atom*, Z_Atom_Load_Order> links_;
  std::vector<std::string> unread_keys_;
  std::vector<int32_t> mode_flat_ids_;
  std::vector<std::pair<int32_t, int32_t>> mode_zoom_ranges_;
  std::unordered_map<std::string, std::string> touch_;
  std::unordered_map<std::string, std::vector<std::string>> touch_array_;
  // Set when reading hit a content error that the load's own result might not show (a missing
  // last-writer entry); the loaders treat it as a failed load.
  bool load_failed_ = false;

 private:
  bool read_reference_impl(Z_Lua& lua, const std::string& key, std::string& out, bool compulsory, bool hashed);
  bool read_reference_list_impl(Z_Lua& lua, const std::string& key, std::vector<std::string>& out, bool compulsory,
                                bool hashed);
  bool read_reference_lists_impl(Z_Lua& lua, const std::string& key, std::vector<std::vector<std::string>>& out,
                                 bool compulsory, bool hashed);
  // The set that last wrote the key (or element index of it, when index is not npos), checked to be
  // a known content set; false after the report.
  bool writing_set(const std::string& key, size_t index, std::string& set);

  template <class T, bool Hashed>
  bool read_impl(Z_Lua& lua, const std::string& key, T& out, Getter<T> getter, bool compulsory) {
    mark_read(key);
    T value{};
    Prop_Status status = (lua.*getter)(name_, key, value);
    if (status != PS_ok) return check_status(status, key, compulsory);
    if constexpr (Hashed) hash_.add(value);
    out = std::move(value);
    return true;
  }
};

// The assertion report of a failed downcast: the expression names the type constant.
[[noreturn]] void atom_cast_failed(const char* file, const char* line, int32_t type);

// The checked downcast: null stays null; a record that does not inherit T's type is an internal
// error naming the test, as in "atom->atom_inherits(AT_build_field)".
template <class T>
T* atom_cast(Z_Atom* atom) {
  if (!atom) return nullptr;
  if (!atom->atom_inherits(T::type_id)) atom_cast_failed(Z_CHECK_STR(__FILE__), Z_CHECK_STR(__LINE__), T::type_id);
  return static_cast<T*>(atom);
}
template <class T>
const T* atom_cast(const Z_Atom* atom) {
  return atom_cast<T>(const_cast<Z_Atom*>(atom));
}
