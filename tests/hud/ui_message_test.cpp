// Timed messages over the map: lines after saves, notes at a point, gone by the wall clock.
#include "hud/ui_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/map_record_fixture.h"
#include "media/z_scene.h"

namespace {
class Timed_Messages : public Map_Record {
 protected:
  void SetUp() override {
    Map_Record::SetUp();
    ui_services.clock = [this] { return now_; };
  }
  void TearDown() override {
    ui_services.clock = nullptr;
    Map_Record::TearDown();
  }
  // One frame at 60 frames a second.
  void frame(Tile_Scene& map) {
    now_ += 1.0 / 60.0;
    map.update();
  }
  Ui_Message* message(Tile_Scene& map, size_t i) { return static_cast<Ui_Message*>(map.messages_[i].first); }
  double now_ = 100.0;
};
}  // namespace

TEST_F(Timed_Messages, two_lines_overlap_and_each_goes_in_the_first_frame_after_its_time) {
  Tile_Scene& map = new_play_map({10, 10});
  const size_t items = map.ui_items().size();
  const double first_made = now_;
  map.show_message("@saved");
  now_ += 1.0;
  map.show_message("@saved again");
  ASSERT_EQ(map.messages_.size(), 2u);
  EXPECT_EQ(map.ui_items().size(), items + 2);
  Ui_Message* first = message(map, 0);
  Ui_Message* second = message(map, 1);
  EXPECT_EQ(first->position_, second->position_) << "not stacked";
  EXPECT_EQ(first->position_, (Z_Point{960, 150}));
  EXPECT_EQ(first->layer_, 111);
  const auto& list = map.ui_items();
  const auto at = [&](const Z_Ui_Item* item) {
    return std::find_if(list.begin(), list.end(), [item](const auto& p) { return p.get() == item; }) - list.begin();
  };
  EXPECT_LT(at(first), at(second)) << "the newer is drawn over the older";
  EXPECT_EQ(first->expire_time_, first_made + 2.5);

  // Neither the pause nor the escape menu over the map holds them.
  map.toggle_esc_menu();
  ASSERT_TRUE(map.game_.paused_);
  while (map.messages_.size() == 2) frame(map);
  EXPECT_GT(now_, first_made + 2.5);
  EXPECT_LE(now_ - 1.0 / 60.0, first_made + 2.5) << "the first frame after its time";
  ASSERT_EQ(map.messages_.size(), 1u);
  EXPECT_EQ(message(map, 0), second);
  while (!map.messages_.empty()) frame(map);
  EXPECT_GT(now_, first_made + 3.5);
  EXPECT_LE(now_ - 1.0 / 60.0, first_made + 3.5);
  map.toggle_esc_menu();
  EXPECT_EQ(map.ui_items().size(), items);
}

TEST_F(Timed_Messages, a_note_stands_at_its_point_in_the_second_colour_for_a_second) {
  Tile_Scene& map = new_play_map({10, 10});
  map.show_message_value({300, 400}, "@no resources");
  ASSERT_EQ(map.messages_.size(), 1u);
  Ui_Message* note = message(map, 0);
  EXPECT_EQ(note->position_, (Z_Point{300, 400}));
  EXPECT_EQ(note->colour_, 1);
  EXPECT_EQ(note->text_, "@no resources");
  EXPECT_EQ(note->expire_time_, now_ + 1.0);
  now_ += 1.01;
  map.update();
  EXPECT_TRUE(map.messages_.empty());
}
