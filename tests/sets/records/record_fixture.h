// The written content set of record_set.h, read one definition file at a time: each load names the
// file's type and leaves linking to the test, so a test can see which step refuses a record.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom_hash.h"
#include "record_set.h"

namespace defs_test {

class Record_Files : public Record_Set {
 protected:
  // Writes a definition file of the set ("def/" + file) and loads it with the class of its type.
  bool load(int32_t type, const std::string& file, const std::string& text) {
    put_file(folder_ + "def/" + file, text);
    for (const Def_File& row : def_files())
      if (row.type == type) {
        Z_Def_Sources sources;
        sources.mode_paths["base"] = folder_;
        return load_def_file_step(reg(), row, {"base"}, sources);
      }
    ADD_FAILURE() << "no definition file of type " << type;
    return false;
  }
  bool link() { return reg().link_atoms(); }

  // A definition file the set refuses: the loader already, or (when it loads) the linker, with the
  // error lines it logs.
  struct Refusal {
    const char* name;
    int32_t type;
    const char* file;
    std::string text;
    bool loads;
    std::vector<std::string> lines;
  };
  // Loads the refused file over what the set holds so far and checks the step that refuses it
  // logs exactly its lines.
  void expect_refused(const Refusal& row) {
    Log_Capture log;
    EXPECT_EQ(load(row.type, row.file, row.text), row.loads);
    if (row.loads) {
      EXPECT_FALSE(link());
    }
    EXPECT_EQ(log.errors(), row.lines);
  }
  template <class T>
  T* atom(const std::string& short_name) {
    return dynamic_cast<T*>(reg().find_atom("base::" + short_name));
  }
  int32_t masque_width(int32_t masque) { return data().masques_[static_cast<size_t>(masque)].size.x; }

  // The fingerprint of a record that fed nothing but its name and type.
  static uint32_t bare_hash(const std::string& name, int32_t type) {
    Z_Atom_Hash h;
    h.add_string(name);
    h.add_int(type);
    return h.value();
  }
};

}  // namespace defs_test
