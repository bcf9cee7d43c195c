// Input dispatch of the scene with synthetic records: the removal rule and same-layer order, drag,
// focus, modifiers, enter and leave order, and items removed or added by their own handlers.
#include <gtest/gtest.h>

#include "media/z_item_button.h"
#include "media/z_item_scene.h"
#include "core/z_signals.h"
#include "ui_test_support.h"

using namespace vm_test;

namespace {
class Scene_Dispatch : public Ui_Test {
 protected:
  std::vector<Z_Ui_Item*> items() const {
    std::vector<Z_Ui_Item*> out;
    for (const auto& i : scene_->ui_items()) out.push_back(i.get());
    return out;
  }
  // The left button pressed or released through the window at a time in seconds.
  void window_button(bool down, int x, int y, double time) { window_.button(down, {x, y}, time); }
  // A button of size 40 x 20 with one state.
  std::unique_ptr<Z_Button> button(Z_Point at) {
    auto b = std::make_unique<Z_Button>(at);
    b->add_state_texture(2, colour_texture(40, 20, {0, 200, 0, 255}));
    return b;
  }
  static int signal(Signal s) { return static_cast<int>(s); }
};

// Counts its calls and runs an action.
struct Counting_Listener : Z_Action_Listener {
  int calls = 0;
  std::function<void()> action;
  void on_action(Z_Button_Action&) {
    ++calls;
    if (action) action();
  }
};

// Asks for the focus on every mouse-up.
struct Focus_Probe : Probe_Item {
  using Probe_Item::Probe_Item;
  bool mouse_up(Z_Mouse_Record&) override {
    ui_top_scene()->request_focus(this);
    return true;
  }
};
}  // namespace

TEST_F(Scene_Dispatch, removal_moves_the_last_of_the_top_layer_into_the_gap) {
  Z_Ui_Item* a = scene().add_ui_item(box({0, 0}, 5, 5));
  Z_Ui_Item* b = scene().add_ui_item(box({0, 0}, 5, 5));
  Z_Ui_Item* c = scene().add_ui_item(box({0, 0}, 5, 5));
  EXPECT_EQ(items(), (std::vector<Z_Ui_Item*>{a, b, c}));
  scene().remove_ui_item(a);
  EXPECT_EQ(items(), (std::vector<Z_Ui_Item*>{c, b}));
  scene().remove_ui_item(b);
  EXPECT_EQ(items(), (std::vector<Z_Ui_Item*>{c}));
  scene().remove_ui_item(c);

  // Insertion by layer keeps equal layers in the order added; removal below the top layer keeps
  // the order of what follows.
  Z_Ui_Item* x = scene().add_ui_item(box({0, 0}, 5, 5, 1));
  Z_Ui_Item* y = scene().add_ui_item(box({0, 0}, 5, 5, 0));
  Z_Ui_Item* z = scene().add_ui_item(box({0, 0}, 5, 5, 1));
  Z_Ui_Item* w = scene().add_ui_item(box({0, 0}, 5, 5, 0));
  EXPECT_EQ(items(), (std::vector<Z_Ui_Item*>{y, w, x, z}));
  scene().remove_ui_item(y);
  EXPECT_EQ(items(), (std::vector<Z_Ui_Item*>{w, x, z}));
  EXPECT_THROW(scene().remove_ui_item(y), std::runtime_error);

  auto scene_item = std::make_unique<Z_Scene_Item>(Z_Point{0, 0});
  Z_Scene_Item* loose = scene_item.get();
  EXPECT_THROW(scene().delete_scene_item(loose), std::runtime_error);
  Z_Scene_Item* s1 = scene().add_scene_item(std::make_unique<Z_Scene_Item>());
  Z_Scene_Item* s2 = scene().add_scene_item(std::make_unique<Z_Scene_Item>());
  scene().delete_scene_item(s1);
  ASSERT_EQ(scene().scene_items().size(), 1u);
  EXPECT_EQ(scene().scene_items()[0].get(), s2);
}

TEST_F(Scene_Dispatch, the_later_item_of_a_layer_is_on_top) {
  auto first = probe({10, 10}, 50, 50, "first");
  auto second = probe({20, 20}, 50, 50, "second");
  first->consume_ = true;
  second->consume_ = true;
  scene().add_ui_item(std::move(first));
  scene().add_ui_item(std::move(second));
  press(30, 30);
  EXPECT_EQ(events_, (std::vector<std::string>{"second enter", "first enter", "second down"}));
}

TEST_F(Scene_Dispatch, keys_fire_no_signal_without_key_bindings) {
  EXPECT_EQ(scene().key_signals(ALLEGRO_KEY_ESCAPE), std::make_pair(0, signal(Signal::esc)));
  // Before the application hands over its bindings a key reaches only the focused item.
  ui_services.signals = nullptr;
  EXPECT_EQ(scene().key_signals(ALLEGRO_KEY_ESCAPE), std::make_pair(0, 0));
  key_down(ALLEGRO_KEY_ESCAPE);
  key_up(ALLEGRO_KEY_ESCAPE);
  EXPECT_TRUE(scene().log.empty());
}

TEST_F(Scene_Dispatch, the_base_scene_ignores_progress_reports) {
  // The base scene takes a loader's report and does nothing with it.
  scene().update_progress(0.5f);
  EXPECT_TRUE(scene().log.empty());
  EXPECT_EQ(scene().ticks, 0);
}

TEST_F(Scene_Dispatch, a_window_drags_from_its_background_but_not_from_a_button) {
  auto window = box({100, 100}, 200, 100);
  window->draggable_ = true;
  Z_Ui_Item* win = scene().add_ui_item(std::move(window));
  win->add_child(button({10, 10}));
  win->add_child(probe({150, 60}, 20, 20, "inner"));

  press(200, 180);
  EXPECT_EQ(scene().dragged_item(), win);
  events_.clear();
  move_to(205, 183);
  EXPECT_EQ(win->position_, (Z_Point{105, 103}));
  EXPECT_EQ(win->bounds_, (Z_Bounds{105, 103, 305, 203}));
  // While dragging, moves go only to the dragged item.
  move_to(260, 168);
  EXPECT_EQ(events_, (std::vector<std::string>{"inner enter"}));
  release(260, 168);
  EXPECT_EQ(scene().dragged_item(), nullptr);

  press(win->position_.x + 15, win->position_.y + 15);  // on the button
  EXPECT_EQ(scene().dragged_item(), nullptr);
  const Z_Point before = win->position_;
  move_to(win->position_.x + 30, win->position_.y + 15);
  EXPECT_EQ(win->position_, before);
  release(mouse_.x, mouse_.y);

  // Only the left button drags.
  press(200, 180, mouse_button_code(2));
  EXPECT_EQ(scene().dragged_item(), nullptr);
}

TEST_F(Scene_Dispatch, focus_moves_on_mouse_up_and_any_other_release_takes_it_away) {
  auto a = std::make_unique<Focus_Probe>(Z_Point{0, 0}, "a", &events_);
  a->add_texture_ref(colour_texture(30, 30, {1, 1, 1, 255}), {0, 0});
  auto b = std::make_unique<Focus_Probe>(Z_Point{100, 0}, "b", &events_);
  b->add_texture_ref(colour_texture(30, 30, {1, 1, 1, 255}), {0, 0});
  Z_Ui_Item* first = scene().add_ui_item(std::move(a));
  Z_Ui_Item* second = scene().add_ui_item(std::move(b));

  click(10, 10);
  EXPECT_EQ(scene().focused_item(), first);
  events_.clear();
  click(10, 10);  // already focused: nothing happens
  EXPECT_TRUE(std::find(events_.begin(), events_.end(), "a focus+") == events_.end());
  events_.clear();
  click(110, 10);
  EXPECT_EQ(scene().focused_item(), second);
  EXPECT_EQ(events_, (std::vector<std::string>{"b enter", "a leave", "b down", "a focus-", "b focus+"}));
  events_.clear();
  click(300, 300, mouse_button_code(2));
  EXPECT_EQ(scene().focused_item(), nullptr);
  EXPECT_EQ(events_, (std::vector<std::string>{"b leave", "b focus-"}));
}

TEST_F(Scene_Dispatch, keys_fire_signals_with_the_held_modifier_before_the_focused_item) {
  const int z = ALLEGRO_KEY_Z;
  key_down(ALLEGRO_KEY_LCTRL);
  key_down(z);
  // The combination alone: the bare key's removal menu stays silent.
  EXPECT_EQ(scene().key_signals(z), std::make_pair(0, signal(Signal::undo)));
  key_down(ALLEGRO_KEY_LSHIFT);
  // With two other keys held there is no modifier.
  EXPECT_EQ(scene().key_signals(z), std::make_pair(signal(Signal::menu_remove), 0));
  key_up(ALLEGRO_KEY_LSHIFT);
  key_up(z);
  // A key not held, with exactly one held key: that key is its modifier.
  EXPECT_EQ(scene().key_signals(ALLEGRO_KEY_Y), std::make_pair(0, signal(Signal::redo)));
  key_up(ALLEGRO_KEY_LCTRL);
  EXPECT_EQ(scene().key_signals(ALLEGRO_KEY_ESCAPE), std::make_pair(0, signal(Signal::esc)));

  scene().log.clear();
  key_down(ALLEGRO_KEY_LCTRL);
  key_down(z);
  key_up(z);
  key_up(ALLEGRO_KEY_LCTRL);
  EXPECT_EQ(scene().log, (std::vector<std::string>{"down " + std::to_string(signal(Signal::undo)),
                                                   "up " + std::to_string(signal(Signal::undo))}));
  // Ctrl let go before Z: the release still ends the combination it began.
  scene().log.clear();
  key_down(ALLEGRO_KEY_LCTRL);
  key_down(z);
  key_up(ALLEGRO_KEY_LCTRL);
  key_up(z);
  EXPECT_EQ(scene().log, (std::vector<std::string>{"down " + std::to_string(signal(Signal::undo)),
                                                   "up " + std::to_string(signal(Signal::undo))}));
  // The bare key still opens its menu.
  scene().log.clear();
  key_down(z);
  key_up(z);
  EXPECT_EQ(scene().log, (std::vector<std::string>{"down " + std::to_string(signal(Signal::menu_remove)),
                                                   "up " + std::to_string(signal(Signal::menu_remove))}));

  // A focused item still gets the key, after the scene's signals.
  auto item = std::make_unique<Focus_Probe>(Z_Point{0, 0}, "box", &scene().log);
  item->add_texture_ref(colour_texture(30, 30, {1, 1, 1, 255}), {0, 0});
  scene().add_ui_item(std::move(item));
  click(5, 5);
  scene().log.clear();
  Z_Key_Record rec{ALLEGRO_KEY_A};
  EXPECT_TRUE(scene().on_key_down(rec));
  EXPECT_EQ(scene().log, (std::vector<std::string>{"down " + std::to_string(signal(Signal::move_left)),
                                                   "box key " + std::to_string(ALLEGRO_KEY_A)}));
  click(200, 200);
  EXPECT_FALSE(scene().on_key_down(rec));
  Z_Text_Record text{"a", 'a'};
  EXPECT_FALSE(scene().on_char(text));
}

TEST_F(Scene_Dispatch, moving_between_neighbours_enters_the_new_one_before_leaving_the_old) {
  scene().add_ui_item(probe({100, 100}, 40, 20, "a"));
  scene().add_ui_item(probe({141, 100}, 40, 20, "b"));
  move_to(120, 110);
  move_to(150, 110);
  EXPECT_EQ(events_, (std::vector<std::string>{"a enter", "b enter", "a leave"}));

  // Entering a parent enters the child under the pointer; leaving it leaves the child that was
  // under the previous point, even when the new point lies in the child's own rectangle.
  events_.clear();
  auto parent = probe({300, 300}, 100, 100, "parent");
  Z_Ui_Item* p = scene().add_ui_item(std::move(parent));
  p->add_child(probe({10, 10}, 30, 30, "child"));
  move_to(315, 315);
  EXPECT_EQ(events_, (std::vector<std::string>{"parent enter", "child enter", "b leave"}));
  events_.clear();
  move_to(500, 500);
  EXPECT_EQ(events_, (std::vector<std::string>{"parent leave", "child leave"}));
}

TEST_F(Scene_Dispatch, a_close_button_removes_its_own_window) {
  Counting_Listener listener;
  Z_Ui_Item* win = scene().add_ui_item(box({100, 100}, 200, 100));
  auto close = button({160, 0});
  close->click_listener_ = &listener;
  close->click_handler_ = action_handler<Counting_Listener, &Counting_Listener::on_action>();
  win->add_child(std::move(close));
  listener.action = [&] { scene().remove_ui_item(win); };

  move_to(270, 110);
  window_button(true, 270, 110, 1.0);
  window_button(false, 270, 110, 1.1);
  EXPECT_EQ(listener.calls, 1);
  EXPECT_TRUE(scene().ui_items().empty());
  EXPECT_EQ(Z_Dispatch_Scope::parked(), 0u);
  // A second click finds nothing.
  window_button(true, 270, 110, 1.2);
  window_button(false, 270, 110, 1.3);
  EXPECT_EQ(listener.calls, 1);
}

TEST_F(Scene_Dispatch, a_hover_handler_may_open_and_close_windows) {
  Counting_Listener listener;
  auto hover_button = button({100, 100});
  hover_button->hover_listener_ = &listener;
  hover_button->hover_handler_ = action_handler<Counting_Listener, &Counting_Listener::on_action>();
  scene().add_ui_item(std::move(hover_button));
  Z_Ui_Item* opened = nullptr;
  listener.action = [&] { opened = scene().add_ui_item(probe({90, 90}, 100, 100, "opened", 5)); };
  move_to(110, 110);
  EXPECT_EQ(listener.calls, 1);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(scene().ui_items().back().get(), opened);
  // The new window did not take part in the move that opened it.
  EXPECT_TRUE(events_.empty());

  // A leave handler that removes the window holding its button.
  Counting_Listener leaving;
  Z_Ui_Item* panel = scene().add_ui_item(box({400, 400}, 100, 50));
  auto inner = button({10, 10});
  inner->leave_listener_ = &leaving;
  inner->leave_handler_ = action_handler<Counting_Listener, &Counting_Listener::on_action>();
  panel->add_child(std::move(inner));
  leaving.action = [&] { scene().remove_ui_item(panel); };
  move_to(415, 415);
  move_to(600, 600);
  EXPECT_EQ(leaving.calls, 1);
  EXPECT_EQ(scene().ui_items().size(), 2u);
}

TEST_F(Scene_Dispatch, a_double_click_on_a_closing_window_reaches_nothing) {
  Counting_Listener clicks;
  Counting_Listener doubles;
  Z_Ui_Item* win = scene().add_ui_item(box({100, 100}, 200, 100));
  auto close = button({160, 0});
  close->click_listener_ = &clicks;
  close->click_handler_ = action_handler<Counting_Listener, &Counting_Listener::on_action>();
  close->double_click_listener_ = &doubles;
  close->double_click_handler_ = action_handler<Counting_Listener, &Counting_Listener::on_action>();
  win->add_child(std::move(close));
  clicks.action = [&] { scene().remove_ui_item(win); };
  doubles.action = clicks.action;

  move_to(270, 110);
  window_button(true, 270, 110, 2.0);
  window_button(false, 270, 110, 2.05);
  window_button(true, 270, 110, 2.1);  // the window sends the double click after this press
  window_button(false, 270, 110, 2.15);
  EXPECT_EQ(clicks.calls, 1);
  EXPECT_EQ(doubles.calls, 0);

  // A window that closes itself on the second press: the double click of the same event no
  // longer reaches it.
  struct Closing : Probe_Item {
    using Probe_Item::Probe_Item;
    int presses = 0;
    int doubles = 0;
    bool mouse_down(Z_Mouse_Record&) override {
      if (++presses == 2) ui_top_scene()->remove_ui_item(this);
      return true;
    }
    bool mouse_double_click(Z_Mouse_Record&) override {
      ++doubles;
      return true;
    }
  };
  auto closing = std::make_unique<Closing>(Z_Point{100, 100}, "closing", nullptr);
  closing->add_texture_ref(colour_texture(50, 50, {1, 1, 1, 255}), {0, 0});
  Closing* c = static_cast<Closing*>(scene().add_ui_item(std::move(closing)));
  window_button(true, 120, 120, 3.0);
  window_button(false, 120, 120, 3.05);
  EXPECT_EQ(c->presses, 1);
  window_button(true, 120, 120, 3.1);
  EXPECT_TRUE(scene().ui_items().empty());
  window_button(false, 120, 120, 3.15);
}

TEST_F(Scene_Dispatch, removing_an_item_clears_focus_drag_and_tooltip_at_once) {
  auto owner = box({0, 0}, 300, 300);
  owner->draggable_ = true;
  owner->set_tooltip("Window");
  Z_Ui_Item* win = scene().add_ui_item(std::move(owner));
  auto field = std::make_unique<Focus_Probe>(Z_Point{10, 10}, "field", &events_);
  field->add_texture_ref(colour_texture(40, 20, {1, 1, 1, 255}), {0, 0});
  Z_Ui_Item* f = win->add_child(std::move(field));

  click(20, 20);
  ASSERT_EQ(scene().focused_item(), f);
  press(200, 200);
  ASSERT_EQ(scene().dragged_item(), win);
  frame(0.6);
  ASSERT_NE(scene().tooltip_item(), nullptr);
  ASSERT_EQ(scene().tooltip_source(), win);

  events_.clear();
  scene().remove_ui_item(win);
  EXPECT_EQ(scene().focused_item(), nullptr);
  EXPECT_EQ(scene().dragged_item(), nullptr);
  EXPECT_EQ(scene().tooltip_source(), nullptr);
  EXPECT_EQ(scene().tooltip_item(), nullptr);
  EXPECT_EQ(scene().pending_removals().size(), 1u);
  EXPECT_TRUE(events_.empty());  // no focus_lost: the item is gone
  frame();
  EXPECT_TRUE(scene().ui_items().empty());
  release(200, 200);
}

TEST_F(Scene_Dispatch, a_handler_may_remove_the_panel_holding_its_button) {
  Counting_Listener listener;
  Z_Ui_Item* win = scene().add_ui_item(box({0, 0}, 300, 300));
  Z_Ui_Item* panel = win->add_child(box({50, 50}, 100, 100));
  auto b = button({10, 10});
  b->click_listener_ = &listener;
  b->click_handler_ = action_handler<Counting_Listener, &Counting_Listener::on_action>();
  panel->add_child(std::move(b));
  listener.action = [&] { win->remove_child(panel); };
  click(65, 65);
  EXPECT_EQ(listener.calls, 1);
  EXPECT_EQ(win->children_.size(), 0u);
  EXPECT_EQ(Z_Dispatch_Scope::parked(), 0u);
  EXPECT_THROW(win->remove_child(panel), std::runtime_error);
}
