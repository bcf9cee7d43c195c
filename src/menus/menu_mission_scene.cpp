// The briefing's board, its text panel and its steps from the play button to the start.
#include "menus/menu_mission_scene.h"

#include <algorithm>
#include <memory>
#include <string>
#include <utility>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_signals.h"
#include "core/z_var.h"
#include "data/z_file_device_local.h"
#include "defs/a_campaign.h"
#include "defs/a_description.h"
#include "defs/a_mission.h"
#include "defs/z_map_paths.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_texture.h"
#include "menus/menu_board.h"
#include "menus/menu_content.h"
#include "sets/game_data.h"
#include "shell/z_whale.h"

namespace {
// Builds the briefing board in the constructor and then changes it in place, step by step, while
// the player decides. The play button leads to on_difficulty, whose two buttons call on_start.
// That asks show_start_choice which map files exist, and either starts at once or puts up two map
// buttons that call on_start again. The chosen difficulty travels through these steps as the value
// of each button's action, while the action's id tells the steps apart. With no mission the same
// board shows an epilogue, and the play button asks for the credits instead. The board owns the
// items, and the scene keeps plain pointers to those it must find again.
constexpr int map_choice_none = -1;
// The two map ids are compared with the action's id in on_start, so they must stay different from
// map_choice_none, which marks a difficulty button.
constexpr int map_choice_empty = 0;
constexpr int map_choice_city = 1;

// A picture named by a path of the interface images, loaded for its item alone.
std::unique_ptr<Z_Ui_Item> loaded_item(Z_Point at, std::string A_Ui_Texture::*member) {
  // Without the image catalogue the item is still made, with no texture, so callers can add the
  // result without a test.
  const A_Ui_Texture* images = menu_images();
  return make_owning_texture_item(at, images ? create_string_ui_tex(images->*member) : nullptr);
}

// Whether the mission's map file of the kind is on the disk now.
bool map_file_exists(const A_Mission& mission, bool city) {
  // The disk is asked on each call and nothing is remembered, which lets on_start notice a file
  // that went after the buttons were shown. An empty file name, or no application or local device
  // yet, counts as no file.
  const std::string file = mission_file_name(mission, city);
  return !file.empty() && whale_instance && whale_instance->local_device_ &&
         whale_instance->local_device_->file_exists(file);
}

// Key 0 is normal and every other value is easy, matching the 0 and 1 that on_difficulty gives its
// buttons.
float difficulty_of(int key) { return key == 0 ? normal_difficulty : easy_difficulty; }
}  // namespace

// At least one of the two pointers must be set. The mission decides the mode, for the panel's
// content as well as the play button's label, while the title and the picture come from the
// description and are left empty without one.
Menu_Mission_Scene::Menu_Mission_Scene(Z_Point size, A_Mission* mission, A_Description_Epilogue* description)
    : Z_Scene(size), mission_(mission), description_(description) {
  Z_ASSERT_AS(mission_ || description_, "mission_ || description_");
  const float s = v_ui_scale.float_value();
  const A_Ui_Texture* images = menu_images();

  board_ = build_menu_board(*this, description_ ? description_->title_ : std::string(), this,
                            action_handler<Menu_Mission_Scene, &Menu_Mission_Scene::on_back>());
  // The lift is taken off the y of what stands low on the board, here and in the later steps, so
  // it must be known before the first such item is placed.
  lift_ = board_lift(size_);
  add_framed_picture(board_, lift_, description_ ? load_record_picture(description_->map_) : nullptr);
  board_->add_child(
      loaded_item({scaled_length(561.0f, s), scaled_length(606.0f, s) - lift_}, &A_Ui_Texture::ms_lions));

  auto play =
      make_board_button({scaled_length(806.0f, s), scaled_length(641.0f, s) - lift_}, images ? images->ms_button : -1,
                        images ? images->ms_button_h : -1, images ? images->ms_button_p : -1,
                        menu_text(mission_ ? &A_Locale::menu_ms_play_button : &A_Locale::menu_ms_credits_button));
  play->click_listener_ = this;
  play->click_handler_ = action_handler<Menu_Mission_Scene, &Menu_Mission_Scene::on_difficulty>();
  // The pointer is kept because the later steps and the Enter key ask the board whether this
  // button is still on it.
  play_button_ = board_->add_child_as(std::move(play));

  // The text panel: 470 by 510 at (60, 171), less the board's lift in height, its background, the
  // scrolling text, the shading of its ends over the text and the scroll bar.
  const Z_Point panel{scaled_length(60.0f, s), scaled_length(171.0f, s)};
  // The panel keeps its top and loses the lift from its height. At scale 1 with a lift of 40 it
  // runs from y 171 to 641 instead of 681.
  const int view = scaled_length(510.0f, s) - lift_;
  const int unit = scaled_length(8.0f, s);
  // The background picture is taken as 8 units square and stretched to the panel: at scale 1
  // without lift by 470 / 8 = 58.75 across and 510 / 8 = 63.75 down. A unit of 0 pixels would
  // divide by zero, so no background is made then.
  if (images && unit > 0) {
    auto background = std::make_unique<Z_Ui_Scaled_Item>(panel);
    background->scale_x_ = 470.0f * s / static_cast<float>(unit);
    background->scale_y_ = static_cast<float>(view) / static_cast<float>(unit);
    if (const Z_Flat_Texture* image = menu_flat_image(images->popup_background_b))
      background->add_texture_ref(image, {0, 0});
    board_->add_child(std::move(background));
  }
  auto scroll = std::make_unique<Z_Ui_Scroll_Item>(panel, view, 20);
  scroll->bottom_margin_ = scaled_length(20.0f, s);
  if (mission_) {
    build_goals(mission_, false, scroll.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
  } else {
    add_section_title(menu_text(&A_Locale::menu_ms_epilogue),
                      {static_cast<int>(470.0f * s * 0.5f), scaled_length(30.0f, s)}, scroll.get());
    // Each paragraph hands back the y at which the next one goes. At scale 1 the first starts at
    // 28 + 30 = 58, below the heading placed at 30.
    int y = static_cast<int>(28.0f * s + static_cast<float>(scaled_length(30.0f, s)));
    for (const std::string& text : description_->long_description_) y = add_paragraph(text, scroll.get(), y);
  }
  Z_Ui_Scroll_Item* panel_scroll = board_->add_child_as(std::move(scroll));

  if (images) {
    const Z_Flat_Texture* up = menu_flat_image(images->cmm_gradient_up);
    const Z_Flat_Texture* down = menu_flat_image(images->cmm_gradient_bottom);
    auto shade = std::make_unique<Z_Ui_Scaled_Item>(panel);
    const Z_Point down_size = texture_size(down);
    // One item carries both gradients, so the horizontal stretch worked out from the lower picture
    // applies to the upper one too. The height is not stretched.
    shade->scale_x_ = down_size.x > 0 ? 470.0f * s / static_cast<float>(down_size.x) : 1.0f;
    if (up) shade->add_texture_ref(up, {0, 0});
    // The lower gradient ends on the panel's bottom edge: with a view of 510 and a picture 40 high
    // it starts at 470.
    if (down) shade->add_texture_ref(down, {0, view - down_size.y});
    board_->add_child(std::move(shade));
    // The bar stands at x 530, where the panel ends (60 + 470). It is tied to the scroll item by a
    // plain pointer, so the two must stay on the board together.
    auto bar = std::make_unique<Z_Ui_Scrollbar_Item>(Z_Point{scaled_length(530.0f, s), panel.y});
    Z_Ui_Scrollbar_Item* raw_bar = board_->add_child_as(std::move(bar));
    raw_bar->setup(view, panel_scroll);
  }
}

Menu_Mission_Scene::~Menu_Mission_Scene() = default;

// Escape goes back at any step, even from the difficulty or map choice. Enter works only while the
// play button is on the board, so it does not pick a difficulty or a map. Any other signal is
// reported as not handled.
bool Menu_Mission_Scene::on_signal_up(int& signal) {
  // Both handlers called here ignore their action, so a blank one is enough.
  Z_Button_Action none{0, 0, nullptr, 0, nullptr};
  if (signal == static_cast<int>(Signal::esc)) {
    on_back(none);
    return true;
  }
  if (signal != static_cast<int>(Signal::enter)) return false;
  if (!board_ || !board_->has_child(play_button_)) return false;
  on_difficulty(none);
  return true;
}

// Returns to the mission list at the entry this briefing was opened for, which means working out
// its index again. A campaign's mission has its place in the campaign's own list.
void Menu_Mission_Scene::on_back(Z_Button_Action&) {
  if (!whale_instance) return;
  if (mission_) {
    if (A_Campaign* campaign = mission_->campaign()) {
      const auto& list = campaign->missions_;
      const auto at = std::find(list.begin(), list.end(), mission_);
      whale_instance->request_missions(campaign, static_cast<int32_t>(at - list.begin()));
      return;
    }
    // Its place in the scenario list: the missions of no campaign in load order.
    int32_t index = 0;
    // Only missions without a campaign that were loaded before this one are counted. If the load
    // order is a campaign mission, a free one, another campaign mission and then this one, the
    // index is 1.
    for (Z_Atom* atom : loaded_atoms_of(AT_mission)) {
      auto* other = static_cast<A_Mission*>(atom);
      if (other == mission_) break;
      if (!other->campaign()) ++index;
    }
    whale_instance->request_missions(nullptr, index);
    return;
  }
  A_Campaign* campaign = nullptr;
  // The campaign of an epilogue is found by looking for the one that points to this description,
  // and the assertion below demands that there is one.
  for (Z_Atom* atom : loaded_atoms_of(AT_campaign)) {
    if (static_cast<A_Campaign*>(atom)->epilogue_ == description_) {
      campaign = static_cast<A_Campaign*>(atom);
      break;
    }
  }
  Z_ASSERT_AS(campaign, "campaign");
  // The epilogue comes right after the last mission: for a campaign of five missions, at indices 0
  // to 4, it is entry 5.
  whale_instance->request_missions(campaign, static_cast<int32_t>(campaign->missions_.size()));
}

void Menu_Mission_Scene::on_difficulty(Z_Button_Action&) {
  if (!mission_) {
    Z_ASSERT_AS(description_, "description_");
    if (!whale_instance) return;
    whale_instance->request_scene(code_credits);
    // The description goes with the request as its atom, and the atom list is emptied so that
    // entries left from an earlier request do not go along.
    whale_instance->request_atom_ = description_;
    whale_instance->requested_atoms_.clear();
    return;
  }
  const float s = v_ui_scale.float_value();
  if (board_->has_child(play_button_)) board_->hide_child(play_button_, false);
  board_->add_child(
      loaded_item({scaled_length(860.0f, s), scaled_length(570.0f, s) - lift_}, &A_Ui_Texture::ms_black_back));
  // The last argument is the difficulty key: easy on the left has 1, normal on the right has 0.
  easy_button_ = add_difficulty_button({scaled_length(620.0f, s), scaled_length(560.0f, s) - lift_}, 1);
  normal_button_ = add_difficulty_button({scaled_length(881.0f, s), scaled_length(560.0f, s) - lift_}, 0);
  show_choice_title(&A_Locale::menu_ms_diff_title);
}

// The old heading is removed before the styles are looked up, so without styles the board ends up
// with no heading rather than one for the wrong step.
void Menu_Mission_Scene::show_choice_title(std::string A_Locale::*member) {
  if (choice_title_) board_->remove_child(choice_title_);
  choice_title_ = nullptr;
  const A_Font* styles = menu_styles();
  if (!styles) return;
  // Centred over the two buttons, which stand from x 620 to 1121 and start at y 560.
  const float s = v_ui_scale.float_value();
  auto title = make_text_item({0, 0}, menu_text(member), styles->menu_ms_subtitle);
  title->h_align_ = align_centre;
  title->v_align_ = align_bottom;
  // The text is aligned about the origin first and then moved, which makes the point below its
  // bottom middle: 552, or 8 units above the buttons at 560.
  title->apply_alignment();
  title->move({scaled_length(870.0f, s), scaled_length(552.0f, s) - lift_});
  choice_title_ = board_->add_child(std::move(title));
}

Z_Button* Menu_Mission_Scene::add_difficulty_button(Z_Point at, int key) {
  const float s = v_ui_scale.float_value();
  auto button = std::make_unique<Z_Button>(at);
  button->add_state_full(2, loaded_item({0, 0}, &A_Ui_Texture::ms_difficulty),
                         loaded_item({0, 0}, &A_Ui_Texture::ms_difficulty_h),
                         loaded_item({0, 0}, &A_Ui_Texture::ms_difficulty_p));
  const A_Font* styles = menu_styles();
  const A_Locale* texts = menu_texts();
  if (styles && texts) {
    const Z_Font_Style& style = styles->menu_ms_choice;
    // The row's offset is summed as a float and truncated once, so rounding does not build up from
    // row to row. At scale 1 the two heading rows lie at 15 and 35 and the three effect rows at
    // 65, 85 and 105.
    auto row = [&](float first, int k) { return static_cast<int>(first * s + 20.0f * s * static_cast<float>(k)); };
    const int left = scaled_length(17.0f, s), right = scaled_length(-22.0f, s);
    button->add_label_offset(texts->menu_ms_diff_difficulty, style, {0, row(15.0f, 0)}, align_centre);
    button->add_label_offset(key == 1 ? texts->menu_ms_diff_easy : texts->menu_ms_diff_normal, style,
                             {0, row(15.0f, 1)}, align_centre);
    const std::string* names[] = {&texts->menu_ms_diff_employees, &texts->menu_ms_diff_import_price,
                                  &texts->menu_ms_diff_export_price};
    // The amounts match the names above by position. They are fixed captions and not read from the
    // difficulty passed to start_mission, so a change to what easy does has to be repeated here.
    const char* const easy[] = {"-10%", "-5%", "+5%"};
    for (int k = 0; k < 3; ++k) {
      button->add_label_offset(*names[k], style, {left, row(65.0f, k)}, align_left);
      button->add_label_offset(key == 1 ? easy[k] : "+0%", style, {right, row(65.0f, k)}, align_right);
    }
  }
  button->set_tooltip(
      menu_text(key == 1 ? &A_Locale::menu_ms_diff_tooltip_easy : &A_Locale::menu_ms_diff_tooltip_normal));
  // This id makes on_start go on to the map step instead of starting, and the value carries the
  // difficulty key along.
  button->action_.id = map_choice_none;
  button->action_.value = key;
  button->click_listener_ = this;
  button->click_handler_ = action_handler<Menu_Mission_Scene, &Menu_Mission_Scene::on_start>();
  return board_->add_child_as(std::move(button));
}

// Needs a mission, which on_start checks first. With no map file the screen stays at the
// difficulty step.
void Menu_Mission_Scene::show_start_choice(int difficulty_key) {
  const bool empty_exists = map_file_exists(*mission_, false);
  const bool city_exists = map_file_exists(*mission_, true);
  if (!empty_exists && !city_exists) return;
  if (!empty_exists || !city_exists) {
    // With just one file there is nothing to choose, and city_exists itself names the map: true
    // when only the city is there, false when only the empty map is.
    start(city_exists, difficulty_key);
    return;
  }
  const float s = v_ui_scale.float_value();
  // The click that led here came from one of these two buttons. The key was passed by value, so
  // nothing after this point needs that button or its action.
  if (easy_button_) board_->remove_child(easy_button_);
  if (normal_button_) board_->remove_child(normal_button_);
  easy_button_ = normal_button_ = nullptr;
  // After the difficulty step the play button is already hidden. The test covers a direct call to
  // this public method while it is still on the board.
  if (board_->has_child(play_button_)) board_->hide_child(play_button_, false);
  board_->add_child(
      loaded_item({scaled_length(860.0f, s), scaled_length(570.0f, s) - lift_}, &A_Ui_Texture::ms_black_back));
  empty_button_ =
      add_map_button({scaled_length(674.0f, s), scaled_length(560.0f, s) - lift_}, map_choice_empty, difficulty_key);
  city_button_ =
      add_map_button({scaled_length(881.0f, s), scaled_length(560.0f, s) - lift_}, map_choice_city, difficulty_key);
  show_choice_title(&A_Locale::menu_ms_choice_title);
}

// The map choice becomes the action's id and the difficulty key its value, so a single click gives
// on_start both answers.
Z_Button* Menu_Mission_Scene::add_map_button(Z_Point at, int choice, int key) {
  const float s = v_ui_scale.float_value();
  const bool city = choice == map_choice_city;
  auto button = std::make_unique<Z_Button>(at);
  button->add_state_full(2, loaded_item({0, 0}, city ? &A_Ui_Texture::ms_map_city : &A_Ui_Texture::ms_map_empty),
                         loaded_item({0, 0}, city ? &A_Ui_Texture::ms_map_city_h : &A_Ui_Texture::ms_map_empty_h),
                         loaded_item({0, 0}, city ? &A_Ui_Texture::ms_map_city_p : &A_Ui_Texture::ms_map_empty_p));
  if (const A_Font* styles = menu_styles()) {
    const std::string& label = menu_text(city ? &A_Locale::menu_ms_choice_city : &A_Locale::menu_ms_choice_empty);
    // The second offset is the first moved one unit right and down: at scale 1 (-6, 30) and (-5,
    // 31).
    button->add_label_styled(label, styles->menu_ms_choice, scaled_length(170.0f, s),
                             {scaled_length(-6.0f, s), scaled_length(30.0f, s)},
                             {static_cast<int>(s - 6.0f * s), static_cast<int>(30.0f * s + s)});
    // A line under the name says what the start gives.
    const std::string& words =
        menu_text(city ? &A_Locale::menu_ms_choice_city_words : &A_Locale::menu_ms_choice_empty_words);
    button->add_label_styled(words, styles->menu_ms_choice, scaled_length(170.0f, s),
                             {scaled_length(-6.0f, s), scaled_length(52.0f, s)},
                             {static_cast<int>(s - 6.0f * s), static_cast<int>(52.0f * s + s)});
  }
  button->set_tooltip(
      menu_text(city ? &A_Locale::menu_ms_choice_tooltip_city : &A_Locale::menu_ms_choice_tooltip_empty));
  button->action_.id = choice;
  button->action_.value = key;
  button->click_listener_ = this;
  button->click_handler_ = action_handler<Menu_Mission_Scene, &Menu_Mission_Scene::on_start>();
  return board_->add_child_as(std::move(button));
}

// Handles both steps: a difficulty button leads to show_start_choice, a map button to the start.
// The return after show_start_choice matters, as the action may belong to a button that call has
// removed.
void Menu_Mission_Scene::on_start(Z_Button_Action& action) {
  if (!mission_) return;
  if (action.id == map_choice_none) {
    show_start_choice(action.value);
    return;
  }
  // The files may have gone since the choice was shown (a content folder removed meanwhile):
  // then the click does nothing, as the difficulty step does for a mission without maps.
  const bool empty_exists = map_file_exists(*mission_, false);
  const bool city_exists = map_file_exists(*mission_, true);
  if (!empty_exists && !city_exists) {
    z_warning() << "[Menu_Mission_Scene] No map file of mission [" << mission_->name() << "] is left to start.";
    return;
  }
  // The clicked id counts only while both files exist. If one has gone, the other is started
  // whichever button was clicked: a click on the empty map with just the city file left starts the
  // city.
  const bool city = empty_exists && city_exists ? action.id != map_choice_empty : city_exists;
  start(city, action.value);
}

// The key becomes a difficulty only here, at the last step. Both callers have made sure that there
// is a mission and that the chosen map file was there a moment ago.
void Menu_Mission_Scene::start(bool city, int difficulty_key) {
  // A refused start has logged why; the scene stays as it is, its buttons usable.
  if (whale_instance) whale_instance->start_mission(mission_, city, false, difficulty_of(difficulty_key));
}
