// The trade map page's trade overview and city view: the goods rows of the cities with their
// amounts, limits and prices, what opening a closed city costs or which prestige it lacks, an open
// city's relation and requests, and the buttons that set limits, open trade and switch between them.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "advisers/adviser_map.h"
#include "advisers/adviser_map_parts.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "defs/a_city.h"
#include "defs/a_goods_all.h"
#include "game/city.h"
#include "game/game.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_scene.h"
#include "media/z_ui_window.h"
#include "sets/game_data.h"

using namespace popup_parts;
using namespace map_view_parts;

namespace map_view_parts {

// Hands out the scene's own game by reference and asserts that a tile scene exists, so the helpers
// and handlers that start from here may run only while one does.
Game& running_game() {
  Z_ASSERT(tscene());
  return tscene()->game_;
}

// Lets callers that need a reference do without a null test: a member that resolves to no style
// yields one shared default style, static so that the reference stays valid after the call.
const Z_Font_Style& style_of(Z_Font_Style A_Font::*member) {
  static const Z_Font_Style none{};
  const Z_Font_Style* found = style(member);
  return found ? *found : none;
}

// x is a design offset from the list's left edge, while y is the running position down the list,
// already in picture pixels, from which at() steps by d.
Z_Point list_at(float x, int y, float d) { return {scaled(x), at(y, d)}; }

// Returns null without game data or for an id outside 0 to all_goods_.size() - 1. show_city relies
// on this when it passes -1 for a cost entry that has no goods, so the result must be tested
// before use.
const A_Goods_All* goods_kind(int32_t goods) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || goods < 0 || static_cast<size_t>(goods) >= data->all_goods_.size()) return nullptr;
  return data->goods(goods);
}

const Z_Flat_Texture* goods_icon(int32_t goods) {
  const A_Goods_All* kind = goods_kind(goods);
  return kind ? content_image(kind->icon_shadow_) : nullptr;
}

// An empty text leaves the item blank, for labels whose value is written later, as
// refresh_trade_values does through the stored pointers. The parent owns the item; the returned
// pointer is a handle that must not outlive it.
Z_Ui_Text_Item* add_label(Z_Ui_Item& parent, Z_Point at, Z_Font_Style A_Font::*member, int h_align, int v_align,
                          const std::string& shown) {
  auto made = std::make_unique<Z_Ui_Text_Item>(at, style(member));
  made->h_align_ = h_align;
  made->v_align_ = v_align;
  if (!shown.empty()) show_text(*made, shown);
  return parent.add_child_as(std::move(made));
}

Z_Ui_Item* add_image(Z_Ui_Item& parent, Z_Point at, int32_t A_Ui_Texture::*member, int h_align, int v_align) {
  auto made = picture(at, image(member));
  made->set_alignment(h_align, v_align);
  return parent.add_child(std::move(made));
}

// Puts the picture straight onto the parent instead of making a child as add_image does, so there
// is no item to align or to give a tooltip. A picture that is not found is skipped.
void draw_image(Z_Ui_Item& parent, Z_Point at, int32_t A_Ui_Texture::*member) {
  if (const Z_Flat_Texture* texture = image(member)) parent.add_texture_ref(texture, at);
}

// Draws a line of any length by stretching one small picture along a single axis. The length is in
// final pixels, so callers multiply by scale() first.
Z_Ui_Scaled_Item* add_line(Z_Ui_Item& parent, Z_Point at, int32_t A_Ui_Texture::*member, float length, bool across) {
  auto made = std::make_unique<Z_Ui_Scaled_Item>(at);
  if (const Z_Flat_Texture* texture = image(member)) {
    made->add_texture_ref(texture, {0, 0});
    const Z_Point size = size_of(texture);
    const int side = across ? size.x : size.y;
    // The factor is the wanted length over the picture's own side: 270 pixels from a picture 10
    // wide gives 27. A side of 0 leaves the factor alone, which avoids a division by zero, and the
    // bounds are updated afterwards because they depend on it.
    if (side > 0) (across ? made->scale_x_ : made->scale_y_) = length / static_cast<float>(side);
    made->update_bounds();
  }
  return parent.add_child_as(std::move(made));
}

// Makes a button with an enabled look of three pictures and a disabled look of one, then lays the
// goods' icon on it. An unknown id still gives a usable button, just without an icon.
std::unique_ptr<Z_Button> goods_button(Z_Point at, int32_t goods) {
  auto made = std::make_unique<Z_Button>(at);
  add_states(*made, key_enabled, &A_Ui_Texture::adva_goods_button, &A_Ui_Texture::adva_goods_button_h,
             &A_Ui_Texture::adva_goods_button_p);
  auto disabled = picture({0, 0}, image(&A_Ui_Texture::adva_goods_button_i));
  made->add_state(key_disabled, std::move(disabled));
  // The second position is the first moved by one whole pixel right and down, and that pixel is
  // not scaled: at scale 1 the two are (22, 6) and (23, 7).
  if (const Z_Flat_Texture* icon = goods_icon(goods)) {
    const float s = scale();
    made->add_texture_all(icon, scaled(22.0f, 6.0f),
                          {static_cast<int>(22.0f * s + 1.0f), static_cast<int>(6.0f * s + 1.0f)});
  }
  made->set_flag(Z_Button::flag_keep_state, true);
  made->set_state(key_enabled);
  made->set_alignment(align_left, align_centre);
  return made;
}

namespace {
// A style can be found and still carry no font, so both are tested before text is rendered with
// it.
bool has_font(Z_Font_Style A_Font::*member) {
  const Z_Font_Style* found = style(member);
  return found && found->font_;
}
}  // namespace

std::unique_ptr<Z_Button> city_name_button(Z_Point at, const std::string& name) {
  std::unique_ptr<Z_Button> made;
  // All three looks need a font; if a single one lacks it, the whole button takes the fallback
  // below rather than mixing rendered and unrendered looks.
  if (has_font(&A_Font::adva_trade_city) && has_font(&A_Font::adva_trade_city_h) &&
      has_font(&A_Font::adva_trade_city_p)) {
    made = make_text_button(at, name, style_of(&A_Font::adva_trade_city), style_of(&A_Font::adva_trade_city_h),
                            style_of(&A_Font::adva_trade_city_p));
  } else {
    // A map without its text styles keeps the name unrendered in a plain look.
    made = std::make_unique<Z_Button>(at);
    auto look = std::make_unique<Z_Ui_Text_Item>(Z_Point{0, 0}, style(&A_Font::adva_trade_city));
    show_text(*look, name);
    made->add_state(2, std::move(look));
  }
  // Set for both variants, so that the caller's point means the left end of the name's centre line
  // whichever was made.
  made->set_alignment(align_left, align_centre);
  return made;
}

// Without a font the text cannot be measured for wrapping, so the fallback is one plain label and
// the width goes unused. The caller gets the base item type because the two paths may build
// different kinds.
std::unique_ptr<Z_Ui_Item> wrapped_text(Z_Point at, const std::string& shown, Z_Font_Style A_Font::*member, int width) {
  if (has_font(member)) return make_wrapped_text_item(at, shown, style_of(member), width);
  auto label = std::make_unique<Z_Ui_Text_Item>(at, style(member));
  show_text(*label, shown);
  return label;
}

// Redraws a bar in place for a new ratio. The cast is unchecked, so the item must have been made
// as a Z_Ui_Scaled_Item, as the bars in show_city and add_relation_section are; null is ignored.
// The old picture is cleared first, or repeated calls would pile pictures up.
void set_relation_bar(Z_Ui_Item* bar, float ratio) {
  if (!bar) return;
  auto* scaled_bar = static_cast<Z_Ui_Scaled_Item*>(bar);
  scaled_bar->clear_textures();
  if (const Z_Flat_Texture* texture = image(texture_by_ratio(ratio))) scaled_bar->add_texture_ref(texture, {0, 0});
  // The bar pictures are 8 pixels wide at scale 1: 109 · ratio pixels long.
  const int unit = scaled(8.0f);
  // The divisor is the scaled width in whole pixels. At scale 1 a ratio of 0.5 gives 54.5 / 8, a
  // factor of about 6.8. A scale so small that the width becomes 0 gives an empty bar instead of a
  // division by zero. The ratio is not clamped, so a value above 1 draws past 109.
  scaled_bar->scale_x_ = unit > 0 ? 109.0f * scale() * ratio / static_cast<float>(unit) : 0.0f;
  scaled_bar->scale_y_ = 1.0f;
  scaled_bar->update_bounds();
}

// Any fraction is cut after the three moods are added, not from each: 13.5 + 13.5 + 13 gives 40,
// not 39.
int relation_value(const City& city) {
  return static_cast<int>((city.prestige_mood_ + city.request_mood_) + city.trade_mood_);
}

// Each step belongs to the level above it: 19 takes the first text, 20 the second, and 45 gives
// the third followed by " (45)". Negative values fall into the first level and those from 80 up
// into the last.
std::string relation_text(int value) {
  std::string A_Locale::*level = value < 20   ? &A_Locale::adva_relations_1
                                 : value < 40 ? &A_Locale::adva_relations_2
                                 : value < 60 ? &A_Locale::adva_relations_3
                                 : value < 80 ? &A_Locale::adva_relations_4
                                              : &A_Locale::adva_relations_5;
  return text(level) + " (" + std::to_string(value) + ")";
}

// A minimum of -1 means that the city asks for none. Otherwise reaching the minimum exactly is
// enough: 25 against a prestige of 25 passes.
bool minimum_met(const A_City& atom, float prestige) {
  return atom.min_prestige_ == -1 || static_cast<float>(atom.min_prestige_) <= prestige;
}

}  // namespace map_view_parts

void Adviser_Map::add_city_board(Z_Ui_Scroll_Item& list, int y, size_t city, const std::string& name_key) {
  add_image(list, list_at(-1.0f, y, -4.0f), &A_Ui_Texture::adva_city_board, align_left, align_top);
  auto name = city_name_button(list_at(20.0f, y, 18.0f), name_key);
  // The city's index travels in the action, so one handler can serve the name buttons of all the
  // cities.
  name->action_.id = static_cast<int>(city);
  name->click_listener_ = this;
  name->click_handler_ = action_handler<Adviser_Map, &Adviser_Map::on_city_marker>();
  list.add_child(std::move(name));
}

namespace {
const A_City& city_atom(int idx) {
  const City& city = running_game().city(static_cast<size_t>(idx));
  Z_ASSERT_AS(city.atom_, "atom_");
  return *city.atom_;
}

// A plain tooltip of one of the catalogue's texts.
template <class Item>
Item* tip(Item* item, std::string A_Locale::*member) {
  item->set_tooltip(text(member));
  // Handing the item back with its own type lets a call wrap add_label or add_image and still be
  // stored or assigned.
  return item;
}

// For these tooltips the text is an argument whose meaning depends on the kind: the slot's maximum
// for 10, the modifier key text for 3 and the city's index for 14 to 16.
void tooltip_of_kind(Z_Ui_Item* item, int kind, const std::string& argument) {
  item->tooltip_type_ = kind;
  item->tooltip_text_ = argument;
}
}  // namespace

// ---- Goods rows ----

void Adviser_Map::add_trade_row(int& y, bool city_view, int city, std::vector<Trade_Row> rows, int import_count) {
  // The rows must come with all imports first, import_count marking where the exports begin. The
  // labels are stored in that same order, which refresh_trade_values counts through again. y is
  // moved past the rows for the caller, and the label lists must already have an entry for this
  // city.
  const A_City& atom = city_atom(city);
  const size_t c = static_cast<size_t>(city);
  Z_Ui_Scroll_Item& list = *list_scroll_;
  y = at(y, -8.0f);
  const int numbers_height = size_of(image(&A_Ui_Texture::adva_numbers_bg)).y;
  for (size_t r = 0; r < rows.size(); ++r) {
    const bool import = static_cast<int>(r) < import_count;
    const Trade_Row& row = rows[r];
    const std::vector<int32_t>& limits = import ? atom.import_limits_ : atom.export_limits_;
    // The slot is the goods' place in the city's full list, not the row number: with a filter on,
    // row 0 may be slot 3. A slot beyond the limits list counts as a maximum of 0.
    const int32_t maximum = static_cast<size_t>(row.slot) < limits.size() ? limits[static_cast<size_t>(row.slot)] : 0;

    draw_image(list, list_at(52.0f, y, 42.0f), &A_Ui_Texture::adva_numbers_bg);
    if (!city_view) draw_image(list, list_at(100.0f, y, 50.0f), &A_Ui_Texture::adva_gradient_all);
    // Imports get their icon at the right edge and exports at the left, which tells the two kinds
    // of row apart.
    auto icon = picture(list_at(import ? 248.0f : 10.0f, y, 66.0f), goods_icon(row.goods));
    icon->set_alignment(align_left, align_centre);
    const A_Goods_All* kind = goods_kind(row.goods);
    icon->set_tooltip(text(import ? &A_Locale::tooltip_adva_goods_import : &A_Locale::tooltip_adva_goods_export) +
                      (kind ? kind->display_name() : std::string()));
    list.add_child(std::move(icon));
    // From here y is the top of the next row, so the offsets below are smaller than those above:
    // the texts use 20 where the background used 42.
    y += numbers_height;

    if (!city_view) {
      current_texts_[c].push_back(
          tip(add_label(list, list_at(96.0f, y, 20.0f), &A_Font::adva_trade_current, align_right, align_centre, {}),
              &A_Locale::tooltip_adva_header_current));
      Z_Ui_Text_Item* limit =
          add_label(list, list_at(136.0f, y, 20.0f), &A_Font::adva_trade_limit, align_right, align_centre, {});
      // The tooltip carries the city's maximum, while the label itself later shows the limit the
      // player has set.
      tooltip_of_kind(limit, 10, std::to_string(maximum));
      limit_texts_[c].push_back(limit);
      for (const bool plus : {true, false}) {
        auto made = plus ? button(list_at(155.0f, y, 5.0f), &A_Ui_Texture::adva_plus, &A_Ui_Texture::adva_plus_h,
                                  &A_Ui_Texture::adva_plus_p, this, {})
                         : button(list_at(155.0f, y, 23.0f), &A_Ui_Texture::adva_minus, &A_Ui_Texture::adva_minus_h,
                                  &A_Ui_Texture::adva_minus_p, this, {});
        // City and slot are what the four limit handlers pass on. The row number would not do,
        // since a filtered list skips slots.
        made->action_.id = city;
        made->action_.value = row.slot;
        if (import)
          made->click_handler_ = plus ? action_handler<Adviser_Map, &Adviser_Map::on_import_more>()
                                      : action_handler<Adviser_Map, &Adviser_Map::on_import_less>();
        else
          made->click_handler_ = plus ? action_handler<Adviser_Map, &Adviser_Map::on_export_more>()
                                      : action_handler<Adviser_Map, &Adviser_Map::on_export_less>();
        tooltip_of_kind(made.get(), 3, text(&A_Locale::tooltip_key_modifiers));
        list.add_child(std::move(made));
      }
    } else {
      // The city view shows the fixed maximum instead of a limit that can be changed, so the
      // number is written once and the label is not kept for refreshing.
      Z_Ui_Text_Item* most =
          add_label(list, list_at(136.0f, y, 20.0f), &A_Font::adva_trade_limit, align_right, align_centre, {});
      show_number(*most, maximum, std::to_string(maximum));
      tip(most, &A_Locale::tooltip_adva_header_city_limit);
    }
    price_texts_[c].push_back(
        tip(add_label(list, list_at(228.0f, y, 20.0f), &A_Font::adva_trade_limit, align_right, align_centre, {}),
            &A_Locale::tooltip_adva_header_price));
    // A gap of 6 parts imports from exports, if there are both. With 2 imports and 1 export it
    // follows row 1; with no imports the test looks for row -1 and never holds.
    if (static_cast<int>(r) == import_count - 1 && static_cast<int>(rows.size()) > import_count) y = at(y, 6.0f);
  }
  y = at(y, -8.0f);
}

// Rewrites the numbers without rebuilding the rows. j counts the rows on show and must follow the
// order and filter with which show_trade or show_city made them, imports before exports; otherwise
// values land on the wrong goods.
void Adviser_Map::refresh_trade_values(int idx) {
  City& city = running_game().city(static_cast<size_t>(idx));
  const size_t c = static_cast<size_t>(idx);
  if (c >= price_texts_.size()) return;
  size_t j = 0;
  for (const bool import : {true, false}) {
    // The slots are counted from the city's limit lists, whereas the rows were built from the
    // atom's goods lists, so the two must have equal lengths for j to stay in step.
    const size_t slots = import ? city.import_limits_.size() : city.export_limits_.size();
    for (size_t i = 0; i < slots; ++i) {
      const int32_t goods = import ? city.import_goods(i) : city.export_goods(i);
      if (view_ == view_trade) {
        // Skips what show_trade left out, and does so before ++j, so that a hidden slot uses up no
        // label. With a filter on exported goods 4, an import of goods 4 is skipped too, because
        // filter_export_ equals import.
        if (filter_goods_ != -1 && (goods != filter_goods_ || filter_export_ == import)) continue;
        if (j < current_texts_[c].size()) {
          const int32_t current = import ? city.import_current(i) : city.export_current(i);
          show_number(*current_texts_[c][j], current, std::to_string(current));
        }
        if (j < limit_texts_[c].size()) {
          const int32_t limit = import ? city.import_limit(i) : city.export_limit(i);
          // The colour is set on each pass, so a label returns to colour 0 once its limit is no
          // longer zero.
          show_colour(*limit_texts_[c][j], limit == 0 ? 1 : 0);
          show_number(*limit_texts_[c][j], limit, std::to_string(limit));
        }
      }
      // Stands outside the trade view's branch because both views have price labels, while the
      // current amounts and limits exist in the overview alone.
      if (j < price_texts_[c].size()) {
        const int32_t price = import ? city.import_price(i) : city.export_price(i);
        show_number(*price_texts_[c][j], price, std::to_string(price));
      }
      ++j;
    }
  }
}

// ---- Trade overview ----

void Adviser_Map::show_trade() {
  add_view_header(true);
  Z_Ui_Item& frame = *view_frame_;
  // These headings hang on the frame and not on the list as in show_city, so they are not part of
  // the scrolled content.
  draw_image(frame, scaled(628.0f, 55.0f), &A_Ui_Texture::adva_trade_header);
  tip(add_label(frame, scaled(697.0f, 68.0f), &A_Font::adva_header_desc, align_centre, align_centre,
                text(&A_Locale::adva_header_all_l1)),
      &A_Locale::tooltip_adva_header_current);
  tip(add_label(frame, scaled(697.0f, 88.0f), &A_Font::adva_header_desc, align_centre, align_centre,
                text(&A_Locale::adva_header_all_l2)),
      &A_Locale::tooltip_adva_header_user_limit);
  tip(add_image(frame, scaled(796.0f, 80.0f), &A_Ui_Texture::adva_coin_icon, align_centre, align_centre),
      &A_Locale::tooltip_adva_header_price);
  tip(add_image(frame, scaled(606.0f, 76.0f), &A_Ui_Texture::adva_red_goods, align_centre, align_centre),
      &A_Locale::tooltip_adva_header_red);
  tip(add_image(frame, scaled(837.0f, 76.0f), &A_Ui_Texture::adva_green_goods, align_centre, align_centre),
      &A_Locale::tooltip_adva_header_green);
  // On a body lower than 810 the balance line is placed from the bottom edge: a height of 700 puts
  // the picture at 553 and the sum at 574. From 810 up it has fixed places. The two stay 21 apart
  // either way.
  const int d = heights_.body;
  const float balance_y = d < 810 ? static_cast<float>(d - 147) : 638.0f;
  const float total_y = d < 810 ? static_cast<float>(d - 126) : 659.0f;
  tip(add_image(frame, scaled(582.0f, balance_y), &A_Ui_Texture::adva_balance, align_left, align_top),
      &A_Locale::tooltip_adva_balance);
  balance_text_ =
      tip(add_label(frame, scaled(806.0f, total_y), &A_Font::adva_trade_balance, align_right, align_centre, {}),
          &A_Locale::tooltip_adva_balance);
  add_view_switch(0);

  Game& game = running_game();
  Z_Ui_Scroll_Item& list = *list_scroll_;
  int y = 0;
  bool any_open = false;
  for (size_t i = 0; i < game.cities_.size(); ++i) {
    const City& city = game.cities_[i];
    if (!city.opened_) continue;
    // Noted before the filter is applied, so that a filter which hides all rows gives an empty
    // list and not the message about having no trade partners.
    any_open = true;
    const A_City& atom = *city.atom_;
    std::vector<Trade_Row> rows;
    for (size_t s = 0; s < atom.import_goods_.size(); ++s) {
      const int goods = city.import_goods(s);
      if (filter_goods_ == -1 || (goods == filter_goods_ && !filter_export_))
        rows.push_back({goods, static_cast<int>(s)});
    }
    // Has to be taken between the two loops, while rows holds nothing but imports.
    const int import_count = static_cast<int>(rows.size());
    for (size_t s = 0; s < atom.export_goods_.size(); ++s) {
      const int goods = city.export_goods(s);
      if (filter_goods_ == -1 || (goods == filter_goods_ && filter_export_))
        rows.push_back({goods, static_cast<int>(s)});
    }
    // A city with nothing that matches the filter gets no board either, and y stays where it was.
    if (rows.empty()) continue;
    // The side lines take 40 per row, so 3 rows give 120 at scale 1. This is worked out, and lines
    // and board are placed, before add_trade_row takes over the rows and moves y.
    const float line = 40.0f * scale() * static_cast<float>(rows.size());
    add_line(list, list_at(5.0f, y, 36.0f), &A_Ui_Texture::adva_line_vert, line, false);
    add_line(list, list_at(282.0f, y, 36.0f), &A_Ui_Texture::adva_line_vert, line, false);
    add_city_board(list, y, i, atom.name_key_);
    add_trade_row(y, false, static_cast<int>(i), std::move(rows), import_count);
    y = at(y, 50.0f);
  }
  if (!any_open)
    add_label(list, scaled(20.0f, 20.0f), &A_Font::adva_city_text, align_left, align_top,
              text(&A_Locale::adva_no_diplomacy));
  add_scroll_area();
  // refresh_trade_values reads this to decide whether the filter and the amount and limit labels
  // apply, so it has to match the rows just built.
  view_ = view_trade;
}

// ---- City view ----

void Adviser_Map::show_city(int idx) {
  add_view_header(false);
  Game& game = running_game();
  const City& city = game.city(static_cast<size_t>(idx));
  const A_City& atom = *city.atom_;
  Z_Ui_Scroll_Item& list = *list_scroll_;
  int y = 0;

  add_image(list, scaled(-1.0f, -4.0f), &A_Ui_Texture::adva_city_board, align_left, align_top);
  add_label(list, scaled(40.0f, 18.0f), &A_Font::adva_trade_city, align_left, align_centre, atom.name_key_);
  add_label(list, scaled(145.0f, 53.0f), &A_Font::adva_city_title, align_centre, align_centre,
            text(&A_Locale::adva_trade_title));
  draw_image(list, scaled(52.0f, 70.0f), &A_Ui_Texture::adva_trade_header);
  tip(add_label(list, scaled(121.0f, 93.0f), &A_Font::adva_header_desc, align_centre, align_centre,
                text(&A_Locale::adva_header_city_l1)),
      &A_Locale::tooltip_adva_header_city_limit);
  tip(add_image(list, scaled(220.0f, 95.0f), &A_Ui_Texture::adva_coin_icon, align_centre, align_centre),
      &A_Locale::tooltip_adva_header_price);
  tip(add_image(list, scaled(30.0f, 91.0f), &A_Ui_Texture::adva_red_goods, align_centre, align_centre),
      &A_Locale::tooltip_adva_header_red);
  tip(add_image(list, scaled(261.0f, 91.0f), &A_Ui_Texture::adva_green_goods, align_centre, align_centre),
      &A_Locale::tooltip_adva_header_green);
  const float separator = 270.0f * scale();
  add_line(list, scaled(0.0f, 120.0f), &A_Ui_Texture::adva_line_hor, separator, true);

  // The goods filter plays no part here: the city view lists all slots, and refresh_trade_values
  // likewise ignores the filter outside the overview.
  std::vector<Trade_Row> rows;
  for (size_t s = 0; s < atom.import_goods_.size(); ++s) rows.push_back({city.import_goods(s), static_cast<int>(s)});
  const int import_count = static_cast<int>(rows.size());
  for (size_t s = 0; s < atom.export_goods_.size(); ++s) rows.push_back({city.export_goods(s), static_cast<int>(s)});
  y = at(y, 94.0f);
  add_trade_row(y, true, idx, std::move(rows), import_count);
  add_line(list, list_at(0.0f, y, 56.0f), &A_Ui_Texture::adva_line_hor, separator, true);

  const float prestige = game.city_prestige();
  // The lower part has three forms: the delivery buttons for a closed city whose minimum is met,
  // the missing prestige for one whose minimum is not, and relation and requests for an open one.
  if (!city.opened_ && minimum_met(atom, prestige)) {
    add_label(list, list_at(142.0f, y, 74.0f), &A_Font::adva_city_text, align_centre, align_centre,
              text(&A_Locale::adva_open_label));
    const size_t n = atom.open_trade_count_.size();
    const float s = scale();
    // Shifts the row left by half its width to centre it. With 3 goods at scale 1 the shift is
    // -120, so the buttons stand at 27, 107 and 187 and their counts 21 further right.
    const int o = static_cast<int>(80.0f * s * static_cast<float>(n) * -0.5f);
    for (size_t k = 0; k < n; ++k) {
      const float kx = 80.0f * s * static_cast<float>(k);
      // The counts decide how many buttons there are; a goods list that is shorter, or has a null
      // entry, gives a button without an icon.
      const A_Goods* goods = k < atom.open_trade_goods_.size() ? atom.open_trade_goods_[k] : nullptr;
      auto made = goods_button({static_cast<int>(147.0f * s + kx + static_cast<float>(o)), at(y, 134.0f)},
                               goods ? goods->id() : -1);
      made->action_.id = idx;
      // The value is the position in the list of costs, not the goods' id.
      made->action_.value = static_cast<int>(k);
      made->click_listener_ = this;
      made->click_handler_ = action_handler<Adviser_Map, &Adviser_Map::on_deliver_button>();
      open_buttons_.push_back(list.add_child_as(std::move(made)));
      auto count = std::make_unique<Z_Ui_Text_Item>(
          Z_Point{static_cast<int>(168.0f * s + kx + static_cast<float>(o)), at(y, 90.0f)},
          style(&A_Font::adva_city_open));
      count->set_multiplier(atom.open_trade_count_[k]);
      // Each pass adds one button and one count, which keeps both lists in the same order.
      open_count_texts_.push_back(list.add_child_as(std::move(count)));
    }
  } else if (!city.opened_) {
    auto wrapped = wrapped_text(list_at(142.0f, y, 65.0f), text(&A_Locale::adva_min_prestige_label),
                                &A_Font::adva_city_text, scaled(240.0f));
    wrapped->h_align_ = align_centre;
    Z_Ui_Item* label_item = list.add_child(std::move(wrapped));
    // The wrapped label may take several lines, so its real height pushes the bar and its text
    // down; an item with empty bounds adds nothing.
    y += label_item->bounds_.empty() ? 0 : label_item->bounds_.height();
    draw_image(list, list_at(73.0f, y, 70.0f), &A_Ui_Texture::adva_relation_bg);
    min_prestige_bar_ = list.add_child(std::make_unique<Z_Ui_Scaled_Item>(list_at(89.0f, y, 79.0f)));
    min_prestige_text_ =
        add_label(list, list_at(142.0f, y, 96.0f), &A_Font::adva_city_text, align_centre, align_top, {});
  } else {
    add_relation_section(idx, y);
    // add_relation_section gets y by value and leaves it unchanged, so its height is skipped here.
    // Its last line lies at 152 + 182 = 334, which leaves 22 before the separator.
    y = at(y, 356.0f);
    add_line(list, {0, y}, &A_Ui_Texture::adva_line_hor, separator, true);
    add_label(list, list_at(145.0f, y, 20.0f), &A_Font::adva_city_title, align_centre, align_centre,
              text(&A_Locale::adva_request_title));
    // A group is opened for the city even when it has no requests, so both lists hold an entry for
    // it.
    request_buttons_.emplace_back();
    requests_texts_.emplace_back();
    if (city.requests_map_.empty()) {
      add_label(list, list_at(20.0f, y, 50.0f), &A_Font::adva_city_text, align_left, align_centre,
                text(&A_Locale::adva_no_requests));
    } else {
      int k = 0;
      // k numbers the rows from 0 for their placing, while the key identifies the request whatever
      // its position.
      for (const auto& [key, request] : city.requests_map_) add_request_row(city, request, key, k++, y, &list);
    }
  }
  add_scroll_area();
  view_ = view_city;
  // open_shown_city takes the city to open from here.
  shown_city_ = idx;
}

// Lays out the relation bar and the lines of causes and effects, leaving the values blank. The bar
// is an empty scaled item, the type set_relation_bar casts to, and the texts are kept in members
// to be filled later.
void Adviser_Map::add_relation_section(int idx, int y) {
  Z_Ui_Scroll_Item& list = *list_scroll_;
  const std::string city = std::to_string(idx);
  const int top = at(y, 152.0f);
  add_label(list, list_at(145.0f, y, 74.0f), &A_Font::adva_city_title, align_centre, align_centre,
            text(&A_Locale::adva_relation_title));
  draw_image(list, list_at(73.0f, y, 86.0f), &A_Ui_Texture::adva_relation_bg);
  relation_bars_.push_back(list.add_child(std::make_unique<Z_Ui_Scaled_Item>(list_at(89.0f, y, 95.0f))));
  relation_texts_.push_back(
      add_label(list, list_at(145.0f, y, 126.0f), &A_Font::adva_city_relation, align_centre, align_centre, {}));

  // The rows of the causes and effects: a label at 60 and its value ending at 52, 26 pixels apart.
  struct Line {
    float x;
    float d;
    std::string A_Locale::*label;
    // 0 stands for no tooltip; other numbers are the kind given to tooltip_of_kind for both the
    // label and its value.
    int tooltip;
    // Names the member that will hold the value's label; null marks a heading, which has no value.
    Z_Ui_Text_Item* Adviser_Map::*value;
  };
  const Line lines[] = {
      {14.0f, 0.0f, &A_Locale::adva_because, 0, nullptr},
      {60.0f, 26.0f, &A_Locale::adva_because_prestige, 16, &Adviser_Map::prestige_cause_text_},
      {60.0f, 52.0f, &A_Locale::adva_because_requests, 14, &Adviser_Map::requests_cause_text_},
      {60.0f, 78.0f, &A_Locale::adva_because_long_trade, 15, &Adviser_Map::trade_cause_text_},
      {14.0f, 104.0f, &A_Locale::adva_effects, 0, nullptr},
      {60.0f, 130.0f, &A_Locale::adva_effects_import, 0, &Adviser_Map::import_effect_text_},
      {60.0f, 156.0f, &A_Locale::adva_effects_export, 0, &Adviser_Map::export_effect_text_},
      {60.0f, 182.0f, &A_Locale::adva_effects_ships, 0, &Adviser_Map::ships_effect_text_},
  };
  for (const Line& line : lines) {
    Z_Ui_Text_Item* label = add_label(list, list_at(line.x, top, line.d), &A_Font::adva_city_text, align_left,
                                      align_centre, text(line.label));
    if (line.tooltip) tooltip_of_kind(label, line.tooltip, city);
    if (!line.value) continue;
    Z_Ui_Text_Item* value =
        add_label(list, list_at(52.0f, top, line.d), &A_Font::adva_city_bonuses, align_right, align_centre, {});
    if (line.tooltip) tooltip_of_kind(value, line.tooltip, city);
    // Storing through the member pointer lets one loop fill six different members; a new line
    // needs just a table entry and its member.
    this->*line.value = value;
  }
}

// ---- Opening trade ----

void Adviser_Map::open_city(int idx) {
  // The city is opened first because show_city picks its lower part by opened_. build_route then
  // queues the route's pieces, which update_routes reveals over time.
  Game& game = running_game();
  game.city(static_cast<size_t>(idx)).open();
  build_route(idx);
  // The list may be shorter than the index or hold null for this city; then the route and page are
  // still built.
  if (static_cast<size_t>(idx) < markers_.size() && markers_[static_cast<size_t>(idx)]) {
    Z_Button& marker = *markers_[static_cast<size_t>(idx)];
    // The looks of the closed marker have to go before the new ones are added. state_ is reset
    // directly while there are no states, and set_state(0) picks the active look once it exists.
    marker.states_.clear();
    marker.state_ = 0;
    marker.remove_all_children();
    add_states(marker, 1, &A_Ui_Texture::adva_marker_trade_inactive, &A_Ui_Texture::adva_marker_trade_inactive_h,
               &A_Ui_Texture::adva_marker_trade_inactive_p);
    add_states(marker, 0, &A_Ui_Texture::adva_marker_trade_active, &A_Ui_Texture::adva_marker_trade_active_h,
               &A_Ui_Texture::adva_marker_trade_active_p);
    marker.set_state(0);
  }
  build_city_label(idx);
  show_city(idx);
  // Sends a mouse move to where the pointer already is, since the items beneath it have just been
  // replaced and the player may not move the mouse.
  if (Tile_Scene* map = tscene()) {
    const Z_Point p = ui_mouse_position();
    Z_Mouse_Record still{p.x, p.y, 0, 0};
    map->on_mouse_move(still);
  }
}

void Adviser_Map::open_shown_city() {
  // shown_city_ keeps its last value when another view comes up, so without this test a city that
  // is not on the page could be opened.
  if (view_ != view_city) return;
  rebuild_keeping_offset([this] {
    open_city(shown_city_);
    show_city(shown_city_);
  });
}

// ---- Limits ----

namespace {
// Without a window there are no modifier keys to ask about, so a click counts as 1.
int click_amount() { return ui_services.window ? amount_multiplier(*ui_services.window) : 1; }
}  // namespace

// The four handlers read the action as add_trade_row filled it: id is the city, value the slot.
// They change the city alone; the labels catch up when refresh_trade_values reads the limits back.
void Adviser_Map::on_export_more(Z_Button_Action& action) {
  running_game()
      .city(static_cast<size_t>(action.id))
      .change_export_limit(static_cast<size_t>(action.value), click_amount());
}

void Adviser_Map::on_export_less(Z_Button_Action& action) {
  // Uses the same amount with its sign turned, so the modifier keys work alike for plus and minus.
  running_game()
      .city(static_cast<size_t>(action.id))
      .change_export_limit(static_cast<size_t>(action.value), -click_amount());
}

// Import slots are counted separately from export slots, so the same value means other goods here
// than in on_export_more.
void Adviser_Map::on_import_more(Z_Button_Action& action) {
  running_game()
      .city(static_cast<size_t>(action.id))
      .change_import_limit(static_cast<size_t>(action.value), click_amount());
}

void Adviser_Map::on_import_less(Z_Button_Action& action) {
  running_game()
      .city(static_cast<size_t>(action.id))
      .change_import_limit(static_cast<size_t>(action.value), -click_amount());
}
