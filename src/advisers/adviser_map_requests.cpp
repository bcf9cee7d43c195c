// The trade map page's diplomacy: the requests, relations and demands views with their rows, the
// refresh that keeps every view's numbers current, the rebuilds on the game's notices, and the
// buttons that deliver a request, answer a demand or pay the goods that open trade.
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
#include "defs/a_demand.h"
#include "defs/a_goods_all.h"
#include "game/city.h"
#include "game/game.h"
#include "game/popup.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"

using namespace popup_parts;
using namespace map_view_parts;

namespace {
// A row item's place: (trunc(x·s), trunc(base + d·s + 40·s·row)).
Z_Point row_at(float x, int base, float d, int row) {
  const float s = scale();
  // The sum stays in floating point and is truncated once, so the fractions of the 40-unit row
  // pitch do not add up from row to row. At a scale of 1.25, a base of 5, d of 46 and row 3 give 5
  // + 57.5 + 150 = 212.5, so the item sits at 212.
  return {static_cast<int>(x * s),
          static_cast<int>(static_cast<float>(base) + d * s + 40.0f * s * static_cast<float>(row))};
}

// The amount of a goods in the warehouses. An id outside the table counts as none held, which
// covers the -1 that callers pass when a row has no goods.
int32_t held(int32_t goods) {
  const Game& game = running_game();
  if (goods < 0 || static_cast<size_t>(goods) >= game.warehouses_goods_.size()) return 0;
  return game.warehouses_goods_[static_cast<size_t>(goods)];
}

// The amount and time texts and the button of one request or demand row.
void show_row(const std::pair<Z_Ui_Text_Item*, Z_Ui_Text_Item*>& texts, Z_Button* button, int32_t goods, int32_t amount,
              int32_t time) {
  const int32_t h = held(goods);
  if (texts.first) show_number(*texts.first, h, std::to_string(h));
  if (texts.second) show_number(*texts.second, time, std::to_string(time));
  // Holding exactly the amount is enough. The look is more than decoration: the request and demand
  // handlers turn away an action whose key is the disabled one, so this state decides whether a
  // click does something.
  if (button) button->set_state(h < amount ? key_disabled : key_enabled);
}

// The header shared by the requests and the demands views.
void add_asking_header(Z_Ui_Item& frame, std::string A_Locale::*first, std::string A_Locale::*second,
                       std::string A_Locale::*amount_tip, std::string A_Locale::*time_tip) {
  draw_image(frame, scaled(580.0f, 53.0f), &A_Ui_Texture::adva_requests_header);
  // Both heading lines carry the same amount tooltip, since together they name the one
  // "held/asked" column of the rows below.
  for (const auto& [line, y] : {std::pair{first, 68.0f}, std::pair{second, 88.0f}})
    add_label(frame, scaled(640.0f, y), &A_Font::adva_header_desc, align_centre, align_centre, text(line))
        ->set_tooltip(text(amount_tip));
  add_image(frame, scaled(816.0f, 78.0f), &A_Ui_Texture::adva_request_time, align_centre, align_centre)
      ->set_tooltip(text(time_tip));
  add_image(frame, scaled(729.0f, 78.0f), &A_Ui_Texture::adva_goods_icon, align_centre, align_centre);
}
}  // namespace

// ---- Rows ----

namespace {
// The parts of a row that change while the view is shown. The items themselves are children of the
// row's parent; these are plain pointers for the refresh and must not be used once that parent's
// list has been rebuilt.
struct Row_Texts {
  std::pair<Z_Ui_Text_Item*, Z_Ui_Text_Item*> texts;
  Z_Button* button = nullptr;
};

// The amount held, the amount asked, the goods button, the clock and the time left of one row.
Row_Texts add_asking_row(Z_Ui_Item& parent, int base, int row, int32_t goods, int32_t amount,
                         std::string A_Locale::*amount_tip, std::string A_Locale::*time_tip) {
  Row_Texts made;
  // The held amount is right-aligned and the asked amount left-aligned at the same point, so they
  // read as one text, such as "12/20", and the slash stays put however many digits the first
  // number has. The first text starts empty because show_row() fills it at the refresh; the asked
  // amount is fixed for the life of the row.
  made.texts.first =
      add_label(parent, row_at(60.0f, base, 58.0f, row), &A_Font::adva_city_text, align_right, align_centre, {});
  made.texts.first->set_tooltip(text(amount_tip));
  add_label(parent, row_at(60.0f, base, 58.0f, row), &A_Font::adva_city_text, align_left, align_centre,
            "/" + std::to_string(amount))
      ->set_tooltip(text(amount_tip));
  made.button = parent.add_child_as(goods_button(row_at(116.0f, base, 58.0f, row), goods));
  add_image(parent, row_at(228.0f, base, 60.0f, row), &A_Ui_Texture::adva_request_time, align_left, align_centre)
      ->set_tooltip(text(time_tip));
  made.texts.second =
      add_label(parent, row_at(228.0f, base, 46.0f, row), &A_Font::adva_city_text, align_right, align_centre, {});
  made.texts.second->set_tooltip(text(time_tip));
  return made;
}
}  // namespace

void Adviser_Map::add_request_row(const City& city, const City_Request& request, int key, int row, int base_y,
                                  Z_Ui_Item* parent) {
  // The row is appended to the last entry of both lists, so the caller must have added the city's
  // entry to each before its first row.
  Z_ASSERT(parent && !requests_texts_.empty() && !request_buttons_.empty());
  Row_Texts made = add_asking_row(*parent, base_y, row, request.goods_, request.amount_,
                                  &A_Locale::tooltip_adva_request_amount, &A_Locale::tooltip_adva_request_time);
  // The city travels in the id and the request's key in the value; on_request_button() reads them
  // back in that order.
  made.button->action_.id = city.id_;
  made.button->action_.value = key;
  made.button->click_listener_ = this;
  made.button->click_handler_ = action_handler<Adviser_Map, &Adviser_Map::on_request_button>();
  requests_texts_.back().push_back(made.texts);
  request_buttons_.back().push_back(made.button);
}

void Adviser_Map::add_demand_row(const A_Demand& demand, int key, int row, int base_y, Z_Ui_Item* parent) {
  Z_ASSERT(parent);
  // A demand without goods gets -1, for which held() gives 0.
  const int32_t goods = demand.demand_goods_ ? demand.demand_goods_->id() : -1;
  Row_Texts made = add_asking_row(*parent, base_y, row, goods, demand.demand_amount_,
                                  &A_Locale::tooltip_adva_demand_amount, &A_Locale::tooltip_adva_demand_time);
  // Unlike a request, a demand belongs to no city, so its key takes the id and the value stays
  // unused.
  made.button->action_.id = key;
  made.button->action_.value = 0;
  made.button->click_listener_ = this;
  made.button->click_handler_ = action_handler<Adviser_Map, &Adviser_Map::on_demand_button>();
  demand_texts_.push_back(made.texts);
  demand_buttons_.push_back(made.button);
}

// ---- Views ----

void Adviser_Map::show_requests() {
  add_view_header(true);
  add_asking_header(*view_frame_, &A_Locale::adva_requests_current, &A_Locale::adva_requests_request,
                    &A_Locale::tooltip_adva_request_amount, &A_Locale::tooltip_adva_request_time);
  add_view_switch(1);
  Game& game = running_game();
  Z_Ui_Scroll_Item& list = *list_scroll_;
  const float s = scale();
  int y = 0;
  bool any_open = false;
  for (size_t i = 0; i < game.cities_.size(); ++i) {
    const City& city = game.cities_[i];
    any_open = any_open || city.opened_;
    // Each city gets an entry, even one without requests, because refresh() finds a city's rows by
    // its index in the game's list. Adding the entries after the check below would shift the rows
    // of the later cities.
    requests_texts_.emplace_back();
    request_buttons_.emplace_back();
    if (city.requests_map_.empty()) continue;
    add_city_board(list, y, i, city.atom_->name_key_);
    const int base = at(y, 5.0f);
    int k = 0;
    // The rows follow the map's own order, and refresh() walks the same map again to pair the k-th
    // request with the k-th row.
    for (const auto& [key, request] : city.requests_map_) add_request_row(city, request, key, k++, base, &list);
    // The cursor moves 50 units for the board and 40 for each request, all scaled: a city with
    // three requests takes 50 + 120 = 170 units. The 40 has to match the pitch in row_at(), or the
    // next board would overlap the rows or leave a gap.
    y = static_cast<int>(static_cast<float>(at(y, 50.0f)) + 40.0f * s * static_cast<float>(city.requests_map_.size()));
  }
  // Having no open city takes precedence over having no requests. In the second test y still at 0
  // means that no board was added, since each board moves it on.
  if (!any_open)
    add_label(list, scaled(20.0f, 20.0f), &A_Font::adva_city_text, align_left, align_top,
              text(&A_Locale::adva_no_diplomacy));
  else if (y == 0)
    add_label(list, scaled(20.0f, 20.0f), &A_Font::adva_city_text, align_left, align_top,
              text(&A_Locale::adva_no_requests));
  add_scroll_area();
  view_ = view_requests;
}

void Adviser_Map::show_relations() {
  add_view_header(true);
  Z_Ui_Item& frame = *view_frame_;
  draw_image(frame, scaled(631.0f, 54.0f), &A_Ui_Texture::adva_relations_header);
  add_label(frame, scaled(720.0f, 80.0f), &A_Font::adva_header_desc, align_centre, align_centre,
            text(&A_Locale::adva_relations_relation))
      ->set_tooltip(text(&A_Locale::tooltip_adva_header_current));
  add_view_switch(2);
  Game& game = running_game();
  Z_Ui_Scroll_Item& list = *list_scroll_;
  int y = 0;
  bool any_open = false;
  for (size_t i = 0; i < game.cities_.size(); ++i) {
    const City& city = game.cities_[i];
    // A closed city keeps null entries, so that the index in both lists remains the city's index;
    // refresh() passes over them.
    relation_texts_.push_back(nullptr);
    relation_bars_.push_back(nullptr);
    if (!city.opened_) continue;
    any_open = true;
    add_city_board(list, y, i, city.atom_->name_key_);
    draw_image(list, list_at(73.0f, y, 38.0f), &A_Ui_Texture::adva_relation_bg);
    // The bar starts without a picture or a length; set_relation_bar() gives it both at the
    // refresh, from the current relation.
    relation_bars_.back() = list.add_child(std::make_unique<Z_Ui_Scaled_Item>(list_at(89.0f, y, 47.0f)));
    relation_texts_.back() =
        add_label(list, list_at(145.0f, y, 70.0f), &A_Font::adva_city_relation, align_centre, align_centre, {});
    y = at(at(y, 50.0f), 36.0f);
  }
  if (!any_open)
    add_label(list, scaled(20.0f, 20.0f), &A_Font::adva_city_text, align_left, align_top,
              text(&A_Locale::adva_no_diplomacy));
  add_scroll_area();
  view_ = view_relations;
}

void Adviser_Map::show_demands() {
  add_view_header(true);
  add_asking_header(*view_frame_, &A_Locale::adva_demands_current, &A_Locale::adva_demands_demand,
                    &A_Locale::tooltip_adva_demand_amount, &A_Locale::tooltip_adva_demand_time);
  add_view_switch(3);
  Game& game = running_game();
  Z_Ui_Scroll_Item& list = *list_scroll_;
  // The wording depends on whether there are demands at all, so the view must be built anew when
  // the first one arrives or the last one goes.
  const std::string intro =
      text(game.demands_.empty() ? &A_Locale::adva_demands_intro_none : &A_Locale::adva_demands_intro_some);
  Z_Ui_Item* intro_item =
      list.add_child(wrapped_text(scaled(20.0f, 20.0f), intro, &A_Font::adva_city_text, scaled(255.0f)));
  // The rows start below the wrapped introduction, whose height depends on the text and the font.
  // An item with empty bounds takes no room, and the rows then start from 0.
  const int h = intro_item->bounds_.empty() ? 0 : intro_item->bounds_.height();
  int k = 0;
  for (const auto& [key, entry] : game.demands_)
    if (entry.atom_.atom_) add_demand_row(*entry.atom_.atom_, key, k++, h, &list);
  add_scroll_area();
  view_ = view_demands;
}

// ---- Refresh ----

void Adviser_Map::refresh() {
  Game& game = running_game();
  switch (view_) {
    case view_trade: {
      int32_t total = 0;
      for (size_t i = 0; i < game.cities_.size(); ++i) {
        // The total takes in closed cities too, while only open ones have their goods rows
        // refreshed.
        total += game.cities_[i].balance_;
        if (game.cities_[i].opened_) refresh_trade_values(static_cast<int>(i));
      }
      if (balance_text_) {
        show_colour(*balance_text_, total < 0 ? 1 : 0);
        const A_Locale* locale = texts();
        show_number(*balance_text_, total, locale ? locale->format_int(total) : std::to_string(total));
      }
      break;
    }
    case view_city:
      refresh_city();
      break;
    case view_requests:
      for (size_t i = 0; i < game.cities_.size() && i < requests_texts_.size(); ++i) {
        const City& city = game.cities_[i];
        // The rows are indexed by the map's position below, so their number must match it. A
        // change in the requests therefore has to rebuild the view through on_requests_changed()
        // before the next refresh.
        Z_ASSERT_AS(requests_texts_[i].size() == city.requests_map_.size(),
                    "requests_texts_[k].size() == static_cast<int>(city.get_requests().size())");
        size_t k = 0;
        for (const auto& [key, request] : city.requests_map_) {
          show_row(requests_texts_[i][k], request_buttons_[i][k], request.goods_, request.amount_,
                   request.end_year_ - game.year_);
          ++k;
        }
      }
      break;
    case view_relations:
      for (size_t i = 0; i < game.cities_.size() && i < relation_texts_.size(); ++i) {
        // A city that was closed when the view was built has no text here, even if it has opened
        // since; its row appears when the view is next built.
        if (!game.cities_[i].opened_ || !relation_texts_[i]) continue;
        const int v = relation_value(game.cities_[i]);
        show_text(*relation_texts_[i], relation_text(v));
        // Text and bar use the same truncated value, so they agree: 52 gives a ratio of 0.52 and a
        // bar of 109 · 0.52 = 56.68 pixels before rounding.
        set_relation_bar(relation_bars_[i], static_cast<float>(v) / 100.0f);
      }
      break;
    case view_demands: {
      size_t k = 0;
      for (const auto& [key, entry] : game.demands_) {
        if (k >= demand_texts_.size()) break;
        const A_Demand* demand = entry.atom_.atom_;
        const int32_t goods = demand && demand->demand_goods_ ? demand->demand_goods_->id() : -1;
        show_row(demand_texts_[k], demand_buttons_[k], goods, demand ? demand->demand_amount_ : 0,
                 entry.end_year_ - game.year_);
        ++k;
      }
      break;
    }
    default:
      break;
  }
  // This stands outside the switch so that growing routes move on whichever view is beside the
  // map.
  update_routes();
}

void Adviser_Map::refresh_city() {
  Game& game = running_game();
  if (shown_city_ < 0 || static_cast<size_t>(shown_city_) >= game.cities_.size()) return;
  const City& city = game.city(static_cast<size_t>(shown_city_));
  const A_City& atom = *city.atom_;
  // Three layouts are possible: an open city shows its relation, a closed one either its offers or
  // the prestige it still asks for. For a closed city, the members that show_city() filled tell
  // which of the two was built.
  if (city.opened_) {
    const int v = relation_value(city);
    if (!relation_texts_.empty() && relation_texts_.front()) show_text(*relation_texts_.front(), relation_text(v));
    const std::pair<Z_Ui_Text_Item*, float> causes[] = {
        {prestige_cause_text_, city.prestige_mood_},
        {requests_cause_text_, city.request_mood_},
        {trade_cause_text_, city.trade_mood_},
    };
    for (const auto& [item, term] : causes) {
      if (!item) continue;
      const int value = static_cast<int>(term);
      // The sign is judged after truncation, so a term of 0.7 shows as zero and takes colour 1
      // like a negative one.
      show_colour(*item, value <= 0 ? 1 : 0);
      item->set_signed(value);
    }
    // The factors become a change in percent, cut towards zero: 1.125 gives 12 and 0.875 gives
    // -12. The colours below run in opposite directions, as a higher import factor takes colour 1
    // and a higher export factor colour 0; no change takes colour 1 in both.
    const int pi = static_cast<int>(city.import_factor_ * 100.0f - 100.0f);
    const int pe = static_cast<int>(city.export_factor_ * 100.0f - 100.0f);
    if (import_effect_text_) {
      show_colour(*import_effect_text_, pi >= 0 ? 1 : 0);
      import_effect_text_->set_signed_percent(pi);
    }
    if (export_effect_text_) {
      show_colour(*export_effect_text_, pe <= 0 ? 1 : 0);
      export_effect_text_->set_signed_percent(pe);
    }
    if (ships_effect_text_) show_number(*ships_effect_text_, city.tier_, std::to_string(city.tier_));
    if (!relation_bars_.empty()) set_relation_bar(relation_bars_.front(), static_cast<float>(v) / 100.0f);
    if (!requests_texts_.empty()) {
      Z_ASSERT_AS(requests_texts_.front().size() == city.requests_map_.size(),
                  "requests_texts_.front().size() == static_cast<int>(city.get_requests().size())");
      size_t k = 0;
      for (const auto& [key, request] : city.requests_map_) {
        show_row(requests_texts_.front()[k], request_buttons_.front()[k], request.goods_, request.amount_,
                 request.end_year_ - game.year_);
        ++k;
      }
    }
  } else if (!open_buttons_.empty()) {
    Z_ASSERT_AS(open_buttons_.size() == atom.open_trade_count_.size(),
                "open_buttons_.size() == atom->open_trade_count_.size()");
    for (size_t k = 0; k < open_buttons_.size(); ++k) {
      const int32_t n = atom.open_trade_count_[k];
      // Goods and counts are separate lists, so an offer may have a count without goods. Its id is
      // then -1, nothing is held of it, and a positive count leaves the button disabled.
      const A_Goods* goods = k < atom.open_trade_goods_.size() ? atom.open_trade_goods_[k] : nullptr;
      // The offer is paid only by warehouses that give the goods out, so only they enable it.
      const int32_t id = goods ? goods->id() : -1;
      // Both amounts must reach the count. With 12 held but only 8 payable, an offer of 10 stays
      // disabled.
      const bool short_of = held(id) < n || game.payable_units(id) < n;
      open_buttons_[k]->set_state(short_of ? key_disabled : key_enabled);
      if (k < open_count_texts_.size() && open_count_texts_[k]) {
        show_colour(*open_count_texts_[k], short_of ? 1 : 0);
        open_count_texts_[k]->set_multiplier(n);
      }
    }
  } else if (min_prestige_text_) {
    const float prestige = game.city_prestige();
    // The bar uses the exact prestige and the text the truncated one: 39.9 of 40 reads "39 / 40",
    // so the text does not claim the minimum before it is met.
    set_relation_bar(min_prestige_bar_, prestige / static_cast<float>(atom.min_prestige_));
    show_text(*min_prestige_text_, text(&A_Locale::adva_min_prestige_bar) + std::to_string(static_cast<int>(prestige)) +
                                       " / " + std::to_string(atom.min_prestige_));
  }
  // The goods rows are refreshed for open and closed cities alike.
  refresh_trade_values(shown_city_);
}

// ---- Notices ----

void Adviser_Map::rebuild_shown_view() {
  // The builder is chosen when the helper runs this function, so view_ must still name the old
  // view at that moment. In the trade and relations views no builder matches.
  rebuild_keeping_offset([this] {
    if (view_ == view_city)
      show_city(shown_city_);
    else if (view_ == view_requests)
      show_requests();
    else if (view_ == view_demands)
      show_demands();
  });
}

void Adviser_Map::on_requests_changed() {
  // Other views hold no request rows, so they need no rebuild.
  if (view_ == view_city || view_ == view_requests) rebuild_shown_view();
}

void Adviser_Map::on_demands_changed() {
  if (view_ == view_demands) rebuild_shown_view();
}

void Adviser_Map::on_prestige_changed() {
  if (view_ != view_city) return;
  Game& game = running_game();
  if (shown_city_ < 0 || static_cast<size_t>(shown_city_) >= game.cities_.size()) return;
  const bool met = minimum_met(*game.city(static_cast<size_t>(shown_city_)).atom_, game.city_prestige());
  // The minimum's text should exist exactly while the minimum is not met. A rebuild is due when
  // the two disagree: met with the text still there, or not met with no text. Otherwise the layout
  // stands and refresh_city() only updates the numbers.
  if (met == (min_prestige_text_ != nullptr)) rebuild_shown_view();
}

// ---- Buttons ----

void Adviser_Map::on_request_button(Z_Button_Action& action) {
  if (action.key == key_disabled) return;
  // The row is not touched here; it goes when the requests view or city view is built anew.
  running_game().city(static_cast<size_t>(action.id)).fulfil_request(action.value);
}

void Adviser_Map::on_demand_button(Z_Button_Action& action) {
  if (action.key == key_disabled) return;
  running_game().fulfil_demand(action.id);
}

void Adviser_Map::on_deliver_button(Z_Button_Action& action) {
  Game& game = running_game();
  const int c = action.id;
  const City& city = game.city(static_cast<size_t>(c));
  // A second click on an offer must not pay again once the city is open.
  if (city.opened_) return;
  const A_City& atom = *city.atom_;
  const size_t k = static_cast<size_t>(action.value);
  // The value is the offer's index, which has to be valid in both lists and lead to actual goods
  // before anything is paid.
  if (k >= atom.open_trade_goods_.size() || k >= atom.open_trade_count_.size() || !atom.open_trade_goods_[k]) return;
  const int32_t goods = atom.open_trade_goods_[k]->id();
  const int32_t n = atom.open_trade_count_[k];
  // The stock is tested here again instead of trusting the button's look, which dates from the
  // last refresh.
  if (held(goods) < n) return;
  // Warehouses that keep the goods for local use are left alone; when the others cannot pay the
  // whole offer, nothing is taken and the city stays closed.
  if (!game.pay_from_warehouses(goods, n)) return;
  // Paying any one of the offers opens the city, and it opens only after the payment has gone
  // through.
  open_city(c);
}
