// The settings board: how it is left and what it keeps or puts back, the reset to defaults, the
// restart notice, the combos, the resolution list, the audio switches and the key list with its
// key capture. Each test has its own variable registry and key bindings.
#include "menus/menu_settings.h"

#include <algorithm>

#include "core/z_check.h"
#include "core/z_signals.h"
#include "core/z_var.h"
#include "core/z_var_manager.h"
#include "hud/hud_dialog.h"
#include "media/z_item_advanced.h"
#include "media/z_texture.h"
#include "menu_test_support.h"
#include "shell/z_whale.h"

using menu_test::centre;
using menu_test::Menu_Test;

namespace {

// Fixture for the board's tests. It gives the shared test objects a fresh variable registry, key
// bindings, texts and textures, then hands out boards through open(). The variables themselves are
// globals that live longer than a test, so their values are saved in SetUp and put back in
// TearDown.
class Settings : public Menu_Test {
 protected:
  void SetUp() override {
    Menu_Test::SetUp();
    // The values are copied before the new registry is made and before a test can change a
    // variable, so saved_ holds what the next test expects to find.
    for (Z_Var* var : registered_variables()) saved_[var] = var->value_;
    whale().var_manager_ = std::make_unique<Z_Var_Manager>();
    whale().var_manager_->register_all();
    whale().signals_ = std::make_unique<Z_Signals>();
    whale().signals_->init(vm_test::make_temp_dir("settings_keys") + "/controls.ini");
    // The language combo lists these two names in this order, and a test compares them one by one.
    data().languages_ = {"english", "deutsch"};

    // Several of these strings are compared letter for letter further down: "min" ends up in "0.5
    // min", and "Restart needed", "Press a key" and "In use" are the expected notice and hints.
    // Change them here and in the tests together.
    A_Locale& t = texts();
    t.menu_set_min_abbr = "min";
    t.menu_set_walkers_size_small = "Small";
    t.menu_set_walkers_size_big = "Large";
    t.menu_set_need_restart = "Restart needed";
    t.menu_set_press_to_assign = "Press a key";
    t.menu_set_already_assigned = "In use";
    t.menu_set_close_dialog = "Leave?";
    A_Font& f = styles();
    // The board's styles are all copies of the main menu's style, so its texts can be laid out
    // without loading fonts of their own.
    for (Z_Font_Style* style : {&f.menu_set_section, &f.menu_set_label, &f.menu_set_value, &f.menu_set_text,
                                &f.menu_set_message, &f.diag_text, &f.diag_button})
      *style = f.menu_main;
    A_Ui_Texture& i = images();
    // Pairs a member of the texture table with its key and size, so that one loop can create the
    // picture and store its index in the right member.
    struct Flat {
      int32_t A_Ui_Texture::*member;
      const char* key;
      Z_Point size;
    };
    for (const Flat& flat :
         std::initializer_list<Flat>{{&A_Ui_Texture::popup_background_d, "popup_background_d", {8, 8}},
                                     {&A_Ui_Texture::set_sline_top, "set_sline_top", {500, 4}},
                                     {&A_Ui_Texture::set_sline_bottom, "set_sline_bottom", {500, 4}},
                                     {&A_Ui_Texture::set_section_gradient, "set_section_gradient", {500, 32}},
                                     {&A_Ui_Texture::set_arrow_left, "set_arrow_left", {24, 24}},
                                     {&A_Ui_Texture::set_arrow_left_h, "set_arrow_left_h", {24, 24}},
                                     {&A_Ui_Texture::set_arrow_left_p, "set_arrow_left_p", {24, 24}},
                                     {&A_Ui_Texture::set_arrow_right, "set_arrow_right", {24, 24}},
                                     {&A_Ui_Texture::set_arrow_right_h, "set_arrow_right_h", {24, 24}},
                                     {&A_Ui_Texture::set_arrow_right_p, "set_arrow_right_p", {24, 24}},
                                     {&A_Ui_Texture::set_check_inactive, "set_check_inactive", {24, 24}},
                                     {&A_Ui_Texture::set_check_inactive_h, "set_check_inactive_h", {24, 24}},
                                     {&A_Ui_Texture::set_check_inactive_p, "set_check_inactive_p", {24, 24}},
                                     {&A_Ui_Texture::set_check_inactive_d, "set_check_inactive_d", {24, 24}},
                                     {&A_Ui_Texture::set_check_active, "set_check_active", {24, 24}},
                                     {&A_Ui_Texture::set_check_active_h, "set_check_active_h", {24, 24}},
                                     {&A_Ui_Texture::set_check_active_p, "set_check_active_p", {24, 24}},
                                     {&A_Ui_Texture::set_check_active_d, "set_check_active_d", {24, 24}},
                                     {&A_Ui_Texture::set_combo_bg, "set_combo_bg", {128, 24}},
                                     {&A_Ui_Texture::set_key_inactive, "set_key_inactive", {96, 22}},
                                     {&A_Ui_Texture::set_key_inactive_h, "set_key_inactive_h", {96, 22}},
                                     {&A_Ui_Texture::set_key_inactive_p, "set_key_inactive_p", {96, 22}},
                                     {&A_Ui_Texture::set_key_active, "set_key_active", {96, 22}},
                                     {&A_Ui_Texture::set_con_line_a, "set_con_line_a", {500, 2}},
                                     {&A_Ui_Texture::set_con_line_b, "set_con_line_b", {500, 2}},
                                     {&A_Ui_Texture::set_con_line_c, "set_con_line_c", {500, 2}},
                                     {&A_Ui_Texture::set_button, "set_button", {160, 40}},
                                     {&A_Ui_Texture::set_button_h, "set_button_h", {160, 40}},
                                     {&A_Ui_Texture::set_button_p, "set_button_p", {160, 40}},
                                     {&A_Ui_Texture::set_button_large, "set_button_large", {240, 48}},
                                     {&A_Ui_Texture::set_button_large_h, "set_button_large_h", {240, 48}},
                                     {&A_Ui_Texture::set_button_large_p, "set_button_large_p", {240, 48}},
                                     {&A_Ui_Texture::set_line_bottom, "set_line_bottom", {900, 4}}}) {
      // The member receives an index into data().flat_textures_, not a pointer.
      i.*flat.member = add_image(flat.key, flat.size);
    }
    // These four slider pictures are held as pointers, so the new index is turned into one at
    // once. The pointer stays good while the list grows, because the list moves its unique_ptrs
    // and not the textures they own.
    for (auto [member, key, size] :
         std::initializer_list<std::tuple<const Z_Flat_Texture * Z_Ui_Assets::*, const char*, Z_Point>>{
             {&Z_Ui_Assets::set_slider_bg, "set_slider_bg", {200, 12}},
             {&Z_Ui_Assets::set_slider_bg_d, "set_slider_bg_d", {200, 12}},
             {&Z_Ui_Assets::set_slider_thumb, "set_slider_thumb", {16, 24}},
             {&Z_Ui_Assets::set_slider_thumb_d, "set_slider_thumb_d", {16, 24}}})
      ui_assets.*member = data().flat_textures_[static_cast<size_t>(add_image(key, size))].get();
    // The tests read these two fields to learn where the board wanted to go: request_ for another
    // scene, return_to_bottom_ for the scene underneath. Both start out as "stay here".
    whale().return_to_bottom_ = false;
    whale().request_ = 0;
  }

  // The order matters. The scene goes first, while the registry and the key bindings still exist,
  // because a board that was neither saved nor cancelled restores its backup into them when it
  // ends. Writing the saved values before that would let the backup overwrite them.
  void TearDown() override {
    destroy_scene();
    whale().var_manager_.reset();
    whale().signals_.reset();
    // Only variables that differ are set again. The value goes through set and not straight into
    // value_, because a variable also carries other forms of it, such as int_value_.
    for (auto& [var, value] : saved_)
      if (var->value_ != value) var->set(value);
    Menu_Test::TearDown();
  }

  // Makes a texture of one plain colour chosen from its key and returns its index. The texture and
  // its description are appended together so that one index serves both lists: with five textures
  // present, the new one gets index 5.
  int32_t add_image(const std::string& key, Z_Point size) {
    auto texture = std::make_unique<Z_Flat_Texture>();
    EXPECT_TRUE(texture->create(size));
    // Allegro keeps one current drawing target per thread. It is put back after the clear,
    // otherwise later drawing would land in this texture.
    ALLEGRO_BITMAP* old = al_get_target_bitmap();
    texture->set_as_target();
    const menu_test::Rgb c = menu_test::fixture_colour(key);
    al_clear_to_color(al_map_rgb(c.r, c.g, c.b));
    al_set_target_bitmap(old);
    data().flat_textures_.push_back(std::move(texture));
    data().flat_meta_.push_back({key, size});
    return static_cast<int32_t>(data().flat_textures_.size()) - 1;
  }

  // A settings board built as the scene switch builds it, on a display of 1920 x 1080.
  Menu_Settings& open() {
    // Values a test wants the board to start from have to be set before this point, since the
    // combos, labels and backup come from them. If an earlier board is still open, destroy it
    // before setting them, or its end can put its own backup over the new values.
    Menu_Settings& menu = show<Menu_Settings>(Z_Point{1920, 1080});
    menu.init();
    return menu;
  }
  Z_Signals& keys() { return *whale().signals_; }

  // Sends only the release of a key, because the board acts on the release and ignores the press.
  void release(Menu_Settings& menu, int code) {
    Z_Key_Record rec{code};
    menu.on_key_up(rec);
  }
  // Hands the press and the release straight to the button at its own centre, so neither the
  // scene's search for the item under the mouse nor a scroll position plays a part. Use click()
  // where that route should be tested too.
  void press_button(Z_Button* button) {
    Z_Mouse_Record press{centre(button->bounds_).x, centre(button->bounds_).y, left_button_code, 0};
    button->mouse_down(press);
    button->mouse_up(press);
  }
  // The combo's arrow: -1 left, +1 right.
  void arrow(Menu_Settings& menu, int combo, int direction) {
    // The action carries the combo's index in id and the step in value. The same index is used for
    // combo_, combo_vars_, combo_values_ and combo_index_; the tests rely on 0 for the walker
    // size, 1 for the autosave delay, 4 for the language and 5 for the resolution.
    Z_Button_Action action;
    action.id = combo;
    action.value = direction;
    menu.on_combo(action);
  }
  // Takes an index shared by check_buttons_ and check_vars_; check_of finds it for a variable.
  void toggle(Menu_Settings& menu, int check) { press_button(menu.check_buttons_[static_cast<size_t>(check)]); }
  // Finds the box by the variable's address. For a variable without a box the result is the size
  // of the list, which is not a valid index, so pass only variables that have one.
  size_t check_of(Menu_Settings& menu, const Z_Var& var) {
    return static_cast<size_t>(std::find(menu.check_vars_.begin(), menu.check_vars_.end(), &var) -
                               menu.check_vars_.begin());
  }
  // The key button of a signal's slot.
  Z_Button* key_button(Menu_Settings& menu, Signal signal, int slot) {
    // A key button's action holds the signal in id and the slot, 0 or 1, in value. The result is
    // null for a signal that has no row, which the key list test uses to prove that such rows are
    // absent.
    for (Z_Button* b : menu.key_buttons_)
      if (b->action_.id == static_cast<int>(signal) && b->action_.value == slot) return b;
    return nullptr;
  }
  // Whether a key button shows a label (a second picture over its own).
  bool shows_a_name(Z_Button* button) {
    const Z_Ui_Item* shown = button->shown_item();
    return shown && shown->draw_list_.size() > 1;
  }

  // Each variable's value as text from before the test, keyed by the variable's address.
  std::map<Z_Var*, std::string> saved_;
};

}  // namespace

// ---- Leaving --------------------------------------------------------------------------------

TEST_F(Settings, save_keeps_and_cancel_restores_and_both_leave_to_the_main_menu_or_the_map_below) {
  // walker_after also tells which outcome is meant: "big" is the changed value and so means kept,
  // "small" is the starting value and means restored. The check of the key bindings below relies
  // on this too.
  struct Case {
    const char* name;
    bool over_a_map;
    void (Menu_Settings::*handler)(Z_Button_Action&);
    const char* walker_after;
  };
  const Case cases[] = {{"save from the main menu", false, &Menu_Settings::on_save, "big"},
                        {"cancel from the main menu", false, &Menu_Settings::on_cancel, "small"},
                        {"save over a map", true, &Menu_Settings::on_save, "big"},
                        {"cancel over a map", true, &Menu_Settings::on_cancel, "small"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The board of the previous round has to end before the variable is set to "small". The scene
    // underneath is removed as well, because its presence alone decides whether leaving goes to
    // the map or to the main menu.
    destroy_scene();
    if (window_->get_bottom_scene()) window_->destroy_bottom_scene();
    if (c.over_a_map) window_->set_bottom_scene(std::make_unique<Z_Scene>(Z_Point{1920, 1080}));
    v_walker_size.set("small");
    whale().request_ = 0;
    whale().return_to_bottom_ = false;
    Menu_Settings& menu = open();
    // One step to the right takes the walker size from "small" to "big", so there is a variable to
    // keep or restore.
    arrow(menu, 0, +1);
    const Signal pause = Signal::pause;
    // False names the first slot, true the second. Clearing it gives the round a changed key
    // binding besides the changed variable.
    keys().clear(pause, false);
    Z_Button_Action action;
    (menu.*c.handler)(action);
    // Exactly one of the two ways out is used: over a map request_ stays 0 and return_to_bottom_
    // is set, otherwise the main menu is requested and return_to_bottom_ stays false.
    EXPECT_EQ(whale().request_, c.over_a_map ? 0 : code_main_menu);
    EXPECT_EQ(whale().return_to_bottom_, c.over_a_map);
    EXPECT_EQ(v_walker_size.value_, c.walker_after);
    // Compares two truths: the slot is still empty (-1) exactly when the round was a save. After a
    // cancel the key has to be back.
    EXPECT_EQ(keys().keys_of(pause).first == -1, std::string(c.walker_after) == "big");
    // The end of the scene puts nothing back a second time.
    destroy_scene();
    EXPECT_EQ(v_walker_size.value_, c.walker_after);
    // A saved round leaves pause without its first key, which would spoil the next round's check.
    keys().restore_defaults();
  }
  // The last round ran over a map, so its bottom scene is still there.
  window_->destroy_bottom_scene();
}

TEST_F(Settings, closing_without_a_change_leaves_at_once_and_a_value_changed_back_still_asks) {
  // On an untouched board Escape takes the same way as the close button and requests the main menu
  // without a question.
  Menu_Settings& menu = open();
  release(menu, ALLEGRO_KEY_ESCAPE);
  EXPECT_EQ(whale().request_, code_main_menu);
  EXPECT_EQ(menu.dialog(), nullptr);

  whale().request_ = 0;
  Menu_Settings& again = open();
  // Right and then left takes the walker size from "small" to "big" and back. The value equals the
  // backup again, yet the close asks, because changed() remembers that a control was used and does
  // not compare values.
  arrow(again, 0, +1);
  arrow(again, 0, -1);
  EXPECT_EQ(v_walker_size.value_, "small");
  Z_Button_Action action;
  again.on_close(action);
  EXPECT_EQ(whale().request_, 0);
  ASSERT_NE(again.dialog(), nullptr);
  // The question stands over everything else of the scene.
  EXPECT_EQ(again.ui_items().back().get(), again.dialog());
  // A second close while the question is open changes nothing.
  const HUD_Dialog_Ui* asked = again.dialog();
  again.on_close(action);
  EXPECT_EQ(again.dialog(), asked);
  EXPECT_EQ(again.ui_items().back().get(), asked);
}

// Each round opens the question twice: the first time to dismiss it with Escape, the second time
// to answer it.
TEST_F(Settings, escape_over_the_question_only_closes_it_and_its_answers_keep_or_restore) {
  struct Case {
    const char* name;
    bool yes;
    const char* walker_after;
  };
  const Case cases[] = {{"yes keeps", true, "big"}, {"no restores", false, "small"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    destroy_scene();
    v_walker_size.set("small");
    whale().request_ = 0;
    Menu_Settings& menu = open();
    arrow(menu, 0, +1);
    release(menu, ALLEGRO_KEY_ESCAPE);
    ASSERT_NE(menu.dialog(), nullptr);
    // This Escape belongs to the question. The board stays open with its change still pending, so
    // the size remains "big" and nothing is requested.
    release(menu, ALLEGRO_KEY_ESCAPE);
    EXPECT_EQ(menu.dialog(), nullptr);
    EXPECT_EQ(whale().request_, 0);
    EXPECT_EQ(v_walker_size.value_, "big");

    release(menu, ALLEGRO_KEY_ESCAPE);
    ASSERT_NE(menu.dialog(), nullptr);
    HUD_Dialog* question = menu.dialog()->dialog_;
    ASSERT_NE(question, nullptr);
    // The answer is clicked through the scene, so this also shows that the mouse reaches the
    // question's buttons above the board.
    click(menu, centre((c.yes ? question->yes_button_ : question->no_button_)->bounds_));
    EXPECT_EQ(whale().request_, code_main_menu);
    EXPECT_EQ(v_walker_size.value_, c.walker_after);
    // Once an answer has been given, the end of the scene must not touch the value: a restore here
    // would undo the "yes".
    destroy_scene();
    EXPECT_EQ(v_walker_size.value_, c.walker_after);
  }
}

TEST_F(Settings, the_question_ends_a_wait_for_a_key) {
  Menu_Settings& menu = open();
  press_button(key_button(menu, Signal::pause, 0));
  ASSERT_NE(menu.active_control_, nullptr);
  Z_Button_Action action;
  menu.on_close(action);
  ASSERT_NE(menu.dialog(), nullptr);
  EXPECT_EQ(menu.active_control_, nullptr);
  // A key button's current_key() is 0 while it waits for a key and 1 when it is idle.
  EXPECT_EQ(key_button(menu, Signal::pause, 0)->current_key(), 1);
  // Keys go nowhere while the question is open.
  release(menu, ALLEGRO_KEY_P);
  // P is a free key that a waiting button would accept, as the key capture test shows, so finding
  // Q still in place proves that the release was not captured.
  EXPECT_EQ(keys().keys_of(Signal::pause).first, ALLEGRO_KEY_Q);
}

// Here the scene ends with neither on_save nor on_cancel called. Both a variable and the second
// slot of a key binding have to come back from the backup.
TEST_F(Settings, an_end_by_another_request_or_shutdown_restores_the_backup) {
  v_no_grid.set("0");
  Menu_Settings& menu = open();
  toggle(menu, static_cast<int>(check_of(menu, v_no_grid)));
  EXPECT_EQ(v_no_grid.value_, "1");
  keys().clear(Signal::move_up, true);
  destroy_scene();
  EXPECT_EQ(v_no_grid.value_, "0");
  EXPECT_NE(keys().keys_of(Signal::move_up).second, -1);
}

// ---- Reset to defaults and the restart notice -----------------------------------------------

TEST_F(Settings, reset_to_defaults_sets_the_window_size_and_keeps_both_scroll_positions) {
  // Starts away from the expected "small", so that the reset has something to change.
  v_walker_size.set("big");
  Menu_Settings& menu = open();
  keys().clear(Signal::pause, false);
  // A negative offset means the list is scrolled down. The two asserts below make sure both lists
  // really moved; otherwise comparing the offsets after the reset would only compare 0 with 0.
  menu.controls_scroll_->scroll_by(-60);
  menu.keys_scroll_->scroll_by(-80);
  const int controls_offset = menu.controls_scroll_->scroll_offset_;
  const int keys_offset = menu.keys_scroll_->scroll_offset_;
  ASSERT_LT(controls_offset, 0);
  ASSERT_LT(keys_offset, 0);
  Z_Button_Action action;
  menu.on_reset_defaults(action);
  // This is the size open() gives the display.
  EXPECT_EQ(v_resolution.value_, "1920x1080");
  EXPECT_EQ(v_walker_size.value_, "small");
  EXPECT_EQ(menu.notice_text_->text_, "Restart needed");
  EXPECT_NE(keys().keys_of(Signal::pause).first, -1);
  // The binding and its picture are checked separately: the key has to be back in the list of
  // bindings, and the button has to show its label again.
  EXPECT_TRUE(shows_a_name(key_button(menu, Signal::pause, 0)));
  EXPECT_EQ(menu.controls_scroll_->scroll_offset_, controls_offset);
  EXPECT_EQ(menu.keys_scroll_->scroll_offset_, keys_offset);
  // A reset is a change like any other, so closing afterwards asks, and cancelling can still take
  // it back.
  EXPECT_TRUE(menu.changed());
}

TEST_F(Settings, the_restart_notice_follows_the_eight_variables_and_no_other_control) {
  // This board only supplies the lists of variables. They are copied so that the loops do not
  // depend on it once open() has shown another board.
  Menu_Settings& probe = open();
  const std::vector<Z_Var*> combos = probe.combo_vars_;
  const std::vector<Z_Var*> checks = probe.check_vars_;
  const auto& restart = Menu_Settings::restart_vars();
  for (size_t c = 0; c < combos.size(); ++c) {
    SCOPED_TRACE(combos[c]->name_);
    // Every variable gets a fresh board, because a notice raised by an earlier control would stay
    // and hide a wrong result.
    Menu_Settings& menu = open();
    // The value ends where it began, yet for a listed variable the notice has to remain: it
    // follows the use of the control, not a difference in value. Going there and back also leaves
    // the variable unchanged for the next round.
    arrow(menu, static_cast<int>(c), +1);
    arrow(menu, static_cast<int>(c), -1);
    const bool listed = std::find(restart.begin(), restart.end(), combos[c]) != restart.end();
    EXPECT_EQ(menu.notice_text_->text_.empty(), !listed);
  }
  for (size_t k = 0; k < checks.size(); ++k) {
    SCOPED_TRACE(checks[k]->name_);
    Menu_Settings& menu = open();
    toggle(menu, static_cast<int>(k));
    toggle(menu, static_cast<int>(k));
    const bool listed = std::find(restart.begin(), restart.end(), checks[k]) != restart.end();
    EXPECT_EQ(menu.notice_text_->text_.empty(), !listed);
  }
  Menu_Settings& menu = open();
  // Sliders are not among the restart variables, so using one must leave the notice empty. The
  // reset after it does raise the notice.
  menu.on_slider(0);
  EXPECT_TRUE(menu.notice_text_->text_.empty());
  Z_Button_Action action;
  menu.on_reset_defaults(action);
  EXPECT_FALSE(menu.notice_text_->text_.empty());
  EXPECT_EQ(restart.size(), 8u);
}

// ---- Combos ---------------------------------------------------------------------------------

TEST_F(Settings, combo_texts_and_the_extra_choice_of_a_value_set_elsewhere) {
  // The variable holds seconds and the combo shows minutes: 30 / 60 gives "0.5 min" and 120 / 60
  // gives "2 min". 90 is not one of the six regular choices, so it is added as a seventh at index
  // 6 and shown as "1.5 min".
  struct Case {
    const char* value;
    const char* shown;
    size_t choices;
    int selected;
  };
  const Case cases[] = {{"30", "0.5 min", 6, 0}, {"120", "2 min", 6, 2}, {"90", "1.5 min", 7, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    destroy_scene();  // its end would put its own backup back
    v_autosave_delay.set(c.value);
    Menu_Settings& menu = open();
    EXPECT_EQ(menu.combo_[1]->text_, c.shown);
    EXPECT_EQ(menu.combo_values_[1].size(), c.choices);
    EXPECT_EQ(menu.combo_index_[1], c.selected);
  }
}

TEST_F(Settings, the_arrows_wrap_at_both_ends) {
  // Index 0 of the six regular choices. One step left wraps to the last, 1800 seconds or 30
  // minutes, and one step right wraps back to 30.
  v_autosave_delay.set("30");
  Menu_Settings& menu = open();
  arrow(menu, 1, -1);
  EXPECT_EQ(v_autosave_delay.value_, "1800");
  EXPECT_EQ(menu.combo_[1]->text_, "30 min");
  arrow(menu, 1, +1);
  EXPECT_EQ(v_autosave_delay.value_, "30");
  EXPECT_EQ(menu.combo_index_[1], 0);
}

TEST_F(Settings, a_walker_size_outside_the_two_is_a_failed_check_and_the_languages_are_listed) {
  Menu_Settings& menu = open();
  // The exception is caught by hand because its message is checked too. Reaching ADD_FAILURE means
  // that nothing was thrown. The text is searched for inside the message, so more may stand around
  // it, but this part has to match letter for letter.
  try {
    menu.combo_text(v_walker_size, "huge");
    ADD_FAILURE() << "no failed check";
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find("Unknow combo value 'huge' for var 'v_walker_size'"), std::string::npos)
        << e.what();
  }
  // For languages the stored value and the shown text are the same.
  EXPECT_EQ(menu.combo_values_[4], (std::vector<std::string>{"english", "deutsch"}));
  EXPECT_EQ(menu.combo_texts_[4], (std::vector<std::string>{"english", "deutsch"}));
}

TEST_F(Settings, the_resolution_list) {
  // Fourteen sizes, ordered by width and then by height. The argument of resolution_list is the
  // size of the display, if known; with none, or with one already in the list, the result is
  // exactly this.
  const std::vector<std::string> fixed = {"1366x768",  "1440x900",  "1600x900",  "1680x1050", "1920x1080",
                                          "1920x1200", "2560x1080", "2560x1440", "3440x1440", "3840x1600",
                                          "3840x2160", "4096x2160", "5120x1440", "5120x2160"};
  EXPECT_EQ(Menu_Settings::resolution_list(std::nullopt), fixed);
  EXPECT_EQ(Menu_Settings::resolution_list(Z_Point{1920, 1080}), fixed);
  // A size that is missing becomes a fifteenth entry. 1280x1024 goes to the front, while 800x600
  // below goes to the end, so the place of an added size does not follow from its width alone.
  const auto with_small = Menu_Settings::resolution_list(Z_Point{1280, 1024});
  ASSERT_EQ(with_small.size(), 15u);
  EXPECT_EQ(with_small.front(), "1280x1024");
  const auto with_old = Menu_Settings::resolution_list(Z_Point{800, 600});
  EXPECT_EQ(with_old.back(), "800x600");

  destroy_scene();
  // A value from elsewhere that is not in the list is appended as the last choice and selected. It
  // is stored as "1000x700" and shown with spaces around the x.
  v_resolution.set("1000x700");
  Menu_Settings& menu = open();
  EXPECT_EQ(menu.combo_values_[5].back(), "1000x700");
  EXPECT_EQ(menu.combo_texts_[5].back(), "1000 x 700");
  EXPECT_EQ(menu.combo_index_[5], static_cast<int>(menu.combo_values_[5].size()) - 1);
}

// ---- Audio switches -------------------------------------------------------------------------

TEST_F(Settings, audio_switches_dim_and_disable_what_depends_on_them) {
  // Sliders in order: master, music, sounds, ambient, ambient mix.
  struct Case {
    // dimmed has four entries and enabled has five, because the master's own box depends on
    // nothing while its volume slider does. With ambient off, its own box stays usable so that it
    // can be turned on again; only the mix below it is dimmed, and the sliders of both are
    // disabled.
    const char* name;
    const char* master;
    const char* ambient;
    const char* awm;
    std::vector<bool> dimmed;  // music, sounds, ambient, ambient mix
    std::vector<bool> enabled;
  };
  const Case cases[] = {
      {"master off", "0", "1", "1", {true, true, true, true}, {false, false, false, false, false}},
      {"ambient off", "1", "0", "1", {false, false, false, true}, {true, true, true, false, false}},
      {"both on", "1", "1", "1", {false, false, false, false}, {true, true, true, true, true}},
      {"mix off", "1", "1", "0", {false, false, false, false}, {true, true, true, true, false}},
  };
  const Z_Var* dependents[] = {&v_audio_music, &v_audio_sounds, &v_audio_ambient, &v_audio_awm};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    destroy_scene();
    // All five switches start on. Only the mix is set before the board opens; the master and
    // ambient are then turned off by their boxes, which is the step under test.
    for (Z_Var* v : {&v_audio_master, &v_audio_music, &v_audio_sounds, &v_audio_ambient, &v_audio_awm}) v->set("1");
    v_audio_awm.set(c.awm);
    Menu_Settings& menu = open();
    // The parents are switched by their boxes, as the player does.
    if (std::string(c.ambient) == "0") toggle(menu, static_cast<int>(check_of(menu, v_audio_ambient)));
    if (std::string(c.master) == "0") toggle(menu, static_cast<int>(check_of(menu, v_audio_master)));
    for (size_t d = 0; d < 4; ++d) {
      const size_t k = check_of(menu, *dependents[d]);
      // Dimming hides the real box and puts a picture in its place, one for on and one for off.
      // Which one is chosen depends on the variable's own value, which dimming leaves alone: with
      // the master off, a music switch that is on shows the dimmed "on" picture.
      EXPECT_EQ(menu.controls_scroll_->has_hidden_child(menu.check_buttons_[k]), c.dimmed[d]) << d;
      const bool own_on = dependents[d]->int_value_ != 0;
      EXPECT_EQ(menu.controls_scroll_->has_child(menu.check_dim_on_[k]), c.dimmed[d] && own_on) << d;
      EXPECT_EQ(menu.controls_scroll_->has_child(menu.check_dim_off_[k]), c.dimmed[d] && !own_on) << d;
    }
    for (size_t v = 0; v < 5; ++v) EXPECT_EQ(menu.sliders_[v]->enabled_, c.enabled[v]) << v;
  }
  // Turning the master on again enables each slider whose own switch is on.
  destroy_scene();
  // Master and sounds are still "1" from the last case. Slider 1, the music, has to stay disabled
  // when the master returns, because its own switch is off; slider 2, the sounds, comes back.
  v_audio_music.set("0");
  Menu_Settings& menu = open();
  toggle(menu, static_cast<int>(check_of(menu, v_audio_master)));
  EXPECT_FALSE(menu.sliders_[0]->enabled_);
  toggle(menu, static_cast<int>(check_of(menu, v_audio_master)));
  EXPECT_EQ(v_audio_master.value_, "1");
  EXPECT_TRUE(menu.sliders_[0]->enabled_);
  EXPECT_FALSE(menu.sliders_[1]->enabled_);
  EXPECT_TRUE(menu.sliders_[2]->enabled_);
}

// A label ends before its row's check box: one too long for the room wraps, and the rows below it
// move down so that no two labels overlap.
TEST_F(Settings, check_box_labels_end_before_their_boxes) {
  // Two labels too long for the room beside their boxes and one that fits easily. They are set
  // before the board is built, because the rows are placed from the size of their texts.
  texts().menu_set_no_carpet = "Hide the ground under every one of the buildings on the map";
  texts().menu_set_auto_quick_cloud = "Keep the quick and the automatic saves in cloud storage";
  texts().menu_set_vsync = "Sync";
  Menu_Settings& menu = open();
  ASSERT_FALSE(menu.check_buttons_.empty());
  // Labels start 42 pixels into a row, or 82 indented; the boxes 286.
  const int row_left = menu.check_buttons_[0]->bounds_.left - 286;
  // The labels are found by position: whatever is not a button, has a size and starts in one of
  // the two label columns.
  std::vector<const Z_Ui_Item*> labels;
  for (const auto& child : menu.controls_scroll_->children_) {
    const Z_Ui_Item* item = child.get();
    if (dynamic_cast<const Z_Button*>(item) || item->bounds_.empty()) continue;
    if (item->bounds_.left == row_left + 42 || item->bounds_.left == row_left + 82) labels.push_back(item);
  }
  // Rows without a check box may have labels in the same columns, so there can be more labels than
  // boxes.
  ASSERT_GE(labels.size(), menu.check_buttons_.size());
  for (size_t k = 0; k < menu.check_buttons_.size(); ++k) {
    SCOPED_TRACE(menu.check_vars_[k]->name_);
    const Z_Bounds& box = menu.check_buttons_[k]->bounds_;
    // Counts the labels whose height range meets that of the box. Zero would mean that the label
    // has drifted away from its row, two that neighbouring rows overlap. A wrapped label still
    // counts once.
    int beside = 0;
    for (const Z_Ui_Item* label : labels) {
      if (label->bounds_.bottom < box.top || label->bounds_.top > box.bottom) continue;
      ++beside;
      EXPECT_LT(label->bounds_.right, box.left);
    }
    EXPECT_EQ(beside, 1) << "one label beside each box";
  }
  // Once sorted from top to bottom, comparing neighbours is enough: if each label starts below the
  // end of the one before it, no two can overlap.
  std::sort(labels.begin(), labels.end(), [](const Z_Ui_Item* a, const Z_Ui_Item* b) { return a->bounds_.top < b->bounds_.top; });
  for (size_t n = 1; n < labels.size(); ++n) EXPECT_GT(labels[n]->bounds_.top, labels[n - 1]->bounds_.bottom) << n;
}

TEST_F(Settings, a_disabled_slider_ignores_the_mouse_and_an_enabled_one_writes_on_every_held_event) {
  v_audio_master.set("1");
  v_audio_master_volume.set("50");
  v_audio_music.set("0");
  v_audio_music_volume.set("50");
  Menu_Settings& menu = open();
  // Slider 0 is the master volume, enabled; slider 1 is the music volume, disabled because its
  // switch is "0". Both start at 50.
  for (size_t v : {size_t{0}, size_t{1}}) {
    Z_Ui_Slider_Item* slider = menu.sliders_[v];
    // One pixel inside either end already gives the full 0 or 100. The disabled slider has to stay
    // at 50 in both places.
    for (int x : {slider->bounds_.left + 1, slider->bounds_.right - 1}) {
      Z_Mouse_Record held{x, centre(slider->bounds_).y, left_button_code, 0};
      // Only held events are sent, with no press before and no release after them, so each event
      // has to write the value by itself.
      slider->mouse_held(held);
      const std::string expected = v == 0 ? (x == slider->bounds_.left + 1 ? "0" : "100") : "50";
      EXPECT_EQ(menu.slider_vars_[v]->value_, expected) << v << " " << x;
    }
  }
  EXPECT_TRUE(menu.changed());
}

// ---- Key list -------------------------------------------------------------------------------

TEST_F(Settings, the_key_list_has_its_rows_in_order_with_two_slots_each) {
  Menu_Settings& menu = open();
  const Signal order[] = {
      Signal::move_up,        Signal::move_down,    Signal::move_left,     Signal::move_right, Signal::rotate_left,
      Signal::rotate_right,   Signal::pause,        Signal::speed_up_hold, Signal::speed_up,   Signal::speed_down,
      Signal::adv_tutorial,   Signal::adv_city,     Signal::adv_stats,     Signal::adv_map,    Signal::adv_objectives,
      Signal::adv_tree,       Signal::rotate_tool,  Signal::reset_zoom,    Signal::quicksave,  Signal::quickload,
      Signal::all_screenshot, Signal::goods_picker, Signal::goods_1,       Signal::goods_2,    Signal::goods_3,
      Signal::goods_4,        Signal::goods_5,      Signal::goods_6,       Signal::goods_7,    Signal::goods_8,
      Signal::goods_9,        Signal::menu_remove,  Signal::menu_1,        Signal::menu_2,     Signal::menu_3,
      Signal::menu_4,         Signal::menu_5,       Signal::menu_6};
  // 38 rows with two buttons each make 76. Row r has its buttons at 2r and 2r + 1: pause is row 6,
  // so its slots are buttons 12 and 13. A new row has to be entered in the list above at its
  // place.
  ASSERT_EQ(menu.key_buttons_.size(), 2 * std::size(order));
  for (size_t r = 0; r < std::size(order); ++r) {
    for (int slot : {0, 1}) {
      Z_Button* b = menu.key_buttons_[2 * r + static_cast<size_t>(slot)];
      EXPECT_EQ(b->action_.id, static_cast<int>(order[r])) << r;
      EXPECT_EQ(b->action_.value, slot);
      // The first slot starts at 1306 and the second at 1406. With key pictures 96 pixels wide
      // this leaves a gap of 4.
      EXPECT_EQ(b->bounds_.left, 330 + 670 + 306 + 100 * slot);
    }
  }
  // The headings: the labels of the scroll area that stand left of the signal labels.
  int headings = 0;
  for (const auto& child : menu.keys_scroll_->children_)
    if (!dynamic_cast<Z_Button*>(child.get()) && child->bounds_.left == 330 + 670 + 32) ++headings;
  EXPECT_EQ(headings, 7);
  EXPECT_EQ(key_button(menu, Signal::grid_fill, 0), nullptr);
  EXPECT_EQ(key_button(menu, Signal::undo, 0), nullptr);

  // The signals without a row are reset too.
  keys().clear(Signal::grid_fill, false);
  Z_Button_Action action;
  menu.on_reset_defaults(action);
  EXPECT_EQ(keys().keys_of(Signal::grid_fill).first, ALLEGRO_KEY_T);
}

TEST_F(Settings, each_button_shows_its_own_slot) {
  // Cleared before the board is built, so the buttons are made from an empty binding. The second
  // slot has no key by default, so neither button may show a label.
  keys().clear(Signal::menu_6, false);
  Menu_Settings& menu = open();
  EXPECT_FALSE(shows_a_name(key_button(menu, Signal::menu_6, 0)));
  EXPECT_FALSE(shows_a_name(key_button(menu, Signal::menu_6, 1)));

  press_button(key_button(menu, Signal::pause, 0));
  release(menu, ALLEGRO_KEY_BACKSPACE);
  // Backspace empties only the slot that was waiting: Space stays in the second slot and keeps its
  // label. It also ends the wait and clears the hint.
  EXPECT_EQ(keys().keys_of(Signal::pause), (Z_Signals::Key_Pair{-1, ALLEGRO_KEY_SPACE}));
  EXPECT_FALSE(shows_a_name(key_button(menu, Signal::pause, 0)));
  EXPECT_TRUE(shows_a_name(key_button(menu, Signal::pause, 1)));
  EXPECT_EQ(menu.active_control_, nullptr);
  EXPECT_TRUE(menu.hint_text_->text_.empty());
}

TEST_F(Settings, clicking_key_buttons_moves_and_stops_the_wait) {
  Menu_Settings& menu = open();
  Z_Button* first = key_button(menu, Signal::pause, 0);
  Z_Button* second = key_button(menu, Signal::quicksave, 1);
  press_button(first);
  EXPECT_EQ(menu.active_control_, first);
  EXPECT_EQ(menu.hint_text_->text_, "Press a key");
  // At most one button waits. Pressing another hands the wait over and returns the first to its
  // idle picture; pressing the waiting button again ends the wait.
  press_button(second);
  EXPECT_EQ(menu.active_control_, second);
  EXPECT_EQ(first->current_key(), 1);
  EXPECT_EQ(second->current_key(), 0);
  press_button(second);
  EXPECT_EQ(menu.active_control_, nullptr);
  EXPECT_EQ(second->current_key(), 1);
  EXPECT_TRUE(menu.hint_text_->text_.empty());
  // No key was bound here, but pressing a key button alone already counts as a change.
  EXPECT_TRUE(menu.changed());
}

TEST_F(Settings, key_capture) {
  // waits_after covers two things: active_control_ is still set, and the button still shows its
  // waiting picture. pause_after is the pair of keys, first and second slot, with -1 for an empty
  // slot.
  struct Case {
    const char* name;
    int key;
    bool waits_after;
    const char* hint;
    Z_Signals::Key_Pair pause_after;
  };
  // The default keys of pause, from which each round starts. A key already in use is refused even
  // if it is the waiting slot's own, and the button goes on waiting. Key code 0 belongs to no key
  // in Allegro, so it changes neither the binding nor the hint.
  const int q = ALLEGRO_KEY_Q, space = ALLEGRO_KEY_SPACE;
  const Case cases[] = {
      {"a key another signal uses", ALLEGRO_KEY_W, true, "In use", {q, space}},
      {"its own other slot", space, true, "In use", {q, space}},
      {"this very slot", q, true, "In use", {q, space}},
      {"a key without a name", 0, true, "Press a key", {q, space}},
      {"a free key binds", ALLEGRO_KEY_P, false, "", {ALLEGRO_KEY_P, space}},
      {"backspace clears", ALLEGRO_KEY_BACKSPACE, false, "", {-1, space}},
      {"escape stops", ALLEGRO_KEY_ESCAPE, false, "", {q, space}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rounds with P and Backspace change pause, so the defaults are set again each time.
    keys().restore_defaults();
    Menu_Settings& menu = open();
    press_button(key_button(menu, Signal::pause, 0));
    // A held key does nothing until it is released.
    Z_Key_Record down{c.key};
    menu.on_key_down(down);
    EXPECT_EQ(keys().keys_of(Signal::pause), (Z_Signals::Key_Pair{q, space}));
    release(menu, c.key);
    EXPECT_EQ(menu.active_control_ != nullptr, c.waits_after);
    EXPECT_EQ(menu.hint_text_->text_, c.hint);
    EXPECT_EQ(keys().keys_of(Signal::pause), c.pause_after);
    EXPECT_EQ(key_button(menu, Signal::pause, 0)->current_key(), c.waits_after ? 0 : 1);
    EXPECT_EQ(whale().request_, 0) << "the settings stay open";
  }
  // Escape and Backspace are never bound, and Backspace without a wait does nothing.
  Menu_Settings& menu = open();
  release(menu, ALLEGRO_KEY_BACKSPACE);
  EXPECT_EQ(keys().get_dynamic(ALLEGRO_KEY_ESCAPE), Signal::none);
  EXPECT_EQ(keys().get_dynamic(ALLEGRO_KEY_BACKSPACE), Signal::none);
  EXPECT_EQ(keys().keys_of(Signal::pause), (Z_Signals::Key_Pair{q, space}));
}

// Escape works on one layer at a time: an open question first, then a wait for a key, and only
// then the board itself.
TEST_F(Settings, escape_while_waiting_only_stops_the_wait_and_a_second_escape_asks_to_close) {
  Menu_Settings& menu = open();
  press_button(key_button(menu, Signal::pause, 0));
  release(menu, ALLEGRO_KEY_ESCAPE);
  EXPECT_EQ(menu.active_control_, nullptr);
  EXPECT_EQ(menu.dialog(), nullptr);
  EXPECT_EQ(whale().request_, 0);
  // Clicking a key button counts as a change, so the close asks.
  release(menu, ALLEGRO_KEY_ESCAPE);
  EXPECT_NE(menu.dialog(), nullptr);
  EXPECT_EQ(whale().request_, 0);
}
