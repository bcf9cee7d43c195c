// The text box: focus by click, typing up to the maximum, backspace, the caret's blink and the
// hint, and bound keys that still fire their signals while it has the focus.
#include <allegro5/allegro_font.h>
#include <gtest/gtest.h>

#include "media/z_item_advanced.h"
#include "media/z_item_input.h"
#include "core/z_signals.h"
#include "ui_test_support.h"

using namespace vm_test;

namespace {
// Puts one text box with a limit of 16 characters at {100, 100} and counts its callbacks. The
// scene owns the box, so box_ is valid only until the base TearDown destroys the scene.
class Input_Text : public Ui_Test {
 protected:
  void SetUp() override {
    Ui_Test::SetUp();
    auto input = std::make_unique<Z_Ui_Input_Text>(&style_, 16, "Save name", Z_Point{100, 100});
    box_ = static_cast<Z_Ui_Input_Text*>(scene().add_ui_item(std::move(input)));
    box_->on_change_ = [this] { ++changes_; };
    box_->on_focus_ = [this] { ++focus_calls_; };
  }
  // Sends one record per byte through the scene, so the text reaches whichever item has the focus.
  // It suits single-byte characters only; a longer one needs its own record, as in the first test.
  void type(const std::string& text) {
    for (char c : text) {
      Z_Text_Record rec{std::string(1, c), c};
      scene().on_char(rec);
    }
  }
  // Backspace arrives as a character record with code 8 and no text.
  void backspace() {
    Z_Text_Record rec{"", 8};
    scene().on_char(rec);
  }
  int width(const std::string& text) const { return al_get_text_width(style_.font_, text.c_str()); }

  Z_Ui_Input_Text* box_ = nullptr;
  int changes_ = 0;
  int focus_calls_ = 0;
};
}  // namespace

TEST_F(Input_Text, a_click_gives_the_focus_and_typing_fills_the_box) {
  EXPECT_EQ(box_->text_item_->text_, "Save name");
  EXPECT_FALSE(box_->caret_visible_);
  click(105, 105);
  EXPECT_EQ(scene().focused_item(), box_);
  EXPECT_EQ(focus_calls_, 1);
  EXPECT_TRUE(box_->caret_visible_);
  EXPECT_EQ(box_->text_item_->text_, "");

  type("city_1");
  EXPECT_EQ(box_->text_, "city_1");
  EXPECT_EQ(box_->character_lengths_, (std::vector<int>(6, 1)));
  // The caret stands 2 pixels after the measured text and 2 below the top of the box.
  EXPECT_EQ(box_->caret_->position_, (Z_Point{100 + width("city_1") + 2, 102}));
  // One character of two UTF-8 bytes. The box stores its byte length, so a single backspace
  // removes both bytes and leaves "city_1" intact.
  Z_Text_Record wide{"\xc3\xa9", 0xe9};
  box_->key_char(wide);
  EXPECT_EQ(box_->character_lengths_.back(), 2);
  backspace();
  EXPECT_EQ(box_->text_, "city_1");

  // Only the left button asks for the focus.
  Z_Mouse_Record right{105, 105, mouse_button_code(2), 0};
  EXPECT_FALSE(box_->mouse_up(right));
}

TEST_F(Input_Text, the_seventeenth_character_is_dropped) {
  click(105, 105);
  // These are exactly 16 letters, the limit given to the constructor. The next one must leave
  // text, caret and change count alone.
  type("abcdefghijklmnop");
  const Z_Point caret = box_->caret_->position_;
  const int before = changes_;
  type("q");
  EXPECT_EQ(box_->text_, "abcdefghijklmnop");
  EXPECT_EQ(box_->caret_->position_, caret);
  EXPECT_EQ(changes_, before);
}

TEST_F(Input_Text, the_caret_blinks_and_each_change_restarts_it) {
  click(105, 105);
  type("a");
  const double typed = now_;
  struct Case {
    double after;
    bool visible;
  };
  // The caret changes state every 0.53 seconds: shown up to 0.53, hidden up to 1.06, then shown
  // again. The times lie just either side of those two points.
  for (const Case& c :
       {Case{0.0, true}, Case{0.529, true}, Case{0.531, false}, Case{1.059, false}, Case{1.0605, true}}) {
    // The clock service reads now_, so the time is set directly and frame(0.0) only runs the
    // update.
    now_ = typed + c.after;
    frame(0.0);
    EXPECT_EQ(box_->caret_visible_, c.visible) << c.after;
  }
  type("b");
  now_ += 0.3;
  frame(0.0);
  EXPECT_TRUE(box_->caret_visible_);

  // Backspace on an empty box changes nothing and does not restart the blink.
  for (int i = 0; i < 2; ++i) backspace();
  const double restarted = box_->caret_time_;
  now_ += 0.2;
  const int before = changes_;
  backspace();
  EXPECT_EQ(box_->caret_time_, restarted);
  EXPECT_EQ(changes_, before);
}

TEST_F(Input_Text, losing_the_focus_shows_the_hint_only_when_empty) {
  click(105, 105);
  // A press outside the box takes the focus away with the right button too. The box is empty, so
  // the hint returns; after "mine" has been typed, the text stays instead.
  click(500, 500, mouse_button_code(2));
  EXPECT_EQ(scene().focused_item(), nullptr);
  EXPECT_FALSE(box_->caret_visible_);
  EXPECT_EQ(box_->text_item_->text_, "Save name");
  click(105, 105);
  type("mine");
  click(500, 500);
  EXPECT_EQ(box_->text_item_->text_, "mine");
}

TEST_F(Input_Text, bound_keys_fire_their_signals_while_the_box_has_the_focus) {
  click(105, 105);
  // Drops whatever the click logged, so that the log holds just the two key signals.
  scene().log.clear();
  key_down(ALLEGRO_KEY_A);
  key_up(ALLEGRO_KEY_A);
  EXPECT_EQ(scene().log, (std::vector<std::string>{"down " + std::to_string(static_cast<int>(Signal::move_left)),
                                                   "up " + std::to_string(static_cast<int>(Signal::move_left))}));
  // The characters come separately, as text records.
  type("a");
  // A single "a" shows that the key press itself added no text.
  EXPECT_EQ(box_->text_, "a");
}
