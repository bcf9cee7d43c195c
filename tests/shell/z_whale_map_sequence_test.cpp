// The installed base set's mission maps through the application's own commands, in process and
// without a display: preview, save, load, quicksave and quickload, the editor and the map export.
// The content set's folder is a copy, so the baked files stay as the build wrote them.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "data/game_data.h"
#include "data/mod_manager.h"
#include "data/z_file_device_local.h"
#include "game/tile_scene.h"
#include "media/z_scene.h"
#include "shell/z_var.h"
#include "shell/z_window.h"
#include "support/test_home.h"
#include "whale_fixture.h"

namespace {
class Map_Sequence : public Whale_Test {
 protected:
  void SetUp() override {
    Whale_Test::SetUp();
    ASSERT_TRUE(al_init() && al_init_image_addon() && al_init_font_addon() && al_init_ttf_addon() &&
                al_init_primitives_addon());
    flags_ = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    whale_->local_device_ = std::make_unique<Z_File_Device_Local>();
    ASSERT_TRUE(whale_->local_device_->init());
    whale_->window_ = std::make_unique<Z_Window>();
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

  int flags_ = 0;
  std::string copy_;
};
}  // namespace

TEST_F(Map_Sequence, a_base_mission_map_is_previewed_saved_loaded_quicksaved_edited_and_exported) {
  const std::string baked = copy_ + "maps/campaign.vl/mission.vl.1.city.zsf";
  const std::string baked_bytes = vm_test::read_file(baked);
  ASSERT_FALSE(baked_bytes.empty());

  Lines logged = step({"preview_map base::mission.vl.1 city"});
  ASSERT_NE(map(), nullptr) << ::testing::PrintToString(logged);
  EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
  EXPECT_FALSE(map()->is_editor());
  EXPECT_GT(map()->game_.money_, 0);
  const size_t buildings = map()->game_.buildings_.size();
  EXPECT_GT(buildings, 0u);

  logged = step({"save t1"});
  EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
  logged = step({"load t1"});
  ASSERT_NE(map(), nullptr) << ::testing::PrintToString(logged);
  EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
  EXPECT_EQ(map()->game_.buildings_.size(), buildings);

  whale_->quicksave();
  EXPECT_EQ(map()->messages_.size(), 1u);
  logged = step({"quickload"});
  ASSERT_NE(map(), nullptr) << ::testing::PrintToString(logged);
  EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);

  logged = step({"edit_map base::mission.vl.1 city"});
  ASSERT_NE(map(), nullptr) << ::testing::PrintToString(logged);
  EXPECT_TRUE(map()->is_editor());
  logged = step({"save_map city"});
  EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
  // A mission map read into the editor and exported again is the same map; only the camera (12
  // bytes before the 21 of the guide) differs, held in view of another screen size than the
  // baker's.
  const std::string exported = vm_test::read_file(baked);
  ASSERT_GT(exported.size(), 12u);
  const size_t header = 4 + 4 + static_cast<size_t>(exported[4]) + 4;
  std::string a = exported.substr(header), b = baked_bytes.substr(header);
  ASSERT_GT(a.size(), 33u);
  ASSERT_GT(b.size(), 33u);
  a.erase(a.size() - 33, 12);
  b.erase(b.size() - 33, 12);
  ASSERT_EQ(a.size(), b.size());
  const size_t differs = static_cast<size_t>(std::mismatch(a.begin(), a.end(), b.begin()).first - a.begin());
  EXPECT_EQ(differs, a.size()) << ::testing::PrintToString(a.substr(differs > 20 ? differs - 20 : 0, 40)) << " "
                               << ::testing::PrintToString(b.substr(differs > 20 ? differs - 20 : 0, 40)) << " of "
                               << a.size();
}

TEST_F(Map_Sequence, an_autosave_is_written_once_with_a_clone_ticking_beside_the_map) {
  double now = 1000.0;
  ui_services.clock = [&now] { return now; };
  v_autosave_count.set("3");
  v_autosave_delay.set("60");
  whale_->init_save_slots();
  step({"preview_map base::mission.vl.1 city"});
  ASSERT_NE(map(), nullptr);
  map()->clone();
  Lines logged = lines();
  EXPECT_NE(std::find(logged.begin(), logged.end(), "Cloning successful."), logged.end());
  for (int i = 0; i < 40; ++i) {
    map()->tick();
    // The opening notice pauses both maps; the player plays on with it open.
    if (i == 0) {
      map()->game_.set_paused(false);
      map()->clone_->game_.set_paused(false);
    }
    now += 2.0;
  }
  logged = lines();
  const auto saves = std::count_if(logged.begin(), logged.end(),
                                   [](const std::string& line) { return line.rfind("Saving autosave: ", 0) == 0; });
  EXPECT_EQ(saves, 1) << ::testing::PrintToString(logged);
  for (const auto& line : logged) EXPECT_EQ(line.find("TE:"), std::string::npos) << line;
  ui_services.clock = nullptr;
}

TEST_F(Map_Sequence, a_clone_follows_a_mission_for_a_year_of_ticks_with_its_opening_notice_left_open) {
  step({"preview_map base::mission.vl.1 city"});
  ASSERT_NE(map(), nullptr);
  map()->clone();
  lines();
  for (int i = 0; i < 3600; ++i) {
    map()->tick();
    // The notice pauses the game; here the player goes on playing with it open.
    if (i == 10) {
      EXPECT_FALSE(map()->floating_items_.empty());
      map()->game_.set_paused(false);
    }
  }
  EXPECT_EQ(map()->clone_frames_, 3600);
  EXPECT_FALSE(map()->floating_items_.empty());
  for (const auto& line : lines()) EXPECT_EQ(line.find("TE:"), std::string::npos) << line;
}
