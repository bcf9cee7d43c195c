// The settings board, its leaving rules and the key bindings list. Every change is written into
// its variable or binding at once; the backups taken at opening decide what Cancel puts back.
#include "menus/menu_settings.h"

#include <allegro5/allegro.h>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "core/z_var_manager.h"
#include "hud/hud_dialog.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "menus/menu_board.h"
#include "menus/menu_content.h"
#include "menus/menu_back.h"
#include "shell/z_whale.h"

namespace {

constexpr int escape_code = ALLEGRO_KEY_ESCAPE;
constexpr int backspace_code = ALLEGRO_KEY_BACKSPACE;

// Null without an application object. Callers test for it, so the board can then still be built,
// with no backups and no key names.
Z_Var_Manager* var_manager() { return whale_instance ? whale_instance->var_manager_.get() : nullptr; }
Z_Signals* signals() { return whale_instance ? whale_instance->signals_.get() : nullptr; }

int sc(float length) { return scaled_length(length, v_ui_scale.float_value()); }

// A row of the key list: a heading (Signal::none) or a rebindable signal.
struct Key_Row {
  // A pointer to member, so the text is looked up through menu_text each time the list is built
  // rather than fixed when the table is initialised.
  std::string A_Locale::*text;
  Signal signal;
};

// The order here is the order on screen. A signal's row gets two key buttons, a heading none, so a
// new binding needs just one more line under its heading.
const Key_Row key_rows[] = {
    {&A_Locale::menu_set_key_move, Signal::none},
    {&A_Locale::menu_set_key_move_up, Signal::move_up},
    {&A_Locale::menu_set_key_move_down, Signal::move_down},
    {&A_Locale::menu_set_key_move_left, Signal::move_left},
    {&A_Locale::menu_set_key_move_right, Signal::move_right},
    {&A_Locale::menu_set_key_rotate, Signal::none},
    {&A_Locale::menu_set_key_rotate_left, Signal::rotate_left},
    {&A_Locale::menu_set_key_rotate_right, Signal::rotate_right},
    {&A_Locale::menu_set_key_time, Signal::none},
    {&A_Locale::menu_set_key_time_pause, Signal::pause},
    {&A_Locale::menu_set_key_time_speed_up_hold, Signal::speed_up_hold},
    {&A_Locale::menu_set_key_time_speed_up, Signal::speed_up},
    {&A_Locale::menu_set_key_time_speed_down, Signal::speed_down},
    {&A_Locale::menu_set_key_adviser, Signal::none},
    {&A_Locale::adv_tutorial, Signal::adv_tutorial},
    {&A_Locale::adv_city, Signal::adv_city},
    {&A_Locale::adv_stats, Signal::adv_stats},
    {&A_Locale::adv_map, Signal::adv_map},
    {&A_Locale::adv_mission, Signal::adv_objectives},
    {&A_Locale::adv_tree, Signal::adv_tree},
    {&A_Locale::menu_set_key_misc, Signal::none},
    {&A_Locale::menu_set_key_misc_rotate_tool, Signal::rotate_tool},
    {&A_Locale::menu_set_key_misc_reset_zoom, Signal::reset_zoom},
    {&A_Locale::menu_set_key_misc_quicksave, Signal::quicksave},
    {&A_Locale::menu_set_key_misc_quickload, Signal::quickload},
    {&A_Locale::menu_set_key_misc_screenshot, Signal::all_screenshot},
    {&A_Locale::menu_set_key_goods, Signal::none},
    {&A_Locale::menu_set_key_goods_picker, Signal::goods_picker},
    {&A_Locale::menu_set_key_goods_1, Signal::goods_1},
    {&A_Locale::menu_set_key_goods_2, Signal::goods_2},
    {&A_Locale::menu_set_key_goods_3, Signal::goods_3},
    {&A_Locale::menu_set_key_goods_4, Signal::goods_4},
    {&A_Locale::menu_set_key_goods_5, Signal::goods_5},
    {&A_Locale::menu_set_key_goods_6, Signal::goods_6},
    {&A_Locale::menu_set_key_goods_7, Signal::goods_7},
    {&A_Locale::menu_set_key_goods_8, Signal::goods_8},
    {&A_Locale::menu_set_key_goods_9, Signal::goods_9},
    {&A_Locale::menu_set_key_menu, Signal::none},
    {&A_Locale::tooltip_hud_remove_menu, Signal::menu_remove},
    {&A_Locale::menu_set_key_menu_1, Signal::menu_1},
    {&A_Locale::menu_set_key_menu_2, Signal::menu_2},
    {&A_Locale::menu_set_key_menu_3, Signal::menu_3},
    {&A_Locale::menu_set_key_menu_4, Signal::menu_4},
    {&A_Locale::menu_set_key_menu_5, Signal::menu_5},
    {&A_Locale::menu_set_key_menu_6, Signal::menu_6},
};

// Null when the menu images are not there; the stretched items and the bottom line's width
// calculation allow for that.
const Z_Flat_Texture* image(int32_t A_Ui_Texture::*member) {
  const A_Ui_Texture* images = menu_images();
  return images ? menu_flat_image(images->*member) : nullptr;
}

// A plain image item placed by its top-left corner.
void add_image(Z_Ui_Item* parent, int32_t A_Ui_Texture::*member, Z_Point at) {
  parent->add_child(make_texture_item(at, image(member)));
}

// A picture stretched to a span: the factors are span·s over the picture's scaled unit.
Z_Ui_Item* add_stretched(Z_Ui_Item* parent, int32_t A_Ui_Texture::*member, Z_Point at, float sx, float sy) {
  auto item = std::make_unique<Z_Ui_Scaled_Item>(at);
  item->scale_x_ = sx;
  item->scale_y_ = sy;
  // Without a picture the item is still added and returned, only empty.
  if (const Z_Flat_Texture* picture = image(member)) item->add_texture_ref(picture, {0, 0});
  return parent->add_child(std::move(item));
}

// The item starts without text and is returned so that messages can be set on it later.
Z_Ui_Text_Item* add_live_text(Z_Ui_Item* parent, Z_Point centre_at, const Z_Font_Style* style) {
  auto text = std::make_unique<Z_Ui_Text_Item>(centre_at, style);
  text->h_align_ = align_centre;
  text->v_align_ = align_centre;
  return parent->add_child_as(std::move(text));
}

// Null when there are no menu styles; callers building fixed texts then leave the text out.
const Z_Font_Style* style(Z_Font_Style A_Font::*member) {
  const A_Font* styles = menu_styles();
  return styles ? &(styles->*member) : nullptr;
}

}  // namespace

// The backups are taken here, before init() builds any control that could write a value, so they
// hold the state the player came in with.
Menu_Settings::Menu_Settings(Z_Point size) : Z_Scene(size) {
  if (Z_Var_Manager* vars = var_manager()) vars->backup();
  if (Z_Signals* keys = signals()) keys->backup();
}

Menu_Settings::~Menu_Settings() = default;

// The panel comes first because the rest hangs from it. The size and the interface scale are read
// here, and positions are fixed from them.
void Menu_Settings::init() {
  const float s = v_ui_scale.float_value();
  panel_ = build_menu_board(*this, menu_text(&A_Locale::menu_main_settings), this,
                            action_handler<Menu_Settings, &Menu_Settings::on_close>());

  // The backdrops are one small picture stretched: a stated length over the picture's scaled unit.
  // On a display too low for the whole board, the lists lose the board's lift in height and what
  // stands below them moves up as much.
  const int lift = board_lift(size_);
  const float unit = static_cast<float>(sc(8.0f));
  // The test guards the division. With s = 1, a unit of 8 and no lift, the factors are 531 / 8 =
  // 66.375 across and 461 / 8 = 57.625 down.
  if (unit > 0)
    add_stretched(panel_, &A_Ui_Texture::popup_background_d, {sc(84), sc(162)}, 531.0f * s / unit,
                  (461.0f * s - static_cast<float>(lift)) / unit);
  build_controls();

  add_image(panel_, &A_Ui_Texture::set_section_gradient, {sc(670), sc(163)});
  add_image(panel_, &A_Ui_Texture::set_con_line_b, {sc(651), sc(195)});
  if (const Z_Font_Style* section = style(&A_Font::menu_set_section)) {
    auto title = make_text_item({sc(690), sc(180)}, menu_text(&A_Locale::menu_set_section_controls), *section);
    // The alignment changes after the item was made, so its bounds are worked out again before the
    // panel takes it.
    title->v_align_ = align_centre;
    title->update_bounds();
    panel_->add_child(std::move(title));
  }
  if (const Z_Font_Style* label = style(&A_Font::menu_set_label)) {
    panel_->add_child(
        centre_item(make_text_item({sc(1022), sc(180)}, menu_text(&A_Locale::menu_set_con_primary), *label)));
    panel_->add_child(
        centre_item(make_text_item({sc(1120), sc(180)}, menu_text(&A_Locale::menu_set_con_secondary), *label)));
  }
  build_key_list();

  add_image(panel_, &A_Ui_Texture::set_con_line_a, {sc(651), sc(162)});
  add_image(panel_, &A_Ui_Texture::set_con_line_c, {sc(651), sc(614) - lift});
  // Two separate lines of text: the left one carries the restart notice, the right one the prompts
  // of the key capture, so neither overwrites the other.
  notice_text_ = add_live_text(panel_, {sc(350), sc(638) - lift}, style(&A_Font::menu_set_message));
  hint_text_ = add_live_text(panel_, {sc(890), sc(638) - lift}, style(&A_Font::menu_set_message));

  // The line is stretched to 1024 board units whatever its picture's width: at s = 1 a picture 512
  // wide gets the factor 2. A width of 0 falls back to 1 and avoids dividing by zero.
  const int line_width = texture_size(image(&A_Ui_Texture::set_line_bottom)).x;
  add_stretched(panel_, &A_Ui_Texture::set_line_bottom, {sc(55), sc(654) - lift},
                line_width > 0 ? 1024.0f * s / static_cast<float>(line_width) : 1.0f, 1.0f);

  // Positions are in unscaled board units; the loop scales them and then takes off the lift, which
  // is already in screen units.
  struct Board_Button {
    Z_Point at;
    bool large;
    std::string A_Locale::*label;
    Z_Action_Handler handler;
  };
  const Board_Button buttons[] = {
      {{325, 658},
       true,
       &A_Locale::menu_set_reset_default,
       action_handler<Menu_Settings, &Menu_Settings::on_reset_defaults>()},
      {{563, 658}, false, &A_Locale::menu_set_save, action_handler<Menu_Settings, &Menu_Settings::on_save>()},
      {{740, 658}, false, &A_Locale::menu_set_cancel, action_handler<Menu_Settings, &Menu_Settings::on_cancel>()},
  };
  for (const Board_Button& b : buttons) {
    auto button =
        std::make_unique<Z_Button>(Z_Point{sc(static_cast<float>(b.at.x)), sc(static_cast<float>(b.at.y)) - lift});
    add_button_state(*button, 2, image(b.large ? &A_Ui_Texture::set_button_large : &A_Ui_Texture::set_button),
                     image(b.large ? &A_Ui_Texture::set_button_large_h : &A_Ui_Texture::set_button_h),
                     image(b.large ? &A_Ui_Texture::set_button_large_p : &A_Ui_Texture::set_button_p));
    if (const Z_Font_Style* text = style(&A_Font::menu_set_text))
      button->add_label(menu_text(b.label), *text, {0, 0}, {sc(1), sc(1)});
    button->click_listener_ = this;
    button->click_handler_ = b.handler;
    panel_->add_child(std::move(button));
  }
}

// init() creates the text item after build_controls(), so the null test covers a call made before
// it exists.
void Menu_Settings::show_restart_notice() {
  if (notice_text_) notice_text_->set_text(menu_text(&A_Locale::menu_set_need_restart));
}

// ---- Leaving --------------------------------------------------------------------------------

void Menu_Settings::leave() { menu_back_to_bottom_or_main(); }

// Variables and key bindings are backed up by separate objects, so both have to be put back for a
// complete undo.
void Menu_Settings::restore_backups() {
  if (Z_Var_Manager* vars = var_manager()) vars->restore();
  if (Z_Signals* keys = signals()) keys->restore_backup();
}

// The defaults take effect at once but are not final: the backups stay untouched, so Cancel still
// returns to the values from before the reset. Only variables listed in the three control vectors
// are reset. On a 1920 by 1080 display v_resolution ends as "1920x1080".
void Menu_Settings::on_reset_defaults(Z_Button_Action&) {
  if (Z_Signals* keys = signals()) keys->restore_defaults();
  for (const std::vector<Z_Var*>* list : {&combo_vars_, &check_vars_, &slider_vars_})
    for (Z_Var* var : *list) var->set(var->default_value_);
  // The window keeps its size until a restart, so the default "unspec" would not say what it is.
  v_resolution.set(std::to_string(size_.x) + "x" + std::to_string(size_.y));
  // Both parts are built anew because their controls still show the old values. build_key_list()
  // also drops a button waiting for a key, which is why the hint is emptied below.
  build_controls();
  build_key_list();
  show_restart_notice();
  if (hint_text_) hint_text_->set_text("");
  changed_ = true;
}

// Nothing is written here, since the changes are already in the variables and bindings. Setting
// finished_ is what keeps them: without it reset() would put the backups back.
void Menu_Settings::on_save(Z_Button_Action&) {
  leave();
  finished_ = true;
}

// With finished_ set, reset() does not restore a second time.
void Menu_Settings::on_cancel(Z_Button_Action&) {
  restore_backups();
  leave();
  finished_ = true;
}

void Menu_Settings::on_close(Z_Button_Action&) { ask_close(); }

// A question already open is left alone. With nothing changed the scene closes at once; otherwise
// the player must choose between saving and cancelling.
void Menu_Settings::ask_close() {
  if (dialog_) return;
  if (!changed_) {
    leave();
    finished_ = true;
    return;
  }
  open_close_dialog();
}

// The base scene gets the key first. Escape closes the question or asks to leave, unless a key
// button is waiting: then it goes to key_capture(), where it ends the wait. Each path returns
// true, so the key counts as handled.
bool Menu_Settings::on_key_up(Z_Key_Record& rec) {
  if (Z_Scene::on_key_up(rec)) return true;
  if (rec.code == escape_code && !active_control_) {
    if (dialog_) {
      close_dialog();
    } else {
      ask_close();
    }
    return true;
  }
  key_capture(rec.code);
  return true;
}

// Covers endings that did not pass through Save, Cancel or an unchanged close: changes nobody
// confirmed are rolled back.
void Menu_Settings::reset() {
  Z_Scene::reset();
  if (!finished_) restore_backups();
  // Whatever ends the scene now, the values are settled once.
  finished_ = true;
}

// ---- Key bindings list ----------------------------------------------------------------------

void Menu_Settings::build_key_list() {
  // On a rebuild the scroll position is saved before the old box goes. The scroll item and key
  // buttons sit inside that box, so every pointer to them, active_control_ included, is cleared
  // along with it.
  int offset = 0;
  if (keys_box_) {
    offset = keys_scroll_ ? keys_scroll_->scroll_offset_ : 0;
    panel_->remove_child(keys_box_);
    keys_box_ = nullptr;
    keys_scroll_ = nullptr;
  }
  key_buttons_.clear();
  active_control_ = nullptr;

  const float s = v_ui_scale.float_value();
  auto box = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  box->layer_ = -1;
  const int lift = board_lift(size_);
  // The backdrop, the scroll view and the scrollbar must shrink alike: at s = 1 a lift of 40
  // leaves 386 of the 426.
  const int view = sc(426) - lift;
  const float unit = static_cast<float>(sc(8.0f));
  if (unit > 0)
    add_stretched(box.get(), &A_Ui_Texture::popup_background_d, {sc(670), sc(196)}, 531.0f * s / unit,
                  (426.0f * s - static_cast<float>(lift)) / unit);
  auto scroll = std::make_unique<Z_Ui_Scroll_Item>(Z_Point{sc(670), sc(196)}, view, 10);
  scroll->bottom_margin_ = sc(8);
  // Kept before the move further down, because add_key_row() adds its items through this pointer.
  keys_scroll_ = scroll.get();
  // The running height of the next row. At s = 1, starting from 10, the first heading moves down
  // 10 to 20, its rows stand at 44, 68, 92 and 116, and the next heading lands at 150.
  row_y_ = sc(10);
  for (const Key_Row& row : key_rows) add_key_row(menu_text(row.text), row.signal);
  box->add_child(std::move(scroll));

  if (scrollbar_pictures()) {
    auto* bar = box->add_child_as(std::make_unique<Z_Ui_Scrollbar_Item>(Z_Point{sc(1192), sc(196)}));
    bar->setup(view, keys_scroll_);
  }
  keys_box_ = panel_->add_child(std::move(box));
  // The extent is measured once the rows are in, and the old offset is applied after that, so a
  // rebuild keeps the player's place in the list.
  keys_scroll_->update_extent();
  keys_scroll_->scroll_by(offset);
}

// Places one row at row_y_ and moves row_y_ on by 24 scaled units. A heading first takes 10 more
// as a gap, stands further left and has no buttons.
void Menu_Settings::add_key_row(const std::string& text, Signal signal) {
  const float s = v_ui_scale.float_value();
  const bool heading = signal == Signal::none;
  if (heading) row_y_ = static_cast<int>(static_cast<float>(row_y_) + 10.0f * s);
  if (const Z_Font_Style* label = style(&A_Font::menu_set_label)) {
    auto item = make_text_item({sc(heading ? 32.0f : 62.0f), row_y_}, text, *label);
    item->v_align_ = align_centre;
    item->update_bounds();
    keys_scroll_->add_child(std::move(item));
  }
  if (!heading) {
    make_key_button(signal, row_y_, 0, -1);
    make_key_button(signal, row_y_, 1, -1);
  }
  row_y_ = static_cast<int>(static_cast<float>(row_y_) + 24.0f * s);
}

// An index of -1 creates a button at y and appends it to key_buttons_. Any other index refills
// that existing button in place, ignoring y, so its position and the pointers held to it stay
// valid.
void Menu_Settings::make_key_button(Signal signal, int y, int slot, int index) {
  const Z_Signals* keys = signals();
  // Without a signals object the pair is -1, -1, meaning no key, and the button gets no label.
  const Z_Signals::Key_Pair pair = keys ? keys->keys_of(signal) : Z_Signals::Key_Pair{-1, -1};
  const int key = slot == 0 ? pair.first : pair.second;
  const std::string name = key == -1 || !keys ? std::string() : keys->key_name(key);

  Z_Button* button = nullptr;
  if (index == -1) {
    // Slot 0, the primary key, stands at 306 and slot 1, the secondary, at 406, in board units
    // within the list.
    auto made = std::make_unique<Z_Button>(Z_Point{sc(306.0f + 100.0f * static_cast<float>(slot)), y});
    made->v_align_ = align_centre;
    // The button carries its own signal and slot; key_capture() reads them back to know which
    // binding to change.
    made->action_.id = static_cast<int>(signal);
    made->action_.value = slot;
    made->click_listener_ = this;
    made->click_handler_ = action_handler<Menu_Settings, &Menu_Settings::on_key_button>();
    button = made.get();
    key_buttons_.push_back(button);
    keys_scroll_->add_child(std::move(made));
  } else if (static_cast<size_t>(index) < key_buttons_.size()) {
    button = key_buttons_[static_cast<size_t>(index)];
    // The old pictures and key name are taken off before the states are emptied; otherwise the new
    // ones added below would join them.
    button->hide_state_items();
    button->remove_all_children();
    button->states_.clear();
    button->state_ = 0;
  }
  // Fails when the index lies outside key_buttons_.
  Z_ASSERT_AS(button, "button");

  // State 1 is the resting look and state 0 the waiting one, with the same picture for all three
  // of its parts. The other methods rely on these numbers in set_state() and action.key.
  add_button_state(*button, 1, image(&A_Ui_Texture::set_key_inactive), image(&A_Ui_Texture::set_key_inactive_h),
                   image(&A_Ui_Texture::set_key_inactive_p));
  const Z_Flat_Texture* waiting = image(&A_Ui_Texture::set_key_active);
  add_button_state(*button, 0, waiting, waiting, waiting);
  button->set_state(1);
  if (!name.empty()) {
    if (const Z_Font_Style* value = style(&A_Font::menu_set_value))
      button->add_label(name, *value, {0, 0}, {sc(1), sc(1)});
  }
  button->update_bounds();
}

// Resting all other buttons first keeps at most one waiting. If the clicked button is back in
// state 1 the wait is over; otherwise it becomes active_control_ and the next key goes to it. The
// click alone sets changed_, so closing afterwards asks even if no key followed.
void Menu_Settings::on_key_button(Z_Button_Action& action) {
  for (Z_Button* other : key_buttons_)
    if (other != action.button) other->set_state(1);
  if (action.key == 1) {
    active_control_ = nullptr;
    if (hint_text_) hint_text_->set_text("");
  } else {
    active_control_ = action.button;
    if (hint_text_) hint_text_->set_text(menu_text(&A_Locale::menu_set_press_to_assign));
  }
  changed_ = true;
}

// Must run before end_wait(), since it finds the button by active_control_. The 0 passed as y is
// not used when a button is refilled.
void Menu_Settings::refresh_key_button(Signal signal, int slot) {
  Z_ASSERT_AS(active_control_, "active_control_");
  int found = -1;
  for (size_t i = 0; i < key_buttons_.size(); ++i)
    if (key_buttons_[i] == active_control_) found = static_cast<int>(i);
  Z_ASSERT_AS(found != -1, "not_nil(button_idx)");
  make_key_button(signal, 0, slot, found);
}

// Does not touch the button's look: callers either set state 1 themselves or have just refreshed
// the button, which does so.
void Menu_Settings::end_wait() {
  active_control_ = nullptr;
  if (hint_text_) hint_text_->set_text("");
}

// Does nothing unless a button is waiting. Escape keeps the old binding and Backspace clears this
// slot; both are tested before the binding code, so neither can be assigned here.
void Menu_Settings::key_capture(int code) {
  if (!active_control_) return;
  const Signal signal = static_cast<Signal>(active_control_->action_.id);
  const int slot = active_control_->action_.value;
  Z_Signals* keys = signals();
  if (code == escape_code) {
    active_control_->set_state(1);
    end_wait();
    return;
  }
  if (code == backspace_code) {
    if (keys) keys->clear(signal, slot == 1);
    refresh_key_button(signal, slot);
    end_wait();
    return;
  }
  // A key that is not allowed is ignored and the wait goes on, so the player can press another.
  if (!keys || !keys->is_key_allowed(code)) return;
  // A key that already has a signal, even this button's own, is refused rather than taken over.
  // The button keeps waiting and the hint says why.
  if (keys->get_dynamic(code) != Signal::none) {
    if (hint_text_) hint_text_->set_text(menu_text(&A_Locale::menu_set_already_assigned));
    return;
  }
  // The bind comes before the refresh because make_key_button() reads the name from the bindings.
  // The flag is true for the secondary slot.
  keys->bind(signal, slot == 1, code);
  refresh_key_button(signal, slot);
  end_wait();
}

// ---- The leave dialog -----------------------------------------------------------------------

void Menu_Settings::open_close_dialog() {
  // A key button still waiting would take the keys meant for the question.
  if (active_control_) {
    active_control_->set_state(1);
    end_wait();
  }
  // The two answers use the same handlers as the board's Save and Cancel buttons, so leaving
  // follows one set of rules.
  dialog_ = add_ui_item_as(std::make_unique<HUD_Dialog_Ui>(
      menu_text(&A_Locale::menu_set_close_dialog), this, action_handler<Menu_Settings, &Menu_Settings::on_save>(),
      action_handler<Menu_Settings, &Menu_Settings::on_cancel>(), size_));
}

// The pointer doubles as the sign that the question is open, so it must be nulled; otherwise
// ask_close() would refuse to ask again.
void Menu_Settings::close_dialog() {
  remove_ui_item(dialog_);
  dialog_ = nullptr;
}
