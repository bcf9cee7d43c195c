// Mods on disk for the mod-manager and content tests: a fresh user folder with its mods folders, and
// writers of a mod's descriptor and definition files.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "data/z_file_device_local.h"
#include "shell/z_var.h"
#include "support/test_home.h"
#include "support/test_whale.h"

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

// A fresh HOME with the user folders made, an application object with a console, and
// v_active_mods back at its default before and after.
class Mods_On_Disk {
 public:
  Mods_On_Disk() {
    v_active_mods.value_ = ",";
    whale_.whale().local_device_ = std::make_unique<Z_File_Device_Local>();
    EXPECT_TRUE(whale_.whale().local_device_->init());
    user_mods_ = Z_File_Device_Local::user_mods_directory_path();
    developer_mods_ = Z_File_Device_Local::developer_mods_directory_path();
    whale_.clear();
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
  vm_test::Test_Whale whale_;
  std::string user_mods_;
  std::string developer_mods_;
};

}  // namespace mod_test
