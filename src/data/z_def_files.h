// The 62 definition files every content set may hold, in the order they are loaded, with the type
// id of the records each defines; and the table of record-class factories by type id, which the
// record libraries fill at start-up (register_atom_class<A_Goods>() and so on).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "data/z_atom_system.h"

struct Def_File {
  int32_t step;      // 1 to 62, the load order
  const char* file;  // relative to a content set's folder
  int32_t type;      // the type id of its records; the class is atom_type_class_name(type)
};

std::span<const Def_File> def_files();

// The class that creates records of a type id; null while no class is registered for it.
void set_atom_factory(int32_t type, Atom_Factory factory);
Atom_Factory atom_factory(int32_t type);
// Forgets every registration (tests use it to start clean).
void clear_atom_factories();

// Registers T for its own type id, built with make_atom<T>.
template <class T>
void register_atom_class() {
  set_atom_factory(T::type_id, &make_atom<T>);
}

// Loads one definition file over the content sets with the registered class of its type id. A
// type without a registered class is skipped and counts as loaded.
bool load_def_file_step(Z_Atom_System& registry, const Def_File& def, const std::vector<std::string>& mods,
                        const Z_Def_Sources& sources);
