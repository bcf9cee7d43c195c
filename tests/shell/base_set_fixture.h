// The application with the installed base set loaded as the game loads it, without a display
// (pictures are memory bitmaps). The content set's folder is a copy, so the baked files stay as the
// build wrote them.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/game_data.h"
#include "data/mod_manager.h"
#include "data/z_file_device_local.h"
#include "game/tile_scene.h"
#include "media/z_scene.h"
#include "shell/z_var.h"
#include "shell/z_window.h"
#include "support/test_home.h"
#include "whale_fixture.h"

class Base_Set_Test : public Whale_Test {
 protected:
  void SetUp() override {
    Whale_Test::SetUp();
    ASSERT_TRUE(al_init() && al_init_image_addon() && al_init_font_addon() && al_init_ttf_addon() &&
                al_init_primitives_addon());
    flags_ = al_get_new_bitmap_flags();
    whale_->local_device_ = std::make_unique<Z_File_Device_Local>();
    ASSERT_TRUE(whale_->local_device_->init());
    whale_->window_ = std::make_unique<Z_Window>();
    if (!open_display()) return;
    set_ui_window(whale_->window_.get());
    whale_->window_->set_scene(std::make_unique<Z_Scene>(Z_Point{1920, 1080}));
    whale_->mod_manager_ = std::make_unique<Mod_Manager>();
    whale_->game_data_ = std::make_unique<Game_Data>();
    whale_->set_service_hooks();
    whale_->game_data_->init();
    ASSERT_TRUE(whale_->game_data_->load_mods());
    // The base set is read from a copy of its installed folder.
    auto& paths = whale_->game_data_->mode_path_mapping_;
    ASSERT_TRUE(paths.count("base"));
    copy_ = vm_test::make_temp_dir("base_copy") + "/";
    std::filesystem::copy(paths["base"], copy_, std::filesystem::copy_options::recursive);
    paths["base"] = copy_;
    whale_->init_save_slots();
    lines();
  }
  void TearDown() override {
    Z_Window& window = *whale_->window_;
    if (window.get_scene()) window.destroy_scene();
    if (window.get_bottom_scene()) window.destroy_bottom_scene();
    set_ui_window(nullptr);
    whale_->clear_service_hooks();
    whale_->game_data_->clear();
    whale_->game_data_.reset();
    whale_->mod_manager_.reset();
    al_set_new_bitmap_flags(flags_);
    if (whale_->window_->display()) whale_->window_->shutdown();
    Whale_Test::TearDown();
  }
  // Runs the commands and the scene switch they ask for; the lines logged.
  Lines step(const std::vector<std::string>& commands) {
    Lines logged = run(commands);
    whale_->switch_scene();
    const Lines more = lines();
    logged.insert(logged.end(), more.begin(), more.end());
    return logged;
  }
  static bool has_error(const Lines& logged) {
    for (const auto& line : logged)
      if (line.rfind("[Z_Sample::load]", 0) != 0 && line.find("Cannot") != std::string::npos) return true;
    return false;
  }
  Tile_Scene* map() { return tscene(); }
  // Where the pictures go: memory bitmaps, no display. False stops the set-up.
  virtual bool open_display() {
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    return true;
  }

  int flags_ = 0;
  std::string copy_;
};
