// The port window: its columns of goods rows, the trade switches, the trade-map button and the
// range display on the map.
#include "hud/port_popup.h"

#include <allegro5/allegro.h>

#include <cmath>
#include <memory>
#include <string>

#include "advisers/adviser.h"
#include "buildings/port.h"
#include "buildings/warehouse.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "media/z_item_scene.h"
#include "sets/game_data.h"

using namespace popup_parts;

namespace {
// The tint show_range passes to the map for the warehouses in range. hide_range puts plain opaque
// white back in its place.
const ALLEGRO_COLOR range_yellow{1.0f, 1.0f, 0.55f, 0.9f};

// Gives 0 while no game data is loaded, so a row count taken from it never comes from a missing
// record.
int32_t goods_count() { return Game_Data::instance_ ? Game_Data::instance_->goods_only_count_ : 0; }

}  // namespace

// Fixes the window's size before the columns are built, since build() stretches its divider by
// size_.y. With two columns of five rows at scale 1 the window is 223 * 2 + 15 = 461 wide and 37 *
// 5 + 145 = 330 high.
Port_Popup::Port_Popup(Port* port, int32_t columns) : Popup({0, 0}), port_(port), columns_(columns) {
  Z_ASSERT(port_);
  Z_ASSERT(columns_ >= 1);
  const float s = scale();
  const int32_t goods = goods_count();
  const int32_t rows = rows_for(static_cast<size_t>(goods), columns_);
  size_ = {static_cast<int>(223.0f * s * static_cast<float>(columns_) + 15.0f * s),
           static_cast<int>(static_cast<float>(37 * rows + 145) * s)};
  add_background(scaled(2.0f), scaled(10.0f));
  add_title(port_->get_atom()->display_name());
  for (int32_t c = 0; c < columns_; ++c) build(c, columns_, goods);

  const int half = size_.x / 2;
  add_separator_alt(static_cast<int>(static_cast<float>(size_.y) - 14.0f * s), scaled(-5.0f),
                    static_cast<int>(static_cast<float>(size_.x) + 5.0f * s));
  auto line = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, at(size_.y, -68.0f)});
  const Z_Flat_Texture* line_image = image(&A_Ui_Texture::wapo_line_horizontal);
  const int line_w = size_of(line_image).x;
  // One picture is stretched over the window's width. A missing picture has width 0 and keeps
  // scale 1, which avoids a division by zero.
  line->scale_x_ = line_w > 0 ? static_cast<float>(size_.x) / static_cast<float>(line_w) : 1.0f;
  if (line_image) line->add_texture_ref(line_image, {0, 0});
  add_child(std::move(line));

  auto map_button =
      button({at(half, -75.0f), at(size_.y, -62.0f)}, &A_Ui_Texture::port_button_map, &A_Ui_Texture::port_button_map_h,
             &A_Ui_Texture::port_button_map_p, this, action_handler<Port_Popup, &Port_Popup::open_trade_map>());
  map_button->set_tooltip(text(&A_Locale::port_tooltip_trade));
  add_child(std::move(map_button));
  add_child(picture({at(half, 5.0f), at(size_.y, -37.0f)}, image(&A_Ui_Texture::port_flag_bg)));

  auto range = std::make_unique<Z_Button>(Z_Point{at(half, 18.0f), at(size_.y, -62.0f)});
  // Key 1 is the look of a hidden range and key 0 that of a shown one. on_range_toggle reads the
  // same keys, so the two must change together.
  add_states(*range, 1, &A_Ui_Texture::port_flag_inactive, &A_Ui_Texture::port_flag_inactive_h,
             &A_Ui_Texture::port_flag_inactive_p);
  add_states(*range, 0, &A_Ui_Texture::port_flag_active, &A_Ui_Texture::port_flag_active_h,
             &A_Ui_Texture::port_flag_active_p);
  range->set_tooltip(text(&A_Locale::port_tooltip_range));
  range->click_listener_ = this;
  range->click_handler_ = action_handler<Port_Popup, &Port_Popup::on_range_toggle>();
  range_button_ = add_child_as(std::move(range));
}

// scene_ is set by show_range. Comparing it with the current map keeps hide_range from handing one
// map the items that another one owns.
Port_Popup::~Port_Popup() {
  // Closing through the map hides the range first; this only catches a window dropped otherwise
  // while its map still runs.
  if (!range_items_.empty() && scene_ && tscene() == scene_) hide_range();
}

// Columns must be built in ascending order from 0: the rows are appended to goods_bars_,
// number_texts_ and trade_buttons_, and the other methods use the goods number as the index into
// them. With five rows per column, column 1 starts at goods 5.
void Port_Popup::build(int32_t column, int32_t columns, int32_t goods_count) {
  const float s = scale();
  const int32_t rows = rows_for(static_cast<size_t>(goods_count), columns);
  const int32_t first = column * rows;
  const int x0 = static_cast<int>(223.0f * s * static_cast<float>(column));
  auto item = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  // Every item below is placed in window coordinates; the column item sits at the window's origin.
  const auto place = [&](float a, int y, float b) { return Z_Point{at(x0, a), at(y, b)}; };

  const std::vector<A_Goods_All*>& all = Game_Data::instance_->all_goods_;
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t g = first + i;
    // The last column may hold fewer rows than the others, so the row loop ends with the goods.
    if (g >= goods_count) break;
    // A goods without a record still gets a row, without icon and tooltip. Skipping it would shift
    // the index of the goods after it.
    const A_Goods_All* goods = static_cast<size_t>(g) < all.size() ? all[static_cast<size_t>(g)] : nullptr;
    const int y = static_cast<int>(static_cast<float>(i) * (37.0f * s));

    auto bar = picture(place(13.0f, y, 70.0f), image(&A_Ui_Texture::port_goods_bar));
    // The bar lies behind the icon and the numbers of its row.
    bar->layer_ = -1;
    Z_Ui_Item* bar_item = item->add_child(std::move(bar));
    // The column item has no place in the window yet, so the first half of the pair stays null
    // until the end of this method.
    goods_bars_.emplace_back(nullptr, bar_item);
    auto icon = picture(place(17.0f, y, 70.0f), goods ? content_image(goods->icon_) : nullptr);
    if (goods) icon->set_tooltip(goods->display_name());
    item->add_child(std::move(icon));
    item->add_child(picture(place(116.0f, y, 77.0f), image(&A_Ui_Texture::port_gradient)));
    Z_Ui_Text_Item* stock = item->add_child_as(label(place(110.0f, y, 85.0f), &A_Font::wapo_stock, align_right));
    Z_Ui_Text_Item* quota = item->add_child_as(label(place(124.0f, y, 85.0f), &A_Font::wapo_max, align_left));
    number_texts_.emplace_back(stock, quota);

    auto toggle = std::make_unique<Z_Button>(place(187.0f, y, 75.0f));
    add_states(*toggle, 0, &A_Ui_Texture::port_check_active, &A_Ui_Texture::port_check_active_h,
               &A_Ui_Texture::port_check_active_p);
    add_states(*toggle, 1, &A_Ui_Texture::port_check_inactive, &A_Ui_Texture::port_check_inactive_h,
               &A_Ui_Texture::port_check_inactive_p);
    // toggle_goods reads the goods number from here, and show_goods_row sets the switch to key 0
    // for a traded goods and key 1 for one that is not.
    toggle->action_.id = g;
    toggle->set_tooltip(text(&A_Locale::port_tooltip_checkbox));
    toggle->click_listener_ = this;
    toggle->click_handler_ = action_handler<Port_Popup, &Port_Popup::toggle_goods>();
    trade_buttons_.push_back(item->add_child_as(std::move(toggle)));
  }

  add_goods_table_header(*item, x0, &A_Ui_Texture::port_header, &A_Ui_Texture::port_header_icon_a);

  const Z_Point column_at{static_cast<int>(223.0f * s + static_cast<float>(x0) - 6.0f * s), scaled(36.0f)};
  std::unique_ptr<Z_Button> column_button;
  // Plus stands on the last column and minus on the one before it. With a single column, columns -
  // 2 is -1 and matches no column, so no minus is offered and the count cannot be taken below one
  // here.
  if (column == columns - 1 || column == columns - 2) {
    const bool plus = column == columns - 1;
    column_button = plus ? button(column_at, &A_Ui_Texture::wapo_column_plus, &A_Ui_Texture::wapo_column_plus_hover,
                                  &A_Ui_Texture::wapo_column_plus_press, this,
                                  action_handler<Port_Popup, &Port_Popup::on_column_button>())
                         : button(column_at, &A_Ui_Texture::wapo_column_minus, &A_Ui_Texture::wapo_column_minus_hover,
                                  &A_Ui_Texture::wapo_column_minus_press, this,
                                  action_handler<Port_Popup, &Port_Popup::on_column_button>());
    // on_column_button adds a column for 0 and takes one away for anything else.
    column_button->action_.id = plus ? 0 : 1;
    column_button->set_tooltip(text(plus ? &A_Locale::wapo_tooltip_plus_column : &A_Locale::wapo_tooltip_minus_column));
  } else {
    column_button = button(column_at, &A_Ui_Texture::wapo_column_decor, &A_Ui_Texture::wapo_column_decor,
                           &A_Ui_Texture::wapo_column_decor, nullptr, nullptr);
  }
  item->add_child(std::move(column_button));

  const Z_Flat_Texture* divider = image(&A_Ui_Texture::wapo_line_vertical);
  auto line = std::make_unique<Z_Ui_Scaled_Item>(
      Z_Point{static_cast<int>(223.0f * s + static_cast<float>(x0) + 3.0f * s), scaled(56.0f)});
  const int divider_h = size_of(divider).y;
  // The divider is stretched to the window's height less 130 units. In a window 330 high at scale
  // 1 that is 200 pixels, so a picture 50 high gets scale 4.
  line->scale_y_ = divider_h > 0 ? (static_cast<float>(size_.y) - 130.0f * s) / static_cast<float>(divider_h) : 1.0f;
  if (divider) line->add_texture_ref(divider, {0, 0});
  item->add_child(std::move(line));

  Z_Ui_Item* column_item = add_child(std::move(item));
  const int32_t built = static_cast<int32_t>(goods_bars_.size());
  // The column has to be known before show_goods_row runs, which leaves the bar as it is while its
  // column is null. A column that got no rows passes through both loops without a step.
  for (int32_t g = first; g < built; ++g) goods_bars_[static_cast<size_t>(g)].first = column_item;
  for (int32_t g = first; g < built; ++g) show_goods_row(g);
}

Building* Port_Popup::source() const { return port_; }

void Port_Popup::clear_highlight() {
  hide_range();
  Popup::clear_highlight();
}

void Port_Popup::update() {
  Popup::update();
  // The row's place in number_texts_ is its goods number, with the stock first in the pair and the
  // quota second.
  for (size_t g = 0; g < number_texts_.size(); ++g) {
    show_text(*number_texts_[g].first, std::to_string(stock(static_cast<int32_t>(g))));
    show_text(*number_texts_[g].second, std::to_string(quota(static_cast<int32_t>(g))));
  }
}

// Takes the flag from the port anew at each call, so it serves both the first fill and a later
// toggle. A number without a row is ignored.
void Port_Popup::show_goods_row(int32_t goods) {
  if (goods < 0 || static_cast<size_t>(goods) >= goods_bars_.size()) return;
  const auto g = static_cast<size_t>(goods);
  // A goods past the end of the port's list counts as not traded.
  const bool on = g < port_->trade_goods_.size() && port_->trade_goods_[g];
  auto [column, bar] = goods_bars_[g];
  if (column) {
    if (on)
      column->show_child(bar, true);
    else
      column->hide_child(bar, true);
  }
  show_colour(*number_texts_[g].first, on ? 0 : 1);
  trade_buttons_[g]->set_state(on ? 0 : 1);
}

// Changes the map's column count and asks for a reopening. The window is not rebuilt here, so the
// clicked button still exists when the handler returns.
void Port_Popup::on_column_button(Z_Button_Action& action) {
  Tile_Scene& scene = *tscene();
  scene.port_columns_ += action.id == 0 ? 1 : -1;
  scene.reopen_popup_requested_ = true;
}

void Port_Popup::toggle_goods(Z_Button_Action& action) {
  const int32_t goods = action.id;
  // A row may exist for a goods the port's list does not reach; a click on its switch then changes
  // nothing in the port.
  if (goods < 0 || static_cast<size_t>(goods) >= port_->trade_goods_.size()) return;
  const auto g = static_cast<size_t>(goods);
  port_->trade_goods_[g] = !port_->trade_goods_[g];
  show_goods_row(goods);
}

void Port_Popup::open_trade_map(Z_Button_Action&) {
  Tile_Scene& scene = *tscene();
  scene.open_adviser();
  // The adviser is looked up again after the call that opens it, and the tab is chosen only if
  // there is one.
  if (scene.adviser_) scene.adviser_->select_tab(Adviser::tab_trade, {nullptr, Adviser::view_overview});
}

void Port_Popup::on_range_toggle(Z_Button_Action& action) {
  if (action.key == 1)
    hide_range();
  else
    show_range();
}

void Port_Popup::show_range() {
  Tile_Scene* scene = tscene();
  if (!scene) return;
  // A range that is already shown is taken away first, so that a second call leaves one outline on
  // the map and not two.
  hide_range();
  scene_ = scene;
  std::unique_ptr<Z_Scene_Item> outline = Port::on_build_items(port_->port_atom(), port_->rotation_);
  outline->position_ = grid_to_scene(port_->pos_);
  // Over the ground and the buildings, as the build tool's outlines are.
  outline->layer_ = scene->tool_.overlay_ ? scene->tool_.overlay_->layer_ : 10000000;
  range_items_.push_back(scene->add_scene_item(std::move(outline)));
  // The tiles of the tinted warehouses are gathered in range_tiles_, from which hide_range later
  // finds the buildings to untint.
  scene->range_items(port_->pos_, port_->size_, port_->port_atom()->warehouse_range_, {AT_build_warehouse},
                     range_yellow, range_tiles_, false);
}

// Without a map the item pointers are just forgotten, because the map owned the items. With one,
// the outline is deleted and the tints are taken back.
void Port_Popup::hide_range() {
  Tile_Scene* scene = tscene();
  if (!scene) {
    range_items_.clear();
    range_tiles_.clear();
    return;
  }
  for (Z_Scene_Item* item : range_items_) scene->delete_scene_item(item);
  range_items_.clear();
  for (const int32_t index : range_tiles_) {
    // A tile index is x + tile_x_ * y. On a map 100 tiles wide, index 205 is therefore the tile
    // (5, 2).
    const Tile* tile = scene->tile_at({index % scene->tile_x_, index / scene->tile_x_});
    // The building may have gone since it was tinted, so both the tile and the building are
    // checked.
    if (tile && tile->building_) tile->building_->set_tint(al_map_rgba(255, 255, 255, 255));
  }
  range_tiles_.clear();
}

// The table gives the new place of each old tile index. The indices must be turned before
// hide_range runs, or it would untint the wrong tiles. If old index 205 maps to (97, 5) on a map
// now 100 wide, it becomes 597.
void Port_Popup::on_map_rotated(const std::vector<Z_Point>& table, int32_t width) {
  Tile_Scene* scene = tscene();
  if (!scene || width <= 0) return;
  // Old and new indices share one range of numbers, so the new ones are gathered in a set of their
  // own.
  std::set<int32_t> turned;
  for (const int32_t index : range_tiles_) {
    if (index < 0 || static_cast<size_t>(index) >= table.size()) continue;
    const Z_Point n = table[static_cast<size_t>(index)];
    turned.insert(n.x + scene->tile_x_ * n.y);
  }
  range_tiles_.swap(turned);
  // The range button's state and the outline go together.
  const bool shown = range_shown();
  // This empties range_items_, which is what range_shown() looks at; that is why the answer was
  // taken before.
  hide_range();
  if (shown) show_range();
}

// A warehouse whose list does not reach the goods adds nothing to the sum.
int32_t Port_Popup::stock(int32_t goods) const {
  int32_t sum = 0;
  for (const Warehouse* w : port_->warehouses_)
    if (goods >= 0 && static_cast<size_t>(goods) < w->goods_count_.size())
      sum += w->goods_count_[static_cast<size_t>(goods)];
  return sum;
}

int32_t Port_Popup::quota(int32_t goods) const {
  int32_t sum = 0;
  for (const Warehouse* w : port_->warehouses_) {
    const auto g = static_cast<size_t>(goods);
    // A warehouse adds its quota only where its local_ entry is 0. Quotas of 40 with local_ 0 and
    // 60 with local_ 1 give 40.
    if (goods >= 0 && g < w->quota_.size() && g < w->local_.size() && w->local_[g] == 0) sum += w->quota_[g];
  }
  return sum;
}
