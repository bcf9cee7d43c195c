// Shared set-up of the catalogue record tests: a host that stands in for the content singleton
// (languages, text styles, missing texts, font cache, a sample table that only records paths, a
// stream test that looks for the file, picture tables that only record paths), a registry that is
// emptied at the end, and definition files written into the temporary home.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "../support/log_capture.h"
#include "../support/test_home.h"
#include "catalogues/catalogue_host.h"
#include "data/z_atom_system.h"
#include "data/z_lua.h"
#include "media/z_masque_var.h"
#include "media/z_font.h"

namespace vm_test {

class Fake_Catalogue_Host : public Catalogue_Host {
 public:
  Fake_Catalogue_Host() { previous_ = set_catalogue_host(this); }
  ~Fake_Catalogue_Host() override {
    set_catalogue_host(previous_);
    fonts_.clear();
  }
  Fake_Catalogue_Host(const Fake_Catalogue_Host&) = delete;
  Fake_Catalogue_Host& operator=(const Fake_Catalogue_Host&) = delete;

  const A_Locale* current_locale() const override { return current_; }
  const A_Locale* default_locale() const override { return default_; }
  const A_Font* font_record() const override { return font_record_; }
  void add_missing_text(const std::string& key) override { missing_.insert(key); }
  Z_Font_Cache& font_cache() override { return fonts_; }
  int32_t add_audio_sample(const std::string& path) override {
    samples_.push_back(path);
    return static_cast<int32_t>(samples_.size()) - 1;
  }
  bool audio_stream_exists(const std::string& path) override {
    tested_tracks_.push_back(path);
    return std::filesystem::is_regular_file(path);
  }
  // Pictures are taken when their file exists; nothing is loaded.
  int32_t meta_zoom_texture(const std::string& path) override { return take_picture(zoom_pictures_, path); }
  int32_t meta_flat_texture(const std::string& path) override { return take_picture(flat_pictures_, path); }
  bool test_texture(const std::string& path) override { return std::filesystem::is_regular_file(path); }
  int32_t load_ui_source(const Lua_Frame_Range&, bool, const std::string&, const std::string&) override {
    animations_.push_back(Ui_Masque{});
    animations_.back().index = static_cast<int>(animations_.size()) - 1;
    return animations_.back().index;
  }
  const Ui_Masque& table_record(int32_t id) const override { return animations_.at(static_cast<size_t>(id)); }

  const A_Locale* current_ = nullptr;
  const A_Locale* default_ = nullptr;
  const A_Font* font_record_ = nullptr;
  std::set<std::string> missing_;
  Z_Font_Cache fonts_;
  std::vector<std::string> samples_;
  std::vector<std::string> tested_tracks_;
  std::vector<std::string> zoom_pictures_;
  std::vector<std::string> flat_pictures_;
  std::vector<Ui_Masque> animations_;

 private:
  static int32_t take_picture(std::vector<std::string>& table, const std::string& path) {
    if (!std::filesystem::is_regular_file(path)) return -1;
    table.push_back(path);
    return static_cast<int32_t>(table.size()) - 1;
  }
  Catalogue_Host* previous_ = nullptr;
};

// A registry emptied before it is destroyed, as the content singleton does.
struct Test_Registry : Z_Atom_System {
  ~Test_Registry() override { clear(); }
  template <class T>
  T* first() const {
    for (const auto& a : atoms_)
      if (a->atom_inherits(T::type_id)) return static_cast<T*>(a.get());
    return nullptr;
  }
};

// Allegro with its font add-ons; bitmaps in memory, so no display is needed.
inline void init_fonts() {
  static bool done = false;
  if (done) return;
  ASSERT_TRUE(al_init());
  ASSERT_TRUE(al_init_font_addon());
  ASSERT_TRUE(al_init_ttf_addon());
  done = true;
}

// Writes a single-record definition file whose record "::<name>" has the given Lua fields.
inline std::string write_record_file(const std::string& file, const std::string& name, const std::string& fields) {
  static std::string dir = make_temp_dir("catalogue_defs");
  const std::string path = dir + "/" + file;
  write_file(path, "atom_names = { \"::" + name + "\" }\natom_data = atom_data or {}\natom_data[\"::" + name +
                       "\"] = {\n" + fields + "}\n");
  return path;
}

// The log lines of one type ("2|" errors, "1|" warnings) without their type prefix.
inline std::vector<std::string> lines_of(const Log_Capture& log, char type) {
  std::vector<std::string> out;
  for (const auto& line : log.lines())
    if (line.size() > 2 && line[0] == type && line[1] == '|') out.push_back(line.substr(2));
  return out;
}

inline bool has_warning_containing(const Log_Capture& log, const std::string& part) {
  const auto warnings = lines_of(log, '1');
  return std::any_of(warnings.begin(), warnings.end(),
                     [&](const std::string& w) { return w.find(part) != std::string::npos; });
}

}  // namespace vm_test
