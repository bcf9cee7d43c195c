// The installed base set's mission maps through the application's own commands, in process and
// without a display: an autosave written once while a clone ticks beside the map.
#include <gtest/gtest.h>

#include <algorithm>

#include "base_set_fixture.h"
#include "support/test_home.h"

namespace {
class Map_Sequence : public Base_Set_Test {};
}  // namespace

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
