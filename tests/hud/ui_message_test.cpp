// Timed messages over the map: lines after saves, notes at a point, gone by the wall clock.
#include "hud/ui_message.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "core/z_var.h"
#include "game/map_record_fixture.h"
#include "hud/window_content_fixture.h"
#include "media/z_scene.h"

namespace {
// Shows messages on a played map and follows them until they expire, on a clock the test moves by
// hand. The fixture puts its own now_ behind the interface's clock, so a message's end can be
// pinned to a single frame. Messages are looked up in the map's list by index, which shifts as
// older ones go. A second fixture draws messages into a bitmap and counts the pixels in the words'
// colour.
class Timed_Messages : public Map_Record {
 protected:
  void SetUp() override {
    Map_Record::SetUp();
    ui_services.clock = [this] { return now_; };
  }
  void TearDown() override {
    // The clock function captures this fixture, so it is cleared while the fixture still exists.
    ui_services.clock = nullptr;
    Map_Record::TearDown();
  }
  // One frame at 60 frames a second.
  void frame(Tile_Scene& map) {
    // Time moves before the update, so after a frame now_ is the time that update saw and now_ -
    // 1/60 the time of the one before.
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
  // Made at 101, this one lasts until 103.5 and the first until 102.5, so for a second it stands
  // alone.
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
  // 100 + 2.5 is exact in binary, so plain equality holds.
  EXPECT_EQ(first->expire_time_, first_made + 2.5);

  // Neither the pause nor the escape menu over the map holds them.
  map.toggle_esc_menu();
  // Without a paused game the loops below would prove nothing about the pause.
  ASSERT_TRUE(map.game_.paused_);
  while (map.messages_.size() == 2) frame(map);
  EXPECT_GT(now_, first_made + 2.5);
  EXPECT_LE(now_ - 1.0 / 60.0, first_made + 2.5) << "the first frame after its time";
  ASSERT_EQ(map.messages_.size(), 1u);
  // The survivor has moved to index 0; the pointer taken earlier shows that it is the same item.
  EXPECT_EQ(message(map, 0), second);
  while (!map.messages_.empty()) frame(map);
  EXPECT_GT(now_, first_made + 3.5);
  EXPECT_LE(now_ - 1.0 / 60.0, first_made + 3.5);
  // The items were first counted with the menu closed, so it is closed again before they are
  // compared.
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
  // A little more than the note's one second, so the result does not hang on the exact moment of
  // expiry.
  now_ += 1.01;
  map.update();
  EXPECT_TRUE(map.messages_.empty());
}

TEST_F(Timed_Messages, at_scale_2_a_line_stands_twice_as_low_below_the_top_bar) {
  Tile_Scene& map = new_play_map({10, 10});
  v_ui_scale.set("2");
  map.show_message("@saved");
  // The scale is put back before the assertion, which would leave the test on failure. The
  // position is thus read at scale 1 and must have been set when the message was made.
  v_ui_scale.set("1");
  ASSERT_EQ(map.messages_.size(), 1u);
  EXPECT_EQ(message(map, 0)->position_, (Z_Point{960, 2 * 150}));
}

namespace {
// A line's words in pure green on a blue plate, drawn into a memory picture.
class Message_Picture : public Map_Record {
 protected:
  void SetUp() override {
    Map_Record::SetUp();
    content_.install(*game_data_, game_data_->atom_system_, {{&A_Ui_Texture::hudm_background, {100, 40}}});
    // With no images the plate stays null, and the fatal assertion keeps the test body from
    // running.
    ALLEGRO_BITMAP* plate = content_.images_ ? lookup_flat_texture(content_.images_->hudm_background)->bitmap_ : nullptr;
    ASSERT_NE(plate, nullptr);
    al_set_target_bitmap(plate);
    al_clear_to_color(al_map_rgb(0, 0, 255));
    // Both styles and all three colours are set alike, so the count does not depend on which of
    // them a message uses.
    for (Z_Font_Style* style : {&content_.styles_->hud_message, &content_.styles_->hud_message_small}) {
      style->font_ = content_.font_;
      style->colors_ = {al_map_rgb(0, 255, 0), al_map_rgb(0, 255, 0), al_map_rgb(0, 255, 0)};
    }
  }
  void TearDown() override {
    content_.uninstall();
    Map_Record::TearDown();
  }
  // The pixels of the words' colour inside the item's bounds once it is drawn on black.
  static int green_pixels(Z_Ui_Item& item, Z_Point screen) {
    ALLEGRO_BITMAP* canvas = al_create_bitmap(screen.x, screen.y);
    // -1 fails the callers' check for more than 20 pixels.
    if (!canvas) return -1;
    al_set_target_bitmap(canvas);
    al_clear_to_color(al_map_rgb(0, 0, 0));
    item.draw();
    int n = 0;
    const Z_Bounds& b = item.bounds_;
    // The bounds are clipped to the canvas, so no pixel outside it is read.
    for (int y = std::max(b.top, 0); y < std::min(b.bottom, screen.y); ++y)
      for (int x = std::max(b.left, 0); x < std::min(b.right, screen.x); ++x) {
        unsigned char r = 0, g = 0, bl = 0;
        al_unmap_rgb(al_get_pixel(canvas, x, y), &r, &g, &bl);
        // Only nearly pure green counts: an edge pixel half mixed with the blue plate, about (0,
        // 128, 128), does not.
        n += g > 200 && r < 60 && bl < 60;
      }
    al_set_target_bitmap(nullptr);
    al_destroy_bitmap(canvas);
    return n;
  }
  Window_Content content_;
};
}  // namespace

TEST_F(Message_Picture, the_words_of_a_line_and_of_a_note_are_drawn_over_their_plate) {
  const Z_Point screen{1280, 800};
  Ui_Message line(screen, "Saved");
  ASSERT_FALSE(line.bounds_.empty());
  EXPECT_GT(green_pixels(line, screen), 20) << "the plate hides the words";
  auto note = Ui_Message::Ui_Message_at({300, 400}, "No stone", 1);
  EXPECT_GT(green_pixels(*note, screen), 20);
}
