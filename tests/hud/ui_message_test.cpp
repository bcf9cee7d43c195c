// A timed message over the map stays until its time has passed.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "defs/a_build_all.h"
#include "game/map_record_fixture.h"
#include "hud/minimap.h"
#include "hud/ui_message.h"
#include "media/z_scene.h"

TEST_F(Map_Record, a_timed_message_shows_until_its_time_has_passed) {
  double now = 100.0;
  ui_services.clock = [&now] { return now; };
  Tile_Scene& map = new_play_map({10, 10});
  const size_t items = map.ui_items().size();
  map.show_message("@saved");
  map.show_message_value("@money", 250);
  ASSERT_EQ(map.messages_.size(), 2u);
  EXPECT_EQ(map.ui_items().size(), items + 2);
  EXPECT_EQ(static_cast<Ui_Message*>(map.messages_[0].first)->text_, "@saved");
  EXPECT_EQ(static_cast<Ui_Message*>(map.messages_[1].first)->value_, 250);
  map.update();
  EXPECT_EQ(map.messages_.size(), 2u);
  now += Ui_Message::lifetime + 0.5;
  map.update();
  EXPECT_TRUE(map.messages_.empty());
  EXPECT_EQ(map.ui_items().size(), items);
  ui_services.clock = nullptr;
}
