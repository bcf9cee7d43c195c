// A content set "base" written by a test: definition files and small pictures in a fresh folder,
// loaded in definition-file order into the content singleton's registry and linked, as the game
// loads its sets. Pictures are memory bitmaps, so no display is needed.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/picture_test_support.h"
#include "data/z_def_files.h"
#include "defs/definition_classes.h"
#include "records_test_support.h"
#include "core/z_var.h"

namespace defs_test {

// The text of one record: atom 'name' { body }.
inline std::string atom(const std::string& name, const std::string& body) {
  return "atom '" + name + "' { " + body + " }\n";
}

class Record_Set : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_image_addon());
    ASSERT_TRUE(al_init_primitives_addon());
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    v_ui_scale.set("1.0");
    folder_ = vm_test::make_temp_dir("base") + "/";
    data().mode_path_mapping_["base"] = folder_;
    // Small pages keep the memory bitmaps cheap.
    data().mode_flat_atlas_.set_size(256);
    data().mode_zoom_atlas_.set_size(1024);
  }
  void TearDown() override { data().clear(); }

  Game_Data& data() { return game_data_.data(); }
  Z_Atom_System& reg() { return data().atom_system_; }

  // Appends text to a definition file of the set ("goods_goods.lua" and the others).
  void def(const std::string& file, const std::string& text) { files_[file] += text; }
  // A picture of the set, of one colour.
  void picture(const std::string& name, int w, int h, data_test::Rgba colour = {90, 120, 150, 255}) {
    data_test::write_picture(folder_ + name, w, h, colour);
  }
  void picture(const std::string& name, int w, int h, const std::function<data_test::Rgba(int, int)>& colour) {
    data_test::write_picture(folder_ + name, w, h, colour);
  }

  // Loads every definition file written so far, then links; true when nothing was reported.
  bool load() {
    for (const auto& [file, text] : files_) put_file(folder_ + "def/" + file, text);
    files_.clear();
    Z_Def_Sources sources;
    sources.mode_paths["base"] = folder_;
    for (const Def_File& row : def_files()) load_def_file_step(reg(), row, {"base"}, sources);
    reg().link_atoms();
    return !reg().has_load_errors();
  }

  // Forgets every record and report, so that the next load starts a fresh registry.
  void reset() {
    data().unload_mode();
    reg().clear();
    reg().clear_load_errors();
    std::filesystem::remove_all(folder_ + "def");
    log_.clear();
  }

  template <class T>
  T* find(const std::string& short_name) {
    return atom_cast<T>(reg().find_atom("base::" + short_name));
  }

  std::vector<std::string> errors() const { return log_.errors(); }
  bool logged(const std::string& line) const {
    const auto all = log_.errors();
    return std::find(all.begin(), all.end(), line) != all.end();
  }
  std::string error_list() const { return ::testing::PrintToString(log_.errors()); }

  // A record "x" of the file that the load refuses with the line.
  struct Refused_Record {
    const char* name;
    const char* file;
    std::string body;
    std::string line;
  };
  // Each case loads alone, on the records `prepare` writes into a fresh registry.
  void expect_refused(const std::vector<Refused_Record>& cases, const std::function<void()>& prepare) {
    for (const Refused_Record& c : cases) {
      SCOPED_TRACE(c.name);
      reset();
      prepare();
      def(c.file, atom("x", c.body));
      EXPECT_FALSE(load());
      EXPECT_TRUE(logged(c.line)) << error_list();
    }
  }

  // Makes records the active content as a scene switch does: the tables of the old content are
  // dropped, the mode pictures built, then every record activated in load order.
  bool activate(const std::vector<Z_Atom*>& records) {
    data().unload_mode();
    reg().set_active_atoms(records);
    if (!data().fill_mode_atlases(reg().active_atoms_, false)) return false;
    for (Z_Atom* a : reg().active_atoms_)
      if (!a->activate()) return false;
    reg().index_active_atoms();
    return true;
  }

  Log_Capture log_;
  With_Game_Data game_data_;
  std::string folder_;
  std::map<std::string, std::string> files_;
};

}  // namespace defs_test
