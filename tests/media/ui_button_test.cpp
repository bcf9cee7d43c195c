// Buttons: states and the display rule, clicks and their keys, hovering with and without the
// hover look, presses that end elsewhere, double clicks, and the interface sounds with the tick id.
#include <gtest/gtest.h>

#include "media/z_audio_player.h"
#include "media/z_item_button.h"
#include "media/z_item_factory.h"
#include "media/z_sample.h"
#include "ui_test_support.h"

using namespace vm_test;

namespace {
// Checks buttons by sending them mouse events, mostly through the scene, and then looking at three
// results: the look shown, the keys their click handler reports and the sounds played. A button's
// states each have a key and up to three looks; hovering and pressing choose the look, and a click
// may move on to the next state before the handler is called. The listener here only records the
// reported keys in order. Looks and sounds are compared by address, so each test needs its own
// distinct textures and samples.
struct Key_Listener : Z_Action_Listener {
  std::vector<int> keys;
  void on_click(Z_Button_Action& a) { keys.push_back(a.key); }
};

class Buttons : public Ui_Test {
 protected:
  // Runs after the base set-up, so that both sound slots end up pointing at the samples of this
  // fixture.
  void SetUp() override {
    Ui_Test::SetUp();
    ui_assets.hover_generic = &hover_sound_;
    ui_assets.release_generic = &release_sound_;
    normal_ = colour_texture(40, 20, {0, 100, 0, 255});
    hover_ = colour_texture(40, 20, {0, 200, 0, 255});
    pressed_ = colour_texture(40, 20, {0, 250, 0, 255});
  }
  // Normal, hover and pressed looks in three colours.
  Z_Button* three_look_button(Z_Point at, int key = 2) {
    // The button has a single state, so clicking it reports the same key each time.
    auto b = make_button(at, normal_, hover_, pressed_);
    b->states_[0].key = key;
    b->click_listener_ = &listener_;
    b->click_handler_ = action_handler<Key_Listener, &Key_Listener::on_click>();
    return static_cast<Z_Button*>(scene().add_ui_item(std::move(b)));
  }
  // Reads the first draw entry of the visible look, which is its background picture.
  const Z_Flat_Texture* shown(const Z_Button* b) const {
    const Z_Ui_Item* item = b->shown_item();
    return item->texture_of(item->draw_list_[0]);
  }

  Z_Sample hover_sound_;
  Z_Sample release_sound_;
  Key_Listener listener_;
  const Z_Flat_Texture* normal_ = nullptr;
  const Z_Flat_Texture* hover_ = nullptr;
  const Z_Flat_Texture* pressed_ = nullptr;
};
}  // namespace

TEST_F(Buttons, a_check_box_shows_the_other_state_on_each_click) {
  auto box = std::make_unique<Z_Button>(Z_Point{10, 10});
  box->add_state_texture(0, colour_texture(20, 20, {255, 0, 0, 255}));
  box->add_state_texture(1, colour_texture(20, 20, {0, 0, 255, 255}));
  box->click_listener_ = &listener_;
  box->click_handler_ = action_handler<Key_Listener, &Key_Listener::on_click>();
  Z_Button* b = static_cast<Z_Button*>(scene().add_ui_item(std::move(box)));
  EXPECT_EQ(b->children_.size(), 1u);
  // The look that is not shown is kept here and so stays alive; switching moves looks between the
  // two lists.
  EXPECT_EQ(b->hidden_children_.size(), 1u);
  click(15, 15);
  click(15, 15);
  click(15, 15);
  // The state changes before the handler runs, so the first click on state 0 already reports 1.
  EXPECT_EQ(listener_.keys, (std::vector<int>{1, 0, 1}));
  EXPECT_EQ(b->current_key(), 1);
  EXPECT_EQ(b->children_.size(), 1u);
  EXPECT_EQ(b->children_[0].get(), b->states_[1].normal);

  // Keeping the state: the key reported stays; the owner changes the look.
  b->set_flag(Z_Button::flag_keep_state, true);
  // With the flag set, a click is still reported but the state stays at 1 until the owner sets
  // another.
  click(15, 15);
  EXPECT_EQ(listener_.keys.back(), 1);
  b->set_state(0);
  EXPECT_EQ(b->current_key(), 0);
  b->set_state(9);  // no such state: the current one stays and is shown again
  EXPECT_EQ(b->current_key(), 0);
  EXPECT_EQ(b->children_.size(), 1u);
  EXPECT_TRUE(b->blocks_drag_at({0, 0}));
}

TEST_F(Buttons, hover_press_and_release_change_the_look) {
  Z_Button* b = three_look_button({100, 100});
  EXPECT_EQ(shown(b), normal_);
  move_to(110, 110);
  EXPECT_EQ(shown(b), hover_);
  press(110, 110);
  EXPECT_EQ(shown(b), pressed_);
  // Released outside: the leave cleared the press, no click.
  move_to(300, 300);
  EXPECT_EQ(shown(b), normal_);
  release(300, 300);
  EXPECT_TRUE(listener_.keys.empty());
  // Pressed outside and released on it: a click.
  press(300, 300);
  // The release alone makes the click; the button does not ask where the press began.
  release(110, 110);
  EXPECT_EQ(listener_.keys, (std::vector<int>{2}));
  EXPECT_EQ(shown(b), hover_);

  // The right button: consumed on press, nothing changes, release not consumed.
  Z_Mouse_Record right{110, 110, mouse_button_code(2), 0};
  EXPECT_TRUE(b->mouse_down(right));
  EXPECT_EQ(shown(b), hover_);
  EXPECT_FALSE(b->mouse_up(right));
  Z_Mouse_Record held{110, 110, left_button_code, 0};
  EXPECT_TRUE(b->mouse_held(held));
}

TEST_F(Buttons, without_hover_entering_does_nothing_but_clicks_work) {
  Z_Button* b = three_look_button({100, 100});
  b->set_flag(Z_Button::flag_no_hover, true);
  move_to(110, 110);
  // Without the flag, the pointer resting here would show the hover look and play the hover sound.
  EXPECT_EQ(shown(b), normal_);
  EXPECT_TRUE(sounds_.empty());
  click(110, 110);
  EXPECT_EQ(listener_.keys.size(), 1u);
  // The press adds no sound; the click makes just the one on release.
  ASSERT_EQ(sounds_.size(), 1u);
  EXPECT_EQ(sounds_[0].first, &release_sound_);
}

TEST_F(Buttons, sounds_carry_the_top_scene_tick_count) {
  three_look_button({100, 100});
  // The first button ends at x 140, so this one stands directly beside it, and the move from 110
  // to 150 leaves one and enters the other.
  three_look_button({141, 100});
  scene().tick_counter_ = 77;
  move_to(110, 110);
  move_to(150, 110);  // the next button within the same tick: same id, the player plays it once
  scene().tick_counter_ = 78;
  // The pointer is already on this button, so the click adds a release sound but no second hover
  // sound.
  click(150, 110);
  const std::vector<std::pair<const Z_Sample*, int>> expected = {
      {&hover_sound_, 77}, {&hover_sound_, 77}, {&release_sound_, 78}};
  EXPECT_EQ(sounds_, expected);
}

TEST_F(Buttons, double_clicks_reach_their_own_handler) {
  struct Double_Listener : Z_Action_Listener {
    int doubles = 0;
    void on_double(Z_Button_Action& a) {
      ++doubles;
      EXPECT_EQ(a.id, 4);
    }
  } doubles;
  Z_Button* b = three_look_button({100, 100});
  // The handler receives the button's action, and the id set here is what it checks.
  b->action_.id = 4;
  b->double_click_listener_ = &doubles;
  b->double_click_handler_ = action_handler<Double_Listener, &Double_Listener::on_double>();
  Z_Mouse_Record left{110, 110, left_button_code, 0};
  Z_Mouse_Record right{110, 110, mouse_button_code(2), 0};
  EXPECT_TRUE(b->mouse_double_click(left));
  // The right button's double click is consumed but does not reach the handler, so the count stays
  // at one.
  EXPECT_TRUE(b->mouse_double_click(right));
  EXPECT_EQ(doubles.doubles, 1);
}

TEST_F(Buttons, labels_and_pictures_decorate_every_state) {
  auto b = std::make_unique<Z_Button>(Z_Point{0, 0});
  b->add_state_full(2, make_texture_item({0, 0}, colour_texture(100, 30, {1, 1, 1, 255})),
                    make_texture_item({0, 0}, colour_texture(100, 30, {2, 2, 2, 255})),
                    make_texture_item({0, 0}, colour_texture(100, 30, {3, 3, 3, 255})));
  // This state has no pressed look. Decorating every state has to skip the missing look and leave
  // it null.
  b->add_state_hover(4, make_texture_item({0, 0}, colour_texture(100, 30, {4, 4, 4, 255})),
                     make_texture_item({0, 0}, colour_texture(100, 30, {5, 5, 5, 255})));
  b->add_label("Go", style_, {0, 0}, {1, 1});
  const Z_Button_State& s = b->states_[0];
  ASSERT_EQ(s.normal->draw_list_.size(), 2u);
  const Z_Point label = texture_size(s.normal->texture_of(s.normal->draw_list_[1]));
  // The label is centred on the 100 x 30 look. The pressed look moves it by the extra 1, 1, so
  // that the text seems to go down with the button.
  EXPECT_EQ(s.normal->draw_list_[1].offset, (Z_Point{(100 - label.x) / 2, (30 - label.y) / 2}));
  EXPECT_EQ(s.pressed->draw_list_[1].offset, (Z_Point{(100 - label.x) / 2 + 1, (30 - label.y) / 2 + 1}));
  EXPECT_EQ(b->states_[1].pressed, nullptr);

  const Z_Flat_Texture* mark = colour_texture(5, 5, {9, 9, 9, 255});
  // Only states with key 4 get this picture: the state with key 2 keeps its two draws, and the
  // other goes from two to three.
  b->add_texture_key4(mark, {2, 2}, {3, 3});
  EXPECT_EQ(s.normal->draw_list_.size(), 2u);
  EXPECT_EQ(b->states_[1].normal->draw_list_.size(), 3u);
  b->add_texture_all(mark, {0, 0}, {1, 1});
  EXPECT_EQ(s.pressed->draw_list_.back().offset, (Z_Point{1, 1}));
  b->add_label_offset("Go", style_, {0, 0}, align_right);
  // Aligned right, the label ends at the look's right edge of 100. Its y is not centred, so the
  // pressed look has just the 1 of the shift.
  EXPECT_EQ(s.normal->draw_list_.back().offset.x, 100 - label.x);
  EXPECT_EQ(s.pressed->draw_list_.back().offset, (Z_Point{100 - label.x + 1, 1}));

  // A null picture is refused for each look that the call names, the hover and pressed ones
  // included.
  EXPECT_THROW(b->add_state_texture(5, nullptr), std::runtime_error);
  EXPECT_THROW(b->add_state_textures(5, mark, nullptr, mark), std::runtime_error);
  EXPECT_THROW(b->add_state_textures(5, mark, mark, nullptr), std::runtime_error);
}

TEST_F(Buttons, without_a_test_hook_sounds_go_to_the_audio_player) {
  // Takes away the recording hook of the fixture, so that sounds go on to the audio player.
  ui_services.play_sample = nullptr;
  {
    Z_Audio_Player player;
    // The player enters itself as the service when it is built and takes itself out when it is
    // destroyed, which is why it lives in a block of its own.
    EXPECT_EQ(ui_services.audio_player, &player);
    three_look_button({100, 100});
    click(110, 110);  // a player that was never started stays silent
  }
  EXPECT_EQ(ui_services.audio_player, nullptr);
  // With neither hook nor player the click still reaches its handler; only the sound is left out.
  click(110, 110);
  EXPECT_EQ(listener_.keys.size(), 2u);
}
