// The top bar's goods header, its goods picker and the population bar: what the player chose to
// watch, the panel to choose it from, and each resident kind's unemployment.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "defs/a_goods_all.h"
#include "defs/a_resident.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "hud/hud_top.h"
#include "media/z_item_factory.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "sets/game_data.h"

namespace {
using Image = int32_t A_Ui_Texture::*;
using popup_parts::content_image;
using popup_parts::image;
using popup_parts::masque;

float ui_scale() { return v_ui_scale.float_value(); }
// a + b·s in single precision, truncated toward zero.
int at_scale(float a, float b) { return static_cast<int>(a + b * ui_scale()); }
// A negative length also shrinks toward zero: scaled(-1.0f) at scale 1.5 gives -1, not -2.
int scaled(float b) { return at_scale(0.0f, b); }

// How far an item's content reaches right of its origin; 0 for an empty one.
int width_from_origin(const Z_Ui_Item& item) {
  // The bounds lie in the same coordinates as the position, so the item's origin is subtracted to
  // get an offset usable for a child. build_population_bar uses it to put the next piece where the
  // last one ended.
  return item.bounds_.empty() ? 0 : item.bounds_.right - (item.position_.x + item.align_offset_.x);
}

std::unique_ptr<Z_Ui_Item> pictures(std::initializer_list<std::pair<const Z_Flat_Texture*, Z_Point>> layers) {
  auto item = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  for (const auto& [texture, at] : layers)
    if (texture) item->add_texture_ref(texture, at);
  return item;
}

// A null texture still gives a placed item, just without a picture, so callers can add the result
// without a check.
std::unique_ptr<Z_Ui_Item> picture_item(Z_Point at, const Z_Flat_Texture* texture) {
  auto item = std::make_unique<Z_Ui_Item>(at);
  if (texture) item->add_texture_ref(texture, {0, 0});
  return item;
}

// The scale factors are written straight into the fields, so the bounds are recomputed at the end;
// a parent measuring this item would otherwise see a stale size.
std::unique_ptr<Z_Ui_Scaled_Item> stretched(Z_Point at, const Z_Flat_Texture* texture, float sx, float sy) {
  auto item = std::make_unique<Z_Ui_Scaled_Item>(at);
  item->scale_x_ = sx;
  item->scale_y_ = sy;
  if (texture) item->add_texture_ref(texture, {0, 0});
  item->update_bounds();
  return item;
}

// The three looks of one state; an empty item stands in without the records.
void add_looks(Z_Button& button, int key, Image normal, Image hover, Image pressed) {
  const Z_Flat_Texture* n = image(normal);
  const Z_Flat_Texture* h = image(hover);
  const Z_Flat_Texture* p = image(pressed);
  // It is all three or none: one missing picture replaces the whole state with an empty item. The
  // key is registered either way, so a later set_state with it still finds a state.
  if (n && h && p) {
    button.add_state_textures(key, n, h, p);
    return;
  }
  button.add_state_full(key, std::make_unique<Z_Ui_Item>(Z_Point{0, 0}), nullptr, nullptr);
}

std::unique_ptr<Z_Ui_Text_Item> count_label(Z_Point at, Z_Font_Style A_Font::*member, int h_align) {
  auto item = std::make_unique<Z_Ui_Text_Item>(at, popup_parts::style(member));
  item->h_align_ = h_align;
  item->v_align_ = align_centre;
  return item;
}

// Units of the goods in the city's warehouses; none for an id past the table.
int32_t stock_of(int32_t goods) {
  const Tile_Scene* map = tscene();
  // The sign is tested before the cast below, which would turn a negative id into a huge index.
  if (!map || goods < 0) return 0;
  const std::vector<int32_t>& stock = map->game_.warehouses_goods_;
  return static_cast<size_t>(goods) < stock.size() ? stock[static_cast<size_t>(goods)] : 0;
}

void show_count(Z_Ui_Text_Item& item, int32_t n) {
  // Counts are refreshed repeatedly but seldom change, so the string is built just when the number
  // differs. A nonzero shown_ forces it too, even if number_ happens to match.
  if (item.number_ != n || item.shown_ != 0) item.set_number(n, std::to_string(n));
}

// Gives the map the header's list, which it saves.
void tell_map(const std::vector<int32_t>& goods) {
  if (Tile_Scene* map = tscene()) map->header_goods_ = goods;
}
}  // namespace

// ---- Goods info buttons ----

void HUD_Top::make_goods_info_button(std::unique_ptr<Z_Button>& out, Z_Point position, int32_t goods) {
  const Game_Data* data = Game_Data::instance_;
  // An unknown id or absent game data gives a null atom. The button is still built, without its
  // icon, so rows and columns keep their places.
  const A_Goods_All* atom = data && goods >= 0 && static_cast<size_t>(goods) < data->all_goods_.size()
                                ? data->all_goods_[static_cast<size_t>(goods)]
                                : nullptr;
  const Z_Flat_Texture* icon = atom ? content_image(atom->icon_) : nullptr;
  const Z_Flat_Texture* circle = image(&A_Ui_Texture::hudt_info_goods_circle);
  const Z_Flat_Texture* still = image(&A_Ui_Texture::hudt_info_goods_static);
  const Z_Point o{scaled(1.0f), scaled(1.0f)};
  // The shown layer's look turns a ring under the icon.
  const auto turning = [&](bool hovered) {
    // A fresh tree is built per call because the button takes ownership of the item for each look;
    // the resting and hovered looks cannot share one.
    auto item = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
    auto ring = std::make_unique<Z_Ui_Masque_Item>(Z_Point{0, 0});
    if (const Ui_Masque* animation = masque(&A_Ui_Texture::hudt_info_goods_anim)) ring->set_masque(animation);
    item->add_child(std::move(ring));
    item->add_child(picture_item(o, icon));
    if (hovered) item->add_child(picture_item({0, 0}, circle));
    return item;
  };
  auto button = std::make_unique<Z_Button>(position);
  // State 1 is the layer not shown: the bare icon at rest, the circle over it on hover, the still
  // ring under it when pressed. State 0 below differs in its first two looks, which carry the
  // turning ring.
  button->add_state_full(1, pictures({{icon, o}}), pictures({{icon, o}, {circle, {0, 0}}}),
                         pictures({{still, {0, 0}}, {icon, o}}));
  button->add_state_full(0, turning(false), turning(true), pictures({{still, {0, 0}}, {icon, o}}));
  button->click_listener_ = this;
  button->click_handler_ = action_handler<HUD_Top, &HUD_Top::on_layer_button>();
  // The goods id travels in the action, so one handler serves the header's buttons and both halves
  // of the picker.
  button->action_.value = goods;
  out = std::move(button);
}

// ---- Header ----

void HUD_Top::build_goods_header(const std::vector<int32_t>& goods) {
  // Meant to run once, on a fresh bar: later changes go through on_picker_entry, which rebuilds
  // the header alone.
  Z_ASSERT_AS(header_goods_.empty(), "header_goods_.empty()");
  Z_ASSERT_AS(!picker_, "! picker_");
  header_goods_ = goods;
  if (header_goods_.size() > static_cast<size_t>(max_header_goods_))
    header_goods_.resize(static_cast<size_t>(max_header_goods_));
  // Services, ids past the goods and repeats (only a damaged save holds them) go silently.
  const int32_t only = Game_Data::instance_ ? Game_Data::instance_->goods_only_count_ : 0;
  // Walking backwards keeps the indices still to be visited valid after an erase, and a repeat
  // loses its later copy: {5, 3, 5} becomes {5, 3}. Without game data the limit is 0 and the list
  // ends up empty.
  for (size_t i = header_goods_.size(); i-- > 0;) {
    const int32_t id = header_goods_[i];
    const auto earlier = header_goods_.begin() + static_cast<std::ptrdiff_t>(i);
    if (id < 0 || id >= only || std::find(header_goods_.begin(), earlier, id) != earlier) header_goods_.erase(earlier);
  }
  // The list must be final by now, since build_picker sets its toggles from it. The header comes
  // second because it asks whether the panel is on show.
  build_picker();
  build_header();
}

void HUD_Top::build_header() {
  const float s = ui_scale();
  // Columns run by ascending id, whatever order the player chose them in. Sorting here also lets
  // on_picker_entry remove an entry without keeping the order.
  std::sort(header_goods_.begin(), header_goods_.end());
  tell_map(header_goods_);
  // The arrow button is thrown away with the old header, so its open or closed state is taken from
  // the panel and given to the new button below.
  const bool open = picker_ && has_child(picker_);
  if (header_) {
    remove_child(header_);
    header_ = nullptr;
  }
  // These are plain pointers to children of the box just removed, so they must go before anything
  // updates counts through them.
  header_buttons_.clear();
  header_counts_.clear();

  auto box = std::make_unique<Z_Ui_Item>(Z_Point{screen_size_.x / 2, 0});
  box->layer_ = 2;
  for (size_t j = 0; j < header_goods_.size(); ++j) {
    // Goods stand 80 units apart. At scale 1 the third has x = 160, its gradient starts at 174 and
    // its count, right-aligned, ends at 222.
    const float x = 80.0f * s * static_cast<float>(j);
    std::unique_ptr<Z_Button> button;
    make_goods_info_button(button, {static_cast<int>(x), scaled(2.0f)}, header_goods_[j]);
    header_buttons_.push_back(box->add_child_as(std::move(button)));
    box->add_child(
        picture_item({static_cast<int>(x + 14.0f * s), scaled(8.0f)}, image(&A_Ui_Texture::hudt_gradient_header)));
    header_counts_.push_back(box->add_child_as(
        count_label({static_cast<int>(x + 62.0f * s), scaled(19.0f)}, &A_Font::hud_top_goods, align_right)));
  }
  // Measured before the arrow button is added, so that the goods alone are centred.
  const int half = box->bounds_.empty() ? 0 : box->bounds_.width() / 2;
  // While half is under 300 units, the padding d cancels the later shift by -half. At scale 1 with
  // half = 155, d is 145 and the button sits at -179, then moves to -334 from the screen's centre;
  // with half = 100 it is -334 again. A wider header has d clamped to 0, and the button stays 34
  // units left of the first goods.
  const int d = static_cast<int>(300.0f * s - static_cast<float>(half));
  auto picker_button = std::make_unique<Z_Button>(
      Z_Point{static_cast<int>(-34.0f * s - static_cast<float>(std::max(d, 0))), scaled(-1.0f)});
  add_looks(*picker_button, 1, &A_Ui_Texture::hudt_arrow_down, &A_Ui_Texture::hudt_arrow_down_h,
            &A_Ui_Texture::hudt_arrow_down_p);
  add_looks(*picker_button, 0, &A_Ui_Texture::hudt_arrow_up, &A_Ui_Texture::hudt_arrow_up_h,
            &A_Ui_Texture::hudt_arrow_up_p);
  picker_button->set_tooltip(popup_parts::text(&A_Locale::tooltip_hud_picker_big_button));
  picker_button->click_listener_ = this;
  picker_button->click_handler_ = action_handler<HUD_Top, &HUD_Top::place_panel>();
  picker_button->set_state(open ? 0 : 1);
  picker_button_ = box->add_child_as(std::move(picker_button));
  header_ = add_child(std::move(box));
  move_child(header_, {-half, 0});
}

// ---- Picker ----

void HUD_Top::build_picker() {
  const float s = ui_scale();
  const int g_count = static_cast<int>(goods_ids_.size());
  const int s_count = static_cast<int>(service_ids_.size());
  // Goods and services each fill columns of up to ten rows. With 23 goods and 12 services there
  // are 3 and 2 columns, and at scale 1 the panel is 65 * 2 + 110 * 3 = 460 wide and 40 * 10 + 12
  // = 412 high.
  const int gc = static_cast<int>(std::ceil(static_cast<float>(g_count) / 10.0f));
  const int sc = static_cast<int>(std::ceil(static_cast<float>(s_count) / 10.0f));
  const int gr = std::min(g_count, 10);
  const int sr = std::min(s_count, 10);
  picker_size_ = {static_cast<int>(65.0f * s * static_cast<float>(sc) + 110.0f * s * static_cast<float>(gc)),
                  static_cast<int>(40.0f * s * static_cast<float>(std::max(gr, sr)) + 12.0f * s)};

  auto panel = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  panel->layer_ = 1;
  const float k = static_cast<float>(scaled(8.0f));
  panel->add_child(stretched({0, 0}, image(&A_Ui_Texture::popup_background_e), static_cast<float>(picker_size_.x) / k,
                             static_cast<float>(picker_size_.y) / k));
  const Z_Flat_Texture* edge = image(&A_Ui_Texture::hudt_header_bottom);
  // A missing picture reports no width; the stretch then falls back to 1 instead of dividing by
  // zero.
  const int edge_width = texture_size(edge).x;
  panel->add_child(stretched(
      {0, 0}, edge, edge_width > 0 ? static_cast<float>(picker_size_.x) / static_cast<float>(edge_width) : 1.0f, 1.0f));

  for (int i = 0; i < g_count; ++i) {
    const int32_t goods = goods_ids_[static_cast<size_t>(i)];
    // Columns fill downwards. At scale 1 with ten rows, entry 13 is column 1, row 3, so bx = 110
    // and by = 132. The loop body runs just when there are goods, so gr is at least 1.
    const int bx = static_cast<int>(110.0f * s * static_cast<float>(i / gr));
    const int by = static_cast<int>(40.0f * s * static_cast<float>(i % gr) + 12.0f * s);
    std::unique_ptr<Z_Button> info;
    make_goods_info_button(info, {bx + scaled(10.0f), by + scaled(20.0f)}, goods);
    // The alignment is changed after the button was built, so its bounds have to be refreshed
    // before the panel takes it.
    info->v_align_ = align_centre;
    info->update_bounds();
    picker_info_buttons_.push_back(panel->add_child_as(std::move(info)));
    // Counts and toggles are pushed once per goods, in the order of goods_ids_.
    // update_goods_counts and on_picker_entry rely on a shared index.
    picker_counts_.push_back(panel->add_child_as(
        count_label({bx + scaled(73.0f), by + scaled(20.0f)}, &A_Font::hud_top_goods, align_right)));
    auto toggle = std::make_unique<Z_Button>(Z_Point{bx + scaled(82.0f), by + scaled(20.0f)});
    toggle->v_align_ = align_centre;
    add_looks(*toggle, 1, &A_Ui_Texture::hudt_small_arrow_down, &A_Ui_Texture::hudt_small_arrow_down_h,
              &A_Ui_Texture::hudt_small_arrow_down_p);
    add_looks(*toggle, 0, &A_Ui_Texture::hudt_small_arrow_up, &A_Ui_Texture::hudt_small_arrow_up_h,
              &A_Ui_Texture::hudt_small_arrow_up_p);
    toggle->click_listener_ = this;
    toggle->click_handler_ = action_handler<HUD_Top, &HUD_Top::on_picker_entry>();
    // This is the row, not the goods id: the handler needs it to find both the goods and this
    // toggle.
    toggle->action_.value = i;
    toggle->set_tooltip(popup_parts::text(&A_Locale::tooltip_hud_picker_small_button));
    const bool chosen = std::find(header_goods_.begin(), header_goods_.end(), goods) != header_goods_.end();
    toggle->set_state(chosen ? 1 : 0);
    picker_toggles_.push_back(panel->add_child_as(std::move(toggle)));
  }
  // Services start where the goods columns end and get an info button alone, having neither a
  // count nor a toggle.
  const float services_x = 110.0f * s * static_cast<float>(gc);
  for (int j = 0; j < s_count; ++j) {
    const int x = static_cast<int>(65.0f * s * static_cast<float>(j / sr) + services_x) + scaled(15.0f);
    const int y = static_cast<int>(40.0f * s * static_cast<float>(j % sr)) + static_cast<int>(12.0f * s + 20.0f * s);
    std::unique_ptr<Z_Button> info;
    make_goods_info_button(info, {x, y}, service_ids_[static_cast<size_t>(j)]);
    info->v_align_ = align_centre;
    info->update_bounds();
    picker_info_buttons_.push_back(panel->add_child_as(std::move(info)));
  }
  picker_ = add_child(std::move(panel));
  // The panel is built once and kept; opening and closing it merely shows or hides it.
  hide_child(picker_, false);
}

void HUD_Top::place_panel(Z_Button_Action& action) {
  if (!picker_) return;
  // The key is the state the arrow has reached by this click: 0 is open, 1 is closed.
  if (action.key != 0) {
    hide_child(picker_, false);
    return;
  }
  show_child(picker_, false);
  const float s = ui_scale();
  // The panel's right edge goes 32 units right of the button's left edge, but its left edge stops
  // at 190 units. At scale 1, a button at 306 and a panel 460 wide give -122, raised to 190.
  float x = static_cast<float>(picker_button_->position_.x + picker_button_->align_offset_.x) + 32.0f * s -
            static_cast<float>(picker_size_.x);
  if (190.0f * s > x) x = 190.0f * s;
  set_child_position(picker_, {static_cast<int>(x), scaled(36.0f)});
}

bool HUD_Top::picker_shown() const {
  Z_ASSERT_AS(picker_, "picker_");
  // Openness is read from the arrow's state, where 0 means open. The panel must exist, so callers
  // test picker_ first.
  return picker_button_ && picker_button_->current_key() == 0;
}

void HUD_Top::on_picker_entry(Z_Button_Action& action) {
  const int row = action.value;
  if (row < 0 || static_cast<size_t>(row) >= goods_ids_.size()) return;
  const int32_t goods = goods_ids_[static_cast<size_t>(row)];
  const auto it = std::find(header_goods_.begin(), header_goods_.end(), goods);
  // Removal overwrites the entry with the last one and drops the tail; build_header sorts again.
  // Taking 2 out of {2, 5, 9} leaves {9, 5}, then {5, 9}.
  if (it != header_goods_.end()) {
    *it = header_goods_.back();
    header_goods_.pop_back();
  } else if (header_goods_.size() >= static_cast<size_t>(max_header_goods_)) {
    // The toggle has already switched itself to the chosen look by the click, so with a full
    // header it is put back and the list stays as it was.
    picker_toggles_[static_cast<size_t>(row)]->set_state(0);
    return;
  } else {
    header_goods_.push_back(goods);
  }
  build_header();
}

void HUD_Top::update_goods_counts() {
  for (size_t j = 0; j < header_counts_.size() && j < header_goods_.size(); ++j)
    show_count(*header_counts_[j], stock_of(header_goods_[j]));
  // Counts in a closed panel are skipped. The null test comes first because picker_shown asserts
  // on the panel.
  if (!picker_ || !picker_shown()) return;
  for (size_t j = 0; j < picker_counts_.size() && j < goods_ids_.size(); ++j)
    show_count(*picker_counts_[j], stock_of(goods_ids_[j]));
}

// ---- Population bar ----

void HUD_Top::build_population_bar() {
  const float s = ui_scale();
  // The button and the texts belong to the old bar, so the pointers to them are dropped along with
  // it.
  if (population_bar_) {
    remove_child(population_bar_);
    population_bar_ = nullptr;
    population_button_ = nullptr;
  }
  population_texts_.clear();
  const bool wide = v_population_bar.int_value_ != 0;
  const int sw = wide ? scaled(146.0f) : scaled(population_pitch);
  const Game_Data* data = Game_Data::instance_;
  const int residents = data ? static_cast<int>(data->all_residents_.size()) : 0;

  // Right of the planet's rim (120 wide about the centre).
  auto bar = picture_item({at_scale(static_cast<float>(screen_size_.x / 2), population_bar_left), scaled(32.0f)},
                          image(&A_Ui_Texture::hudt_population_left));
  const Z_Flat_Texture* middle = image(&A_Ui_Texture::hudt_population_middle);
  const int middle_width = texture_size(middle).x;
  // The bar is measured before the middle joins it, so the middle starts at the left cap's end;
  // the right cap then starts at the middle's end. The stretch makes the middle exactly residents
  // * sw wide: five kinds in the wide form at scale 1 take 730 pixels.
  bar->add_child(
      stretched({width_from_origin(*bar), 0}, middle,
                middle_width > 0 ? static_cast<float>(residents * sw) / static_cast<float>(middle_width) : 1.0f, 1.0f));
  bar->add_child(picture_item({width_from_origin(*bar), 0}, image(&A_Ui_Texture::hudt_population_right)));
  for (int i = 0; i < residents; ++i) {
    const float x = static_cast<float>(i * sw);
    const A_Resident* kind = data->all_residents_[static_cast<size_t>(i)];
    auto icon =
        picture_item({static_cast<int>(x + population_icon_left * s), scaled(7.0f)}, kind ? content_image(kind->icon_) : nullptr);
    if (kind) icon->set_tooltip(kind->name_key_);
    bar->add_child(std::move(icon));
    auto rate = count_label({static_cast<int>(x + population_rate_right * s), scaled(20.0f)}, &A_Font::hud_top_data,
                            align_right);
    rate->set_tooltip(popup_parts::text(&A_Locale::tooltip_hud_unemployement_rate));
    population_texts_.push_back(bar->add_child_as(std::move(rate)));
    // The narrow form stores one text per kind, at i; the wide form stores two, the rate at 2 * i
    // and the number at 2 * i + 1. update_population_bar depends on this layout, which is why a
    // null kind still gets its texts.
    if (!wide) continue;
    auto number =
        count_label({static_cast<int>(x + (population_rate_right + 2.0f) * s), scaled(20.0f)}, &A_Font::hud_top_data,
                    align_left);
    number->set_tooltip(popup_parts::text(&A_Locale::tooltip_hud_unemployement_number));
    population_texts_.push_back(bar->add_child_as(std::move(number)));
  }
  // Plain pixels: the button keeps its distance at every scale.
  auto button = std::make_unique<Z_Button>(Z_Point{residents * sw + 20, 4});
  add_looks(*button, 1, &A_Ui_Texture::hudt_population_button_up, &A_Ui_Texture::hudt_population_button_up_h,
            &A_Ui_Texture::hudt_population_button_up_p);
  add_looks(*button, 0, &A_Ui_Texture::hudt_population_button_down, &A_Ui_Texture::hudt_population_button_down_h,
            &A_Ui_Texture::hudt_population_button_down_p);
  button->set_state(wide ? 1 : 0);
  button->click_listener_ = this;
  button->click_handler_ = action_handler<HUD_Top, &HUD_Top::toggle_population_bar>();
  population_button_ = bar->add_child_as(std::move(button));
  population_bar_ = add_child(std::move(bar));
}

void HUD_Top::toggle_population_bar(Z_Button_Action&) {
  // The setting is stored first because build_population_bar reads it to choose the form.
  v_population_bar.set(v_population_bar.int_value_ != 0 ? "0" : "1");
  // The button that was clicked goes with the old bar.
  build_population_bar();
}

void HUD_Top::update_population_bar() {
  const Tile_Scene* map = tscene();
  const Game_Data* data = Game_Data::instance_;
  if (!map || !data) return;
  const Game& game = map->game_;
  const size_t residents = data->all_residents_.size();
  // The form is told from the number of texts actually built, not from the setting, so the indices
  // below fit the bar on screen: five kinds have 5 texts when narrow and 10 when wide.
  const bool narrow = population_texts_.size() == residents;
  for (size_t i = 0; i < residents; ++i) {
    Z_ASSERT_AS(i < game.need_employees_.size(), "id < need_employees_.size()");
    const int32_t e = game.need_employees_[i];
    const int32_t p = game.population(static_cast<int32_t>(i));
    const int32_t diff = p - e;
    const float fdiff = static_cast<float>(diff);
    // Rounded up, so a small surplus still shows: 300 residents with 299 needed give 0.33, shown
    // as 1%. An empty kind shows 0 without dividing by zero. With 100 residents and 120 needed the
    // rate is -20, which the next line raises to 0.
    const float rate = p == 0 ? 0.0f : std::ceil(fdiff / static_cast<float>(p) * 100.0f);
    const int shown = std::max(static_cast<int>(rate), 0);
    Z_Ui_Text_Item* rate_item = population_texts_[narrow ? i : 2 * i];
    rate_item->set_colour(shown <= 3 ? 1 : 0);
    rate_item->set_percent(shown);
    if (narrow) continue;
    Z_Ui_Text_Item* number = population_texts_[2 * i + 1];
    number->set_colour(fdiff < 0.0f ? 1 : 0);
    // The sign is turned round: 100 residents with 120 needed show (20) in colour 1, while 200
    // with 190 needed show (-10) in colour 0.
    const int32_t t = static_cast<int32_t>(-fdiff);
    // The same test as in show_count, repeated here because the text carries brackets.
    if (number->number_ != t || number->shown_ != 0) number->set_number(t, "(" + std::to_string(t) + ")");
  }
}
