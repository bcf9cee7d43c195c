// The application with the real map scene (no double): a new editor map, its resize request, and a
// saved map that passes the checks but whose map part is cut short.
#include <gtest/gtest.h>

#include <algorithm>

#include "content_fixture.h"
#include "menus/menu_loading_scene.h"
#include "menus/menu_main_scene.h"

namespace {
// Clearing the factory makes Tile_Scene::make() build the real scene instead of the recording
// double. It follows the base SetUp, so nothing set there stays in place.
class Real_Map : public Content_Test {
 protected:
  void SetUp() override {
    Content_Test::SetUp();
    Tile_Scene::factory_ = nullptr;
  }
};
}  // namespace

TEST_F(Real_Map, a_new_map_runs_and_a_resize_asks_for_the_new_size) {
  run({"new_map base::m1 20 20 -f"});
  // The command just files a request; the scene is built by the switch_scene() that follows.
  ASSERT_EQ(whale_->request_, code_new_map);
  whale_->switch_scene();
  Tile_Scene* map = tscene();
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(window().get_bottom_scene(), map);
  EXPECT_EQ(map->tile_x_, 20);
  // The map adds two border rows to the requested height: 20 + 2 = 22. The width stays as asked.
  EXPECT_EQ(map->tile_y_, 22);
  EXPECT_FALSE(map->is_loading());
  EXPECT_EQ(map->tiles_.size(), static_cast<size_t>(20 * 22));

  // Takes the loading screen off the top, which brings the map up from the bottom place without
  // building it again.
  whale_->return_to_bottom_ = true;
  whale_->switch_scene();
  EXPECT_EQ(window().get_scene(), map);
  run({"resize_map 2 0"});
  // The request counts without the border rows: width 20 + 2 = 22, height 22 - 2 + 0 = 20.
  EXPECT_EQ(whale_->commands_, (std::vector<std::string>{"new_map base::m1 22 20 -f"}));
  // The carried grid holds every corner of the old map.
  EXPECT_EQ(whale_->resize_grids_.size(), static_cast<size_t>(21 * 24));
  whale_->resize_grids_.clear();
}

TEST_F(Real_Map, an_accepted_save_cut_after_its_checked_sections_is_refused_by_the_map) {
  put_save("city", bytes_of(m1_save()));
  lines();
  // Opening succeeds because it checks just the leading sections; the missing map data shows when
  // the scene reads its own part.
  ASSERT_TRUE(whale_->open_save_file("city", device_local));
  whale_->switch_scene();
  const Lines logged = lines();
  const auto from = std::find(logged.begin(), logged.end(), "[Tile_Scene::load] Bad record field: map ends.");
  ASSERT_NE(from, logged.end()) << ::testing::PrintToString(logged);
  // What comes before the map's message is left open, but after it exactly these two lines must
  // follow, in this order.
  EXPECT_EQ(Lines(from + 1, logged.end()),
            (Lines{"Cannot load scene.", "[Z_Whale::load_scene] The scene file is damaged."}));
  EXPECT_EQ(tscene(), nullptr);
  EXPECT_TRUE(dynamic_cast<Menu_Loading_Scene*>(window().get_scene()));
  EXPECT_TRUE(dynamic_cast<Menu_Main_Scene*>(window().get_bottom_scene()));
}

// Saves a real map, then flips one bit in a single record's fingerprint: first for a record the
// map does not use, then for one it does.
TEST_F(Real_Map, a_changed_record_matters_only_when_the_map_uses_it) {
  run({"new_map base::m1 12 12 -f"});
  whale_->switch_scene();
  ASSERT_NE(tscene(), nullptr);
  ASSERT_TRUE(whale_->save_game("made", device_local));
  const std::string bytes = vm_test::read_file(saves() + "made.zsf");
  // The fingerprint follows the record's name in its entry.
  auto with_changed_hash = [&bytes](const std::string& name) {
    std::string out = bytes;
    // The search text includes the four length bytes, so a longer name that merely starts the same
    // cannot match.
    const size_t at = out.find(le_string(name));
    EXPECT_NE(at, std::string::npos) << name;
    // Skips the length and the name to the first fingerprint byte: for "base::grass", 4 + 11 = 15
    // bytes past the match. Flipping one bit is sure to change the value.
    out[at + 4 + name.size()] = static_cast<char>(out[at + 4 + name.size()] ^ 0x01);
    return out;
  };

  // The mission's description stands on no tile.
  put_save("unused", with_changed_hash("base::m1.text"));
  lines();
  ASSERT_TRUE(whale_->open_save_file("unused", device_local));
  whale_->switch_scene();
  Lines logged = lines();
  EXPECT_NE(tscene(), nullptr);
  EXPECT_EQ(std::find(logged.begin(), logged.end(), "Cannot load scene."), logged.end())
      << ::testing::PrintToString(logged);

  // Grid kinds are always in use.
  put_save("used", with_changed_hash("base::grass"));
  lines();
  ASSERT_TRUE(whale_->open_save_file("used", device_local));
  whale_->switch_scene();
  logged = lines();
  EXPECT_NE(std::find(logged.begin(), logged.end(),
                      "Current active atoms are not compatible with active atoms used the scene. [hashes not equal: ]"),
            logged.end())
      << ::testing::PrintToString(logged);
  EXPECT_NE(std::find(logged.begin(), logged.end(), "Atom name: base::grass"), logged.end());
  // The refused map must not stay behind as a half-loaded scene.
  EXPECT_EQ(tscene(), nullptr);
}
