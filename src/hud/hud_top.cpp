// The top bar: its fixed pieces and buttons, the handlers of those buttons, the mouse rule that
// keeps clicks on its pieces from the map, and the per-tick refresh of its read-outs.
#include "hud/hud_top.h"

#include <algorithm>
#include <string>

#include "advisers/adviser.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_signals.h"
#include "core/z_var.h"
#include "defs/a_description.h"
#include "defs/a_goods_all.h"
#include "defs/a_mission.h"
#include "game/map_screens.h"
#include "game/tile_scene.h"
#include "hud/hud_objectives.h"
#include "media/z_item_factory.h"
#include "media/z_masque_var.h"
#include "media/z_scene.h"
#include "media/z_texture.h"
#include "sets/game_data.h"

namespace {
using Image = int32_t A_Ui_Texture::*;
using Style = Z_Font_Style A_Font::*;
using Text = std::string A_Locale::*;

// The interface picture record, or null before the game data is loaded. styles and texts work the
// same way, and the helpers below turn a null into an empty result, so the bar can be built
// without any records.
const A_Ui_Texture* images() { return Game_Data::instance_ ? Game_Data::instance_->ui_texture_atom_ : nullptr; }
const A_Font* styles() { return Game_Data::instance_ ? Game_Data::instance_->font_atom_ : nullptr; }
const A_Locale* texts() { return Game_Data::instance_ ? Game_Data::instance_->current_locale() : nullptr; }

// The member pointer picks a field of the record, and the field's value is looked up as a texture
// id. Without the record there is no texture to draw, and callers must take the null.
const Z_Flat_Texture* picture(Image image) {
  const A_Ui_Texture* record = images();
  return record ? lookup_flat_texture(record->*image) : nullptr;
}
Z_Point picture_size(Image image) { return texture_size(picture(image)); }
// Points into the shared font record, not at a copy, so a label made with it relies on that record
// staying loaded.
const Z_Font_Style* style(Style member) { return styles() ? &(styles()->*member) : nullptr; }
std::string text(Text member) { return texts() ? texts()->*member : std::string(); }

// a + b·s in single precision, truncated toward zero.
int at_scale(float a, float b) { return static_cast<int>(a + b * v_ui_scale.float_value()); }
// An offset in scale 1 units turned into whole pixels: at scale 1.5, 57 gives 85.5 and so 85, and
// -50 gives -75.
int scaled(float b) { return at_scale(0.0f, b); }

// A picture at the offset; none without the interface records.
std::unique_ptr<Z_Ui_Item> picture_item(Z_Point at, Image image) {
  // The item is made even when there is no texture, so callers can still place it, add it as a
  // child and keep a pointer to it.
  auto item = std::make_unique<Z_Ui_Item>(at);
  if (const Z_Flat_Texture* texture = picture(image)) item->add_texture_ref(texture, {0, 0});
  return item;
}

// The same with separate stretch factors across and down. They are written straight into the
// fields, so the bounds are worked out last, when factors and picture are both in place.
std::unique_ptr<Z_Ui_Scaled_Item> scaled_picture(Z_Point at, Image image, float sx, float sy) {
  auto item = std::make_unique<Z_Ui_Scaled_Item>(at);
  item->scale_x_ = sx;
  item->scale_y_ = sy;
  if (const Z_Flat_Texture* texture = picture(image)) item->add_texture_ref(texture, {0, 0});
  item->update_bounds();
  return item;
}

// The alignments say which part of the text stands at the point: a right-aligned number keeps its
// last digit in place and grows to the left. The style may be null without the font record.
std::unique_ptr<Z_Ui_Text_Item> label(Z_Point at, Style member, int h_align, int v_align) {
  auto item = std::make_unique<Z_Ui_Text_Item>(at, style(member));
  item->h_align_ = h_align;
  item->v_align_ = v_align;
  return item;
}

// The three looks of one state; an empty item stands in for each without the records.
void add_looks(Z_Button& button, int key, const Image looks[3]) {
  // All three looks or none: one missing picture sends the whole state to the empty item below.
  const Z_Flat_Texture* normal = picture(looks[0]);
  const Z_Flat_Texture* hover = picture(looks[1]);
  const Z_Flat_Texture* pressed = picture(looks[2]);
  if (normal && hover && pressed) {
    button.add_state_textures(key, normal, hover, pressed);
    return;
  }
  // The key is registered even without pictures, so the state still exists for the handlers and
  // set_state calls that use it.
  button.add_state_full(key, std::make_unique<Z_Ui_Item>(Z_Point{0, 0}), nullptr, nullptr);
}

// The handler is a template argument, so each button gets its own one at compile time. The button
// keeps a plain pointer to the bar, which must therefore outlive it; as the bar's child it does.
// The value comes back in the action, which lets several buttons share one handler.
template <void (HUD_Top::*Method)(Z_Button_Action&)>
void listen(Z_Button& button, HUD_Top& bar, int value) {
  button.click_listener_ = &bar;
  button.click_handler_ = action_handler<HUD_Top, Method>();
  button.action_.value = value;
}

// The adviser tabs' pictures, tooltips and signals, in tab order.
struct Adviser_Top_Button {
  // Shown under key 1, the tab not being open.
  Image idle[3];
  // Shown under key 0, while this tab is the open one.
  Image active[3];
  Text tooltip;
  Signal signal;
};
// A row's place is its tab number: the constructor gives it to the button as its value,
// on_adviser_button passes it to the map, and update_adviser_buttons compares it with the
// adviser's active tab. Reordering rows changes which tab a button opens.
const Adviser_Top_Button adviser_tabs[HUD_Top::adviser_tabs] = {
    {{&A_Ui_Texture::hudt_advisor_1, &A_Ui_Texture::hudt_advisor_1_h, &A_Ui_Texture::hudt_advisor_1_p},
     {&A_Ui_Texture::hudt_advisor_1a, &A_Ui_Texture::hudt_advisor_1a_h, &A_Ui_Texture::hudt_advisor_1a_p},
     &A_Locale::adv_tutorial,
     Signal::adv_tutorial},
    {{&A_Ui_Texture::hudt_advisor_2, &A_Ui_Texture::hudt_advisor_2_h, &A_Ui_Texture::hudt_advisor_2_p},
     {&A_Ui_Texture::hudt_advisor_2a, &A_Ui_Texture::hudt_advisor_2a_h, &A_Ui_Texture::hudt_advisor_2a_p},
     &A_Locale::adv_city,
     Signal::adv_city},
    {{&A_Ui_Texture::hudt_advisor_3, &A_Ui_Texture::hudt_advisor_3_h, &A_Ui_Texture::hudt_advisor_3_p},
     {&A_Ui_Texture::hudt_advisor_3a, &A_Ui_Texture::hudt_advisor_3a_h, &A_Ui_Texture::hudt_advisor_3a_p},
     &A_Locale::adv_stats,
     Signal::adv_stats},
    {{&A_Ui_Texture::hudt_advisor_4, &A_Ui_Texture::hudt_advisor_4_h, &A_Ui_Texture::hudt_advisor_4_p},
     {&A_Ui_Texture::hudt_advisor_4a, &A_Ui_Texture::hudt_advisor_4a_h, &A_Ui_Texture::hudt_advisor_4a_p},
     &A_Locale::adv_map,
     Signal::adv_map},
    {{&A_Ui_Texture::hudt_advisor_5, &A_Ui_Texture::hudt_advisor_5_h, &A_Ui_Texture::hudt_advisor_5_p},
     {&A_Ui_Texture::hudt_advisor_5a, &A_Ui_Texture::hudt_advisor_5a_h, &A_Ui_Texture::hudt_advisor_5a_p},
     &A_Locale::adv_mission,
     Signal::adv_objectives},
    {{&A_Ui_Texture::hudt_advisor_6, &A_Ui_Texture::hudt_advisor_6_h, &A_Ui_Texture::hudt_advisor_6_p},
     {&A_Ui_Texture::hudt_advisor_6a, &A_Ui_Texture::hudt_advisor_6a_h, &A_Ui_Texture::hudt_advisor_6a_p},
     &A_Locale::adv_tree,
     Signal::adv_tree},
};

// The tab's text, and the key of its signal when one is bound: "City [F2]".
std::string adviser_tooltip(const Adviser_Top_Button& tab) {
  // Put together while the bar is built, so the key shown is the one bound at that moment.
  std::string tip = text(tab.tooltip);
  const Z_Signals* signals = ui_services.signals;
  if (!signals) return tip;
  // A signal can have two keys; the tooltip names the first alone. -1 means that none is bound,
  // and the brackets are then left out.
  const int key = signals->keys_of(tab.signal).first;
  if (key != -1) tip += " [" + signals->key_name(key) + "]";
  return tip;
}

// A missing item contains no point, so callers need not test for null first.
bool inside(const Z_Ui_Item* item, Z_Point p) { return item && item->bounds_.contains(p); }
}  // namespace

// Builds every fixed piece for one screen size and one interface scale; positions are turned into
// pixels here and not worked out again on a tick. Ownership goes to the bar or to one of its
// children, and the members keep plain pointers for the handlers and the refresh. Labels and
// buttons must exist before the first update_speed_label call further down.
HUD_Top::HUD_Top(Z_Point screen_size) : Z_Ui_Item({0, 0}) {
  layer_ = layer;
  const float s = v_ui_scale.float_value();
  const int w = screen_size.x;
  const int cx = w / 2;
  const float fcx = static_cast<float>(cx);
  // The room for header goods follows from the width: 210 is kept free at each side and each goods
  // takes 80, all times the scale. A screen 1920 wide at scale 1 holds 1500 / 80 = 18.75, so 18.
  screen_size_ = screen_size;
  // A narrow window at a large scale leaves no room at all, never a negative count.
  max_header_goods_ =
      std::max(static_cast<int32_t>((static_cast<float>(w) - (210.0f * s + 210.0f * s)) / (80.0f * s)), 0);

  // A goods id is its index in the all-goods table. Walking the table in order leaves both lists
  // ascending, and the picker's buttons are later matched to goods first and services after them.
  // Without game data both lists stay empty.
  if (const Game_Data* data = Game_Data::instance_) {
    for (size_t i = 0; i < data->all_goods_.size(); ++i) {
      const A_Goods_All* goods = data->all_goods_[i];
      (goods && goods->atom_inherits(AT_goods) ? goods_ids_ : service_ids_).push_back(static_cast<int32_t>(i));
    }
  }

  // a, b: the centre pieces above and below the month.
  const Z_Point top_size = picture_size(&A_Ui_Texture::hudt_center_top);
  // The upper piece starts 50 units above the screen, and the lower one starts where it ends: with
  // an upper piece 120 high at scale 1 that is row 70.
  add_child(picture_item({(w - top_size.x) / 2, scaled(-50.0f)}, &A_Ui_Texture::hudt_center_top));
  centre_bottom_ = add_child(picture_item(
      {(w - picture_size(&A_Ui_Texture::hudt_center_bottom).x) / 2, at_scale(static_cast<float>(top_size.y), -50.0f)},
      &A_Ui_Texture::hudt_center_bottom));

  // c: the planet turns about its centre once a game year.
  auto planet = std::make_unique<Z_Ui_Rotated_Item>(Z_Point{cx, scaled(26.0f)});
  // The pivot is half the picture's size, so the planet turns about its own middle and that middle
  // stays at the item's position. The bounds depend on both and are worked out after them.
  planet->picture_ = picture(&A_Ui_Texture::hudt_planet);
  const Z_Point planet_size = texture_size(planet->picture_);
  planet->pivot_ = {planet_size.x / 2, planet_size.y / 2};
  planet->update_bounds();
  planet_ = add_child_as(std::move(planet));

  // d: the strip behind the top row, drawn over the planet's lower half.
  {
    auto strip = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
    // The side of the background tile in whole pixels. Dividing the wanted size by it gives the
    // stretch: at scale 1 a width of 1920 needs 1920 / 8 = 240 across and 37 / 8 = 4.625 down.
    const float k = static_cast<float>(static_cast<int>(8.0f * s));
    strip->add_child(
        scaled_picture({0, 0}, &A_Ui_Texture::popup_background_e, static_cast<float>(w) / k, 37.0f * s / k));
    // Zero when the picture is missing; the factor then falls back to 1 instead of dividing by
    // zero.
    const int edge_width = picture_size(&A_Ui_Texture::hudt_header_bottom).x;
    strip->add_child(scaled_picture({0, scaled(36.0f)}, &A_Ui_Texture::hudt_header_bottom,
                                    edge_width > 0 ? static_cast<float>(w) / static_cast<float>(edge_width) : 1.0f,
                                    1.0f));
    // Kept because covers tests its bounds: the strip spans the full width and holds clicks that
    // fall between the buttons.
    background_ = add_child(std::move(strip));
  }

  // e, f: the money.
  {
    auto money = picture_item({at_scale(fcx, -305.0f), scaled(32.0f)}, &A_Ui_Texture::hudt_left_number);
    if (const Z_Flat_Texture* icon = picture(&A_Ui_Texture::hudt_icon_money))
      money->add_texture_ref(icon, {scaled(200.0f), scaled(10.0f)});
    // The icon was added after picture_item returned, so the bounds are worked out again to take
    // it in.
    money->update_bounds();
    add_child(std::move(money));
  }
  money_text_ =
      add_child_as(label({at_scale(fcx, -110.0f), scaled(52.0f)}, &A_Font::hud_top_data, align_right, align_centre));
  money_text_->set_tooltip(text(&A_Locale::tooltip_hud_money));

  // g, h: the overlays.
  {
    const Image pollution_idle[3] = {&A_Ui_Texture::hudt_pollution_inactive, &A_Ui_Texture::hudt_pollution_inactive_h,
                                     &A_Ui_Texture::hudt_pollution_inactive_p};
    const Image pollution_on[3] = {&A_Ui_Texture::hudt_pollution_active, &A_Ui_Texture::hudt_pollution_active_h,
                                   &A_Ui_Texture::hudt_pollution_active_p};
    auto pollution = std::make_unique<Z_Button>(Z_Point{at_scale(fcx, -252.0f), scaled(34.0f)});
    // Two-state buttons in this bar use key 1 for idle and key 0 for on. The handlers read the new
    // key from the action, so the two sets of looks must not be swapped.
    add_looks(*pollution, 1, pollution_idle);
    add_looks(*pollution, 0, pollution_on);
    // The overlay handlers go by the key alone; -1 only fills the value they do not read.
    listen<&HUD_Top::on_overlay_mode_a>(*pollution, *this, -1);
    pollution->set_tooltip(text(&A_Locale::tooltip_hud_layer_pollution));
    pollution_button_ = add_child_as(std::move(pollution));

    const Image amenity_idle[3] = {&A_Ui_Texture::hudt_amenity_inactive, &A_Ui_Texture::hudt_amenity_inactive_h,
                                   &A_Ui_Texture::hudt_amenity_inactive_p};
    const Image amenity_on[3] = {&A_Ui_Texture::hudt_amenity_active, &A_Ui_Texture::hudt_amenity_active_h,
                                 &A_Ui_Texture::hudt_amenity_active_p};
    auto amenity = std::make_unique<Z_Button>(Z_Point{at_scale(fcx, -219.0f), scaled(34.0f)});
    add_looks(*amenity, 1, amenity_idle);
    add_looks(*amenity, 0, amenity_on);
    listen<&HUD_Top::on_overlay_mode_b>(*amenity, *this, -1);
    amenity->set_tooltip(text(&A_Locale::tooltip_hud_layer_amenity));
    amenity_button_ = add_child_as(std::move(amenity));
  }

  // i: the month, in the middle of the strip: the strip hides the planet's upper part, so the
  // name never meets the planet's rim that shows below the strip.
  month_text_ = add_child_as(label({cx, scaled(19.0f)}, &A_Font::hud_top_month, align_centre, align_centre));

  // j-o: the corner with the menu, pause and speed buttons and the speed; the corner's plate
  // stands under the strip's edge, behind the menu button.
  left_corner_ = add_child(picture_item({0, scaled(36.0f)}, &A_Ui_Texture::hudt_left_corner));
  {
    const Image menu_looks[3] = {&A_Ui_Texture::hudt_esc_button, &A_Ui_Texture::hudt_esc_button_h,
                                 &A_Ui_Texture::hudt_esc_button_p};
    auto menu = std::make_unique<Z_Button>(Z_Point{scaled(10.0f), scaled(41.0f)});
    // A button with a single state, registered under key 2. Its handler looks at neither key nor
    // value, and the same goes for the key of the two speed buttons.
    add_looks(*menu, 2, menu_looks);
    listen<&HUD_Top::on_menu_button>(*menu, *this, -1);
    add_child(std::move(menu));

    const Image pause_idle[3] = {&A_Ui_Texture::hudt_pause_inactive, &A_Ui_Texture::hudt_pause_inactive_h,
                                 &A_Ui_Texture::hudt_pause_inactive_p};
    const Image pause_on[3] = {&A_Ui_Texture::hudt_pause_active, &A_Ui_Texture::hudt_pause_active_h,
                               &A_Ui_Texture::hudt_pause_active_p};
    auto pause = std::make_unique<Z_Button>(Z_Point{scaled(53.0f), scaled(40.0f)});
    add_looks(*pause, 1, pause_idle);
    add_looks(*pause, 0, pause_on);
    listen<&HUD_Top::on_pause_button>(*pause, *this, -1);
    pause_button_ = add_child_as(std::move(pause));

    const Image up_looks[3] = {&A_Ui_Texture::hudt_speed_up_button, &A_Ui_Texture::hudt_speed_up_button_h,
                               &A_Ui_Texture::hudt_speed_up_button_p};
    auto up = std::make_unique<Z_Button>(Z_Point{scaled(112.0f), scaled(41.0f)});
    add_looks(*up, 2, up_looks);
    // Both speed buttons share one handler; the value is the step added to the level, 1 here and
    // -1 for the button below.
    listen<&HUD_Top::on_speed_button>(*up, *this, 1);
    add_child(std::move(up));

    const Image down_looks[3] = {&A_Ui_Texture::hudt_speed_down_button, &A_Ui_Texture::hudt_speed_down_button_h,
                                 &A_Ui_Texture::hudt_speed_down_button_p};
    auto down = std::make_unique<Z_Button>(Z_Point{scaled(112.0f), scaled(56.0f)});
    add_looks(*down, 2, down_looks);
    listen<&HUD_Top::on_speed_button>(*down, *this, -1);
    add_child(std::move(down));
  }
  speed_text_ =
      add_child_as(label({scaled(100.0f), scaled(57.0f)}, &A_Font::hud_top_speed, align_centre, align_centre));

  // p: the lower centre's two halves, pictures of the bar itself.
  if (const Z_Flat_Texture* right = picture(&A_Ui_Texture::hudt_bottom_center_right))
    add_texture_ref(right, {cx, scaled(71.0f)});
  // Set back by its own width, so that its right edge meets the right half's left edge at the
  // centre.
  if (const Z_Flat_Texture* left = picture(&A_Ui_Texture::hudt_bottom_center_left))
    add_texture_ref(left, {cx - texture_size(left).x, scaled(71.0f)});
  // The two halves belong to the bar itself and not to a child, so its own bounds have to be
  // renewed.
  update_bounds();

  // q: the city's name, never refreshed. The description's loader has already put it in the
  // player's language: it is no key to look up.
  {
    auto city = label({at_scale(fcx, -75.0f), scaled(84.0f)}, &A_Font::hud_top_data, align_right, align_centre);
    const Tile_Scene* map = tscene();
    const A_Mission* mission = map ? map->mission_ : nullptr;
    // The name needs a usable font and a mission with a description; if either is missing the
    // label stays empty but is still added.
    if (city->style_ && city->style_->font_ && mission && mission->description_)
      city->set_text(mission->description_->city_);
    add_child(std::move(city));
  }

  // r, s: the population.
  {
    auto people = picture_item({at_scale(fcx, 65.0f), scaled(72.0f)}, &A_Ui_Texture::hudt_total_population);
    people->set_tooltip(text(&A_Locale::tooltip_hud_total_population));
    add_child(std::move(people));
  }
  population_text_ =
      add_child_as(label({at_scale(fcx, 165.0f), scaled(84.0f)}, &A_Font::hud_top_data, align_right, align_centre));
  population_text_->set_tooltip(text(&A_Locale::tooltip_hud_total_population));

  // Needs pause_button_ and speed_text_, both made above, and gives them their first state;
  // without a map it shows the paused look.
  update_speed_label();
  build_population_bar();

  // The adviser column: a background piece under each button.
  {
    // Rows inside the column are counted from the column's own top, 100 units down the screen.
    // They are 44 apart: at scale 1.5 the fourth button (i = 3) stands 198 pixels below that top.
    auto column = std::make_unique<Z_Ui_Item>(Z_Point{0, scaled(100.0f)});
    for (int i = 0; i < adviser_tabs; ++i) {
      const float row = 44.0f * static_cast<float>(i) * s;
      if (i == 0)
        column->add_child(picture_item({0, scaled(10.0f)}, &A_Ui_Texture::hudt_advisor_top));
      else if (i == adviser_tabs - 1)
        column->add_child(picture_item({0, static_cast<int>(44.0f * 5.0f * s)}, &A_Ui_Texture::hudt_advisor_bottom));
      else
        column->add_child(picture_item({0, static_cast<int>(row)}, &A_Ui_Texture::hudt_advisor_midd));
      // The leading colons matter: inside the class the bare name is the number of tabs, while the
      // table of pictures and signals lives at file level.
      const Adviser_Top_Button& tab = ::adviser_tabs[i];
      auto button = std::make_unique<Z_Button>(Z_Point{0, static_cast<int>(row)});
      add_looks(*button, 1, tab.idle);
      add_looks(*button, 0, tab.active);
      // A click only asks the map to switch the tab. Which button is lit is decided in
      // update_adviser_buttons from the adviser itself.
      button->set_flag(Z_Button::flag_keep_state, true);
      listen<&HUD_Top::on_adviser_button>(*button, *this, i);
      button->set_tooltip(adviser_tooltip(tab));
      // Appended in tab order, so that an index in this list is also the tab number.
      adviser_buttons_.push_back(column->add_child_as(std::move(button)));
    }
    adviser_column_ = add_child(std::move(column));
  }

  // The objectives panel, under the bar's other pieces, with its corner and button.
  {
    auto panel = make_hud_objectives(screen_size);
    panel->layer_ = -1;
    objectives_ = add_child_as(std::move(panel));
    // The panel is hidden, not destroyed: objectives_ stays valid, and toggle_objectives finds it
    // among the hidden children.
    if (v_show_objectives.int_value_ == 0) hide_child(objectives_, false);
    auto corner = picture_item({w, scaled(30.0f)}, &A_Ui_Texture::hudt_obj_corner);
    // With right alignment the x of w is the picture's right edge, flush with the screen. The
    // bounds were first made for another alignment and must follow.
    corner->h_align_ = align_right;
    corner->update_bounds();
    add_child(std::move(corner));
    const Image shown[3] = {&A_Ui_Texture::hudt_population_button_up, &A_Ui_Texture::hudt_population_button_up_h,
                            &A_Ui_Texture::hudt_population_button_up_p};
    const Image hidden[3] = {&A_Ui_Texture::hudt_population_button_down, &A_Ui_Texture::hudt_population_button_down_h,
                             &A_Ui_Texture::hudt_population_button_down_p};
    auto button = std::make_unique<Z_Button>(Z_Point{at_scale(static_cast<float>(w), -22.0f), scaled(36.0f)});
    add_looks(*button, 0, shown);
    add_looks(*button, 1, hidden);
    listen<&HUD_Top::toggle_objectives>(*button, *this, -1);
    // The button has to start in step with the panel, because objectives_shown reads the button's
    // key and not the panel: 0 for shown, 1 for hidden.
    button->set_state(v_show_objectives.int_value_ == 0 ? 1 : 0);
    objectives_button_ = add_child_as(std::move(button));
  }
}

HUD_Top::~HUD_Top() = default;

// ---- Mouse ----

bool HUD_Top::covers(Z_Point p) const {
  if (inside(background_, p) || inside(centre_bottom_, p) || inside(left_corner_, p) || inside(adviser_column_, p))
    return true;
  // The picker and the objectives panel count only while shown; otherwise their place on screen
  // would go on swallowing the map's clicks.
  if (picker_ && picker_shown() && inside(picker_, p)) return true;
  return objectives_ && objectives_shown() && inside(objectives_, p);
}

// The children get the press first. Returning true for a bare piece of the bar tells the caller
// that the press is used up, although nothing happened; mouse_held does the same.
bool HUD_Top::mouse_down(Z_Mouse_Record& rec) {
  if (Z_Ui_Item::mouse_down(rec)) return true;
  return covers({rec.x, rec.y});
}

bool HUD_Top::mouse_held(Z_Mouse_Record& rec) {
  if (Z_Ui_Item::mouse_held(rec)) return true;
  return covers({rec.x, rec.y});
}

bool HUD_Top::mouse_up(Z_Mouse_Record& rec) {
  if (Z_Ui_Item::mouse_up(rec)) return true;
  const Z_Point p{rec.x, rec.y};
  // A right release over the open picker or the objectives panel closes it. This goes through the
  // panel's own button, so the button's key and the panel change together. The picker is asked
  // first and wins where the two overlap.
  if (rec.third == mouse_button_code(2)) {
    if (picker_ && picker_shown() && inside(picker_, p)) {
      release_on(picker_button_);
      return true;
    }
    if (objectives_ && objectives_shown() && inside(objectives_, p)) {
      release_on(objectives_button_);
      return true;
    }
  }
  return covers(p);
}

// ---- Handlers ----

void HUD_Top::on_layer_button(Z_Button_Action& action) {
  // The action carries the goods id and the state the pressed button has just taken. The same
  // goods can have a button in the header and one in the picker, so both lists are walked to keep
  // them alike.
  const int32_t goods = action.value;
  const int key = action.key;
  for (size_t i = 0; i < header_buttons_.size() && i < header_goods_.size(); ++i)
    header_buttons_[i]->set_state(header_goods_[i] == goods ? key : 1);
  for (size_t i = 0; i < picker_info_buttons_.size(); ++i) {
    // The picker's buttons stand for the goods first and then the services. With 3 goods and 2
    // services, button 4 is service_ids_[4 - 3], the second service. The subtraction is reached
    // only once i is past the goods, so it cannot wrap below zero.
    const bool same = i < goods_ids_.size()
                          ? goods_ids_[i] == goods
                          : i - goods_ids_.size() < service_ids_.size() && service_ids_[i - goods_ids_.size()] == goods;
    picker_info_buttons_[i]->set_state(same ? key : 1);
  }
  Tile_Scene* map = tscene();
  if (!map) return;
  // Switched off: the layer is hidden, and the overlays need no change.
  if (key != 0) {
    map->set_info_layer(-1);
    return;
  }
  // A goods layer and a ground overlay exclude each other, so both overlay buttons go idle before
  // the layer is shown. The ground is redrawn only if an overlay was really on.
  pollution_button_->set_state(1);
  amenity_button_->set_state(1);
  if (map->map_layer_ != Info_Layer::none) {
    map->map_layer_ = Info_Layer::none;
    map->invalidate_ground();
  }
  map->set_info_layer(goods);
}

void HUD_Top::release_on(Z_Button* button) {
  if (!button) return;
  // Handed straight to the button, so no hit test of the bar comes between. The point lies off the
  // screen, away from wherever the mouse really is.
  Z_Mouse_Record rec{-1, -1, left_button_code, 0};
  button->mouse_up(rec);
}

void HUD_Top::on_menu_button(Z_Button_Action& action) {
  if (action.button) action.button->drop_hover();
  if (Tile_Scene* map = tscene()) map->toggle_esc_menu();
}

void HUD_Top::on_pause_button(Z_Button_Action&) {
  Tile_Scene* map = tscene();
  if (!map) return;
  // The game's flag changes first, since update_speed_label reads it to choose between "0x" and
  // the running speed.
  map->game_.set_paused(!map->game_.paused_);
  update_speed_label();
  map->update_pause_overlay();
}

void HUD_Top::on_speed_button(Z_Button_Action& action) {
  Tile_Scene* map = tscene();
  if (!map) return;
  // A step past either end is dropped, not clamped: at level 3 another +1 gives 4, and neither the
  // level nor the tick counter changes. While paused the level can still move, but the label keeps
  // showing "0x" until the game runs on.
  const int level = map->speed_level_ + action.value;
  if (level >= 1 && level <= 3) {
    map->speed_level_ = level;
    map->tick_counter_ = -1;
  }
  update_speed_label();
  map->guide_manager_.count_step("speed_buttons", 1);
}

namespace {
// One overlay's button: the goods layers go, the other overlay's button goes idle.
void set_overlay(Z_Button* other, int key, Info_Layer mode) {
  Tile_Scene* map = tscene();
  // The other button goes idle only when this overlay is switched on; switching this one off
  // leaves it alone.
  if (key == 0) other->set_state(1);
  if (!map) return;
  // With pollution showing, a press on amenity makes the pollution button idle, sets the wanted
  // layer to amenity and redraws the ground once. A second press wants none and redraws again. If
  // the map already has the wanted layer, the redraw is spared.
  const Info_Layer wanted = key == 0 ? mode : Info_Layer::none;
  if (map->map_layer_ == wanted) return;
  map->map_layer_ = wanted;
  map->invalidate_ground();
}
}  // namespace

void HUD_Top::on_overlay_mode_a(Z_Button_Action& action) {
  // Runs first and whichever way the overlay goes, so a goods layer never stays under it. It
  // leaves the overlay buttons and the ground alone; set_overlay sees to those.
  reset_layer_buttons();
  set_overlay(amenity_button_, action.key, Info_Layer::pollution);
}

void HUD_Top::on_overlay_mode_b(Z_Button_Action& action) {
  reset_layer_buttons();
  set_overlay(pollution_button_, action.key, Info_Layer::amenity);
}

void HUD_Top::on_adviser_button(Z_Button_Action& action) {
  if (Tile_Scene* map = tscene()) map->toggle_adviser_tab(action.value);
}

void HUD_Top::toggle_objectives(Z_Button_Action&) {
  // The setting is written as text and read back as a number, so from the next line on int_value_
  // is already the new choice. Button and panel are then both brought to it, and the child tests
  // keep the panel from being shown or hidden twice.
  v_show_objectives.set(v_show_objectives.int_value_ != 0 ? "0" : "1");
  if (v_show_objectives.int_value_ != 0) {
    objectives_button_->set_state(0);
    if (has_hidden_child(objectives_)) show_child(objectives_, false);
  } else {
    objectives_button_->set_state(1);
    if (has_child(objectives_)) hide_child(objectives_, false);
  }
}

// ---- Refreshing ----

void HUD_Top::update_speed_label() {
  const Tile_Scene* map = tscene();
  // No map counts as paused, which also covers a bar built without one.
  if (!map || map->game_.paused_) {
    pause_button_->set_state(0);
    speed_text_->set_colour(0);
    speed_text_->set_text("0x");
    return;
  }
  pause_button_->set_state(1);
  // Colour 0 is the ordinary one; 1 marks a speed factor other than 1.
  speed_text_->set_colour(map->speed_factor_ == 1.0f ? 0 : 1);
  // Truncated to a whole number: level 3 at factor 2 shows "6x", level 1 at factor 2.5 shows "2x".
  const int shown = static_cast<int>(static_cast<float>(map->speed_level_) * map->speed_factor_);
  speed_text_->set_text(std::to_string(shown) + "x");
}

void HUD_Top::update_adviser_buttons() {
  const Tile_Scene* map = tscene();
  const Adviser* adviser = map ? map->adviser_ : nullptr;
  if (!adviser) return;
  // A parked adviser still remembers its active tab, so the position decides whether a tab may be
  // lit. The alignment offset is added because position_ alone is not where its top edge lies.
  const bool parked = adviser->position_.y + adviser->align_offset_.y < hud_parked_below;
  for (size_t i = 0; i < adviser_buttons_.size(); ++i)
    adviser_buttons_[i]->set_state(!parked && static_cast<int>(i) == adviser->active_tab_ ? 0 : 1);
}

void HUD_Top::reset_layer_buttons() {
  // Only states and the map's layer change here; no button handler is called, so the overlay
  // handlers can use this without looping back.
  for (Z_Button* button : header_buttons_) button->set_state(1);
  for (Z_Button* button : picker_info_buttons_) button->set_state(1);
  if (Tile_Scene* map = tscene()) map->set_info_layer(-1);
}

bool HUD_Top::objectives_shown() const {
  Z_ASSERT_AS(objectives_, "objectives_");
  // The button's key is the one record of this, so whatever shows or hides the panel must set the
  // key as well.
  return objectives_button_->current_key() == 0;
}

// The lowest bottom edge among the direct children that lie wholly in the upper half. On a screen
// 1080 high, half is 540: bottoms at 37 and 130 give 130, while a child ending at 600 is passed
// over. Pictures drawn by the bar itself are not measured.
int HUD_Top::bar_bottom(int screen_height) const {
  const int half = screen_height / 2;
  int bottom = 0;
  for (const auto& child : children_) {
    // These two can be short enough to fit the upper half on a tall screen, so they are left out
    // by name and not by size.
    if (child.get() == adviser_column_ || child.get() == objectives_) continue;
    const Z_Bounds& b = child->bounds_;
    if (b.empty() || b.top < -half || b.top >= half || b.bottom > half) continue;
    bottom = std::max(bottom, b.bottom);
  }
  return bottom;
}

void HUD_Top::update() {
  const Tile_Scene* map = tscene();
  if (!map) return;
  const Game& game = map->game_;
  const A_Locale* locale = texts();
  // A game year is 3600 units of day_ and 6.283 is a full turn in radians: at 900 the planet has
  // made a quarter turn, about 1.57. A month is 300 units, so 899 still gives month 2, counted
  // from 0.
  planet_->angle_ = static_cast<float>(game.day_) / 3600.0f * 6.283f;
  if (locale) month_text_->set_text(locale->month_name(game.day_ / 300));
  // Numbers follow the player's language when there is one, and are plain digits otherwise.
  const auto number = [locale](int32_t n) { return locale ? locale->format_int(n) : std::to_string(n); };
  // The text is formatted and set anew only when needed, not on every tick; the population below
  // follows the same rule.
  if (money_text_->number_ != game.money_ || money_text_->shown_ != 0)
    money_text_->set_number(game.money_, number(game.money_));
  // A hidden panel is not refreshed; once shown, it catches up on the next update.
  if (objectives_ && objectives_shown()) objectives_->update();
  if (population_text_->number_ != game.total_population_ || population_text_->shown_ != 0)
    population_text_->set_number(game.total_population_, number(game.total_population_));
  update_goods_counts();
  update_population_bar();
}
