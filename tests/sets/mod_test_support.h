// Mods on disk for the mod-manager and content tests: a fresh user folder with its mods folders, and
// writers of a mod's descriptor and definition files.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "data/z_file_device_local.h"
#include "core/z_var.h"
#include "support/gl_driver.h"
#include "support/test_home.h"
#include "support/test_console.h"

namespace mod_test {

// The font add-ons the start-up text styles need (the window starts them in the game); bitmaps in
// memory, so no display is needed.
inline void init_text_addons() {
  ASSERT_TRUE(al_init_font_addon());
  ASSERT_TRUE(al_init_ttf_addon());
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
}

inline void put_file(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  vm_test::write_file(path, text);
}

// A descriptor as a mod author writes it.
inline std::string mod_lua(const std::string& title, const std::string& extra_before = "") {
  return extra_before + "atom ('mod.info',\n{\n\ttitle = \"" + title +
         "\",\n\tdescription = \"d\",\n\tauthor = \"a\",\n\thomepage = \"\",\n\tmod_version = \"1.0\",\n"
         "\tgame_version = \"1.0.9\",\n\tplatform_public = false,\n\tplatform_id = \"x\",\n})\n";
}

// A fresh HOME with the user folders made, a console, and v_active_mods back at its default before
// and after.
class Mods_On_Disk {
 public:
  Mods_On_Disk() {
    v_active_mods.value_ = ",";
    local_device_ = std::make_unique<Z_File_Device_Local>();
    EXPECT_TRUE(local_device_->init());
    user_mods_ = Z_File_Device_Local::user_mods_directory_path();
    developer_mods_ = Z_File_Device_Local::developer_mods_directory_path();
    console_.clear();
  }
  ~Mods_On_Disk() { v_active_mods.value_ = ","; }

  // A mod in the user mods folder; its folder.
  std::string user_mod(const std::string& name, const std::string& descriptor) {
    const std::string folder = user_mods_ + name + "/";
    std::filesystem::create_directories(folder);
    if (!descriptor.empty()) put_file(folder + "mod.lua", descriptor);
    return folder;
  }
  // A developer mod (the mod's folder inside an outer folder of its name); its folder.
  std::string developer_mod(const std::string& name, const std::string& descriptor) {
    const std::string folder = developer_mods_ + name + "/" + name + "/";
    std::filesystem::create_directories(folder);
    if (!descriptor.empty()) put_file(folder + "mod.lua", descriptor);
    return folder;
  }

  vm_test::Fresh_Home home_;
  vm_test::Test_Console console_;
  std::unique_ptr<Z_File_Device_Local> local_device_;
  std::string user_mods_;
  std::string developer_mods_;
};

// What the application owns around the content in these tests: the mod manager and the content,
// which reads the active mods from it.
struct Content_Owner {
  std::unique_ptr<Mod_Manager> mod_manager_;
  std::unique_ptr<Game_Data> game_data_;
};

// Content loaded as the game loads it, on a small real window (Xvfb in the test run), over mods on
// disk; skipped without a display. Derived set-ups go on only when this one neither skipped nor
// failed.
class Content_On_Display : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    ASSERT_TRUE(al_init());
    ASSERT_TRUE(al_init_image_addon());
    ASSERT_TRUE(al_init_primitives_addon());
    ASSERT_TRUE(al_init_font_addon());
    ASSERT_TRUE(al_init_ttf_addon());
    al_set_new_display_flags(ALLEGRO_WINDOWED);
    display_ = al_create_display(320, 240);
    ASSERT_NE(display_, nullptr);
    vm_test::keep_gl_driver_loaded();
    // Pictures go to the display; the next case of the same program gets the flags back.
    bitmap_flags_ = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP);
    owner().mod_manager_ = std::make_unique<Mod_Manager>();
    owner().game_data_ = std::make_unique<Game_Data>();
    owner().game_data_->mod_manager_ = owner().mod_manager_.get();
  }
  void TearDown() override {
    if (!display_) return;
    // The content lets go of its bitmaps while the display still exists.
    owner().game_data_->clear();
    owner().game_data_.reset();
    owner().mod_manager_.reset();
    settings_back();
    al_destroy_display(display_);
    al_set_new_bitmap_flags(bitmap_flags_);
  }
  // Puts back the settings a test changed, once the content is gone.
  virtual void settings_back() {}

  Content_Owner& owner() { return owner_; }
  Game_Data& data() { return *owner().game_data_; }
  // Error lines other than those of samples that cannot load without an audio player.
  std::vector<std::string> errors() {
    std::vector<std::string> out;
    for (const auto& e : disk_.console_.console().logs())
      if (e.type == 2 && e.text.find("because audio is not initialized.") == std::string::npos) out.push_back(e.text);
    return out;
  }

  Mods_On_Disk disk_;
  Content_Owner owner_;
  ALLEGRO_DISPLAY* display_ = nullptr;
  int bitmap_flags_ = 0;
};

}  // namespace mod_test
