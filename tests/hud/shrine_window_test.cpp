// The shrine window over a play map: its layout at two scales, the storage row and its refresh,
// the shield and the hatches, the kind and goods pickers of a hire, the job cards, the failed
// checks of the pages and the caravan's checkpoint check. Clicks go through the buttons as the
// player's would, inside the dispatch scope that keeps a clicked button alive while its page is
// rebuilt.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>

#include "buildings/hero_caravan.h"
#include "buildings/shrine_fixture.h"
#include "buildings/warehouse.h"
#include "core/z_var.h"
#include "data/z_atom_types.h"
#include "game/popup.h"
#include "hud/hud_screens.h"
#include "hud/shrine_popup.h"
#include "hud/window_content_fixture.h"
#include "media/z_item_advanced.h"

namespace {
class Shrine_Window : public Shrine_Test {
 protected:
  void SetUp() override {
    Shrine_Test::SetUp();
    HUD_Screens::install();
    content_.install(*game_data_, game_data_->atom_system_,
                     {{&A_Ui_Texture::card_goods_selection_top, {170, 70}},
                      {&A_Ui_Texture::card_goods_selection_middle, {170, 41}},
                      {&A_Ui_Texture::card_goods_selection_bottom, {170, 12}},
                      {&A_Ui_Texture::card_cons_arrow, {80, 12}},
                      {&A_Ui_Texture::card_stripe, {120, 20}},
                      {&A_Ui_Texture::card_cons_arrow_short, {40, 12}},
                      {&A_Ui_Texture::card_stripe_short, {80, 20}},
                      {&A_Ui_Texture::card_background, {120, 240}},
                      {&A_Ui_Texture::card_empty, {120, 240}},
                      {&A_Ui_Texture::shr_hatch, {132, 250}},
                      {&A_Ui_Texture::shr_hatch_left, {10, 240}},
                      {&A_Ui_Texture::shr_hatch_right, {10, 240}},
                      {&A_Ui_Texture::shr_shield_active, {24, 24}}});
    carrier_ = job<A_Hero_Transport>("base::carrier_a", 2);
    porter_ = job<A_Hero_Transport>("base::carrier_b", 2);
    twin_ = job<A_Hero_Production>("base::twin_digger", 3);
    twin_->product_ = wheat_;
    caravan_ = job<A_Hero_Caravan>("base::caravan", 2);
    caravan_->goods_ = {wheat_, flour_, wheat_};
    farmer_ = job<A_Hero_Farmer>("base::farmer", 4);
    shepherd_ = job<A_Hero_Shepherd>("base::shepherd", 4);
    plot_ = kind<A_Build_Field>("base::plot", {2, 2});
    for (auto& rotations : plot_->state_masques_) rotations.fill(surface_->masque_);
    shed_ = kind<A_Build_Warehouse>("base::shed");
    all_ = shrine_kind("base::all_kinds");
    all_->max_heroes_ = 3;
    all_->allowed_heroes_ = {carrier_, digger_, priest_, farmer_, shepherd_, caravan_, porter_, twin_};
    activate({grid_,   surface_, wheat_,   flour_,    bread_,    faith_, people_, walker_, digger_, miller_,
              baker_,  priest_,  seller_,  preacher_, road_,     plain_, hut_,    villa_,  temple_, carrier_,
              porter_, twin_,    caravan_, farmer_,   shepherd_, plot_,  shed_,   all_});
    people(100);
  }
  void TearDown() override {
    if (map_) map_->close_popup();
    content_.uninstall();
    v_ui_scale.set("1");
    Shrine_Test::TearDown();
  }
  Shrine_Popup* open(Shrine* s) {
    map_->open_building_popup(s);
    return dynamic_cast<Shrine_Popup*>(map_->popup_);
  }
  // A shrine of the test kind: three slots, every kind allowed.
  Shrine* all_kinds(Z_Point p = at(1, 1)) {
    Shrine* s = shrine(p, all_);
    for (size_t k = 0; k < s->heroes_.size(); ++k)
      if (s->heroes_[k]) s->set_hero(static_cast<int32_t>(k), nullptr);
    return s;
  }
  static Z_Point rel(const Z_Ui_Item& item, const Z_Ui_Item& origin) { return item.position_ - origin.position_; }
  // The buttons among an item's children, in the order they were added (state items not searched).
  static std::vector<Z_Button*> buttons(Z_Ui_Item& item) {
    std::vector<Z_Button*> out;
    for (auto& c : item.children_) {
      if (auto* b = dynamic_cast<Z_Button*>(c.get()))
        out.push_back(b);
      else
        for (Z_Button* inner : buttons(*c)) out.push_back(inner);
    }
    return out;
  }
  // The fire (or cancel) button: the one button the page listens to itself at its top right.
  static Z_Button* fire(Shrine_Popup_Slot& page) {
    for (Z_Button* b : buttons(page))
      if (b->click_listener_ == &page && b->position_ - page.position_ == Z_Point(108, -10)) return b;
    return nullptr;
  }
  static Z_Button* with_id(Z_Ui_Item& item, int id) {
    for (Z_Button* b : buttons(item))
      if (b->action_.id == id) return b;
    return nullptr;
  }
  // Whether the picture is drawn anywhere in the item's tree.
  static bool draws(const Z_Ui_Item& item, const Z_Flat_Texture* picture) {
    for (const auto& e : item.draw_list_)
      if (item.texture_of(e) == picture) return true;
    for (const auto& c : item.children_)
      if (draws(*c, picture)) return true;
    return false;
  }
  // A left click, handled as the event loop handles it.
  static void click(Z_Button* button) {
    ASSERT_NE(button, nullptr);
    Z_Dispatch_Scope scope;
    Z_Mouse_Record rec{0, 0, left_button_code, 0};
    button->mouse_up(rec);
  }
  const Z_Flat_Texture* img(int32_t A_Ui_Texture::*member) const { return popup_parts::image(member); }

  Window_Content content_;
  A_Hero_Transport* carrier_ = nullptr;
  A_Hero_Transport* porter_ = nullptr;
  A_Hero_Production* twin_ = nullptr;
  A_Hero_Caravan* caravan_ = nullptr;
  A_Hero_Farmer* farmer_ = nullptr;
  A_Hero_Shepherd* shepherd_ = nullptr;
  A_Build_Field* plot_ = nullptr;
  A_Build_Warehouse* shed_ = nullptr;
  A_Build_Shrine* all_ = nullptr;
};
}  // namespace

// ---- Layout ----

TEST_F(Shrine_Window, the_window_pages_hatch_shield_and_agro_parts_lie_where_the_scale_puts_them) {
  const struct {
    const char* scale;
    bool agros;
    Z_Point size;
    std::vector<int> pages;
    int page_y, hatch_x, shield_centre;
  } rows[] = {
      {"1", false, {438, 370}, {27, 159, 291}, 45, 417, 219},
      {"1", true, {438, 370}, {27, 159, 291}, 45, 417, 170},
      {"1.5", false, {657, 555}, {40, 238, 436}, 67, 625, 328},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.scale) + (row.agros ? " with agros" : ""));
    v_ui_scale.set(row.scale);
    all_->agros_.clear();
    if (row.agros) all_->agros_ = {plot_};
    Shrine* s = all_kinds();
    install(s, 0, digger_);
    Shrine_Popup* w = open(s);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->size_, row.size);
    ASSERT_EQ(w->slots_.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
      EXPECT_EQ(rel(*w->slots_[i], *w), Z_Point(row.pages[i], row.page_y));
      EXPECT_EQ(w->slots_[i]->layer_, 5);
    }
    EXPECT_EQ(rel(*w->hatch_right_, *w).x, row.hatch_x);
    const int shield_w = popup_parts::size_of(popup_parts::content_image(all_->shield_)).x;
    EXPECT_EQ(rel(*w->stop_button_, *w).x + shield_w / 2, row.shield_centre);
    if (row.agros) {
      ASSERT_NE(w->agro_button_, nullptr);
      EXPECT_EQ(rel(*w->agro_button_, *w), Z_Point(28, 310));
      // Each toggle 4 right of its cell and 30 below it.
      ASSERT_EQ(w->range_buttons_.size(), 1u);
      const Z_Point toggle = rel(*w->range_buttons_[0], *w);
      EXPECT_EQ(toggle, Z_Point(132 * 3 + 2 - 46 + 4, 290 + 23 + 30));
    } else {
      EXPECT_EQ(w->agro_button_, nullptr);
      EXPECT_TRUE(w->range_buttons_.empty());
    }
    map_->close_popup();
    unbuild(s->pos_);
  }
}

TEST_F(Shrine_Window, a_one_slot_window_lets_the_two_sides_of_the_storage_row_overlap) {
  all_->max_heroes_ = 1;
  Shrine* s = all_kinds();
  install(s, 0, baker_);
  Shrine_Popup* w = open(s);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->size_.x, 174);
  // Wheat and flour from the left at 32 and 78, bread from the right at 134 - 46 = 88.
  ASSERT_EQ(w->stock_goods_, (std::vector<int32_t>{0, 1, 2}));
  const int x_flour = rel(*w->stock_labels_[1], *w).x - 20;
  const int x_bread = rel(*w->stock_labels_[2], *w).x - 20;
  EXPECT_EQ(x_flour, 78);
  EXPECT_EQ(x_bread, 88);
  EXPECT_LT(x_bread, x_flour + 46);
}

// ---- The storage row ----

TEST_F(Shrine_Window, the_storage_row_shows_consumed_goods_left_produced_right_and_redraws_only_changes) {
  all_->agros_ = {plot_};
  Shrine* s = all_kinds();
  // Only a producer: nothing on the left.
  install(s, 0, digger_);
  Shrine_Popup* w = open(s);
  ASSERT_EQ(w->stock_goods_, (std::vector<int32_t>{0}));
  EXPECT_GT(rel(*w->stock_labels_[0], *w).x, 200);
  w->update();
  const int first = w->stock_labels_[0]->renders();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(w->stock_labels_[0]->text_, "0");
  for (int k = 0; k < 5; ++k) w->update();
  EXPECT_EQ(w->stock_labels_[0]->renders(), first) << "an unchanged stock is never redrawn";
  s->storage_[0] += 1;
  w->update();
  EXPECT_EQ(w->stock_labels_[0]->renders(), first + 1);
  EXPECT_EQ(w->stock_labels_[0]->text_, "1");

  // A field placed or removed: the row is rebuilt at the next tick, its toggles released; a road
  // changes nothing.
  click(w->range_buttons_[0]);
  EXPECT_EQ(w->range_buttons_[0]->current_key(), 0);
  EXPECT_EQ(w->selected_range_goods_, 0);
  Z_Ui_Item* before = w->storage_panel_;
  w->on_building_changed(road_);
  EXPECT_FALSE(w->refresh_storage_);
  ASSERT_NE(map_->build(plot_, at(5, 5), 0, -1), nullptr);
  EXPECT_TRUE(w->refresh_storage_);
  EXPECT_EQ(w->storage_panel_, before);
  w->update();
  EXPECT_FALSE(w->refresh_storage_);
  EXPECT_NE(w->storage_panel_, nullptr);
  ASSERT_EQ(w->range_buttons_.size(), 1u);
  EXPECT_EQ(w->range_buttons_[0]->current_key(), 1);
  EXPECT_EQ(w->stock_labels_[0]->renders(), 1);
  unbuild(at(5, 5));
  EXPECT_TRUE(w->refresh_storage_);
  w->update();
  EXPECT_FALSE(w->refresh_storage_);

  // Firing the only producer takes its goods off the right side at once.
  w->slots_[0]->remove_hero();
  EXPECT_TRUE(w->stock_goods_.empty());
  EXPECT_TRUE(w->range_buttons_.empty()) << "no produced goods, no toggle";
}

// ---- Stop ----

TEST_F(Shrine_Window, the_shield_stops_and_restarts_and_the_hatches_follow_at_the_next_tick) {
  Shrine* s = all_kinds();
  install(s, 0, digger_);
  Shrine_Popup* w = open(s);
  EXPECT_EQ(w->stop_button_->current_key(), 1);
  // The status line: the working job's own, short of workers on an empty slot.
  ASSERT_TRUE(s->hero(0)->working_);
  EXPECT_EQ(w->slots_[0]->status_key(), s->hero(0)->status_key());
  EXPECT_EQ(w->slots_[1]->status_key(), catalogue::LT_hero_no_employees);
  click(w->stop_button_);
  EXPECT_TRUE(s->stopped_);
  EXPECT_EQ(w->stop_button_->current_key(), 0);
  EXPECT_TRUE(draws(*w->stop_button_->shown_item(), img(&A_Ui_Texture::shr_shield_active)));
  EXPECT_TRUE(w->hatch_left_->draw_list_.empty());
  w->update();
  ASSERT_EQ(w->hatch_left_->draw_list_.size(), 1u);
  EXPECT_EQ(w->hatch_left_->texture_of(w->hatch_left_->draw_list_[0]), img(&A_Ui_Texture::shr_hatch_left));
  EXPECT_EQ(w->hatch_right_->texture_of(w->hatch_right_->draw_list_[0]), img(&A_Ui_Texture::shr_hatch_right));
  for (Shrine_Popup_Slot* page : w->slots_) EXPECT_TRUE(draws(*page, img(&A_Ui_Texture::shr_hatch)));
  EXPECT_EQ(w->slots_[0]->status_key(), catalogue::LT_hero_stopped);
  click(w->stop_button_);
  EXPECT_FALSE(s->stopped_);
  w->update();
  EXPECT_TRUE(w->hatch_left_->draw_list_.empty());
  EXPECT_TRUE(w->hatch_right_->draw_list_.empty());
  for (Shrine_Popup_Slot* page : w->slots_) EXPECT_FALSE(draws(*page, img(&A_Ui_Texture::shr_hatch)));
}

// ---- Hiring ----

TEST_F(Shrine_Window, the_kind_picker_offers_each_allowed_kind_once_and_cancel) {
  Shrine* s = all_kinds();
  Shrine_Popup* w = open(s);
  Shrine_Popup_Slot* page = w->slots_[0];
  ASSERT_EQ(buttons(*page).size(), 1u);
  click(buttons(*page)[0]);
  // Transport, production, service, farmer, shepherd, caravan, in order of first appearance.
  std::vector<int> kinds;
  for (Z_Button* b : buttons(*page)) kinds.push_back(b->action_.id);
  EXPECT_EQ(kinds, (std::vector<int>{-1, AT_hero_transport, AT_hero_production, AT_hero_service, AT_hero_farmer,
                                     AT_hero_shepherd, AT_hero_caravan}));
  EXPECT_EQ(rel(*with_id(*page, AT_hero_service), *page), Z_Point(40, 46 * 2 + 16));
  // Transport hires the first transport definition.
  click(with_id(*page, AT_hero_transport));
  ASSERT_NE(s->hero(0), nullptr);
  EXPECT_EQ(s->hero(0)->get_atom(), carrier_);
  EXPECT_EQ(page->hero_, s->hero(0));
  EXPECT_EQ(page->background_ != nullptr, true);
  // Cancel in a picker leaves the slot empty.
  Shrine_Popup_Slot* second = w->slots_[1];
  click(buttons(*second)[0]);
  click(buttons(*second)[0]);
  EXPECT_EQ(s->hero(1), nullptr);
  EXPECT_TRUE(draws(*second, img(&A_Ui_Texture::card_empty)));
  EXPECT_EQ(buttons(*second).size(), 1u);

  // Without allowed kinds only cancel shows.
  all_->allowed_heroes_.clear();
  click(buttons(*second)[0]);
  EXPECT_EQ(buttons(*second).size(), 1u);
  EXPECT_EQ(Z_Dispatch_Scope::parked(), 0u);
}

TEST_F(Shrine_Window, one_choice_of_a_kind_hires_at_once) {
  const struct {
    const char* name;
    std::vector<A_Hero_All*> allowed;
    int kind;
    A_Hero_All* hired;
  } rows[] = {
      {"one production", {digger_}, AT_hero_production, digger_},
      {"one service", {priest_}, AT_hero_service, priest_},
      {"a caravan of one goods", {caravan_}, AT_hero_caravan, caravan_},
  };
  caravan_->goods_ = {flour_};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    all_->allowed_heroes_ = row.allowed;
    Shrine* s = all_kinds();
    Shrine_Popup* w = open(s);
    Shrine_Popup_Slot* page = w->slots_[2];
    click(buttons(*page)[0]);
    click(with_id(*page, row.kind));
    ASSERT_NE(s->hero(2), nullptr);
    EXPECT_EQ(s->hero(2)->get_atom(), row.hired);
    EXPECT_TRUE(draws(*page, img(&A_Ui_Texture::card_background)));
    if (row.kind == AT_hero_caravan) {
      EXPECT_EQ(static_cast<Hero_Caravan*>(s->hero(2))->goods_atom(), 1);
    }
    EXPECT_EQ(Z_Dispatch_Scope::parked(), 0u);
    map_->close_popup();
    unbuild(s->pos_);
  }
}

TEST_F(Shrine_Window, the_goods_picker_lays_its_entries_in_rows_of_three_and_each_hires_its_own) {
  Shrine* s = all_kinds();
  Shrine_Popup* w = open(s);
  Shrine_Popup_Slot* page = w->slots_[0];
  // Three caravan goods, one listed twice: one row at x 24, 65, 106, y 29.
  click(buttons(*page)[0]);
  click(with_id(*page, AT_hero_caravan));
  ASSERT_EQ(page->children_.size(), 3u);
  Z_Ui_Item& panel = *page->children_.back();
  EXPECT_EQ(rel(panel, *page), Z_Point(-24, -5));
  std::vector<Z_Button*> entries = buttons(panel);
  ASSERT_EQ(entries.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rel(*entries[i], panel), Z_Point(24 + 41 * static_cast<int>(i), 29));
  ASSERT_EQ(panel.draw_list_.size(), 2u) << "top and bottom, no middle";
  EXPECT_EQ(panel.draw_list_[1].offset, Z_Point(0, 70));
  // The third entry is wheat again: it stores wheat's first position.
  EXPECT_EQ(entries[2]->action_.id, wheat_->id());
  click(entries[2]);
  ASSERT_NE(s->hero(0), nullptr);
  EXPECT_EQ(static_cast<Hero_Caravan*>(s->hero(0))->goods_atom_, 0);

  // Four choices: two rows, one middle image, the fourth entry at the start of the second.
  caravan_->goods_ = {wheat_, flour_, bread_, flour_};
  Shrine_Popup_Slot* second = w->slots_[1];
  click(buttons(*second)[0]);
  click(with_id(*second, AT_hero_caravan));
  Z_Ui_Item& panel2 = *second->children_.back();
  entries = buttons(panel2);
  ASSERT_EQ(entries.size(), 4u);
  EXPECT_EQ(rel(*entries[3], panel2), Z_Point(24, 41 + 29));
  ASSERT_EQ(panel2.draw_list_.size(), 3u);
  EXPECT_EQ(panel2.draw_list_[0].offset, Z_Point(0, 70));
  EXPECT_EQ(panel2.draw_list_[2].offset, Z_Point(0, 70 + 41));
  click(entries[3]);
  EXPECT_EQ(static_cast<Hero_Caravan*>(s->hero(1))->goods_atom_, 1);

  // Two production definitions with one product: two entries, each its own.
  for (const auto& [entry, hired] : {std::pair{0, digger_}, std::pair{1, twin_}}) {
    Shrine_Popup_Slot* third = w->slots_[2];
    if (third->hero_) click(fire(*third));
    click(buttons(*third)[0]);
    click(with_id(*third, AT_hero_production));
    std::vector<Z_Button*> twins = buttons(*third->children_.back());
    ASSERT_EQ(twins.size(), 2u);
    EXPECT_EQ(twins[0]->action_.id, twins[1]->action_.id);
    click(twins[static_cast<size_t>(entry)]);
    ASSERT_NE(s->hero(2), nullptr);
    EXPECT_EQ(s->hero(2)->get_atom(), hired);
  }
  EXPECT_EQ(Z_Dispatch_Scope::parked(), 0u);
}

// ---- Job cards ----

TEST_F(Shrine_Window, the_cards_show_their_kinds_parts_and_the_workers_at_the_difficulty) {
  Shrine* s = all_kinds();
  install(s, 0, digger_);
  install(s, 1, baker_);
  install(s, 2, seller_);
  Shrine_Popup* w = open(s);
  // No consumption: no arrow, stripe or row; with it all three.
  EXPECT_FALSE(draws(*w->slots_[0], img(&A_Ui_Texture::card_cons_arrow)));
  EXPECT_TRUE(draws(*w->slots_[1], img(&A_Ui_Texture::card_cons_arrow)));
  EXPECT_EQ(w->slots_[0]->children_.size() + 1, w->slots_[1]->children_.size());
  // A seller consumes what it provides: no consumption part.
  EXPECT_FALSE(draws(*w->slots_[2], img(&A_Ui_Texture::card_cons_arrow_short)));
  EXPECT_FALSE(draws(*w->slots_[2], img(&A_Ui_Texture::card_stripe_short)));
  ASSERT_NE(w->slots_[2]->plus_button_, nullptr);
  EXPECT_EQ(w->slots_[2]->minus_button_->current_key(), 4);
  // The maximum workers: "/" and the definition's at normal difficulty.
  const auto most = [](Shrine_Popup_Slot& page) {
    for (auto& c : page.children_)
      if (auto* t = dynamic_cast<Z_Ui_Text_Item*>(c.get()); t && t != page.employees_text_ && !t->text_.empty())
        return t->text_;
    return std::string();
  };
  EXPECT_EQ(most(*w->slots_[0]), "/6");
  map_->close_popup();
  map_->game_.difficulty_ = 0.1f;
  digger_->employees_ = 7;
  w = open(s);
  EXPECT_EQ(most(*w->slots_[0]), "/6");
  map_->close_popup();
  map_->game_.difficulty_ = 0.0f;
  digger_->employees_ = 6;
}

TEST_F(Shrine_Window, firing_the_job_whose_checkpoints_are_edited_puts_the_tool_down) {
  Shrine* s = all_kinds();
  install(s, 0, priest_);
  install(s, 1, priest_);
  Shrine_Popup* w = open(s);
  // Another page's job edited: the tool stays.
  w->edit(s->hero(1));
  map_->set_tool(4, nullptr);
  click(fire(*w->slots_[0]));
  EXPECT_EQ(s->hero(0), nullptr);
  EXPECT_EQ(map_->tool_.type_, 4);
  click(fire(*w->slots_[1]));
  EXPECT_EQ(s->hero(1), nullptr);
  EXPECT_EQ(map_->tool_.type_, 0);
  EXPECT_EQ(w->edited_, nullptr);
  EXPECT_TRUE(draws(*w->slots_[1], img(&A_Ui_Texture::card_empty)));
}

TEST_F(Shrine_Window, at_one_and_a_half_the_farmers_clock_holder_is_centred_on_64_216) {
  v_ui_scale.set("1.5");
  Shrine* s = all_kinds();
  install(s, 0, farmer_);
  Shrine_Popup* w = open(s);
  Shrine_Popup_Slot* page = w->slots_[0];
  ASSERT_NE(page->clock_icon_, nullptr);
  EXPECT_EQ(rel(*page->clock_icon_, *page), Z_Point(64, 216));
  EXPECT_EQ(page->clock_icon_->h_align_, align_centre);
  EXPECT_EQ(page->clock_icon_->v_align_, align_centre);
  EXPECT_NE(page->count_text_, nullptr);
  EXPECT_NE(page->flag_button_, nullptr);
}

// ---- Failed checks ----

TEST_F(Shrine_Window, the_pages_checks_fail_with_their_expressions) {
  Shrine* s = all_kinds();
  Shrine_Popup* w = open(s);
  const struct {
    const char* expression;
    std::function<void()> act;
  } rows[] = {
      {"! shrine_->get_hero(index_)",
       [&] {
         install(s, 0, digger_);
         w->slots_[0]->hire_hero(digger_, -1);
       }},
      {"goods.size() > 0",
       [&] {
         all_->allowed_heroes_ = {digger_};
         w->slots_[1]->build_goods_picker(AT_hero_caravan);
       }},
      {"not_nil(goods)", [&] { w->slots_[2]->hire_hero(caravan_, -1); }},
      {"is_nil(goods_atom_)",
       [&] {
         auto* caravan = static_cast<Hero_Caravan*>(s->hero(2));
         caravan->set_goods(wheat_->id());
         caravan->set_goods(wheat_->id());
       }},
      {"Cannot find allowed hero with the given type",
       [&] {
         Z_Button_Action farmer;
         farmer.id = AT_hero_farmer;
         w->slots_[1]->on_add_hero(farmer);
       }},
      {"Wrong hero type.",
       [&] {
         Z_Button_Action transport;
         transport.data = static_cast<Z_Atom*>(carrier_);
         w->slots_[1]->on_goods_chosen(transport);
       }},
  };
  for (const auto& row : rows) {
    try {
      row.act();
      ADD_FAILURE() << "no failure: " << row.expression;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(row.expression), std::string::npos) << e.what();
    }
  }
}

// ---- The caravan's checkpoints ----

TEST_F(Shrine_Window, caravan_status_finds_the_first_warehouse_that_does_not_trade_the_goods) {
  Shrine* s = all_kinds();
  auto* near = static_cast<Warehouse*>(put(shed_, at(4, 1)));
  auto* far = static_cast<Warehouse*>(put(shed_, at(6, 1)));
  install(s, 0, digger_);
  Shrine_Popup* w = open(s);
  // Empty pages and other kinds: false.
  EXPECT_FALSE(w->slots_[1]->caravan_status());
  EXPECT_FALSE(w->slots_[0]->caravan_status());
  w->slots_[1]->hire_hero(caravan_, flour_->id());
  auto* caravan = static_cast<Hero_Caravan*>(s->hero(1));
  EXPECT_FALSE(w->slots_[1]->caravan_status()) << "no checkpoints";
  near->caravan_.assign(4, 1);
  far->caravan_.assign(4, 0);
  caravan->checkpoints_ = {near->pos_, far->pos_};
  EXPECT_TRUE(w->slots_[1]->caravan_status());
  // The first that refuses answers; nothing after it is looked at.
  near->caravan_.assign(4, 0);
  caravan->checkpoints_ = {near->pos_, at(1, 1)};
  EXPECT_TRUE(w->slots_[1]->caravan_status());
  near->caravan_.assign(4, 2);
  caravan->checkpoints_ = {near->pos_};
  EXPECT_FALSE(w->slots_[1]->caravan_status());
  // A site store passes, whatever it trades; the search goes on past it.
  auto* site_kind = kind<A_Build_Mn_Warehouse>("base::site");
  site_kind->capacity_by_goods_ = {9, 9, 9};
  Building* site = put(site_kind, at(8, 1));
  ASSERT_NE(site, nullptr);
  caravan->checkpoints_ = {site->pos_};
  EXPECT_FALSE(w->slots_[1]->caravan_status());
  caravan->checkpoints_ = {site->pos_, far->pos_};
  EXPECT_TRUE(w->slots_[1]->caravan_status());
  caravan->checkpoints_.clear();
}
