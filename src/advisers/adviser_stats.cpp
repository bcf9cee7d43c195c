// The goods statistics page: the table of 13 cells per goods and service, refreshed every tick,
// and the two year buttons. Each cell keeps what it shows and renders only when that changes.
#include "advisers/adviser_stats.h"

#include <algorithm>
#include <string>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "defs/a_goods_all.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "sets/game_data.h"

using namespace popup_parts;

namespace {
// What a cell shows in place of a value the row does not have.
const std::string no_value = "-";
const std::string no_utilisation = "-  ";

// Colours of the utilisation style: full use, some, little.
int utilisation_colour(int u) { return (u < 90 ? 1 : 0) + (u < 70 ? 1 : 0); }

// The capacity counts for a whole year, so it is cut to the year fraction x before comparing. With
// capacity 200, amount 30 and x 0.25, 30 of 50 gives 60, which utilisation_colour() maps to 2. The
// result is capped at 100, and x must be above zero.
int utilisation(int capacity, int amount, float x) {
  if (capacity <= 0) return 0;
  const float u = static_cast<float>(amount) / (static_cast<float>(capacity) * x) * 100.0f;
  return std::min(static_cast<int>(u), 100);
}

void show_plain(Z_Ui_Text_Item& cell, int n) { show_number(cell, n, std::to_string(n)); }

void show_percent(Z_Ui_Text_Item& cell, int n) { show_number(cell, n, std::to_string(n) + "%"); }

// The table's height for the map's screen, in pixels: the window's body less the page's head, so
// that the table ends with the window however low the screen.
int table_height() {
  // The 238 units cover the page's head above the table and what the body leaves below it; without
  // a scene the body height is worked out for a screen height of 0.
  const int d = adviser_body_height(tscene() ? tscene()->size().y : 0);
  return static_cast<int>(static_cast<float>(d - 238) * scale());
}

// A picture stretched to the width, its height kept.
std::unique_ptr<Z_Ui_Scaled_Item> stretched(Z_Point at, const Z_Flat_Texture* texture, float width) {
  // Only the horizontal scale changes: a picture 440 pixels wide stretched to 880 gets a scale of
  // 2. Without a texture the item stays empty but can still be added.
  auto item = std::make_unique<Z_Ui_Scaled_Item>(at);
  if (texture) {
    item->add_texture_ref(texture, {0, 0});
    const int w = size_of(texture).x;
    if (w > 0) item->scale_x_ = width / static_cast<float>(w);
  }
  item->layer_ = 1;
  item->update_bounds();
  return item;
}
}  // namespace

// The layout is made once, with the row count fixed by the content at this moment. The value cells
// get their text only from refresh().
Adviser_Stats::Adviser_Stats(int tab) : Adviser_Tab(tab) {
  const float s = scale();
  const auto place = [s](float x, float y) { return Z_Point{static_cast<int>(x * s), static_cast<int>(y * s)}; };

  static constexpr int32_t A_Ui_Texture::*heads[] = {&A_Ui_Texture::advs_icon_a, &A_Ui_Texture::advs_icon_b,
                                                     &A_Ui_Texture::advs_icon_c};
  static constexpr std::string A_Locale::*head_tips[] = {&A_Locale::tooltip_advs_icon_a, &A_Locale::tooltip_advs_icon_b,
                                                         &A_Locale::tooltip_advs_icon_c};
  for (int g = 0; g < 4; ++g)
    for (int k = 0; k < 3; ++k) {
      // Groups are 174 units apart and the three columns within one 51 apart; group 2, column 1
      // stands at 348 + 127 + 51 = 526. The value cells below use the same spacing, so a change
      // here must be made there too.
      auto icon = picture(place(174.0f * static_cast<float>(g) + 127.0f + 51.0f * static_cast<float>(k), 92.0f),
                          image(heads[k]));
      icon->set_tooltip(text(head_tips[k]));
      add_child(std::move(icon));
    }
  auto sum = picture(place(828.0f, 92.0f), image(&A_Ui_Texture::advs_icon_sum));
  sum->set_tooltip(text(&A_Locale::tooltip_advs_sum));
  add_child(std::move(sum));

  auto title = label(place(442.0f, 36.0f), &A_Font::advs_title, align_centre);
  show_text(*title, text(&A_Locale::adv_stats));
  add_child(std::move(title));
  static constexpr std::string A_Locale::*captions[] = {&A_Locale::advs_production, &A_Locale::advs_consumption,
                                                        &A_Locale::advs_import, &A_Locale::advs_export};
  for (int g = 0; g < 4; ++g) {
    auto caption = label(place(174.0f * static_cast<float>(g) + 195.0f, 72.0f), &A_Font::advs_text, align_centre);
    show_text(*caption, text(captions[g]));
    add_child(std::move(caption));
  }
  auto sum_caption = label(place(837.0f, 72.0f), &A_Font::advs_text, align_centre);
  show_text(*sum_caption, text(&A_Locale::advs_sum));
  add_child(std::move(sum_caption));

  if (const Z_Flat_Texture* back = image(&A_Ui_Texture::advs_year_back)) add_texture_ref(back, place(770.0f, 0.0f));

  const Z_Action_Handler handler = action_handler<Adviser_Stats, &Adviser_Stats::on_mode_button>();
  auto last = std::make_unique<Z_Button>(place(862.0f, 11.0f));
  // Key 1 holds the pictures of the year not chosen and key 0 those of the chosen one. The buttons
  // themselves keep the mode: refresh() reads it from the current year's button, and no other
  // field records it.
  add_states(*last, 1, &A_Ui_Texture::advs_year_last_i, &A_Ui_Texture::advs_year_last_h,
             &A_Ui_Texture::advs_year_last_p);
  add_states(*last, 0, &A_Ui_Texture::advs_year_last, &A_Ui_Texture::advs_year_last_h, &A_Ui_Texture::advs_year_last_p);
  last->action_.value = 0;
  last->click_listener_ = this;
  last->click_handler_ = handler;
  last->set_tooltip(text(&A_Locale::tooltip_advs_time));
  last_year_button_ = add_child_as(std::move(last));
  auto current = std::make_unique<Z_Button>(place(887.0f, 11.0f));
  add_states(*current, 1, &A_Ui_Texture::advs_year_current_i, &A_Ui_Texture::advs_year_current_h,
             &A_Ui_Texture::advs_year_current_p);
  add_states(*current, 0, &A_Ui_Texture::advs_year_current, &A_Ui_Texture::advs_year_current_h,
             &A_Ui_Texture::advs_year_current_p);
  // The page opens on the current year, as refresh() takes key 0 on this button to mean.
  current->set_state(0);
  current->action_.value = 1;
  current->click_listener_ = this;
  current->click_handler_ = handler;
  current->set_tooltip(text(&A_Locale::tooltip_advs_time));
  current_year_button_ = add_child_as(std::move(current));

  const int h = table_height();
  auto scroll = std::make_unique<Z_Ui_Scroll_Item>(place(16.0f, 115.0f), h, 10);
  const Game_Data* data = Game_Data::instance_;
  const size_t rows = data ? data->all_goods_.size() : 0;
  // This is also the index of the first service row, since the goods come before the services.
  // Without game data there are no rows, and the rest of the page is still built.
  goods_rows_ = data ? data->goods_only_count_ : 0;
  cells_.reserve(rows * cells_per_row);
  const Z_Flat_Texture* number_back = image(&A_Ui_Texture::advs_number_back);
  const Z_Flat_Texture* sum_back = image(&A_Ui_Texture::advs_sum_back);
  for (size_t i = 0; i < rows; ++i) {
    const int r = static_cast<int>(i);
    const bool service = r >= goods_rows_;
    // Rows are 43 units apart after a margin of 17, and services start 30 units lower to leave a
    // gap. At scale 1 with 10 goods, the last goods row is at 404 and the first service at 477.
    const int y = static_cast<int>((43.0f * static_cast<float>(r) + 17.0f) * s + (service ? 30.0f * s : 0.0f));
    if (const Z_Flat_Texture* back = image(service ? &A_Ui_Texture::advs_icon_service : &A_Ui_Texture::advs_icon_goods))
      scroll->add_texture_ref(back, {scaled(19.0f), y});
    const A_Goods_All* goods = data->all_goods_[i];
    // A missing goods entry still gets its row, without picture or tooltip, so that row numbers
    // keep matching the indexes of the statistics.
    auto icon = picture({scaled(38.0f), scaled(18.0f) + y}, goods ? content_image(goods->icon_shadow_) : nullptr);
    if (goods) icon->set_tooltip(goods->display_name());
    scroll->add_child(std::move(icon));
    if (number_back)
      for (int k = 0; k < 4; ++k)
        scroll->add_texture_ref(number_back,
                                {static_cast<int>((174.0f * static_cast<float>(k) + 106.0f) * s), scaled(16.0f) + y});
    if (sum_back) scroll->add_texture_ref(sum_back, {scaled(798.0f), scaled(16.0f) + y});
    // Cells 0 to 11 form four groups of amount, utilisation and capacity, in the order production,
    // consumption, import, export. Cell 12 is the balance: 12 % 3 is 0 and 12 / 3 is 4, so the
    // same formula puts it at 137 + 696 = 833, under the sum heading.
    for (int c = 0; c < cells_per_row; ++c) {
      const bool middle = c % 3 == 1;
      const float x = 51.0f * static_cast<float>(c % 3) + 137.0f + 174.0f * static_cast<float>(c / 3);
      auto cell = label({static_cast<int>(x * s) + (middle ? scaled(8.0f) : 0), scaled(32.0f) + y},
                        middle ? &A_Font::advs_utilization : &A_Font::advs_text, align_right);
      // Appending row by row makes cell c of row r the element r * 13 + c, which update_row()
      // relies on.
      cells_.push_back(scroll->add_child_as(std::move(cell)));
    }
  }
  scroll->update_bounds();
  // The scroll area is measured before it is moved into the page; after that only area can be used
  // to reach it.
  scroll->update_extent();
  Z_Ui_Scroll_Item* area = add_child_as(std::move(scroll));
  add_page_scrollbar(*this, place(896.0f, 115.0f), h, area);

  add_child(stretched(place(4.0f, 115.0f), image(&A_Ui_Texture::advs_line_scroll_top), 880.0f * s));
  const Z_Flat_Texture* bottom = image(&A_Ui_Texture::advs_line_scroll_bottom);
  // The table starts at 115 units and is h pixels high; taking off the picture's own height makes
  // the line's lower edge meet the table's end.
  add_child(stretched({scaled(4.0f), static_cast<int>(static_cast<float>(h) + 115.0f * s) - size_of(bottom).y}, bottom,
                      880.0f * s));
}

void Adviser_Stats::refresh() {
  Tile_Scene* map = tscene();
  if (!map) return;
  const Game& game = map->game_;
  // Key 0 marks the chosen button, so any other key on the current year's button means last year.
  const bool last_year = current_year_button_->current_key() != 0;
  // Last year is complete, so its fraction is 1. For the current year, day 900 gives 0.25; the
  // lower limit of 1 / 3600 keeps day 0 from causing a division by zero in utilisation().
  const float x = last_year ? 1.0f : std::max(static_cast<float>(game.day_) / 3600.0f, 1.0f / 3600.0f);
  const auto& production = last_year ? game.stats_last_production_ : game.stats_production_;
  const auto& consumption = last_year ? game.stats_last_consumption_ : game.stats_consumption_;
  const auto& imports = last_year ? game.stats_last_import_ : game.stats_import_;
  const auto& exports = last_year ? game.stats_last_export_ : game.stats_export_;
  const auto& max_production = last_year ? game.stats_last_max_production_ : game.stats_max_production_;
  const auto& max_consumption = last_year ? game.stats_last_max_consumption_ : game.stats_max_consumption_;
  const auto& max_import = last_year ? game.stats_last_max_import_ : game.stats_max_import_;
  const auto& max_export = last_year ? game.stats_last_max_export_ : game.stats_max_export_;
  // The row count comes from the cells built, not from the statistics, so longer vectors cannot
  // write past the table.
  const size_t rows = cells_.size() / cells_per_row;
  // A vector shorter than the table (a map made before the content grew) shows zeros.
  const auto at = [](const std::vector<int32_t>& v, size_t i) { return i < v.size() ? v[i] : 0; };
  // The production and consumption capacities are halved here, before any use, so the shown
  // capacity, the utilisation and the balance all work with the half. The division drops the
  // remainder: 7 becomes 3, and 1 becomes 0, which shows as no capacity. Import and export
  // capacities pass unchanged.
  for (size_t r = 0; r < rows; ++r)
    update_row(static_cast<int>(r), x, at(production, r), at(consumption, r), at(max_production, r) / 2,
               at(max_consumption, r) / 2, at(imports, r), at(exports, r), at(max_import, r), at(max_export, r));
}

// The capacity decides whether a group shows numbers: an amount with a capacity of 0 still gives
// dashes. Each path sets the colour of the utilisation cell as well as its text, because the cell
// may keep a colour from the other year.
void Adviser_Stats::update_row(int r, float x, int production, int consumption, int max_production, int max_consumption,
                               int import, int export_, int max_import, int max_export) {
  Z_Ui_Text_Item* const* row = &cells_[static_cast<size_t>(r) * cells_per_row];
  const bool service = r >= goods_rows_;
  const auto placeholders = [row](int first) {
    show_text(*row[first], no_value);
    show_colour(*row[first + 1], 2);
    show_text(*row[first + 1], no_utilisation);
    show_text(*row[first + 2], no_value);
  };
  // Fills three neighbouring cells from the given first one: the amount, the share of capacity
  // used so far in the year, and the capacity for the whole year.
  const auto group = [row, x](int first, int amount, int capacity) {
    show_plain(*row[first], amount);
    const int u = utilisation(capacity, amount, x);
    show_colour(*row[first + 1], utilisation_colour(u));
    show_percent(*row[first + 1], u);
    show_plain(*row[first + 2], capacity);
  };

  if (max_production <= 0) {
    placeholders(0);
  } else if (service) {
    // A service shows how much was produced, but no utilisation or capacity; its production
    // capacity only decides whether the amount appears.
    show_plain(*row[0], production);
    show_colour(*row[1], 2);
    show_text(*row[1], no_utilisation);
    show_text(*row[2], no_value);
  } else {
    group(0, production, max_production);
  }
  if (max_consumption <= 0)
    placeholders(3);
  else
    group(3, consumption, max_consumption);
  // Services show dashes for import and export whatever the statistics hold.
  if (max_import <= 0 || service)
    placeholders(6);
  else
    group(6, import, max_import);
  if (max_export <= 0 || service)
    placeholders(9);
  else
    group(9, export_, max_export);

  Z_Ui_Text_Item& balance = *row[12];
  if (service) {
    // The colour goes back to 0 here, so that the dash of a service is never shown in the colour
    // of a negative balance.
    show_colour(balance, 0);
    show_text(balance, no_value);
  } else {
    // The balance compares capacities, not amounts, so it does not depend on the year fraction.
    // Production 40 and import 10 against consumption 30 and export 25 give -5, shown in colour 1;
    // zero or more uses colour 0.
    const int sum = max_production + max_import - max_consumption - max_export;
    show_colour(balance, sum < 0 ? 1 : 0);
    show_plain(balance, sum);
  }
}

void Adviser_Stats::on_open() {
  Tile_Scene* map = tscene();
  // Opening the page moves the guide on only while it waits at this very step; at other times the
  // guide is left alone.
  if (map && map->guide_manager_.is_step("open_stats")) map->guide_manager_.next_step(true);
}

// Exactly one button gets key 0: value 0 selects last year and any other value the current year.
// The numbers do not change here but at the next refresh(), which reads the key.
void Adviser_Stats::on_mode_button(Z_Button_Action& action) {
  last_year_button_->set_state(action.value != 0 ? 1 : 0);
  current_year_button_->set_state(action.value == 0 ? 1 : 0);
}
