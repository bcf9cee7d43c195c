// A content set on disk for the record tests: definition files and small pictures written by the
// test, loaded, linked and activated through the real content singleton and its registry.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/picture_test_support.h"
#include "data/z_atom_hash.h"
#include "data/z_def_files.h"
#include "defs_test_support.h"

namespace defs_test {

class Record_Set : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_image_addon());
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    dir_ = vm_test::make_temp_dir("records") + "/";
    data_.mode_path_mapping_["base"] = dir_;
    data_.mode_zoom_atlas_.set_size(512);
    data_.mode_flat_atlas_.set_size(512);
  }
  // Forgets every record and picture, keeping the set's folder.
  void reset() {
    data_.clear();
    data_.mode_path_mapping_["base"] = dir_;
  }
  void TearDown() override { data_.clear(); }

  // A picture of the set, of one colour (opaque grey by default).
  void picture(const std::string& name, int w, int h, data_test::Rgba colour = {90, 120, 150, 255}) {
    data_test::write_picture(dir_ + name, w, h, colour);
  }
  // A definition file of the set ("def/" + file).
  void def(const std::string& file, const std::string& text) { put_file(dir_ + "def/" + file, text); }
  // Loads the definition file of a type.
  bool load(int32_t type) {
    for (const Def_File& row : def_files())
      if (row.type == type) {
        Z_Def_Sources sources;
        sources.mode_paths["base"] = dir_;
        return load_def_file_step(reg(), row, {"base"}, sources);
      }
    ADD_FAILURE() << "no definition file of type " << type;
    return false;
  }
  // Writes and loads in one go.
  bool load(int32_t type, const std::string& file, const std::string& text) {
    def(file, text);
    return load(type);
  }
  bool link() { return reg().link_atoms(); }
  // Builds the pictures of the records and activates them, as a scene switch does.
  bool activate(const std::vector<Z_Atom*>& records) {
    data_.unload_mode();
    if (!data_.fill_mode_atlases(records, false)) return false;
    bool ok = true;
    for (Z_Atom* a : records) ok = a->activate() && ok;
    return ok;
  }
  Z_Atom_System& reg() { return data_.atom_system_; }
  template <class T>
  T* atom(const std::string& short_name) {
    return dynamic_cast<T*>(reg().find_atom("base::" + short_name));
  }
  std::vector<std::string> errors() const { return log_.errors(); }
  int32_t masque_width(int32_t masque) const { return data_.masques_[static_cast<size_t>(masque)].size.x; }

  // The fingerprint of a record that fed nothing but its name and type.
  static uint32_t bare_hash(const std::string& name, int32_t type) {
    Z_Atom_Hash h;
    h.add_string(name);
    h.add_int(type);
    return h.value();
  }

  Log_Capture log_;
  Game_Data data_;
  std::string dir_;
};

}  // namespace defs_test
