// The installed base set's mission maps through the application's own commands, in process and
// without a display: preview, save, load, quicksave and quickload, the editor and the map export.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/base_set_fixture.h"
#include "support/test_home.h"

namespace {
class Map_Sequence : public Base_Set_Test {};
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
