// The registry's bookkeeping (name maps, link passes, cut mark, active list) and the loaders that
// create records from Lua files.
#include "data/z_atom_system.h"

#include "core/z_check.h"
#include "core/z_console.h"

// Keeps definition records in load order in atoms_, which owns them, while the two name maps and
// active_atoms_ hold plain pointers to the same records. A loader reads a Lua file, takes its
// atom_names list, and for each name makes a record through a factory, loads it and registers it;
// a failure leaves the records registered before it in place. link_atoms works over whatever is
// registered. After set_active_atoms, index_active_atoms has to run before find_active_atom sees
// the new set. The constructor copies the default parents into type_parents_, and ancestry queries
// read that copy.
Z_Atom_System::Z_Atom_System() {
  type_parents_.assign(atom_type_count, 0);
  for (int32_t t = 0; t < atom_type_count; ++t) type_parents_[t] = atom_type_default_parent(t);
}

Z_Atom_System::~Z_Atom_System() {
  // Destructors must not throw: a registry destroyed with records is reported, then cleared.
  if (!atoms_.empty()) {
    report_assertion(Z_CHECK_STR(__FILE__), Z_CHECK_STR(__LINE__), "atoms_.empty()");
    clear();
  }
}

int32_t Z_Atom_System::type_parent(int32_t type) const {
  if (type < 0 || type >= static_cast<int32_t>(type_parents_.size())) return 0;
  return type_parents_[type];
}

// Climbs the parent chain until it meets the ancestor or 0. A type inherits itself, and a chain
// that ends at 0 inherits AT_atom. AT_build_field (24) against AT_build_all (13) goes 24, 25, 13
// and gives true; against AT_ship_all (51) it runs out at 0 and gives false.
bool Z_Atom_System::type_inherits(int32_t type, int32_t ancestor) const {
  int32_t c = type;
  // The table has no cycles; the bound only guards against a corrupted one.
  for (int32_t steps = 0; steps <= atom_type_count; ++steps) {
    if (c == ancestor) return true;
    c = type_parent(c);
    if (c == 0) return ancestor == 0;
  }
  return false;
}

Z_Atom* Z_Atom_System::find_atom(const std::string& name) const {
  auto it = atoms_by_name_.find(name);
  return it == atoms_by_name_.end() ? nullptr : it->second;
}

Z_Atom* Z_Atom_System::find_active_atom(const std::string& name) const {
  auto it = active_atoms_by_name_.find(name);
  return it == active_atoms_by_name_.end() ? nullptr : it->second;
}

// The plain pointer is taken first because the unique_ptr is null once it has been moved into
// atoms_.
void Z_Atom_System::register_atom(std::unique_ptr<Z_Atom> atom) {
  Z_Atom* a = atom.get();
  atoms_.push_back(std::move(atom));
  name_map_insert(atoms_by_name_, a->name(), a);
}

// emplace leaves an existing entry alone, so of two records with one name the earlier keeps it.
void Z_Atom_System::name_map_insert(Name_Map& map, const std::string& name, Z_Atom* atom) { map.emplace(name, atom); }

// A failed record does not end its pass, so one run reports each record that fails in it. Neither
// link nor post_link may register records: growing atoms_ would invalidate the iterators of these
// loops.
bool Z_Atom_System::link_atoms() {
  bool ok = true;
  for (auto& a : atoms_) {
    if (a->linked_) continue;
    if (!a->link()) {
      z_error() << "Cannot link atom [" + a->name() + "].";
      load_errors_ = true;
      ok = false;
    }
  }
  // Post-linking starts only when the first pass had no failure, so post_link can count on the
  // link step of the other records.
  if (!ok) return false;
  for (auto& a : atoms_) {
    if (a->linked_) continue;
    if (!a->post_link()) {
      z_error() << "Cannot post link atom [" + a->name() + "].";
      load_errors_ = true;
      ok = false;
    }
  }
  return ok;
}

// Needs a mark set earlier and an empty active list, since that list could point at records
// destroyed here. With a mark of 3 and five records, indices 3 and 4 go and three stay. The name
// map is rebuilt from the survivors, as its old entries would dangle.
void Z_Atom_System::cut_to_mark() {
  Z_ASSERT(not_nil(cut_mark_));
  Z_ASSERT(atoms_.size() >= static_cast<size_t>(cut_mark_));
  Z_ASSERT(active_atoms_.empty());
  // Destroyed in load order, as clear does.
  for (size_t i = static_cast<size_t>(cut_mark_); i < atoms_.size(); ++i) atoms_[i].reset();
  atoms_.resize(static_cast<size_t>(cut_mark_));
  atoms_by_name_.clear();
  for (auto& a : atoms_) name_map_insert(atoms_by_name_, a->name(), a.get());
}

void Z_Atom_System::clear() {
  atoms_by_name_.clear();
  active_atoms_by_name_.clear();
  active_atoms_.clear();
  // Reset one by one because the standard does not fix the order in which vector::clear destroys
  // its elements.
  for (auto& a : atoms_) a.reset();
  atoms_.clear();
}

void Z_Atom_System::index_active_atoms() {
  active_atoms_by_name_.clear();
  for (Z_Atom* a : active_atoms_) name_map_insert(active_atoms_by_name_, a->name(), a);
}

void Z_Atom_System::clear_active_atoms() {
  active_atoms_.clear();
  active_atoms_by_name_.clear();
}

// The record enters the registry only after a successful load, so a lookup by name during its own
// load does not find it. On failure the unique_ptr destroys it.
bool Z_Atom_System::create_atom(Z_Lua& lua, const std::string& name, int32_t type, Atom_Factory factory) {
  std::unique_ptr<Z_Atom> atom = factory(this, name, type);
  Z_ASSERT(atom);
  if (find_atom(name)) {
    error_duplicate_atom(name);
    return false;
  }
  bool loaded = false;
  {
    // Set back however the load ends: a failed internal check throws.
    reading_ = &lua;
    struct Reset {
      const Z_Lua*& slot;
      ~Reset() { slot = nullptr; }
    } reset{reading_};
    loaded = atom->load(lua) && !atom->load_failed_;
  }
  // Silent here: the callers follow a failure with copies_refused, which writes the file's single
  // line about the ceiling.
  if (lua.copies_exceeded()) return false;
  if (!loaded) {
    error_load_atom(name);
    return false;
  }
  register_atom(std::move(atom));
  return true;
}

bool Z_Atom_System::copies_refused(const Z_Lua& lua) {
  if (!lua.copies_exceeded()) return false;
  report_error(lua.copy_bound_error());
  return true;
}

bool Z_Atom_System::create_atoms(Z_Lua& lua, const std::vector<std::string>& names, int32_t type,
                                 Atom_Factory factory) {
  // The names were read before this call, so this catches a ceiling already passed while reading
  // them.
  if (copies_refused(lua)) return false;
  for (const auto& name : names)
    if (!create_atom(lua, name, type, factory)) {
      // Does nothing for a duplicate or an ordinary load failure, which create_atom has already
      // reported.
      copies_refused(lua);
      return false;
    }
  return true;
}

bool Z_Atom_System::load_atoms_with(const std::string& file, const std::vector<std::string>& mods,
                                    const Z_Def_Sources& sources, int32_t type, Atom_Factory factory) {
  Z_Lua lua;
  if (!lua.load_def_file(file, mods, sources, *this)) return false;
  if (sources.locale_verbose)
    for (const auto& text : lua.get_string_table("atom_missing_locale"))
      z_error() << "Missing localization for mode string: " + text;
  return create_atoms(lua, lua.get_string_table("atom_names"), type, factory);
}

// An empty name list fails without a log line. The ceiling is checked before it, so that a list
// cut short by the ceiling is not taken for an empty one.
bool Z_Atom_System::load_atom_with(const std::string& path, int32_t type, Atom_Factory factory) {
  Z_Lua lua;
  if (!lua.load_file(path, *this)) return false;
  std::vector<std::string> names = lua.get_string_table("atom_names");
  if (copies_refused(lua)) return false;
  if (names.empty()) return false;
  if (names.size() > 1) {
    z_error() << "[Z_Atom_System::load_atom] Multiple atoms in single atom file [" + path + "].";
    return false;
  }
  if (create_atom(lua, names.front(), type, factory)) return true;
  copies_refused(lua);
  return false;
}

bool Z_Atom_System::load_file_atoms_with(const std::string& path, int32_t type, Atom_Factory factory) {
  Z_Lua lua;
  if (!lua.load_file(path, *this)) return false;
  return create_atoms(lua, lua.get_string_table("atom_names"), type, factory);
}

bool Z_Atom_System::add_atom_with(const std::string& name, int32_t type, Atom_Factory factory) {
  std::unique_ptr<Z_Atom> atom = factory(this, name, type);
  Z_ASSERT(atom);
  if (find_atom(name)) {
    error_duplicate_atom(name);
    return false;
  }
  register_atom(std::move(atom));
  return true;
}
