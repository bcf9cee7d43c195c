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

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "buildings/shrine.h"
#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "data/z_atom_system.h"
#include "data/z_file_device_local.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "game/tile_scene.h"
#include "media/z_scene.h"
#include "core/z_var.h"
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
    whale_->game_data_->mod_manager_ = whale_->mod_manager_.get();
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

  // The mission's city previewed without an error line and running, with 20 people of every kind
  // for the jobs, as arriving residents would bring them; null when no map opened.
  Tile_Scene* populated(const std::string& mission) {
    const Lines logged = step({"preview_map " + mission + " city"});
    EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
    Tile_Scene* scene = map();
    EXPECT_NE(scene, nullptr);
    if (!scene) return nullptr;
    scene->game_.set_paused(false);
    for (size_t r = 0; r < whale_->game_data_->all_residents_.size(); ++r)
      scene->game_.add_population(20, static_cast<int32_t>(r));
    return scene;
  }
  // Ticks with the notices left open, as a player who plays on with them would.
  static void play(Tile_Scene& scene, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      scene.tick();
      if (scene.game_.paused_) scene.game_.set_paused(false);
    }
  }
  // Saves the running map with the console command and returns the file's bytes.
  std::string saved(const std::string& name) {
    step({"save " + name});
    return vm_test::read_file(whale_->local_device_->save_directory_path() + name + ".zsf");
  }
  // Two saves of one map: the save time in the header differs, the rest does not.
  static void expect_same_but_the_time(const std::string& first, const std::string& second) {
    ASSERT_GT(vm_test::save_header_size(first), 0u);
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(vm_test::save_difference(first, second), first.size());
  }
  // Makes the map's clone, which says so.
  void make_clone(Tile_Scene& scene) {
    scene.clone();
    const Lines logged = lines();
    EXPECT_NE(std::find(logged.begin(), logged.end(), "Cloning successful."), logged.end())
        << ::testing::PrintToString(logged);
    EXPECT_NE(scene.clone_, nullptr);
  }
  // Plays on with the clone beside the map; it follows every tick without a line of difference.
  void expect_clone_in_step(Tile_Scene& scene, int32_t ticks) {
    play(scene, ticks);
    EXPECT_EQ(scene.clone_frames_, ticks);
    for (const auto& line : lines()) EXPECT_EQ(line.find("TE:"), std::string::npos) << line;
  }
  // The first shrine of the kind on the running map, or null.
  Shrine* shrine_of(const std::string& kind) {
    Tile_Scene* scene = map();
    EXPECT_NE(scene, nullptr);
    if (!scene) return nullptr;
    for (const auto& [id, shrine] : scene->game_.shrines_)
      if (shrine->atom_->name() == kind) return shrine;
    return nullptr;
  }
  // The active record of the name, or null (a failure).
  template <class T = A_Build_All>
  T* atom(const std::string& name) {
    auto* found = dynamic_cast<T*>(whale_->game_data_->atom_system_.find_active_atom(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }
  // The index of the goods of the name, or -1.
  static int32_t goods_id(const std::string& name) {
    const auto& all = Game_Data::instance_->all_goods_;
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] && all[i]->name() == name) return static_cast<int32_t>(i);
    return -1;
  }
  // Where the pictures go: memory bitmaps, no display. False stops the set-up.
  virtual bool open_display() {
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    return true;
  }

  int flags_ = 0;
  std::string copy_;
};
