// The bottom build bar: its icons, wall pieces and highlights, the mouse over it, the check boxes
// and the closing of a panel. The panels' cards live in hud_bottom_panel.cpp.
#include "hud/hud_bottom.h"

#include <algorithm>

#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_signals.h"
#include "core/z_var.h"
#include "data/z_atom_system.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "defs/a_grid_nature.h"
#include "defs/a_menu.h"
#include "defs/a_mission.h"
#include "defs/a_mn.h"
#include "defs/a_mn_template.h"
#include "game/tile_scene.h"
#include "hud/hud_bottom_parts.h"
#include "media/z_item_advanced.h"
#include "media/z_item_scene.h"
#include "media/z_masque_var.h"
#include "media/z_scene.h"
#include "sets/game_data.h"

namespace hud_bottom {

// The scale is read on each call, while positions are computed when an item is built; a changed
// setting therefore does not move items that already exist.
float scale() { return v_ui_scale.float_value(); }

// The cast cuts towards zero, also for the negative heights used in the bar: -43 at a scale of
// 1.25 is -53.75 and becomes -53.
int scaled(float length) { return static_cast<int>(length * scale()); }

// Null as long as there is no game data, so users of the record test it first, as `image` does.
const A_Ui_Texture* images() {
  const Game_Data* data = Game_Data::instance_;
  return data ? data->ui_texture_atom_ : nullptr;
}

const A_Font* styles() {
  const Game_Data* data = Game_Data::instance_;
  return data ? data->font_atom_ : nullptr;
}

// May be null like the two above; the tooltips are left blank in that case.
const A_Locale* texts() {
  const Game_Data* data = Game_Data::instance_;
  return data ? data->locale_ : nullptr;
}

// The member pointer selects a texture id in the record, and the id is then looked up. Callers
// name a picture without having to test the record themselves.
const Z_Flat_Texture* image(int32_t A_Ui_Texture::*member) {
  const A_Ui_Texture* record = images();
  return record ? lookup_flat_texture(record->*member) : nullptr;
}

// Negative ids and ids past the end give null. The list keeps ownership of the texture; callers
// only borrow it.
const Z_Flat_Texture* content_image(int32_t id) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || id < 0 || static_cast<size_t>(id) >= data->mode_flat_textures_.size()) return nullptr;
  return data->mode_flat_textures_[static_cast<size_t>(id)].get();
}

// A null picture still yields an item, so a button state can be built without its picture.
std::unique_ptr<Z_Ui_Item> picture_item(Z_Point position, const Z_Flat_Texture* picture) {
  auto item = std::make_unique<Z_Ui_Item>(position);
  if (picture) item->add_texture_ref(picture, {0, 0});
  return item;
}

std::unique_ptr<Z_Ui_Item> state_item(const Z_Flat_Texture* picture) { return picture_item({0, 0}, picture); }

}  // namespace hud_bottom

using namespace hud_bottom;

namespace {
// The row that the icons, their wall pieces and the end wall share: the left edge of the first
// piece when every piece is as wide as `wall_width`.
int row_start(int screen_width, int icon_count, int wall_width) {
  // The row is `icon_count` steps plus one end wall, centred on the screen. With 1000 pixels, 5
  // icons, a scaled step of 80 and a wall of 20, it is 420 wide and starts at 290; the end wall
  // then runs from 690 to 710, leaving 290 on the right too.
  const float s = scale();
  return static_cast<int>(
      (static_cast<float>(screen_width) -
       (static_cast<float>(icon_count) * HUD_Bottom::icon_pitch * s + static_cast<float>(wall_width))) *
      0.5f);
}
}  // namespace

// ---- Icons ----

HUD_Bottom_Icon::HUD_Bottom_Icon(Z_Point position, int kind, A_Menu* menu)
    : Z_Button(position), kind_(kind), menu_(menu) {}

HUD_Bottom_Icon::~HUD_Bottom_Icon() = default;

// Sets up the button's states and tooltip and returns the picture that `add_icon` lays into the
// icon's highlight. `menu_number` counts from the demolish icon, so the first menu is 1.
const Z_Flat_Texture* HUD_Bottom_Icon::build_states(int menu_number) {
  const Z_Flat_Texture* normal = nullptr;
  const Z_Flat_Texture* hover = nullptr;
  const Z_Flat_Texture* active = nullptr;
  std::string tooltip;
  // The menus' signals follow `menu_remove` one by one: menu 3 uses `menu_remove` + 3. The order
  // of that enumeration therefore matters here.
  Signal signal = Signal::none;
  switch (kind_) {
    // `menu_` is read in this case only; the other kinds are created with a null menu.
    case kind_menu:
      normal = content_image(menu_->icon_default_);
      hover = content_image(menu_->icon_hover_);
      active = content_image(menu_->icon_active_);
      tooltip = menu_->name_key_;
      // Only the first six menus have a key.
      if (menu_number >= 1 && menu_number <= 6)
        signal = static_cast<Signal>(static_cast<int>(Signal::menu_remove) + menu_number);
      break;
    case kind_tools:
      // The two editor icons look the same with and without the pointer, and have neither a
      // tooltip text nor a key.
      normal = hover = image(&A_Ui_Texture::hudb_tool_others);
      active = image(&A_Ui_Texture::hudb_tool_others_selected);
      break;
    case kind_ground:
      normal = hover = image(&A_Ui_Texture::hudb_tool_grid);
      active = image(&A_Ui_Texture::hudb_tool_grid_selected);
      break;
    default:
      normal = image(&A_Ui_Texture::hudb_tool_remove);
      hover = image(&A_Ui_Texture::hudb_tool_remove_h);
      if (const A_Locale* locale = texts()) tooltip = locale->tooltip_hud_remove_menu;
      signal = Signal::menu_remove;
      break;
  }
  // Hiding a state's items leaves the bounds alone, so the row never shifts under the pointer.
  h_align_ = align_centre;
  v_align_ = align_bottom;
  // State 1 is the resting state, to which `close_menus` returns each icon; state 0 shows the
  // active picture. The demolish icon has no state 0.
  add_state_hover(1, state_item(normal), state_item(hover));
  if (kind_ != kind_demolish) add_state(0, state_item(active));

  // The key is added only when one is assigned, giving a tooltip such as "Name [3]".
  if (signal != Signal::none && ui_services.signals) {
    const int key = ui_services.signals->keys_of(signal).first;
    if (key > 0) tooltip += " [" + ui_services.signals->key_name(key) + "]";
  }
  tooltip_type_ = 2;
  tooltip_text_ = tooltip;
  // The demolish icon has no active picture, so its highlight stays without one.
  return kind_ == kind_demolish ? nullptr : active;
}

// ---- The bar ----

HUD_Bottom::HUD_Bottom(Tile_Scene& map) : Z_Ui_Item({0, map.size().y}), map_(map) {
  // The bar's origin is the lower left corner of the screen; whatever rises above that edge is
  // placed at a negative y.
  layer_ = 105;
  icon_count_ = -1;
  const Z_Point screen = map.size();
  const float s = scale();

  if (const Game_Data* data = Game_Data::instance_) {
    data->atom_system_.active_atoms_of(menus_);
    data->atom_system_.active_atoms_of(grids_);
    data->atom_system_.active_atoms_of(grid_natures_);
  }
  // The mission's lists are brought into the order of `index_`. The sort is stable, so entries
  // with the same index keep the order the mission gives them.
  auto by_load_order = [](const auto* a, const auto* b) { return a->index_ < b->index_; };
  if (const A_Mission* mission = map.mission_) {
    allowed_buildings_ = mission->allowed_buildings_;
    allowed_monuments_ = mission->allowed_monuments_;
    allowed_templates_ = mission->allowed_templates_;
    std::stable_sort(allowed_buildings_.begin(), allowed_buildings_.end(), by_load_order);
    std::stable_sort(allowed_monuments_.begin(), allowed_monuments_.end(), by_load_order);
    std::stable_sort(allowed_templates_.begin(), allowed_templates_.end(), by_load_order);
  }

  const Z_Flat_Texture* strip = image(&A_Ui_Texture::hudb_highlight_background);
  const Z_Point strip_size = texture_size(strip);
  auto background = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, -strip_size.y});
  if (strip) {
    // The strip is stretched to the screen's width: 100 pixels on a screen of 1600 need the factor
    // 16. The lower bound of 1 avoids dividing by zero.
    background->scale_x_ = static_cast<float>(screen.x) / static_cast<float>(std::max(1, strip_size.x));
    background->scale_y_ = 1.0f;
    background->add_texture_ref(strip, {0, 0});
  }
  background->layer_ = -3;
  highlight_background_ = add_child_as(std::move(background));
  hide_child(highlight_background_, false);

  const bool editor = map.is_editor();
  std::vector<A_Menu*> shown;
  for (A_Menu* menu : menus_)
    if (editor || !menu->editor_only_) shown.push_back(menu);
  // The count has to be final before the first `add_icon`, which centres the row by it. Six menus
  // give 7 icons in the game and 9 in the editor.
  icon_count_ = 1 + static_cast<int>(shown.size()) + (editor ? 2 : 0);

  // This order is relied on elsewhere: `demolish_index` and `click_icon` both assume that in the
  // editor exactly two icons stand before the demolish icon.
  int index = 0;
  if (editor) {
    add_icon(HUD_Bottom_Icon::kind_tools, nullptr, index++);
    add_icon(HUD_Bottom_Icon::kind_ground, nullptr, index++);
  }
  add_icon(HUD_Bottom_Icon::kind_demolish, nullptr, index++);
  for (A_Menu* menu : shown) add_icon(HUD_Bottom_Icon::kind_menu, menu, index++);

  const int n = static_cast<int>(icons_.size());
  const Z_Flat_Texture* wall = image(&A_Ui_Texture::hudb_wall);
  const Z_Point wall_size = texture_size(wall);
  const int m = row_start(screen.x, icon_count_, wall_size.x);
  auto end_wall = picture_item(
      {static_cast<int>(static_cast<float>(n) * icon_pitch * s + static_cast<float>(m)), -wall_size.y}, wall);
  end_wall->layer_ = 2;
  add_child(std::move(end_wall));

  // The line covers n icons of 69 units and the n + 1 gaps of 11 around them: 7 icons give 88 +
  // 483 = 571 units. It is centred on its own, apart from `row_start`.
  const int line_length = static_cast<int>(static_cast<float>(n + 1) * 11.0f * s + 69.0f * s * static_cast<float>(n));
  const Z_Flat_Texture* line = image(&A_Ui_Texture::hudb_wall_upper_line);
  auto upper_line = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{(screen.x - line_length) / 2, scaled(-43.0f)});
  if (line) {
    upper_line->scale_x_ = static_cast<float>(line_length) / static_cast<float>(std::max(1, texture_size(line).x));
    upper_line->add_texture_ref(line, {0, 0});
  }
  upper_line->layer_ = 3;
  add_child(std::move(upper_line));
}

HUD_Bottom::~HUD_Bottom() = default;

// Has to agree with the order in which the constructor adds the icons.
int HUD_Bottom::demolish_index() const { return map_.is_editor() ? 2 : 0; }

// Each call adds three items: the button, the wall piece to its left and the hidden highlight over
// it. `icons_` and `highlights_` grow together, so one index serves both.
void HUD_Bottom::add_icon(int kind, A_Menu* menu, int index) {
  const float s = scale();
  const int d = demolish_index();
  // The demolish icon stands between two red pieces: its own and the one belonging to the icon
  // after it.
  const bool red = index == d || index == d + 1;
  const Z_Flat_Texture* wall = image(red ? &A_Ui_Texture::hudb_wall_red : &A_Ui_Texture::hudb_wall);
  const Z_Point wall_size = texture_size(wall);
  // The row's start depends on the width of the piece chosen here, so red and plain pieces line up
  // only if they are equally wide.
  const int m = row_start(map_.size().x, icon_count_, wall_size.x);
  const float i = static_cast<float>(index);

  auto icon = std::make_unique<HUD_Bottom_Icon>(
      Z_Point{static_cast<int>(66.0f * s + static_cast<float>(m) + icon_pitch * s * i), 0}, kind, menu);
  // The difference is 0 for the demolish icon and 1 for the first menu. In the editor the two tool
  // icons get -2 and -1.
  const Z_Flat_Texture* lit = icon->build_states(index - d);
  icon->layer_ = 1;
  // The index travels with the click: `on_icon` hands it to `build_panel` as the number of the
  // icon.
  icon->action_.id = index;
  icon->click_listener_ = this;
  icon->click_handler_ = action_handler<HUD_Bottom, &HUD_Bottom::on_icon>();
  icons_.push_back(add_child_as(std::move(icon)));

  auto piece = picture_item({static_cast<int>(icon_pitch * s * i + static_cast<float>(m)), -wall_size.y}, wall);
  piece->layer_ = 2;
  add_child(std::move(piece));

  auto highlight =
      picture_item({static_cast<int>(icon_pitch * s * i + static_cast<float>(m) - 90.0f * s), scaled(-164.0f)},
                   image(&A_Ui_Texture::hudb_highlight));
  if (lit) highlight->add_texture_ref(lit, {scaled(122.0f), scaled(122.0f)});
  highlight->layer_ = 4;
  Z_Ui_Item* added = add_child(std::move(highlight));
  highlights_.push_back(added);
  hide_child(added, false);
}

// Brings the bar back to its resting look and tells whether a panel was open. It may be called
// with nothing open, as each step first checks what is there.
bool HUD_Bottom::close_menus() {
  // This must be noted before `remove_part` sets the pointer to null.
  const bool was_open = selection_container_ != nullptr;
  for (Z_Ui_Item* highlight : highlights_)
    if (has_child(highlight)) hide_child(highlight, false);
  for (HUD_Bottom_Icon* icon : icons_) icon->set_state(1);
  if (has_child(highlight_background_)) hide_child(highlight_background_, false);
  remove_part(keep_checkbox_);
  remove_part(range_checkbox_);
  entries_.clear();
  remove_part(selection_container_);
  remove_part(left_arrow_);
  remove_part(right_arrow_);
  return was_open;
}

// Takes the member by reference and leaves it null, so a second call does nothing.
void HUD_Bottom::remove_part(Z_Ui_Item*& item) {
  if (!item) return;
  Z_Ui_Item* gone = item;
  item = nullptr;
  // The item may be hidden at this moment. It is then shown first, so that `remove_child` is only
  // called for a child in the shown list.
  if (has_child(gone) || has_hidden_child(gone)) {
    if (!has_child(gone)) show_child(gone, true);
    remove_child(gone);
  }
}

// `i` counts from the demolish icon, 0 being that icon itself; in the editor the two icons before
// it are stepped over. The click goes through the button's own `mouse_up`, as a released left
// button would.
void HUD_Bottom::click_icon(int i) {
  const int j = map_.is_editor() ? i + 2 : i;
  // A number with no icon behind it is ignored, for instance that of a sixth menu when only four
  // are shown.
  if (j < 0 || static_cast<size_t>(j) >= icons_.size()) return;
  Z_Mouse_Record rec{-1, -1, left_button_code, 0};
  icons_[static_cast<size_t>(j)]->mouse_up(rec);
}

// ---- Mouse over the bar: nothing passes through it to the map ----

bool HUD_Bottom::mouse_down(Z_Mouse_Record& rec) {
  offer_to_children(&Z_Ui_Item::mouse_down, rec);
  return true;
}

bool HUD_Bottom::mouse_held(Z_Mouse_Record& rec) {
  offer_to_children(&Z_Ui_Item::mouse_held, rec);
  return true;
}

bool HUD_Bottom::mouse_up(Z_Mouse_Record& rec) {
  // The button code after the left one closes the panel, but only if no child took the event.
  if (!offer_to_children(&Z_Ui_Item::mouse_up, rec) && rec.third == left_button_code + 1) close_menus();
  return true;
}

bool HUD_Bottom::mouse_wheel(Z_Mouse_Record& rec) {
  if (offer_to_children(&Z_Ui_Item::mouse_wheel, rec)) return true;
  if (selection_container_) {
    // One notch moves the panel by one card. The hover is refreshed with an offset of the same
    // length, positive for a step of -1 and negative for a step of 1.
    const int step = scaled(card_pitch);
    if (rec.third < 0) {
      update_selection(-1);
      map_.refresh_hover({step, 0});
    } else if (rec.third > 0) {
      update_selection(1);
      map_.refresh_hover({-step, 0});
    }
  }
  // The map learns where the pointer is without zooming.
  const Z_Point at = ui_mouse_position();
  Z_Mouse_Record still{at.x, at.y, 0, 0};
  map_.on_mouse_move(still);
  return true;
}

// ---- Handlers ----

void HUD_Bottom::on_icon(Z_Button_Action& action) { build_panel(action.id); }

// The id of an arrow's action is the step itself.
void HUD_Bottom::on_arrow(Z_Button_Action& action) { update_selection(action.id); }

void HUD_Bottom::on_keep_checkbox(Z_Button_Action& action) {
  Z_ASSERT_AS(keep_checkbox_, "keep_checkbox_");
  // The choice is stored first, and the box is then set from the variable, so it shows what was
  // really stored. State 3 is the ticked box and 4 the empty one.
  v_keep_build_open.set(action.key == 3 ? "1" : "0");
  keep_checkbox_->set_state(v_keep_build_open.int_value_ != 0 ? 3 : 4);
}

void HUD_Bottom::on_range_checkbox(Z_Button_Action& action) {
  Z_ASSERT_AS(range_checkbox_, "range_checkbox_");
  v_show_ranges.set(action.key == 3 ? "1" : "0");
  const bool shown = v_show_ranges.int_value_ != 0;
  range_checkbox_->set_state(shown ? 3 : 4);
  const int32_t tool = map_.tool_.type_;
  // With these two tools the range items already in the scene are shown or hidden at once, without
  // waiting for the tool to be chosen again.
  if (tool == 1 || tool == 12)
    for (Z_Scene_Item* item : map_.tool_.range_items_) item->visible_ = shown;
}

// Builds either of the two boxes to the right of the panel; `right_end` is the x from which both
// are placed. The pointer returned does not own the box, and `close_menus` removes it later.
Z_Button* HUD_Bottom::make_check_box(bool keep, int right_end) {
  const float s = scale();
  const Z_Point at = keep ? Z_Point{static_cast<int>(static_cast<float>(right_end) + 15.0f * s), scaled(-38.0f)}
                          : Z_Point{static_cast<int>(static_cast<float>(right_end) + 35.0f * s), scaled(-35.0f)};
  auto box = std::make_unique<Z_Button>(at);
  box->layer_ = 5;
  using T = A_Ui_Texture;
  if (keep) {
    box->add_state_full(4, state_item(image(&T::hudb_keep_inactive)), state_item(image(&T::hudb_keep_inactive_h)),
                        state_item(image(&T::hudb_keep_inactive_p)));
    box->add_state_full(3, state_item(image(&T::hudb_keep_active)), state_item(image(&T::hudb_keep_active_h)),
                        state_item(image(&T::hudb_keep_active_p)));
  } else {
    box->add_state_full(4, state_item(image(&T::hudb_range_inactive)), state_item(image(&T::hudb_range_inactive_h)),
                        state_item(image(&T::hudb_range_inactive_p)));
    box->add_state_full(3, state_item(image(&T::hudb_range_active)), state_item(image(&T::hudb_range_active_h)),
                        state_item(image(&T::hudb_range_active_p)));
  }
  box->tooltip_type_ = 2;
  if (const A_Locale* locale = texts())
    box->tooltip_text_ = keep ? locale->tooltip_hud_keep_open_checkbox : locale->tooltip_hud_show_range_checkbox;
  // The first state comes from the stored variable, so a box built anew with the next panel shows
  // the last choice.
  const Z_Var& var = keep ? v_keep_build_open : v_show_ranges;
  box->set_state(var.int_value_ != 0 ? 3 : 4);
  box->click_listener_ = this;
  box->click_handler_ = keep ? action_handler<HUD_Bottom, &HUD_Bottom::on_keep_checkbox>()
                             : action_handler<HUD_Bottom, &HUD_Bottom::on_range_checkbox>();
  return add_child_as(std::move(box));
}
