// The site store's window: its columns of goods rows, their headings, and the maxima and accept
// flags its buttons write into the store.
#include "monuments/mn_warehouse_popup.h"

#include <cmath>
#include <memory>
#include <string>

#include "buildings/mn_warehouse.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "media/z_scene.h"
#include "media/z_ui_window.h"
#include "sets/game_data.h"

using namespace popup_parts;

namespace {
// Unscaled width of one column. At scale 1 two columns make a window of 2 * 223 + 15 = 461 pixels,
// and the second column starts at x = 223.
constexpr float column_width = 223.0f;
// The toolkit's tooltip of several lines.
constexpr int several_lines_tooltip = 1;

// A goods number outside the flag vector counts as refused, so callers need no range check before
// asking.
bool accepted(const Mn_Warehouse& store, int32_t goods) {
  return goods >= 0 && static_cast<size_t>(goods) < store.allowed_.size() && store.allowed_[static_cast<size_t>(goods)];
}
}  // namespace

// The set of rows is fixed here: goods that gain capacity later get no row until the window is
// built again. The members that follow only refresh or act on these rows, and the store pointer is
// borrowed, not owned.
Mn_Warehouse_Popup::Mn_Warehouse_Popup(Mn_Warehouse* store, int32_t columns) : Popup({0, 0}), mn_warehouse_(store) {
  Z_ASSERT_AS(mn_warehouse_, "mn_warehouse_");
  Z_ASSERT_AS(columns >= 1, "columns >= 1");
  const float s = scale();
  std::vector<int32_t> goods;
  for (int32_t g = 0; g < static_cast<int32_t>(mn_warehouse_->storage_max_.size()); ++g)
    if (mn_warehouse_->capacity(g) > 0) goods.push_back(g);
  const int32_t rows = rows_for(goods.size(), columns);
  // Each row takes 37 units and 145 are added for the rest of the window, so five rows at scale 1
  // give a height of 37 * 5 + 145 = 330. This must come before the columns are built, because
  // build_column passes size_.y on to the column head.
  size_ = {static_cast<int>(column_width * s * static_cast<float>(columns) + 15.0f * s),
           static_cast<int>(static_cast<float>(37 * rows + 145) * s)};
  add_background(scaled(2.0f), scaled(10.0f));
  add_title(mn_warehouse_->get_atom() ? mn_warehouse_->get_atom()->display_name() : std::string());
  for (int32_t c = 0; c < columns; ++c) build_column(c, columns, goods);

  add_separator_alt(at(size_.y, -14.0f), scaled(-5.0f), at(size_.x, 5.0f));
  auto line = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, at(size_.y, -68.0f)});
  const Z_Flat_Texture* line_image = image(&A_Ui_Texture::wapo_line_horizontal);
  const int line_w = size_of(line_image).x;
  // Stretches the line to the window's width: a 100 pixel image in a 461 pixel window gets 4.61. A
  // width of zero keeps the scale at 1 and avoids the division.
  line->scale_x_ = line_w > 0 ? static_cast<float>(size_.x) / static_cast<float>(line_w) : 1.0f;
  if (line_image) line->add_texture_ref(line_image, {0, 0});
  add_child(std::move(line));
}

Mn_Warehouse_Popup::~Mn_Warehouse_Popup() = default;

Building* Mn_Warehouse_Popup::source() const { return mn_warehouse_; }

// Fills one column with its slice of the goods list. The rows are recorded as raw pointers to
// widgets that the column item owns, which lets refresh_row and update reach them without
// searching the tree.
void Mn_Warehouse_Popup::build_column(int32_t column, int32_t columns, const std::vector<int32_t>& goods) {
  const float s = scale();
  const int32_t rows = rows_for(goods.size(), columns);
  const int cx = static_cast<int>(column_width * s * static_cast<float>(column));
  const auto place = [&](float x, int row_offset, float y) { return Z_Point{at(cx, x), at(row_offset, y)}; };
  auto item = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  // Taken while the unique_ptr still owns the item. The address stays the same when ownership
  // passes to the window at the end, so the bar rows can keep it.
  Z_Ui_Item* column_item = item.get();
  const std::vector<A_Goods_All*>* all = Game_Data::instance_ ? &Game_Data::instance_->all_goods_ : nullptr;

  for (int32_t d = 0; d < rows; ++d) {
    // Goods run down a column before moving to the next. With 7 goods in 4 rows, column 1 starts
    // at index 4, and its fourth row would be index 7, which ends the loop.
    const size_t index = static_cast<size_t>(column * rows + d);
    if (index >= goods.size()) break;
    const int32_t g = goods[index];
    // Without game data, or for a number past the catalogue, the row is still built and its
    // buttons still work; it only lacks the icon's picture and tooltip.
    const A_Goods_All* kind = all && static_cast<size_t>(g) < all->size() ? (*all)[static_cast<size_t>(g)] : nullptr;
    const int y = static_cast<int>(37.0f * s * static_cast<float>(d));

    auto bar = picture(place(13.0f, y, 70.0f), image(&A_Ui_Texture::mnwa_goods_bar));
    bar->layer_ = -1;
    Z_Ui_Item* bar_item = item->add_child(std::move(bar));
    auto icon = picture(place(17.0f, y, 70.0f), kind ? content_image(kind->icon_) : nullptr);
    if (kind) icon->set_tooltip(kind->display_name());
    item->add_child(std::move(icon));
    item->add_child(picture(place(103.0f, y, 77.0f), image(&A_Ui_Texture::mnwa_gradient)));
    auto stock = label(place(100.0f, y, 85.0f), &A_Font::wapo_stock, align_right);
    auto most = label(place(111.0f, y, 85.0f), &A_Font::wapo_max, align_left);
    stock->set_tooltip(text(&A_Locale::wapo_tooltip_stock_max));
    most->set_tooltip(text(&A_Locale::wapo_tooltip_stock_max));
    Number_Row numbers{g, item->add_child_as(std::move(stock)), item->add_child_as(std::move(most))};

    // Both arrows share one handler: id carries the goods and value the direction, so
    // on_max_button needs no knowledge of which widget was pressed.
    const auto max_handler = action_handler<Mn_Warehouse_Popup, &Mn_Warehouse_Popup::on_max_button>();
    auto up = button(place(152.0f, y, 70.0f), &A_Ui_Texture::mnwa_button_max_up, &A_Ui_Texture::mnwa_button_max_up_h,
                     &A_Ui_Texture::mnwa_button_max_up_p, this, max_handler);
    up->action_.id = g;
    up->action_.value = 1;
    up->set_tooltip(text(&A_Locale::tooltip_key_modifiers));
    up->tooltip_type_ = several_lines_tooltip;
    item->add_child(std::move(up));
    auto down = button(place(152.0f, y, 87.0f), &A_Ui_Texture::mnwa_button_max_down,
                       &A_Ui_Texture::mnwa_button_max_down_h, &A_Ui_Texture::mnwa_button_max_down_p, this, max_handler);
    down->action_.id = g;
    down->action_.value = 0;
    down->set_tooltip(text(&A_Locale::tooltip_key_modifiers));
    down->tooltip_type_ = several_lines_tooltip;
    item->add_child(std::move(down));

    auto accept = std::make_unique<Z_Button>(place(187.0f, y, 75.0f));
    // State key 0 is the accepting look and 1 the refusing one. refresh_row sets these same keys,
    // so the two must change together.
    add_states(*accept, 0, &A_Ui_Texture::mnwa_check_active, &A_Ui_Texture::mnwa_check_active_h,
               &A_Ui_Texture::mnwa_check_active_p);
    add_states(*accept, 1, &A_Ui_Texture::mnwa_check_inactive, &A_Ui_Texture::mnwa_check_inactive_h,
               &A_Ui_Texture::mnwa_check_inactive_p);
    accept->action_.id = g;
    accept->action_.value = 0;
    accept->click_listener_ = this;
    accept->click_handler_ = action_handler<Mn_Warehouse_Popup, &Mn_Warehouse_Popup::on_accept_button>();
    accept->set_tooltip(text(&A_Locale::mnwa_tooltip_checkbox));
    Z_Button* accept_button = item->add_child_as(std::move(accept));

    // All three records go in before refresh_row runs, since it finds the widgets by searching
    // these vectors; called earlier, it would leave the new row in its default look.
    number_rows_.push_back(numbers);
    bar_rows_.push_back({g, column_item, bar_item});
    accept_buttons_.push_back({g, accept_button});
    refresh_row(g);
  }

  add_goods_table_header(*item, cx, &A_Ui_Texture::mnwa_header, &A_Ui_Texture::mnwa_header_icon_a);

  add_goods_column_head(*item, cx, 217.0f, 226.0f, column, columns, size_.y, this,
                        action_handler<Mn_Warehouse_Popup, &Mn_Warehouse_Popup::on_column_button>());

  columns_.push_back(add_child(std::move(item)));
}

// Reads the flag from the store and brings bar, stock colour and check in line with it. The bar is
// hidden, not removed, so its stored pointer stays usable when the goods is accepted again.
void Mn_Warehouse_Popup::refresh_row(int32_t goods) {
  const bool on = accepted(*mn_warehouse_, goods);
  for (const Bar_Row& row : bar_rows_) {
    if (row.goods != goods) continue;
    if (on)
      row.column->show_child(row.bar, false);
    else
      row.column->hide_child(row.bar, false);
  }
  for (const Number_Row& row : number_rows_)
    if (row.goods == goods) show_colour(*row.stock, on ? 0 : 1);
  for (const Accept_Row& row : accept_buttons_)
    if (row.goods == goods && row.button->current_key() != (on ? 0 : 1)) row.button->set_state(on ? 0 : 1);
}

// Polls the store at each pulse, so changes to stock or maximum need no notice to the window. The
// accept flags are not polled; their look changes only through refresh_row.
void Mn_Warehouse_Popup::update() {
  Popup::update();
  for (const Number_Row& row : number_rows_) {
    const int32_t stock = mn_warehouse_->stock(row.goods);
    const int32_t maximum = mn_warehouse_->maximum(row.goods);
    show_number(*row.stock, stock, std::to_string(stock));
    show_number(*row.maximum, maximum, std::to_string(maximum));
  }
}

void Mn_Warehouse_Popup::on_column_button(Z_Button_Action& action) {
  Tile_Scene* map = tscene();
  if (!map) return;
  map->mn_warehouse_columns_ += action.id == 0 ? 1 : -1;
  // The constructor asserts at least one column, so pressing minus at one column leaves the count
  // at one and still reopens the window.
  if (map->mn_warehouse_columns_ < 1) map->mn_warehouse_columns_ = 1;
  map->reopen_popup_requested_ = true;
}

// An id outside the flags is ignored. The row is refreshed at once, because update does not redraw
// the accept state.
void Mn_Warehouse_Popup::on_accept_button(Z_Button_Action& action) {
  const int32_t g = action.id;
  if (g < 0 || static_cast<size_t>(g) >= mn_warehouse_->allowed_.size()) return;
  mn_warehouse_->allowed_[static_cast<size_t>(g)] = !mn_warehouse_->allowed_[static_cast<size_t>(g)];
  refresh_row(g);
}

// Value 1 adds the multiplier and anything else subtracts it: a multiplier of 5 on the down arrow
// passes -5. Without a window to read keys from, the step is 1. The new figure appears at the next
// update.
void Mn_Warehouse_Popup::on_max_button(Z_Button_Action& action) {
  const int m = ui_services.window ? amount_multiplier(*ui_services.window) : 1;
  mn_warehouse_->change_max(action.id, action.value == 1 ? m : -m);
}
