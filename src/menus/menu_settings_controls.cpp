// The settings board's controls list: combos, check boxes and volume sliders bound to
// configuration variables, the restart notice, and the audio switches that depend on each other.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "menus/menu_board.h"
#include "menus/menu_content.h"
#include "menus/menu_settings.h"
#include "sets/game_data.h"

namespace {

// Builds the scrolling rows of settings and writes each choice into its configuration variable as
// soon as it is made. build_controls first fills parallel vectors of variables and choices, then
// walks control_rows, whose numbers index those vectors. add_control_row makes the widgets and
// gives them the same number, so on_combo, on_checkbox and on_slider can find their variable from
// it. The binding has to come before the rows, which read the current values. Once the rows exist,
// refresh_audio_switches greys what a parent switch turns off, and it runs again when the master
// or ambient switch changes.
int sc(float length) { return scaled_length(length, v_ui_scale.float_value()); }
// Moves y down by n design units. The fraction is cut after the sum: at a scale of 1.5, grow(100,
// 33) is 149.5 and gives 149.
int grow(int y, float n) { return static_cast<int>(static_cast<float>(y) + n * v_ui_scale.float_value()); }

// Gives null when there is no image catalogue, so a caller that uses the picture itself has to
// check, as add_section_header does.
const Z_Flat_Texture* image(int32_t A_Ui_Texture::*member) {
  const A_Ui_Texture* images = menu_images();
  return images ? menu_flat_image(images->*member) : nullptr;
}

const Z_Font_Style* style(Z_Font_Style A_Font::*member) {
  const A_Font* styles = menu_styles();
  return styles ? &(styles->*member) : nullptr;
}

// An item whose left edge is at x and whose middle is on y.
template <class T>
T* add_left_anchored(Z_Ui_Item* parent, std::unique_ptr<T> item) {
  // The alignment is set before update_bounds, so that the bounds are worked out with it.
  item->v_align_ = align_centre;
  item->update_bounds();
  return parent->add_child_as(std::move(item));
}

// Both tracks belong to the slider, and one of them is kept hidden. The has_child tests make a
// repeated call with the same state change nothing, which refresh_audio_switches relies on, as it
// calls this for sliders already in the right state.
void set_slider_enabled(Z_Ui_Slider_Item* slider, bool on) {
  slider->enabled_ = on;
  Z_Ui_Item* shown = on ? slider->track_ : slider->track_disabled_;
  Z_Ui_Item* hidden = on ? slider->track_disabled_ : slider->track_;
  if (slider->has_child(hidden)) slider->hide_child(hidden, true);
  if (slider->has_hidden_child(shown)) slider->show_child(shown, true);
}

// The rows of the list: a section header has no controls.
struct Control_Row {
  // A pointer to the locale's member rather than a string, so each build_controls reads the text
  // from the locale again.
  std::string A_Locale::*text;
  bool header;
  bool indent;
  // Position in combo_vars_, which is the order of the bind_combo calls; -1 for a row without a
  // combo.
  int combo;
  // Position in check_vars_, or -1.
  int check;
  // Position in slider_vars_ and slider_switches_, or -1.
  int slider;
};

// Within each kind the numbers must rise by one from 0 down the table. The widgets are appended to
// combo_, check_buttons_ and sliders_ in row order, while the handlers look them up by these
// numbers, so a row moved without renumbering would drive another row's variable.
const Control_Row control_rows[] = {
    {&A_Locale::menu_set_section_game, true, false, -1, -1, -1},
    {&A_Locale::menu_set_walkers_size, false, false, 0, -1, -1},
    {&A_Locale::menu_set_no_grid, false, false, -1, 0, -1},
    {&A_Locale::menu_set_no_carpet, false, false, -1, 1, -1},
    {&A_Locale::menu_set_auto_quick_save, false, false, -1, -1, -1},
    {&A_Locale::menu_set_autosave_delay, false, true, 1, -1, -1},
    {&A_Locale::menu_set_autosave_count, false, true, 2, -1, -1},
    {&A_Locale::menu_set_quicksave_count, false, true, 3, -1, -1},
    {&A_Locale::menu_set_auto_quick_cloud, false, true, -1, 2, -1},
    {&A_Locale::menu_set_language, false, false, 4, -1, -1},
    {&A_Locale::menu_set_section_video, true, false, -1, -1, -1},
    {&A_Locale::menu_set_resolution, false, false, 5, -1, -1},
    {&A_Locale::menu_set_windowed, false, false, -1, 3, -1},
    {&A_Locale::menu_set_vsync, false, false, -1, 4, -1},
    {&A_Locale::menu_set_4k, false, false, -1, 5, -1},
    {&A_Locale::menu_set_closer_zoom, false, false, -1, 6, -1},
    {&A_Locale::menu_set_out_of_zoom, false, false, -1, 7, -1},
    {&A_Locale::menu_set_section_audio, true, false, -1, -1, -1},
    {&A_Locale::menu_set_master, false, false, -1, 8, 0},
    {&A_Locale::menu_set_music, false, false, -1, 9, 1},
    {&A_Locale::menu_set_sounds, false, false, -1, 10, 2},
    {&A_Locale::menu_set_ambient, false, false, -1, 11, 3},
    {&A_Locale::menu_set_awm, false, false, -1, 12, 4},
};

std::optional<Z_Point> monitor_size() {
  ALLEGRO_MONITOR_INFO info;
  // The system check comes first because the adapter queries need Allegro's system driver. Without
  // it, or without an adapter, the resolution list keeps to its fixed entries.
  if (!al_is_system_installed() || al_get_num_video_adapters() < 1 || !al_get_monitor_info(0, &info))
    return std::nullopt;
  // The monitor's corners are desktop coordinates, so the size is their difference: a screen from
  // 1920 to 3840 is 1920 wide.
  return Z_Point{info.x2 - info.x1, info.y2 - info.y1};
}

}  // namespace

// Compared by address in on_combo and on_checkbox, so the entries must be the variable objects
// themselves.
const std::vector<const Z_Var*>& Menu_Settings::restart_vars() {
  static const std::vector<const Z_Var*> vars = {&v_lang,  &v_resolution,  &v_windowed, &v_vsync,
                                                 &v_ui_4k, &v_walker_size, &v_no_grid,  &v_no_carpet};
  return vars;
}

std::vector<std::string> Menu_Settings::resolution_list(std::optional<Z_Point> monitor) {
  std::vector<std::string> list = {"1366x768",  "1440x900",  "1600x900",  "1680x1050", "1920x1080",
                                   "1920x1200", "2560x1080", "2560x1440", "3440x1440", "3840x1600",
                                   "3840x2160", "4096x2160", "5120x1440", "5120x2160"};
  if (monitor) {
    const std::string own = std::to_string(monitor->x) + "x" + std::to_string(monitor->y);
    if (std::find(list.begin(), list.end(), own) == list.end()) list.push_back(own);
  }
  // Text order, not size order: a monitor of 1280x800 comes first, but 800x600 lands after
  // 5120x2160, because '8' is greater than '5'.
  std::sort(list.begin(), list.end());
  return list;
}

// Chooses the wording by the variable's address. bind_combo calls it once per choice and stores
// the result, so a change of wording needs a rebuild of the list.
std::string Menu_Settings::combo_text(const Z_Var& var, const std::string& value) const {
  if (&var == &v_autosave_delay) {
    const long seconds = std::strtol(value.c_str(), nullptr, 10);
    std::string minutes;
    // Whole minutes are shown without a decimal: 120 gives 2, while 30 leaves a remainder and
    // gives 0.5.
    if (seconds % 60 == 0) {
      minutes = std::to_string(seconds / 60);
    } else {
      char text[32];
      std::snprintf(text, sizeof text, "%.1f", static_cast<double>(static_cast<float>(seconds) / 60.0f));
      minutes = text;
    }
    return minutes + " " + menu_text(&A_Locale::menu_set_min_abbr);
  }
  if (&var == &v_resolution) {
    const Z_Point r = parse_resolution(value);
    return std::to_string(r.x) + " x " + std::to_string(r.y);
  }
  if (&var == &v_walker_size) {
    if (value == "small") return menu_text(&A_Locale::menu_set_walkers_size_small);
    if (value == "big") return menu_text(&A_Locale::menu_set_walkers_size_big);
    Z_ASSERT_MSG("Unknow combo value '" + value + "' for var '" + var.name_ + "'");
  }
  // The save counts and the language are shown as they are stored.
  return value;
}

// Adds one entry to each of the four combo vectors, so the order of the calls decides the combo's
// number. The index it stores marks the choice that equals the variable's present value.
void Menu_Settings::bind_combo(Z_Var& var, const std::vector<std::string>& choices) {
  combo_vars_.push_back(&var);
  combo_values_.emplace_back();
  combo_texts_.emplace_back();
  for (const std::string& value : choices) {
    combo_values_.back().push_back(value);
    combo_texts_.back().push_back(combo_text(var, value));
  }
  const std::vector<std::string>& values = combo_values_.back();
  const auto found = std::find(values.begin(), values.end(), var.value_);
  if (found != values.end()) {
    combo_index_.push_back(static_cast<int>(found - values.begin()));
  } else {
    // A value set elsewhere (the console, an edited vars.ini) stays choosable.
    combo_values_.back().push_back(var.value_);
    combo_texts_.back().push_back(combo_text(var, var.value_));
    // A stored delay of 90 is not among the six choices, so it is appended as the seventh and
    // selected at index 6, with 1.5 as its minutes.
    combo_index_.push_back(static_cast<int>(combo_values_.back().size()) - 1);
  }
}

// Can run again on a board that already has a list: the old box is removed, everything is built
// anew from the variables, and the scroll position is carried over.
void Menu_Settings::build_controls() {
  int offset = 0;
  if (controls_box_) {
    // Read before the box is removed, since the scroll area sits inside it.
    offset = controls_scroll_ ? controls_scroll_->scroll_offset_ : 0;
    panel_->remove_child(controls_box_);
    controls_box_ = nullptr;
    controls_scroll_ = nullptr;
  }
  // These vectors point into the removed box, and the rows below append to them. Entries left over
  // would shift every new widget away from its number.
  combo_.clear();
  combo_vars_.clear();
  combo_index_.clear();
  combo_texts_.clear();
  combo_values_.clear();
  check_buttons_.clear();
  check_vars_.clear();
  check_dim_on_.clear();
  check_dim_off_.clear();
  sliders_.clear();
  slider_vars_.clear();
  slider_switches_.clear();

  // The order of these calls must match the combo numbers in control_rows: walker size is 0,
  // resolution is 5.
  bind_combo(v_walker_size, {"small", "big"});
  bind_combo(v_autosave_delay, {"30", "60", "120", "300", "600", "1800"});
  bind_combo(v_autosave_count, {"0", "1", "3", "5", "10"});
  bind_combo(v_quicksave_count, {"1", "3", "5", "10"});
  const Game_Data* data = Game_Data::instance_;
  // With no game data the list is empty, and bind_combo then adds the current language as the one
  // choice, so the combo never has zero entries to step through.
  bind_combo(v_lang, data ? data->languages_ : std::vector<std::string>{});
  bind_combo(v_resolution, resolution_list(monitor_size()));
  // Listed in the order of the check numbers in control_rows.
  check_vars_ = {&v_no_grid,      &v_no_carpet,     &v_quick_auto_cloud, &v_windowed,     &v_vsync,
                 &v_ui_4k,        &v_closer_zoom,   &v_out_of_zoom,      &v_audio_master, &v_audio_music,
                 &v_audio_sounds, &v_audio_ambient, &v_audio_awm};
  slider_vars_ = {&v_audio_master_volume, &v_audio_music_volume, &v_audio_sounds_volume, &v_audio_ambient_volume,
                  &v_audio_awm_volume};
  // Runs parallel to slider_vars_. These are the same variables as in check_vars_, which is how
  // update_slider gets from a check box to its slider.
  slider_switches_ = {&v_audio_master, &v_audio_music, &v_audio_sounds, &v_audio_ambient, &v_audio_awm};

  auto box = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  const int lift = board_lift(size_);
  auto scroll = std::make_unique<Z_Ui_Scroll_Item>(Z_Point{sc(84), sc(162)}, sc(461) - lift, 10);
  // The raw pointer is kept because the row builders add to the scroll area before the box, and
  // then the panel, take ownership of it.
  controls_scroll_ = scroll.get();
  row_y_ = 0;
  for (const Control_Row& row : control_rows) {
    if (row.header) {
      add_section_header(menu_text(row.text));
    } else {
      add_control_row(menu_text(row.text), row.indent, row.combo, row.check, row.slider);
    }
  }
  // Needs every audio row in place, since it walks the check boxes and their sliders together.
  refresh_audio_switches();
  box->add_child(std::move(scroll));

  box->add_child(make_texture_item({sc(66), sc(162)}, image(&A_Ui_Texture::set_con_line_b)));
  box->add_child(make_texture_item({sc(66), sc(614) - lift}, image(&A_Ui_Texture::set_con_line_c)));
  if (scrollbar_pictures()) {
    auto* bar = box->add_child_as(std::make_unique<Z_Ui_Scrollbar_Item>(Z_Point{sc(605), sc(162)}));
    bar->setup(sc(461) - lift, controls_scroll_);
  }
  controls_box_ = panel_->add_child(std::move(box));
  // The rows are all in by now, so the extent is brought up to date before the earlier offset is
  // applied to it.
  controls_scroll_->update_extent();
  controls_scroll_->scroll_by(offset);
}

void Menu_Settings::add_section_header(const std::string& text) {
  const int y = row_y_;
  // The scroll area draws these pictures itself, clipped to its band.
  for (auto [member, at] : {std::pair{&A_Ui_Texture::set_section_gradient, Z_Point{sc(25), y}},
                            std::pair{&A_Ui_Texture::set_sline_top, Z_Point{sc(7), y}},
                            std::pair{&A_Ui_Texture::set_sline_bottom, Z_Point{sc(7), grow(y, 33)}}}) {
    // A picture that could not be found is skipped and the rest of the header is still built.
    if (const Z_Flat_Texture* picture = image(member)) controls_scroll_->add_texture_ref(picture, at);
  }
  if (const Z_Font_Style* section = style(&A_Font::menu_set_section))
    add_left_anchored(controls_scroll_, make_text_item({sc(33), grow(y, 17)}, text, *section));
  // A header takes 54 units. Its lower line lies at 33, and what remains is the gap before the
  // next row.
  row_y_ = grow(row_y_, 54);
}

// Here y is the middle line of the row, as the label and controls are centred on it. Each control
// is made only when its number is not -1, and is appended to the matching vectors.
void Menu_Settings::add_control_row(const std::string& text, bool indent, int combo, int check, int slider) {
  const int y = row_y_;
  // A label runs up to its row's control; a longer one wraps onto more lines, centred on the row's
  // line as one line would be, and the rows below move down by what it adds.
  int added_height = 0;
  if (const Z_Font_Style* label = style(&A_Font::menu_set_label)) {
    const int left = sc(indent ? 82.0f : 42.0f);
    // Left edge of the row's first control. The check box is tested first because a row with both
    // a box and a slider has the box further left. A row without controls gets 0 and its label is
    // never wrapped.
    const int control = check != -1 ? sc(286) : combo != -1 || slider != -1 ? sc(330) : 0;
    // Leaves 8 units free before the control: at a scale of 1 a plain check row has 286 - 42 - 8 =
    // 236 pixels for its label.
    const int room = control - left - sc(8);
    const bool wraps = control > 0 && room > 0 && label->font_ &&
                       al_get_text_width(label->font_, text.c_str()) > room;
    if (wraps) {
      const int line = al_get_font_line_height(label->font_);
      Z_Ui_Item* wrapped =
          controls_scroll_->add_child(make_wrapped_text_item({left, y - line / 2}, text, *label, room));
      // Only the height beyond one line counts: with a line of 18 and a bounds height of 35 the
      // rows below move by 35 + 1 - 18 = 18. The lower limit of 0 keeps a low box from pulling
      // them up.
      added_height = std::max(0, wrapped->bounds_.height() + 1 - line);
    } else {
      add_left_anchored(controls_scroll_, make_text_item({left, y}, text, *label));
    }
  }

  if (combo != -1) {
    add_left_anchored(controls_scroll_, make_texture_item({sc(346), y + 1}, image(&A_Ui_Texture::set_combo_bg)));
    for (int direction : {-1, +1}) {
      auto arrow = std::make_unique<Z_Button>(Z_Point{sc(direction < 0 ? 330.0f : 474.0f), y});
      if (direction < 0) {
        add_button_state(*arrow, 2, image(&A_Ui_Texture::set_arrow_left), image(&A_Ui_Texture::set_arrow_left_h),
                         image(&A_Ui_Texture::set_arrow_left_p));
      } else {
        add_button_state(*arrow, 2, image(&A_Ui_Texture::set_arrow_right), image(&A_Ui_Texture::set_arrow_right_h),
                         image(&A_Ui_Texture::set_arrow_right_p));
      }
      // on_combo reads the id as the combo's number and the value as the step, -1 for the left
      // arrow and +1 for the right.
      arrow->action_.id = combo;
      arrow->action_.value = direction;
      arrow->click_listener_ = this;
      arrow->click_handler_ = action_handler<Menu_Settings, &Menu_Settings::on_combo>();
      add_left_anchored(controls_scroll_, std::move(arrow));
    }
    auto value = std::make_unique<Z_Ui_Text_Item>(Z_Point{sc(410), y}, style(&A_Font::menu_set_value));
    value->h_align_ = align_centre;
    value->v_align_ = align_centre;
    Z_Ui_Text_Item* shown = controls_scroll_->add_child_as(std::move(value));
    const size_t c = static_cast<size_t>(combo);
    if (c < combo_texts_.size()) shown->set_text(combo_texts_[c][static_cast<size_t>(combo_index_[c])]);
    combo_.push_back(shown);
  }

  if (check != -1) {
    const Z_Var* var = check_vars_[static_cast<size_t>(check)];
    auto box = std::make_unique<Z_Button>(Z_Point{sc(286), y});
    // State 1 is the unchecked box and state 0 the checked one, the reverse of the variable's
    // value. on_checkbox depends on this numbering.
    add_button_state(*box, 1, image(&A_Ui_Texture::set_check_inactive), image(&A_Ui_Texture::set_check_inactive_h),
                     image(&A_Ui_Texture::set_check_inactive_p));
    add_button_state(*box, 0, image(&A_Ui_Texture::set_check_active), image(&A_Ui_Texture::set_check_active_h),
                     image(&A_Ui_Texture::set_check_active_p));
    box->set_state(var->int_value_ != 0 ? 0 : 1);
    box->action_.id = check;
    box->click_listener_ = this;
    box->click_handler_ = action_handler<Menu_Settings, &Menu_Settings::on_checkbox>();
    check_buttons_.push_back(add_left_anchored(controls_scroll_, std::move(box)));
    // Two greyed pictures lie where the live box is, one for each value. Both start hidden, and
    // refresh_audio_switches shows one of them in place of the box when a parent switch is off.
    Z_Ui_Item* dim_on =
        add_left_anchored(controls_scroll_, make_texture_item({sc(286), y}, image(&A_Ui_Texture::set_check_active_d)));
    Z_Ui_Item* dim_off = add_left_anchored(controls_scroll_,
                                           make_texture_item({sc(286), y}, image(&A_Ui_Texture::set_check_inactive_d)));
    controls_scroll_->hide_child(dim_on, true);
    controls_scroll_->hide_child(dim_off, true);
    // Every check row adds to these too, even one that is never greyed, so that one index serves
    // the box and both pictures.
    check_dim_on_.push_back(dim_on);
    check_dim_off_.push_back(dim_off);
  }

  if (slider != -1) {
    const size_t v = static_cast<size_t>(slider);
    auto made = std::make_unique<Z_Ui_Slider_Item>(Z_Point{sc(330), y}, std::pair{0, 100});
    made->change_listener_ = this;
    made->action_value_ = slider;
    // The handler receives the listener as its base type, hence the cast. The number passed on is
    // the slider's position, set in action_value_, and not its volume.
    made->change_handler_ = [](Z_Action_Listener& listener, int& number) {
      if (auto* settings = dynamic_cast<Menu_Settings*>(&listener)) settings->on_slider(number);
    };
    Z_Ui_Slider_Item* raw = add_left_anchored(controls_scroll_, std::move(made));
    raw->set_value(slider_vars_[v]->int_value_);
    const Z_Var* on = slider_switches_[v];
    // Looks at the slider's own switch alone; the parent switches are applied by
    // refresh_audio_switches after the last row.
    if (on && on->int_value_ == 0) set_slider_enabled(raw, false);
    sliders_.push_back(raw);
  }
  // added_height is already in pixels, so it is added after the scaling of the 26 units.
  row_y_ = grow(row_y_, 26) + added_height;
}

// Finds the slider whose switch is this check box's variable; a box without a slider, such as the
// grid one, changes nothing. force_off greys the slider even though its own switch is on, for when
// a parent is off.
void Menu_Settings::update_slider(int check, bool force_off) {
  const Z_Var* var = check_vars_[static_cast<size_t>(check)];
  for (size_t v = 0; v < sliders_.size(); ++v) {
    if (slider_switches_[v] != var) continue;
    set_slider_enabled(sliders_[v], var->int_value_ != 0 && !force_off);
    return;
  }
}

// Music, sounds and ambient need the master switch; the awm one needs master and ambient. With
// master on and ambient off, awm is greyed while music stays live. No variable is written here, so
// each switch gets its own value back when the parent returns.
void Menu_Settings::refresh_audio_switches() {
  for (size_t k = 0; k < check_vars_.size() && k < check_buttons_.size(); ++k) {
    const Z_Var* var = check_vars_[k];
    bool parent_on;
    if (var == &v_audio_music || var == &v_audio_sounds || var == &v_audio_ambient) {
      parent_on = v_audio_master.int_value_ != 0;
    } else if (var == &v_audio_awm) {
      parent_on = v_audio_master.int_value_ != 0 && v_audio_ambient.int_value_ != 0;
    } else {
      continue;
    }
    Z_Button* live = check_buttons_[k];
    Z_Ui_Item* dim_on = check_dim_on_[k];
    Z_Ui_Item* dim_off = check_dim_off_[k];
    // An item is moved only if it is on the other list, so the function can be called in any
    // state.
    auto show = [this](Z_Ui_Item* item, bool visible) {
      Z_Ui_Item* parent = controls_scroll_;
      if (visible && parent->has_hidden_child(item)) parent->show_child(item, true);
      if (!visible && parent->has_child(item)) parent->hide_child(item, true);
    };
    if (parent_on) {
      show(live, true);
      show(dim_on, false);
      show(dim_off, false);
    } else {
      show(live, false);
      // The greyed picture still tells the stored value: one of the two is shown, never both.
      show(dim_on, var->int_value_ != 0);
      show(dim_off, var->int_value_ == 0);
    }
    update_slider(static_cast<int>(k), !parent_on);
  }
}

void Menu_Settings::on_combo(Z_Button_Action& action) {
  const int c = action.id;
  Z_ASSERT_AS(c >= 0 && static_cast<size_t>(c) < combo_.size(), "combo_idx < combo_.size()");
  const size_t i = static_cast<size_t>(c);
  const int n = static_cast<int>(combo_values_[i].size());
  // Adding n keeps the sum from going below 0 on a step back. With four choices, left from 0 gives
  // (4 - 1 + 0) % 4 = 3, and right from 3 gives 8 % 4 = 0.
  const int next = (n + action.value + combo_index_[i]) % n;
  combo_index_[i] = next;
  combo_[i]->set_text(combo_texts_[i][static_cast<size_t>(next)]);
  Z_Var* var = combo_vars_[i];
  // The variable changes at once, not when the board is saved; changed_ records that there is
  // something to keep or revert.
  var->set(combo_values_[i][static_cast<size_t>(next)]);
  const auto& restart = restart_vars();
  if (std::find(restart.begin(), restart.end(), var) != restart.end()) show_restart_notice();
  changed_ = true;
}

void Menu_Settings::on_checkbox(Z_Button_Action& action) {
  const int k = action.id;
  Z_ASSERT(k >= 0 && static_cast<size_t>(k) < check_vars_.size());
  Z_Var* var = check_vars_[static_cast<size_t>(k)];
  // The key is a box state as numbered in add_control_row: 1 is unchecked and is stored as "0".
  var->set(action.key == 1 ? "0" : "1");
  update_slider(k, false);
  // Only these two are parents of other switches. It must follow the set above, because the
  // refresh reads the variables' new values.
  if (var == &v_audio_master || var == &v_audio_ambient) refresh_audio_switches();
  const auto& restart = restart_vars();
  if (std::find(restart.begin(), restart.end(), var) != restart.end()) show_restart_notice();
  changed_ = true;
}

// Stores the slider's 0 to 100 as text, the form in which set takes values. No volume is among
// restart_vars, so the notice is not considered here.
void Menu_Settings::on_slider(int slider) {
  Z_ASSERT(slider >= 0 && static_cast<size_t>(slider) < sliders_.size());
  const size_t v = static_cast<size_t>(slider);
  slider_vars_[v]->set(std::to_string(sliders_[v]->value_));
  changed_ = true;
}
