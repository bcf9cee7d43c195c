// The map's tick: a difficulty changed before the first tick of a mission is a failed check.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "defs/a_event.h"
#include "defs/a_mission.h"
#include "core/geometry_test_util.h"
#include "map_fixture.h"
#include "map_tick_fixture.h"

TEST_F(Map_Tick, a_difficulty_changed_before_the_first_tick_is_a_failed_check) {
  Tile_Scene& map = mission_map(0.2f);
  map.game_.difficulty_ = 0.1f;
  EXPECT_EQ(failed_check_code([&] { map.tick(); }), "difficulty_ == NORMAL_DIFF");
}
