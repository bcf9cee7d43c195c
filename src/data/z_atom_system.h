// Z_Atom_System, the registry of definition records: owns them in load order, finds them by full
// name among all or among the active ones, runs the link passes, reports definition errors (each
// one log line and the error flag), and holds the loaders that turn Lua files into records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/z_atom.h"
#include "data/z_lua.h"

class Z_Atom_System;

// Creates one record of a class: (registry, full name, type id).
using Atom_Factory = std::unique_ptr<Z_Atom> (*)(Z_Atom_System* system, const std::string& name, int32_t type);

template <class T>
std::unique_ptr<Z_Atom> make_atom(Z_Atom_System* system, const std::string& name, int32_t type) {
  return std::make_unique<T>(system, name, type);
}

class Z_Atom_System {
 public:
  using Name_Map = std::unordered_map<std::string, Z_Atom*>;

  Z_Atom_System();
  // The owner clears the registry first.
  virtual ~Z_Atom_System();
  Z_Atom_System(const Z_Atom_System&) = delete;
  Z_Atom_System& operator=(const Z_Atom_System&) = delete;

  int32_t type_parent(int32_t type) const;
  bool type_inherits(int32_t type, int32_t ancestor) const;

  Z_Atom* find_atom(const std::string& name) const;
  Z_Atom* find_active_atom(const std::string& name) const;
  // Appends a record whose name is known to be new and enters it in the name map.
  void register_atom(std::unique_ptr<Z_Atom> atom);
  // Enters the pair unless the name is already there.
  static void name_map_insert(Name_Map& map, const std::string& name, Z_Atom* atom);

  // Links every record not linked yet, then post-links them when no link failed.
  bool link_atoms();

  bool has_load_errors() const { return load_errors_; }
  void clear_load_errors() { load_errors_ = false; }

  void set_cut_mark() { cut_mark_ = static_cast<int32_t>(atoms_.size()); }
  // Destroys every record registered after the mark.
  void cut_to_mark();
  // Destroys every record; the error flag and the mark stay.
  void clear();

  void set_active_atoms(std::vector<Z_Atom*> atoms) { active_atoms_ = std::move(atoms); }
  void index_active_atoms();
  void clear_active_atoms();

  // ---- Loaders ----
  // Every content set's copy of one definition file, any number of records.
  template <class T>
  bool load_atoms(const std::string& file, const std::vector<std::string>& mods, const Z_Def_Sources& sources) {
    return load_atoms_with(file, mods, sources, T::type_id, &make_atom<T>);
  }
  // One plain file that defines exactly one record.
  template <class T>
  bool load_atom(const std::string& path) {
    return load_atom_with(path, T::type_id, &make_atom<T>);
  }
  // One plain file, any number of records.
  template <class T>
  bool load_file_atoms(const std::string& path) {
    return load_file_atoms_with(path, T::type_id, &make_atom<T>);
  }
  // A record with its class defaults and no file.
  template <class T>
  bool add_atom(const std::string& name) {
    return add_atom_with(name, T::type_id, &make_atom<T>);
  }
  // Appends the active records that inherit T's type, in active order.
  template <class T>
  void active_atoms_of(std::vector<T*>& out) const {
    for (Z_Atom* a : active_atoms_)
      if (type_inherits(a->atom_type(), T::type_id)) out.push_back(static_cast<T*>(a));
  }

  // The same with the class given as a factory and a type id (for tables of record classes).
  bool load_atoms_with(const std::string& file, const std::vector<std::string>& mods, const Z_Def_Sources& sources,
                       int32_t type, Atom_Factory factory);
  bool load_atom_with(const std::string& path, int32_t type, Atom_Factory factory);
  bool load_file_atoms_with(const std::string& path, int32_t type, Atom_Factory factory);
  bool add_atom_with(const std::string& name, int32_t type, Atom_Factory factory);

  // ---- Definition error reports: one error line each, and the error flag ----
  void report_error(const std::string& text);
  void error_duplicate_atom(const std::string& name);
  void error_load_atom(const std::string& name);
  void error_missing_property(const std::string& atom, const std::string& property);
  void error_wrong_format(const std::string& atom, const std::string& property);
  void error_wrong_range(const std::string& atom, const std::string& property);
  void error_create_masque(const std::string& atom, const std::string& masque);
  void error_create_ui_masque(const std::string& atom, const std::string& masque);
  void error_create_flat_texture(const std::string& atom, const std::string& texture);
  void error_create_zoom_texture(const std::string& atom, const std::string& texture);
  void error_create_mode_flat_texture(const std::string& atom, const std::string& texture);
  void error_check_mode_flat_texture(const std::string& atom, const std::string& texture);
  void error_load_font(const std::string& atom, const std::string& font);
  void error_load_audio_sample(const std::string& atom, const std::string& sample);
  void error_soundtrack_test(const std::string& atom, const std::string& track);
  void error_create_mode_zoom_texture(const std::string& atom, const std::string& texture);
  void error_link_missing_atom(const std::string& atom, const std::string& property, const std::string& name);
  void error_link_wrong_type(const std::string& atom, const std::string& property, const std::string& name);
  void error_link_empty_name(const std::string& atom, const std::string& property);
  void error_size_1_1(const std::string& atom, const std::string& property);
  void error_size_1_n(const std::string& atom, const std::string& property);
  void error_months(const std::string& atom);
  void error_production_consumption(const std::string& atom, const std::string& goods);
  void error_missing_storage(const std::string& atom, const std::string& goods);
  void error_unknown_value(const std::string& atom, const std::string& property);
  void error_texture_replace_char(const std::string& atom, char character, const std::string& texture);
  void error_masque_sizes(const std::string& atom, const std::string& masque);
  void error_arrays_size_mismatch(const std::string& atom, const std::string& first, const std::string& second);
  void error_array_too_big(const std::string& atom, const std::string& list);
  void error_array_size(const std::string& atom, const std::string& list);
  void error_array_same_size(const std::string& atom, const std::string& list, const std::string& other);
  void error_array_empty(const std::string& atom, const std::string& list);
  void error_masque_width(const std::string& atom, const std::string& masque);
  void error_not_menu_buildable(const std::string& name);
  void error_piece_count(const std::string& atom, const std::string& property);
  void error_piece_height(const std::string& atom, const std::string& property);
  void error_floor_special_piece(const std::string& atom, const std::string& property);
  void error_piece_shape(const std::string& atom, const std::string& property);
  void error_monument_group_type(const std::string& atom, const std::string& property);
  void error_piece_part_prices(const std::string& name);
  void error_market_masque_count(const std::string& atom, const std::string& masque);

  std::vector<int32_t> type_parents_;
  std::vector<std::unique_ptr<Z_Atom>> atoms_;
  std::vector<Z_Atom*> active_atoms_;
  Name_Map atoms_by_name_;
  Name_Map active_atoms_by_name_;
  bool load_errors_ = false;
  int32_t cut_mark_ = -1;

 private:
  // Creates, loads and registers the records named by a file; stops at the first failure.
  bool create_atoms(Z_Lua& lua, const std::vector<std::string>& names, int32_t type, Atom_Factory factory);
  bool create_atom(Z_Lua& lua, const std::string& name, int32_t type, Atom_Factory factory);
  // True, after the file's one error line, when the reader's copies passed their ceiling.
  bool copies_refused(const Z_Lua& lua);

  // The reader whose records are loading. Once its copies pass their ceiling every read fails, and
  // the records' own reports of those reads would only hide the file's bound line: they stay silent.
  const Z_Lua* reading_ = nullptr;
};
