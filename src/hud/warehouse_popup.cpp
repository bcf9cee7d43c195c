// The warehouse window: its columns of goods rows, the bottom box, and the settings its buttons
// write into the warehouse.
#include "hud/warehouse_popup.h"

#include <allegro5/allegro.h>

#include <cmath>
#include <memory>
#include <string>

#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "game/tile_scene.h"
#include "game/transport_event.h"
#include "media/z_item_advanced.h"
#include "sets/game_data.h"

using namespace popup_parts;

namespace {
// The toolkit's legends of the local-use and caravan pictures.
constexpr int local_legend_tooltip = 4;
constexpr int caravan_legend_tooltip = 5;


// An index outside the table reads as 0. For a good missing from the tables that means local use
// shown as active and no caravan trade, and a stock or quota of 0.
int setting(const std::vector<int32_t>& table, int32_t goods) {
  return goods >= 0 && static_cast<size_t>(goods) < table.size() ? table[static_cast<size_t>(goods)] : 0;
}

// The warehouse stores 0 for active and on_local_button() writes 3 for inactive; any value but 0
// is shown as inactive.
int local_key(int value) { return value == 0 ? 0 : 1; }

// Stored values and button keys differ: 2 is export with key 1, 1 is import with key 0, and
// anything else is none with key 2. on_caravan_button() holds the reverse mapping, so the two must
// change together.
int caravan_key(int value) {
  if (value == 2) return 1;
  if (value == 1) return 0;
  return 2;
}
}  // namespace

// The order matters. The goods give the number of rows, the rows give size_, and the background,
// lines and bottom box are placed from size_. The rows must also exist before the closing
// sync_header_buttons(), which reads their buttons to set the two in the box.
Warehouse_Popup::Warehouse_Popup(Warehouse* warehouse, int32_t columns)
    : Popup({0, 0}), warehouse_(warehouse), columns_(columns) {
  Z_ASSERT(warehouse_);
  Z_ASSERT(columns_ >= 1);
  const float s = scale();
  // Goods the warehouse cannot store get no row. This also keeps the quota step of the listed
  // goods above 0.
  for (int32_t g = 0; g < static_cast<int32_t>(warehouse_->quota_.size()); ++g)
    if (warehouse_->max_storage(g) > 0) goods_.push_back(g);
  const int32_t rows = rows_for(goods_.size(), columns_);
  // At scale 1, two columns of ten rows give 314 * 2 + 15 = 643 by 37 * 10 + 157 = 527.
  size_ = {static_cast<int>(314.0f * static_cast<float>(columns_) * s + 15.0f * s),
           static_cast<int>(static_cast<float>(37 * rows + 157) * s)};
  add_background(scaled(2.0f), scaled(10.0f));
  add_title(warehouse_->get_atom()->display_name());
  for (int32_t c = 0; c < columns_; ++c) build_rows(c, columns_, goods_);

  add_separator_alt(at(size_.y, -14.0f), scaled(-5.0f), at(size_.x, 5.0f));
  auto line = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, at(size_.y, -80.0f)});
  const Z_Flat_Texture* line_image = image(&A_Ui_Texture::wapo_line_horizontal);
  const int line_w = size_of(line_image).x;
  // Stretches the line over the full window width; a missing picture has width 0 and must not
  // reach the division.
  line->scale_x_ = line_w > 0 ? static_cast<float>(size_.x) / static_cast<float>(line_w) : 1.0f;
  if (line_image) line->add_texture_ref(line_image, {0, 0});
  add_child(std::move(line));

  // The bottom box, centred on the window; its pieces are placed from its top-left corner.
  const Z_Flat_Texture* box_image = image(&A_Ui_Texture::ware_all_background);
  const Z_Point box_at{size_.x / 2 - size_of(box_image).x / 2, at(size_.y, -86.0f)};
  auto box = picture(box_at, box_image);
  auto title = label(scaled(116.0f, 23.0f), &A_Font::ware_all, align_centre);
  show_text(*title, text(&A_Locale::warehouse_all));
  box->add_child(std::move(title));
  auto local_icon = picture(scaled(7.0f, 37.0f), image(&A_Ui_Texture::ware_header_icon_b));
  local_icon->set_tooltip(text(&A_Locale::warehouse_tooltip_all_trans));
  box->add_child(std::move(local_icon));
  auto all_local = make_local_button(scaled(74.0f, 32.0f));
  // This button carries no good of its own: its handler uses only the key and goes through the
  // rows itself.
  all_local->click_handler_ = action_handler<Warehouse_Popup, &Warehouse_Popup::on_all_local_button>();
  all_local_button_ = box->add_child_as(std::move(all_local));
  auto caravan_icon = picture(scaled(167.0f, 37.0f), image(&A_Ui_Texture::ware_header_icon_c));
  caravan_icon->set_tooltip(text(&A_Locale::warehouse_tooltip_all_caravan));
  box->add_child(std::move(caravan_icon));
  auto all_caravan = make_caravan_button(scaled(126.0f, 32.0f));
  all_caravan->click_handler_ = action_handler<Warehouse_Popup, &Warehouse_Popup::on_all_caravan_button>();
  all_caravan_button_ = box->add_child_as(std::move(all_caravan));
  add_child(std::move(box));

  sync_header_buttons();
}

Warehouse_Popup::~Warehouse_Popup() = default;

Building* Warehouse_Popup::source() const { return warehouse_; }

// Serves the rows and the bottom box alike. The listener is set here, but the click handler is
// left to the caller, because a row changes one good and the box changes them all. Key 0 is active
// and key 1 inactive.
std::unique_ptr<Z_Button> Warehouse_Popup::make_local_button(Z_Point at) {
  auto made = std::make_unique<Z_Button>(at);
  add_states(*made, 1, &A_Ui_Texture::ware_local_inactive, &A_Ui_Texture::ware_local_inactive_h,
             &A_Ui_Texture::ware_local_inactive_p);
  add_states(*made, 0, &A_Ui_Texture::ware_local_active, &A_Ui_Texture::ware_local_active_h,
             &A_Ui_Texture::ware_local_active_p);
  made->click_listener_ = this;
  return made;
}

// Keys are 2 for none, 1 for export and 0 for import, the same numbers that caravan_key() returns
// and on_caravan_button() reads. As with the local button, the caller adds the click handler.
std::unique_ptr<Z_Button> Warehouse_Popup::make_caravan_button(Z_Point at) {
  auto made = std::make_unique<Z_Button>(at);
  add_states(*made, 2, &A_Ui_Texture::ware_caravan_none, &A_Ui_Texture::ware_caravan_none_h,
             &A_Ui_Texture::ware_caravan_none_p);
  add_states(*made, 1, &A_Ui_Texture::ware_caravan_export, &A_Ui_Texture::ware_caravan_export_h,
             &A_Ui_Texture::ware_caravan_export_p);
  add_states(*made, 0, &A_Ui_Texture::ware_caravan_import, &A_Ui_Texture::ware_caravan_import_h,
             &A_Ui_Texture::ware_caravan_import_p);
  made->click_listener_ = this;
  return made;
}

// Fills one column of the window. Goods run down a column before going on to the next, and the
// buttons and labels of all columns go into the same shared members, through which the later
// updates find them.
void Warehouse_Popup::build_rows(int32_t column, int32_t columns, const std::vector<int32_t>& goods) {
  const float s = scale();
  const int32_t rows = rows_for(goods.size(), columns);
  const int x0 = static_cast<int>(314.0f * static_cast<float>(column) * s);
  const auto place = [&](float a, int y, float b) { return Z_Point{at(x0, a), at(y, b)}; };
  auto item = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  const std::vector<A_Goods_All*>& all = Game_Data::instance_->all_goods_;

  for (int32_t e = 0; e < rows; ++e) {
    // With 7 goods in two columns of 4 rows, column 0 takes indices 0 to 3 and column 1 takes 4 to
    // 6, then stops at 7.
    const size_t index = static_cast<size_t>(column * rows + e);
    if (index >= goods.size()) break;
    const int32_t g = goods[index];
    // A good without a definition still gets a working row, only without its icon and tooltip.
    const A_Goods_All* kind = static_cast<size_t>(g) < all.size() ? all[static_cast<size_t>(g)] : nullptr;
    const int y = static_cast<int>(static_cast<float>(e) * 37.0f * s);
    auto row = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});

    auto bar = picture(place(13.0f, y, 70.0f), image(&A_Ui_Texture::ware_goods_bar));
    bar->layer_ = -1;
    Z_Ui_Item* bar_item = row->add_child(std::move(bar));
    auto icon = picture(place(17.0f, y, 70.0f), kind ? content_image(kind->icon_) : nullptr);
    if (kind) icon->set_tooltip(kind->display_name());
    row->add_child(std::move(icon));
    const auto handler_of_quota = action_handler<Warehouse_Popup, &Warehouse_Popup::on_quota_button>();
    auto up = button(place(152.0f, y, 70.0f), &A_Ui_Texture::ware_max_up, &A_Ui_Texture::ware_max_up_h,
                     &A_Ui_Texture::ware_max_up_p, this, handler_of_quota);
    // The arrows share one handler. The id tells it which good, and the value which way: 1 raises
    // the quota and 0 lowers it.
    up->action_.id = g;
    up->action_.value = 1;
    up->set_tooltip(text(&A_Locale::wapo_tooltip_max_up));
    row->add_child(std::move(up));
    auto down = button(place(152.0f, y, 87.0f), &A_Ui_Texture::ware_max_down, &A_Ui_Texture::ware_max_down_h,
                       &A_Ui_Texture::ware_max_down_p, this, handler_of_quota);
    down->action_.id = g;
    down->action_.value = 0;
    down->set_tooltip(text(&A_Locale::wapo_tooltip_max_down));
    row->add_child(std::move(down));
    auto local = make_local_button(place(200.0f, y, 69.0f));
    local->action_.id = g;
    local->click_handler_ = action_handler<Warehouse_Popup, &Warehouse_Popup::on_local_button>();
    local_buttons_[g] = row->add_child_as(std::move(local));
    auto caravan = make_caravan_button(place(258.0f, y, 69.0f));
    caravan->action_.id = g;
    caravan->click_handler_ = action_handler<Warehouse_Popup, &Warehouse_Popup::on_caravan_button>();
    caravan_buttons_[g] = row->add_child_as(std::move(caravan));
    auto empty =
        button(place(65.0f, y, 75.0f), &A_Ui_Texture::ware_empty, &A_Ui_Texture::ware_empty_h,
               &A_Ui_Texture::ware_empty_p, this, action_handler<Warehouse_Popup, &Warehouse_Popup::on_empty_button>());
    empty->action_.id = g;
    empty->set_tooltip(text(&A_Locale::warehouse_tooltip_empty));
    row->add_child(std::move(empty));
    row->add_child(picture(place(116.0f, y, 77.0f), image(&A_Ui_Texture::ware_gradient)));
    auto stock = label(place(110.0f, y, 85.0f), &A_Font::wapo_stock, align_right);
    auto most = label(place(124.0f, y, 85.0f), &A_Font::wapo_max, align_left);
    stock->set_tooltip(text(&A_Locale::wapo_tooltip_stock_max));
    most->set_tooltip(text(&A_Locale::wapo_tooltip_stock_max));
    // Braces evaluate from left to right, so the stock label is added before the quota label.
    // Their numbers are filled in by update(), not here.
    Number_Labels labels{g, row->add_child_as(std::move(stock)), row->add_child_as(std::move(most))};
    number_labels_.push_back(labels);
    Z_Ui_Item* row_item = item->add_child(std::move(row));
    // The row and its labels must be listed before the highlight is set, since
    // update_row_highlight() finds them by searching these lists.
    row_items_.push_back({g, row_item, bar_item});
    update_row_highlight(g);
  }

  add_goods_table_header(*item, x0, &A_Ui_Texture::ware_header, &A_Ui_Texture::ware_header_icon_a);
  auto icon_b = picture(place(177.0f, 0, 35.0f), image(&A_Ui_Texture::ware_header_icon_b));
  icon_b->tooltip_type_ = local_legend_tooltip;
  item->add_child(std::move(icon_b));
  auto icon_c = picture(place(258.0f, 0, 35.0f), image(&A_Ui_Texture::ware_header_icon_c));
  icon_c->tooltip_type_ = caravan_legend_tooltip;
  item->add_child(std::move(icon_c));

  add_goods_column_head(*item, x0, 308.0f, 317.0f, column, columns, size_.y, this,
                        action_handler<Warehouse_Popup, &Warehouse_Popup::on_column_button>());

  // The maps hold the buttons of the columns built so far, so earlier columns are set again with
  // the same values. The states come from the warehouse, which makes a reopened window show the
  // current settings.
  for (const auto& [g, local] : local_buttons_) local->set_state(local_key(setting(warehouse_->local_, g)));
  for (const auto& [g, caravan] : caravan_buttons_) caravan->set_state(caravan_key(setting(warehouse_->caravan_, g)));
  add_child(std::move(item));
}

// Derives the two buttons in the box from the row buttons, not from the warehouse, so the rows
// must show their new state first. Mixed local rows give inactive, and mixed caravan rows give
// none. With no rows the flags stay true, which shows active and export.
void Warehouse_Popup::sync_header_buttons() {
  bool all_on = true;
  for (const auto& [g, local] : local_buttons_) all_on = all_on && local->current_key() == 0;
  all_local_button_->set_state(all_on ? 0 : 1);
  bool all_export = true, all_import = true;
  for (const auto& [g, caravan] : caravan_buttons_) {
    all_export = all_export && caravan->current_key() == 1;
    all_import = all_import && caravan->current_key() == 0;
  }
  all_caravan_button_->set_state(all_export ? 1 : (all_import ? 0 : 2));
}

void Warehouse_Popup::update_row_highlight(int32_t goods) {
  for (const Row_Items& row : row_items_) {
    if (row.goods != goods) continue;
    // A good counts as idle only when local use is off (3) and no caravan trade is set (0). Its
    // bar is then hidden and its stock number takes the second colour; either setting alone keeps
    // the row lit.
    const bool idle = setting(warehouse_->local_, goods) == 3 && setting(warehouse_->caravan_, goods) == 0;
    if (idle)
      row.row->hide_child(row.bar, true);
    else
      row.row->show_child(row.bar, true);
    for (const Number_Labels& labels : number_labels_)
      if (labels.goods == goods) show_colour(*labels.stock, idle ? 1 : 0);
  }
}

// Reads stock and quota afresh on each call, so on_quota_button() and on_empty_button() can change
// the warehouse without touching the labels.
void Warehouse_Popup::update() {
  Popup::update();
  for (const Number_Labels& labels : number_labels_) {
    show_text(*labels.stock, std::to_string(setting(warehouse_->goods_count_, labels.goods)));
    show_text(*labels.quota, std::to_string(setting(warehouse_->quota_, labels.goods)));
  }
}

void Warehouse_Popup::on_local_button(Z_Button_Action& action) {
  const int32_t g = action.id;
  if (g < 0 || static_cast<size_t>(g) >= warehouse_->local_.size()) return;
  // The key is the state the button ends in: 1 stores 3 and anything else stores 0. The value is
  // written before the notice goes out, so whoever reacts to it finds the new setting.
  warehouse_->local_[static_cast<size_t>(g)] = action.key == 1 ? 3 : 0;
  tscene()->game_.notify_transport(TET_goods_changed, warehouse_->transport_id(), nullptr);
  sync_header_buttons();
  update_row_highlight(g);
}

void Warehouse_Popup::on_caravan_button(Z_Button_Action& action) {
  const int32_t g = action.id;
  if (g < 0 || static_cast<size_t>(g) >= warehouse_->caravan_.size()) return;
  // The reverse of caravan_key(): key 1 stores 2, key 0 stores 1, and key 2 stores 0. It must be
  // stored before the shrines below refresh their flags.
  warehouse_->caravan_[static_cast<size_t>(g)] = action.key == 1 ? 2 : (action.key == 0 ? 1 : 0);
  for (const auto& [id, shrine] : tscene()->game_.caravan_shrines_) shrine->update_status_flags(SAK_imex);
  sync_header_buttons();
  update_row_highlight(g);
}

// Moves the quota by one place's worth of the good. With 4 to a place and 8 places it goes 0, 4, 8
// and so on up to 32, where a further click does nothing. The limits are tested before the step,
// so the quota stays within them only as long as it is a multiple of the step. Only a raise is
// announced to transport.
void Warehouse_Popup::on_quota_button(Z_Button_Action& action) {
  const int32_t g = action.id;
  if (g < 0 || static_cast<size_t>(g) >= warehouse_->quota_.size()) return;
  int32_t& quota = warehouse_->quota_[static_cast<size_t>(g)];
  const int32_t step = warehouse_->max_storage(g);
  if (action.value == 1) {
    if (quota < step * warehouse_->place_count()) {
      quota += step;
      tscene()->game_.notify_transport(TET_goods_consumed, warehouse_->transport_id(), nullptr);
    }
  } else if (quota > 0) {
    quota -= step;
  }
}

void Warehouse_Popup::on_column_button(Z_Button_Action& action) {
  Tile_Scene& scene = *tscene();
  scene.warehouse_columns_ += action.id == 0 ? 1 : -1;
  // Only a request: the scene reopens the window later, so this one is not replaced while its own
  // button is still being handled.
  scene.reopen_popup_requested_ = true;
}

// Throws away the stock of one good piece by piece. Each pass reserves a piece, releases it again
// to learn which place it lies in, and takes it from there, so the three calls must keep this
// order. The loop ends once the warehouse has nothing more to give out.
void Warehouse_Popup::on_empty_button(Z_Button_Action& action) {
  const int32_t g = action.id;
  while (warehouse_->available_storage_take(g)) {
    warehouse_->alloc_reserve_out(g);
    const int32_t place = warehouse_->free_reserve_out(g);
    warehouse_->take(g, place);
  }
}

void Warehouse_Popup::on_all_local_button(Z_Button_Action& action) {
  // Rows in goods order, each announcing its own change.
  for (const auto& [g, local] : local_buttons_) {
    // Passing a made-up click to the row handler gives each row the same range check, notice and
    // highlight as a real one. The -1 fills the value, which that handler does not read.
    Z_Button_Action row{g, -1, nullptr, action.key, local};
    on_local_button(row);
    // The row handler writes to the warehouse but not to the button, so the button is set here.
    local->set_state(action.key);
  }
  // The row handler also syncs, but it does so before its button has changed. Only this last call
  // sees the final state of all rows.
  sync_header_buttons();
}

// Works like on_all_local_button(): each row goes through its own handler, then its button takes
// the key. A key of 1 thus stores 2 for each listed good, and the closing sync shows export in the
// box.
void Warehouse_Popup::on_all_caravan_button(Z_Button_Action& action) {
  for (const auto& [g, caravan] : caravan_buttons_) {
    Z_Button_Action row{g, -1, nullptr, action.key, caravan};
    on_caravan_button(row);
    caravan->set_state(action.key);
  }
  sync_header_buttons();
}
