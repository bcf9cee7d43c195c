// The shrine window over a play map: its layout at two scales, the storage row and its refresh,
// the shield and the hatches, the kind and goods pickers of a hire, the job cards, the failed
// checks of the pages and the caravan's checkpoint check; the routes, work areas and range toggles
// the window shows on the map, route editing, the cards' live values and the field picker. Clicks
// go through the buttons as the player's would, inside the dispatch scope that keeps a clicked
// button alive while its page is rebuilt.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "buildings/agro.h"
#include "buildings/hero_caravan.h"
#include "buildings/hero_farmer.h"
#include "buildings/hero_service.h"
#include "buildings/hero_shepherd.h"
#include "buildings/hero_transport.h"
#include "buildings/transport_man.h"
#include "buildings/shrine_fixture.h"
#include "buildings/warehouse.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_var.h"
#include "data/z_atom_types.h"
#include "game/popup.h"
#include "hud/hud_screens.h"
#include "hud/shrine_popup.h"
#include "hud/window_content_fixture.h"
#include "media/z_item_advanced.h"
#include "media/z_item_scene.h"
#include "media/z_item_tooltip.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"

namespace {
// Adds the window's pictures, more job kinds, a field kind and a warehouse kind to the shrine
// fixture, and gathers them in all_, a shrine kind with three slots. The tests change the kinds in
// place, open the window through the map, and press its buttons through click(). The page helpers
// find buttons by order, by action id or by place, since the pages are rebuilt after a click and a
// stored button pointer would go stale.
class Shrine_Window : public Shrine_Test {
 protected:
  // The base fixture runs first because the lines below use its game_data_, kinds and masques. The
  // kinds are completed before activate() gets them, and the residents come last.
  void SetUp() override {
    Shrine_Test::SetUp();
    HUD_Screens::install();
    // Layout tests compute from these sizes. The goods picker's top is 70 high and its middle
    // piece 41, so a second row of goods begins 41 lower and the bottom piece moves from y 70 to
    // 111.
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
    // The same product as digger_, under another definition. The goods picker then has two entries
    // with equal action ids, which the hire must still tell apart.
    twin_->product_ = wheat_;
    caravan_ = job<A_Hero_Caravan>("base::caravan", 2);
    // Wheat stands twice on purpose: the picker shows three entries, while a hire from the third
    // must store wheat's first position, 0.
    caravan_->goods_ = {wheat_, flour_, wheat_};
    farmer_ = job<A_Hero_Farmer>("base::farmer", 4);
    shepherd_ = job<A_Hero_Shepherd>("base::shepherd", 4);
    plot_ = kind<A_Build_Field>("base::plot", {2, 2});
    // A field has a masque for each state and rotation. The surface's masque fills them all,
    // because tests both change a field's state and turn the map.
    for (auto& rotations : plot_->state_masques_) rotations.fill(surface_->masque_);
    shed_ = kind<A_Build_Warehouse>("base::shed");
    all_ = shrine_kind("base::all_kinds");
    all_->max_heroes_ = 3;
    // The order counts. The transport button hires the first transport kind here, carrier_, and
    // the kind picker lists kinds by first appearance, so porter_ and twin_ at the end add no
    // button of their own.
    all_->allowed_heroes_ = {carrier_, digger_, priest_, farmer_, shepherd_, caravan_, porter_, twin_};
    // The tests use the goods' indices as plain numbers: wheat 0, flour 1 and bread 2, the order
    // in which they stand in this list.
    activate({grid_,   surface_, wheat_,   flour_,    bread_,    faith_, people_, walker_, digger_, miller_,
              baker_,  priest_,  seller_,  preacher_, road_,     plain_, hut_,    villa_,  temple_, carrier_,
              porter_, twin_,    caravan_, farmer_,   shepherd_, plot_,  shed_,   all_});
    // Enough residents for several jobs at once. A digger alone takes 6, and tests that read
    // working_ or the worker count need the jobs staffed from the start.
    people(100);
  }
  // The window closes while its content is still installed, as its items point at those pictures.
  // The scale is a global variable that two tests set to 1.5, so it goes back to 1 before the next
  // test lays out a window.
  void TearDown() override {
    if (map_) map_->close_popup();
    content_.uninstall();
    v_ui_scale.set("1");
    Shrine_Test::TearDown();
  }
  // The result is null if the map opened a popup of another type. The pointer holds until
  // close_popup(); tests that close the window call this again for a new one.
  Shrine_Popup* open(Shrine* s) {
    map_->open_building_popup(s);
    return dynamic_cast<Shrine_Popup*>(map_->popup_);
  }
  // A shrine of the test kind: three slots, every kind allowed.
  Shrine* all_kinds(Z_Point p = at(1, 1)) {
    Shrine* s = shrine(p, all_);
    // Slots that come filled are emptied, so a test starts from empty cards and installs just the
    // jobs it names. Changes to all_ that shape the building, such as max_heroes_, must be made
    // before this call.
    for (size_t k = 0; k < s->heroes_.size(); ++k)
      if (s->heroes_[k]) s->set_hero(static_cast<int32_t>(k), nullptr);
    return s;
  }
  // Item positions are absolute, so the difference to the window or page gives a place that
  // doesn't depend on where the window stands on the screen.
  static Z_Point rel(const Z_Ui_Item& item, const Z_Ui_Item& origin) { return item.position_ - origin.position_; }
  // The buttons among an item's children, in the order they were added (state items not searched).
  static std::vector<Z_Button*> buttons(Z_Ui_Item& item) {
    std::vector<Z_Button*> out;
    // Depth first: a button is taken and not entered, any other child is searched in place. Tests
    // rely on the resulting order: on an empty page 0 is the card and 1 the hire icon, and in an
    // open kind picker 0 is cancel.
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
    // Gives the first match. Where two entries share an id, as with twins of one product or wheat
    // listed twice, the tests must index the button list instead.
    for (Z_Button* b : buttons(item))
      if (b->action_.id == id) return b;
    return nullptr;
  }
  // Whether the picture is drawn anywhere in the item's tree.
  static bool draws(const Z_Ui_Item& item, const Z_Flat_Texture* picture) {
    // Pictures are compared by address, not by content. Two members of the interface texture can
    // be told apart here just when each has a texture object of its own.
    for (const auto& e : item.draw_list_)
      if (item.texture_of(e) == picture) return true;
    for (const auto& c : item.children_)
      if (draws(*c, picture)) return true;
    return false;
  }
  // A left click, handled as the event loop handles it.
  static void click(Z_Button* button) {
    // A fatal assertion leaves only this helper, not the calling test. It does keep mouse_up()
    // from being called on a null button.
    ASSERT_NE(button, nullptr);
    // The scope must open before mouse_up(): the click may rebuild the page that owns the button
    // while the button's own code is still running. The scope's end releases what was parked,
    // which is why tests expect parked() to be 0 after a click.
    Z_Dispatch_Scope scope;
    Z_Mouse_Record rec{0, 0, left_button_code, 0};
    button->mouse_up(rec);
  }
  const Z_Flat_Texture* img(int32_t A_Ui_Texture::*member) const { return popup_parts::image(member); }

  Window_Content content_;
  // gtest makes a new fixture object for each test, so these pointers start null and SetUp fills
  // them anew.
  A_Hero_Transport* carrier_ = nullptr;
  A_Hero_Transport* porter_ = nullptr;
  A_Hero_Production* twin_ = nullptr;
  A_Hero_Caravan* caravan_ = nullptr;
  A_Hero_Farmer* farmer_ = nullptr;
  A_Hero_Shepherd* shepherd_ = nullptr;
  A_Build_Field* plot_ = nullptr;
  A_Build_Warehouse* shed_ = nullptr;
  // The kind behind all_kinds(). Tests set its max_heroes_, agros_ and allowed_heroes_ directly.
  // The pickers read the allowed list when they open, so a change to it shows even in a window
  // that is already open.
  A_Build_Shrine* all_ = nullptr;
};
}  // namespace

// ---- Layout ----

TEST_F(Shrine_Window, the_window_pages_hatch_shield_and_agro_parts_lie_where_the_scale_puts_them) {
  // At scale 1 the width is 3 * 132 + 42 = 438 and the pages stand 132 apart from x 27. Scaled
  // places drop the fraction: 27 * 1.5 = 40.5 gives 40, 159 * 1.5 = 238.5 gives 238, and 45 * 1.5
  // = 67.5 gives 67. Without agros the shield is centred at 438 / 2 = 219; with them it moves left
  // to 170.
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
    // The list still holds the plot from an earlier row, so it is cleared first. It must be right
    // before the window opens, because the agro button and the range toggles are laid out from it.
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
    // The table gives the shield's centre, while the item's position is its left edge, so half the
    // picture's width is added.
    EXPECT_EQ(rel(*w->stop_button_, *w).x + shield_w / 2, row.shield_centre);
    if (row.agros) {
      ASSERT_NE(w->agro_button_, nullptr);
      EXPECT_EQ(rel(*w->agro_button_, *w), Z_Point(28, 312));
      // Each toggle 4 left of its cell, both centred on the chain 42 below the section's top.
      ASSERT_EQ(w->range_buttons_.size(), 1u);
      const Z_Point toggle = rel(*w->range_buttons_[0], *w);
      const Z_Point toggle_size = popup_parts::size_of(img(&A_Ui_Texture::agro_range_up));
      // The digger's wheat is the one cell, at the right end: 132 * 3 + 2 = 398, less the cell
      // step of 46, gives its left edge at 352. The gap of 4 puts the toggle's right edge at 348.
      // Its middle lies at y 290 + 42 = 332.
      EXPECT_EQ(toggle, Z_Point(132 * 3 + 2 - 46 - 4 - toggle_size.x, 290 + 42 - toggle_size.y / 2));
    } else {
      EXPECT_EQ(w->agro_button_, nullptr);
      // The digger produces wheat in these rows too, so it takes a kind with agros, not just a
      // produced good, to bring a toggle.
      EXPECT_TRUE(w->range_buttons_.empty());
    }
    map_->close_popup();
    // The next row builds at the same tile, so the shrine has to go. The window is closed before
    // it, since the window works on that shrine.
    unbuild(s->pos_);
  }
}

TEST_F(Shrine_Window, a_one_slot_window_widens_so_that_the_two_sides_of_the_storage_row_stay_apart) {
  // Set before the shrine is built, so that both the building and its window have a single slot.
  all_->max_heroes_ = 1;
  Shrine* s = all_kinds();
  install(s, 0, baker_);
  Shrine_Popup* w = open(s);
  ASSERT_NE(w, nullptr);
  // One page is 174 wide; the row of three cells and the shield needs more.
  EXPECT_GT(w->size_.x, 174);
  // Wheat and flour from the left, bread from the right, a cell's step or more apart; the one
  // page in the middle.
  ASSERT_EQ(w->stock_goods_, (std::vector<int32_t>{0, 1, 2}));
  const int x_wheat = rel(*w->stock_labels_[0], *w).x;
  const int x_flour = rel(*w->stock_labels_[1], *w).x;
  const int x_bread = rel(*w->stock_labels_[2], *w).x;
  // 46 is the step between two cells of one side. The gap between the two sides may be wider but
  // not smaller, or bread would cover flour.
  EXPECT_EQ(x_flour - x_wheat, 46);
  EXPECT_GE(x_bread - x_flour, 46);
  // 174 is the width of a one-slot window without widening, 132 + 42, where the page would stand
  // at 27. Half of any extra width is added: at a width of 200 the page would stand at 27 + 13 =
  // 40.
  EXPECT_EQ(rel(*w->slots_[0], *w).x, 27 + (w->size_.x - 174) / 2);
}

// ---- The storage row ----

TEST_F(Shrine_Window, the_storage_row_shows_consumed_goods_left_produced_right_and_redraws_only_changes) {
  all_->agros_ = {plot_};
  Shrine* s = all_kinds();
  // Only a producer: nothing on the left.
  install(s, 0, digger_);
  Shrine_Popup* w = open(s);
  ASSERT_EQ(w->stock_goods_, (std::vector<int32_t>{0}));
  // The window is 438 wide, so a single cell beyond x 200 has been laid out from the right end and
  // not as the first on the left.
  EXPECT_GT(rel(*w->stock_labels_[0], *w).x, 200);
  w->update();
  // The render count is the measure of work done. The first update() draws the label once, and the
  // five that follow must leave the count at 1 because the text stays "0".
  const int first = w->stock_labels_[0]->renders();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(w->stock_labels_[0]->text_, "0");
  for (int k = 0; k < 5; ++k) w->update();
  EXPECT_EQ(w->stock_labels_[0]->renders(), first) << "an unchanged stock is never redrawn";
  // The stock is changed behind the window's back. Nothing notifies the label; the next update()
  // reads the stock, finds another number and renders once more.
  s->storage_[0] += 1;
  w->update();
  EXPECT_EQ(w->stock_labels_[0]->renders(), first + 1);
  EXPECT_EQ(w->stock_labels_[0]->text_, "1");

  // A field placed or removed: the row is rebuilt at the next tick, its toggles released; a road
  // changes nothing.
  click(w->range_buttons_[0]);
  // A toggle's key is 0 while it is pressed and 1 at rest. The highlighted goods is wheat, whose
  // id is 0; nothing highlighted would be -1.
  EXPECT_EQ(w->range_buttons_[0]->current_key(), 0);
  EXPECT_EQ(w->highlight_goods_, 0);
  // Kept to show that building the field doesn't rebuild the row by itself. The change raises
  // refill_needed_ and the old panel stays in place until update().
  Z_Ui_Item* before = w->storage_panel_;
  w->on_building_changed(road_);
  EXPECT_FALSE(w->refill_needed_);
  ASSERT_NE(map_->build(plot_, at(5, 5), 0, -1), nullptr);
  EXPECT_TRUE(w->refill_needed_);
  EXPECT_EQ(w->storage_panel_, before);
  w->update();
  EXPECT_FALSE(w->refill_needed_);
  // The new panel may get the old one's address, so comparing pointers would prove nothing. The
  // rebuild shows in the toggle back at key 1 and in a fresh label that has rendered once.
  EXPECT_NE(w->storage_panel_, nullptr);
  ASSERT_EQ(w->range_buttons_.size(), 1u);
  EXPECT_EQ(w->range_buttons_[0]->current_key(), 1);
  EXPECT_EQ(w->stock_labels_[0]->renders(), 1);
  unbuild(at(5, 5));
  EXPECT_TRUE(w->refill_needed_);
  w->update();
  EXPECT_FALSE(w->refill_needed_);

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
  // The shield's key is 1 while the shrine runs and 0 once it is stopped. It changes within the
  // click, whereas the hatches are drawn by update().
  EXPECT_EQ(w->stop_button_->current_key(), 1);
  // The status line: the working job's own, short of workers on an empty slot.
  ASSERT_TRUE(s->hero(0)->working_);
  EXPECT_EQ(w->slots_[0]->status_key(), s->hero(0)->status_key());
  EXPECT_EQ(w->slots_[1]->status_key(), catalogue::LT_hero_no_employees);
  click(w->stop_button_);
  EXPECT_TRUE(s->stopped_);
  EXPECT_EQ(w->stop_button_->current_key(), 0);
  EXPECT_TRUE(draws(*w->stop_button_->shown_item(), img(&A_Ui_Texture::shr_shield_active)));
  // Still empty right after the click: the shrine is stopped, but the hatch items follow its state
  // at the next update().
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
  // The empty card and the small hire icon above it.
  ASSERT_EQ(buttons(*page).size(), 2u);
  // Index 1 is the small hire icon. The second slot below uses index 0, the card itself, and both
  // open the same picker.
  click(buttons(*page)[1]);
  // Transport, production, service, farmer, shepherd, caravan, in order of first appearance.
  std::vector<int> kinds;
  for (Z_Button* b : buttons(*page)) kinds.push_back(b->action_.id);
  // The leading -1 is cancel's id, and the others are the atom types of the kinds. Eight allowed
  // jobs give six kinds, since porter_ repeats transport and twin_ repeats production.
  EXPECT_EQ(kinds, (std::vector<int>{-1, AT_hero_transport, AT_hero_production, AT_hero_service, AT_hero_farmer,
                                     AT_hero_shepherd, AT_hero_caravan}));
  // Service is the third kind in the list, so two steps of 46 below the first at y 16: 16 + 92 =
  // 108.
  EXPECT_EQ(rel(*with_id(*page, AT_hero_service), *page), Z_Point(40, 46 * 2 + 16));
  // Transport hires the first transport definition.
  click(with_id(*page, AT_hero_transport));
  ASSERT_NE(s->hero(0), nullptr);
  // Two transport kinds are allowed, yet no second picker opens: the first in the allowed list is
  // taken at once.
  EXPECT_EQ(s->hero(0)->get_atom(), carrier_);
  EXPECT_EQ(page->hero_, s->hero(0));
  EXPECT_EQ(page->background_ != nullptr, true);
  // Cancel in a picker leaves the slot empty.
  Shrine_Popup_Slot* second = w->slots_[1];
  click(buttons(*second)[0]);
  // The same expression finds another button now. The first click replaced the empty card with the
  // picker, whose first button is cancel.
  click(buttons(*second)[0]);
  EXPECT_EQ(s->hero(1), nullptr);
  EXPECT_TRUE(draws(*second, img(&A_Ui_Texture::card_empty)));
  EXPECT_EQ(buttons(*second).size(), 2u);

  // Without allowed kinds only cancel shows.
  all_->allowed_heroes_.clear();
  // The page was laid out before the list was emptied. The picker reads the list as it opens, so
  // it shows the change.
  click(buttons(*second)[0]);
  EXPECT_EQ(buttons(*second).size(), 1u);
  EXPECT_EQ(Z_Dispatch_Scope::parked(), 0u);
}

// The plus drawn on an empty card is a button: a click anywhere on the card opens the same kind
// picker as the small hire icon, and the job is hired from it.
TEST_F(Shrine_Window, the_empty_cards_plus_opens_the_kind_picker_as_the_hire_icon_does) {
  Shrine* s = all_kinds();
  Shrine_Popup* w = open(s);
  Shrine_Popup_Slot* page = w->slots_[1];
  Z_Button* card = nullptr;
  // The card is known by its place at the page's corner together with its picture, which tells it
  // from the hire icon on the same page.
  for (Z_Button* b : buttons(*page))
    if (rel(*b, *page) == Z_Point(0, 0) && draws(*b, img(&A_Ui_Texture::card_empty))) card = b;
  ASSERT_NE(card, nullptr);
  EXPECT_EQ(card->click_listener_, page);
  EXPECT_EQ(card->tooltip_text_, popup_parts::text(&A_Locale::tooltip_shrine_add_hero));
  click(card);
  ASSERT_NE(with_id(*page, AT_hero_transport), nullptr);
  click(with_id(*page, AT_hero_transport));
  ASSERT_NE(s->hero(1), nullptr);
  EXPECT_EQ(s->hero(1)->get_atom(), carrier_);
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
  // SetUp gave the caravan three entries. With one left there is nothing to choose, and the hire
  // skips the goods picker as it does for a single production or service job.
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
      // goods_atom() gives the goods' id, 1 for flour. The goods_atom_ field read in the next test
      // is instead the position in the caravan's goods_ list.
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
  // The picker panel is added to the page last, so back() finds it.
  Z_Ui_Item& panel = *page->children_.back();
  EXPECT_EQ(rel(panel, *page), Z_Point(-24, -5));
  std::vector<Z_Button*> entries = buttons(panel);
  ASSERT_EQ(entries.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(rel(*entries[i], panel), Z_Point(24 + 41 * static_cast<int>(i), 29));
  ASSERT_EQ(panel.draw_list_.size(), 2u) << "top and bottom, no middle";
  EXPECT_EQ(panel.draw_list_[1].offset, Z_Point(0, 70));
  // The panel reaches over the next page: its page stands above the others while it shows.
  const auto order = [&](const Z_Ui_Item* item) {
    // The place in the window's list of children stands for the drawing order: a page further back
    // in the list lies above those before it.
    for (size_t i = 0; i < w->children_.size(); ++i)
      if (w->children_[i].get() == item) return static_cast<int>(i);
    return -1;
  };
  EXPECT_GT(order(page), order(w->slots_[1]));
  EXPECT_GT(order(page), order(w->slots_[2]));
  // The third entry is wheat again: it stores wheat's first position.
  EXPECT_EQ(entries[2]->action_.id, wheat_->id());
  click(entries[2]);
  ASSERT_NE(s->hero(0), nullptr);
  // The position in goods_, not an id. Wheat stands at 0 and 2, and the search by id stops at the
  // first.
  EXPECT_EQ(static_cast<Hero_Caravan*>(s->hero(0))->goods_atom_, 0);
  EXPECT_EQ(page->layer_, 5) << "the card back among the pages";

  // Four choices: two rows, one middle image, the fourth entry at the start of the second.
  caravan_->goods_ = {wheat_, flour_, bread_, flour_};
  Shrine_Popup_Slot* second = w->slots_[1];
  click(buttons(*second)[0]);
  click(with_id(*second, AT_hero_caravan));
  Z_Ui_Item& panel2 = *second->children_.back();
  EXPECT_GT(order(second), order(page));
  entries = buttons(panel2);
  ASSERT_EQ(entries.size(), 4u);
  // Entry 3 falls in row 3 / 3 = 1, column 3 % 3 = 0. That gives x 24 + 0 and y 41 + 29 = 70.
  EXPECT_EQ(rel(*entries[3], panel2), Z_Point(24, 41 + 29));
  ASSERT_EQ(panel2.draw_list_.size(), 3u);
  // The middle piece leads the draw list, at y 70 just under the top piece. The bottom piece
  // closes it at 70 + 41 = 111, so a further row would move it down by another 41.
  EXPECT_EQ(panel2.draw_list_[0].offset, Z_Point(0, 70));
  EXPECT_EQ(panel2.draw_list_[2].offset, Z_Point(0, 70 + 41));
  click(entries[3]);
  EXPECT_EQ(static_cast<Hero_Caravan*>(s->hero(1))->goods_atom_, 1);

  // Two production definitions with one product: two entries, each its own.
  for (const auto& [entry, hired] : {std::pair{0, digger_}, std::pair{1, twin_}}) {
    Shrine_Popup_Slot* third = w->slots_[2];
    // Both passes use the third slot. On the second pass the job hired by the first still fills it
    // and must be fired before the empty card returns.
    if (third->hero_) click(fire(*third));
    click(buttons(*third)[0]);
    click(with_id(*third, AT_hero_production));
    std::vector<Z_Button*> twins = buttons(*third->children_.back());
    ASSERT_EQ(twins.size(), 2u);
    // Equal ids, as both make the same product. The id therefore can't decide which definition is
    // hired, and the test picks by position and checks the kind that comes out.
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
  // The card with consumption has exactly one child more than the one without.
  EXPECT_EQ(w->slots_[0]->children_.size() + 1, w->slots_[1]->children_.size());
  // A seller consumes what it provides: no consumption part.
  EXPECT_FALSE(draws(*w->slots_[2], img(&A_Ui_Texture::card_cons_arrow_short)));
  EXPECT_FALSE(draws(*w->slots_[2], img(&A_Ui_Texture::card_stripe_short)));
  ASSERT_NE(w->slots_[2]->plus_button_, nullptr);
  // Key 4 is the minus button at rest. While its job's route is edited the key is 3.
  EXPECT_EQ(w->slots_[2]->minus_button_->current_key(), 4);
  // The maximum workers: "/" and the definition's at normal difficulty.
  const auto most = [](Shrine_Popup_Slot& page) {
    // The maximum has no field of its own to read, so it is found as the first text on the page
    // that isn't empty and isn't the current worker count.
    for (auto& c : page.children_)
      if (auto* t = dynamic_cast<Z_Ui_Text_Item*>(c.get()); t && t != page.employees_text_ && !t->text_.empty())
        return t->text_;
    return std::string();
  };
  EXPECT_EQ(most(*w->slots_[0]), "/6");
  map_->close_popup();
  map_->game_.difficulty_ = 0.1f;
  // Seven workers at difficulty 0.1 read as 6, the same text that six give at normal difficulty.
  // The window is closed and opened again so that its cards are built with the new values.
  digger_->employees_ = 7;
  w = open(s);
  EXPECT_EQ(most(*w->slots_[0]), "/6");
  map_->close_popup();
  map_->game_.difficulty_ = 0.0f;
  digger_->employees_ = 6;
}

TEST_F(Shrine_Window, the_route_flags_of_service_and_caravan_cards_explain_the_route_marks) {
  // The legends read their rows and pictures from the interface assets; a row a text.
  const Z_Ui_Assets saved = ui_assets;
  ui_assets.tooltip = &content_.styles_->popup_title;
  ui_assets.card_flag_show_tip = img(&A_Ui_Texture::card_stripe);
  // Four rows belong to the service legend and five to the caravan legend, which are the counts
  // expected below. The same text in all of them will do, since rows are counted and not read.
  for (std::string* row : {&ui_assets.tooltip_serv_route_flag_1, &ui_assets.tooltip_serv_route_flag_2,
                           &ui_assets.tooltip_serv_route_flag_3, &ui_assets.tooltip_serv_route_flag_4,
                           &ui_assets.tooltip_carav_route_flag_1, &ui_assets.tooltip_carav_route_flag_2,
                           &ui_assets.tooltip_carav_route_flag_3, &ui_assets.tooltip_carav_route_flag_4,
                           &ui_assets.tooltip_carav_route_flag_5})
    *row = "$SHOW$ the route";
  Shrine* s = all_kinds();
  install(s, 0, seller_);
  Shrine_Popup* w = open(s);
  w->slots_[1]->hire_hero(caravan_, wheat_->id());
  // The job was put into the slot directly, not through a click on a picker. refill() builds the
  // card, and with it the flag button the test reads.
  w->slots_[1]->refill();
  const auto rows = [](Z_Button* flag) {
    EXPECT_NE(flag, nullptr);
    // The expectation above doesn't end the lambda, so this return keeps a missing flag from being
    // dereferenced.
    if (!flag) return size_t{0};
    auto tip = flag->create_tooltip({0, 0});
    size_t n = 0;
    // Children on layer -1 and children that draw nothing are not legend rows and are left out of
    // the count.
    for (const auto& c : tip->children_) n += c->layer_ != -1 && !c->draw_list_.empty();
    return n;
  };
  EXPECT_EQ(w->slots_[0]->flag_button_->tooltip_type_, 8);
  EXPECT_EQ(rows(w->slots_[0]->flag_button_), 4u) << "the service route's legend";
  EXPECT_EQ(w->slots_[1]->flag_button_->tooltip_type_, 9);
  EXPECT_EQ(rows(w->slots_[1]->flag_button_), 5u) << "the caravan route's legend";
  ui_assets = saved;
}

TEST_F(Shrine_Window, firing_the_job_whose_checkpoints_are_edited_puts_the_tool_down) {
  Shrine* s = all_kinds();
  install(s, 0, priest_);
  install(s, 1, priest_);
  Shrine_Popup* w = open(s);
  // Another page's job edited: the tool stays.
  click(w->slots_[1]->plus_button_);
  ASSERT_EQ(w->edited_job(), s->hero(1));
  ASSERT_EQ(map_->tool_.type_, 4);
  click(fire(*w->slots_[0]));
  EXPECT_EQ(s->hero(0), nullptr);
  EXPECT_EQ(map_->tool_.type_, 4);
  click(fire(*w->slots_[1]));
  EXPECT_EQ(s->hero(1), nullptr);
  // The tool works on the edited job. If it stayed in hand after the firing, the next pick would
  // reach for a job that no longer exists.
  EXPECT_EQ(map_->tool_.type_, 0);
  EXPECT_EQ(w->edited_job(), nullptr);
  EXPECT_TRUE(draws(*w->slots_[1], img(&A_Ui_Texture::card_empty)));
}

TEST_F(Shrine_Window, at_one_and_a_half_the_farmers_clock_holder_is_centred_where_the_crop_icon_stands) {
  // Set before the window opens, because the places are scaled while the items are laid out.
  v_ui_scale.set("1.5");
  Shrine* s = all_kinds();
  install(s, 0, farmer_);
  Shrine_Popup* w = open(s);
  Shrine_Popup_Slot* page = w->slots_[0];
  ASSERT_NE(page->clock_icon_, nullptr);
  // The crop's icon stands at (6, 134) and is 32 square at scale 1.
  EXPECT_EQ(rel(*page->clock_icon_, *page), Z_Point(33, 225));
  EXPECT_EQ(page->clock_icon_->h_align_, align_centre);
  EXPECT_EQ(page->clock_icon_->v_align_, align_centre);
  EXPECT_NE(page->count_text_, nullptr);
  EXPECT_NE(page->flag_button_, nullptr);
}

// ---- Failed checks ----

TEST_F(Shrine_Window, the_pages_checks_fail_with_their_expressions) {
  Shrine* s = all_kinds();
  Shrine_Popup* w = open(s);
  // The rows run in order on one window and build on each other: the second narrows the allowed
  // kinds for the fifth, and the third leaves a job in slot 2 that the fourth needs. They can't be
  // reordered or run alone.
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
         // With only the digger allowed, a search for caravan goods finds none. The list stays
         // this way, so the farmer asked for two rows below is not allowed either.
         all_->allowed_heroes_ = {digger_};
         w->slots_[1]->build_goods_picker(AT_hero_caravan);
       }},
      {"not_nil(goods)", [&] { w->slots_[2]->hire_hero(caravan_, -1); }},
      {"is_nil(goods_atom_)",
       [&] {
         auto* caravan = static_cast<Hero_Caravan*>(s->hero(2));
         // The first call succeeds because the failed hire never set the goods. The second must
         // fail: a caravan's goods are set once.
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
         // The handler takes the chosen kind from the action's data. A transport job is never
         // offered in the goods picker, so it is refused as a wrong type.
         transport.data = static_cast<Z_Atom*>(carrier_);
         w->slots_[1]->on_goods_chosen(transport);
       }},
  };
  for (const auto& row : rows) {
    try {
      row.act();
      // Reached when nothing was thrown. Without it a check that no longer fires would pass
      // unnoticed.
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
  // One entry for each goods: 0 means the warehouse doesn't trade it, while 1 and 2 are two ways
  // of trading it. The whole list is set to one value, so the caravan's choice of goods doesn't
  // matter here.
  near->caravan_.assign(4, 1);
  far->caravan_.assign(4, 0);
  caravan->checkpoints_ = {near->pos_, far->pos_};
  EXPECT_TRUE(w->slots_[1]->caravan_status());
  // The first that refuses answers; nothing after it is looked at.
  near->caravan_.assign(4, 0);
  // The second checkpoint is the shrine's own tile, which holds no warehouse. The answer has to
  // come from the first one.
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
  // far still trades nothing from the start of the test, so it is the stop that turns the answer
  // to true once the site store has been passed over.
  caravan->checkpoints_ = {site->pos_, far->pos_};
  EXPECT_TRUE(w->slots_[1]->caravan_status());
  caravan->checkpoints_.clear();
}

// ---- Routes, work areas and the cards' values ----

namespace {
// The window over the same map with frames told apart: every map-highlight frame a fake picture
// of its own, and the card and picker pictures distinct.
class Shrine_Routes : public Shrine_Window {
 protected:
  // Runs after the base has installed the content, whose texture members are then pointed at new
  // pictures. The fake frames take ids 100 to 199, in blocks that don't overlap: marks from 100,
  // outline from 120, fields from 140, empty field ground from 160, and the two way pictures at
  // 180 and 181.
  void SetUp() override {
    Shrine_Window::SetUp();
    Game_Data& data = *game_data_;
    A_Ui_Texture& ui = *content_.images_;
    const auto frames = [&](int32_t A_Ui_Texture::*member, int first, int count) {
      // The member stores the index the masque is about to get, so the size must be read before
      // push_back().
      ui.*member = static_cast<int32_t>(data.ui_masques_.size());
      Ui_Masque m;
      m.zoom = true;
      m.first = first;
      m.count = count;
      m.size = {104, 52};
      data.ui_masques_.push_back(m);
    };
    frames(&A_Ui_Texture::range_check_check, 100, 11);
    frames(&A_Ui_Texture::range_serv_range, 120, 8);
    frames(&A_Ui_Texture::range_agro, 140, 9);
    frames(&A_Ui_Texture::range_agro_empty, 160, 9);
    // The lookup is global and the replacement captures this fixture, so the old one is kept and
    // put back in TearDown before the fixture is gone.
    saved_lookup_ = texture_lookup.zoom;
    texture_lookup.zoom = [this](int id) -> const Z_Texture* {
      // Id 100 is the first fake and 199 the last. Ids outside that block have no picture in these
      // tests and give null.
      return id >= 100 && id < 200 ? &fakes_[static_cast<size_t>(id - 100)] : nullptr;
    };
    // These two are picture ids themselves and not indices into ui_masques_, which is why zoom()
    // below subtracts 100 from the member directly.
    ui.range_serv_path = 180;
    ui.range_carav_path = 181;
    const struct {
      int32_t A_Ui_Texture::*member;
      Z_Point size;
    } pictures[] = {{&A_Ui_Texture::card_background_nw, {120, 240}},  {&A_Ui_Texture::card_overlay_action, {20, 20}},
                    {&A_Ui_Texture::card_overlay_question, {20, 20}}, {&A_Ui_Texture::card_farmer_clock, {20, 20}},
                    {&A_Ui_Texture::card_progress_back, {100, 8}},    {&A_Ui_Texture::agro_selection_1, {280, 30}},
                    {&A_Ui_Texture::agro_selection_2, {280, 70}},     {&A_Ui_Texture::agro_selection_3, {280, 30}},
                    {&A_Ui_Texture::agro_selection_4, {280, 30}},     {&A_Ui_Texture::agro_selection_5, {280, 70}},
                    {&A_Ui_Texture::agro_selection_6, {280, 30}},     {&A_Ui_Texture::agro_selection_7, {24, 30}},
                    {&A_Ui_Texture::agro_selection_8, {24, 70}},      {&A_Ui_Texture::agro_selection_9, {24, 30}}};
    // Each member gets a texture object of its own. draws() compares addresses, so members that
    // shared one could not be told apart.
    for (const auto& p : pictures) {
      auto texture = std::make_unique<Z_Flat_Texture>();
      texture->bitmap_ = al_create_bitmap(p.size.x, p.size.y);
      ui.*p.member = static_cast<int32_t>(data.flat_textures_.size());
      data.flat_textures_.push_back(std::move(texture));
    }
    // The crop ties the plot to wheat: the range toggle for wheat shows its fields as the shrine's
    // own, the one for flour does not.
    plot_->crop_ = wheat_;
    // Six road tiles from at(1, 2) to at(6, 2), the row on which the tests set their checkpoints.
    roads(at(1, 2), 2, 6);
  }
  // The window closes first, while its highlight items can still use the fake frames. Then the
  // global lookup is restored, and the base takes the rest down.
  void TearDown() override {
    if (map_) map_->close_popup();
    texture_lookup.zoom = saved_lookup_;
    Shrine_Window::TearDown();
  }
  const Z_Texture* check_frame(int frame) const { return &fakes_[static_cast<size_t>(frame)]; }
  // The offsets are the blocks' first ids less 100: 120 gives 20, 140 gives 40 and 160 gives 60.
  // They must change together with the ids in SetUp.
  const Z_Texture* outline_frame(int frame) const { return &fakes_[static_cast<size_t>(20 + frame)]; }
  const Z_Texture* agro_frame(int frame) const { return &fakes_[static_cast<size_t>(40 + frame)]; }
  const Z_Texture* agro_empty_frame(int frame) const { return &fakes_[static_cast<size_t>(60 + frame)]; }
  const Z_Texture* zoom(int32_t A_Ui_Texture::*member) const {
    return &fakes_[static_cast<size_t>(content_.images_->*member - 100)];
  }
  // The pictures the window's tile items show on the tile.
  static std::vector<const Z_Texture*> on_tile(const Shrine_Popup& w, Z_Point tile) {
    std::vector<const Z_Texture*> out;
    for (Z_Scene_Item* item : w.highlight_items_)
      if (auto* t = dynamic_cast<Z_Tile_Item*>(item); t && Z_Point(t->grid_x_, t->grid_y_) == tile)
        for (const auto& e : t->draw_list_) out.push_back(t->texture_of(e));
    return out;
  }
  // Counts over all highlight items, whatever their type, so it also sees the frames of a range
  // that is drawn as a single item.
  size_t count_of(const Shrine_Popup& w, const Z_Texture* picture) const {
    size_t n = 0;
    for (Z_Scene_Item* item : w.highlight_items_)
      for (const auto& e : item->draw_list_) n += item->texture_of(e) == picture ? 1 : 0;
    return n;
  }
  static bool has(const std::vector<const Z_Texture*>& v, const Z_Texture* p) {
    return std::find(v.begin(), v.end(), p) != v.end();
  }
  static bool tinted(const Building* b, ALLEGRO_COLOR c) {
    // Exact comparison is enough, because the tints are expected to be these constants and not
    // results of arithmetic.
    return b->tint_.r == c.r && b->tint_.g == c.g && b->tint_.b == c.b && b->tint_.a == c.a;
  }
  // The key under which tinted_buildings_ holds a building. It depends on the map's width and the
  // tile, and both can change when the map is turned.
  int32_t index_of(Z_Point p) const { return p.x + map_->tile_x_ * p.y; }

  // Never drawn; only their addresses matter, as a way to recognise which frame was chosen.
  std::array<Z_Texture, 100> fakes_;
  std::function<const Z_Texture*(int)> saved_lookup_;
};
// White is the untinted state that buildings must return to. The other two mark houses beside a
// service route and stores within a carrier's range.
const ALLEGRO_COLOR white{1.0f, 1.0f, 1.0f, 1.0f};
const ALLEGRO_COLOR house_tint{0.7f, 1.0f, 0.7f, 0.9f};
const ALLEGRO_COLOR served_tint{0.55f, 0.88f, 1.0f, 0.9f};
}  // namespace

TEST(Shrine_Route_Paths, expand_path_gives_every_tile_of_the_straight_runs_and_the_last) {
  const Z_Point a{10, 10};
  EXPECT_EQ(expand_path({a}), std::vector<Z_Point>{a});
  EXPECT_TRUE(expand_path({}).empty());
  const Z_Point b = tile_walk(a, 2, 3);
  const Z_Point c = tile_walk(b, 4, 2);
  // Three steps one way and two the other give 1 + 3 + 2 = 6 tiles. The corner b ends one run and
  // starts the next, and must appear once.
  const std::vector<Z_Point> want{a, tile_walk(a, 2, 1), tile_walk(a, 2, 2), b, tile_walk(b, 4, 1), c};
  EXPECT_EQ(expand_path({a, b, c}), want);
}

TEST(Shrine_Route_Paths, the_outline_piece_follows_the_side_neighbours_and_none_for_strips_or_the_inside) {
  const struct {
    // Each bit is a side with a neighbour. Three set bits make an edge: 11 is 1011, open at bit 2,
    // frame 0. Two adjoining bits make a corner: 3 is 0011, frame 4. Opposite sides (5 and 10), a
    // single neighbour, none and all four have no piece, which is -1.
    int bits, frame;
  } rows[] = {{11, 0}, {7, 1},  {14, 2},  {13, 3},  {3, 4},  {6, 5},  {12, 6},
              {9, 7},  {5, -1}, {10, -1}, {15, -1}, {0, -1}, {1, -1}, {8, -1}};
  for (const auto& row : rows) EXPECT_EQ(route_outline_frame(row.bits), row.frame) << row.bits;
}

TEST_F(Shrine_Routes, a_service_route_marks_its_checkpoints_draws_its_way_and_tints_the_houses_beside_it) {
  Shrine* s = all_kinds();
  Building* hut = put(hut_, at(3, 3));
  Building* far_hut = put(hut_, at(3, 8));
  Hero* priest = install(s, 0, priest_);
  // Passed twice: the later index shows.
  priest->checkpoints_ = {at(5, 2), at(3, 2), at(5, 2)};
  Shrine_Popup* w = open(s);
  // Set by hand to prove that drawing the route clears it.
  w->slots_[0]->route_outdated_ = true;
  w->highlight_route(priest);
  EXPECT_EQ(w->highlight_slot_, 0);
  EXPECT_FALSE(w->slots_[0]->route_outdated_);
  EXPECT_TRUE(priest->route_up_to_date());
  EXPECT_EQ(on_tile(*w, at(5, 2)), std::vector<const Z_Texture*>{check_frame(2)});
  EXPECT_EQ(on_tile(*w, at(3, 2)), std::vector<const Z_Texture*>{check_frame(1)});
  EXPECT_TRUE(has(on_tile(*w, at(4, 2)), zoom(&A_Ui_Texture::range_serv_path)));
  EXPECT_TRUE(tinted(hut, house_tint));
  EXPECT_TRUE(tinted(far_hut, white));
  EXPECT_EQ(w->tinted_buildings_.count(index_of(hut->pos_)), 1u);
  size_t outline = 0;
  // Which outline piece falls where depends on the band's shape, so the test sums all eight and
  // asks for some.
  for (int f = 0; f < 8; ++f) outline += count_of(*w, outline_frame(f));
  EXPECT_GT(outline, 0u) << "the band beside the way is outlined";
  w->clear_highlights();
  EXPECT_TRUE(w->highlight_items_.empty());
  EXPECT_TRUE(tinted(hut, white));
  EXPECT_EQ(w->highlight_slot_, -1);

  // Twelve checkpoints: every index from 10 on shows frame 10.
  priest->checkpoints_.clear();
  for (int k = 0; k < 12; ++k) priest->checkpoints_.push_back(at(2 + k % 5, 2));
  w->highlight_route(priest);
  // With tiles at 2 + k % 5, index 11 lies at x 3, index 10 at x 2 and index 9 at x 6. These are
  // the last visits to their tiles, so their frames show: 10, 10 and 9.
  EXPECT_EQ(on_tile(*w, at(2 + 11 % 5, 2)), std::vector<const Z_Texture*>{check_frame(10)});
  EXPECT_EQ(on_tile(*w, at(2 + 10 % 5, 2)), std::vector<const Z_Texture*>{check_frame(10)});
  EXPECT_EQ(on_tile(*w, at(2 + 9 % 5, 2)), std::vector<const Z_Texture*>{check_frame(9)});
  w->clear_highlights();

  // A first leg without a way: the marks only, yet the route is stored and the mark cleared.
  put(road_, at(5, 9));
  priest->checkpoints_ = {at(5, 9), at(5, 2)};
  w->slots_[0]->route_outdated_ = true;
  w->highlight_route(priest);
  EXPECT_EQ(on_tile(*w, at(5, 9)), std::vector<const Z_Texture*>{check_frame(0)});
  EXPECT_EQ(on_tile(*w, at(5, 2)), std::vector<const Z_Texture*>{check_frame(1)});
  // Just the two marks: no way pictures and no outline. The route still counts as up to date, or
  // the card would go on asking for a change that has already been looked at.
  EXPECT_EQ(w->highlight_items_.size(), 2u);
  EXPECT_TRUE(w->tinted_buildings_.empty());
  EXPECT_TRUE(tinted(hut, white));
  EXPECT_FALSE(w->slots_[0]->route_outdated_);
  EXPECT_TRUE(priest->route_up_to_date());
  // Closing the window leaves no tint.
  w->clear_highlights();
  priest->checkpoints_ = {at(5, 2)};
  w->highlight_route(priest);
  EXPECT_TRUE(tinted(hut, house_tint));
  map_->close_popup();
  EXPECT_TRUE(tinted(hut, white));
}

TEST_F(Shrine_Routes, a_caravan_whose_second_stop_has_no_way_marks_the_first_and_tints_every_stop) {
  Shrine* s = all_kinds();
  auto* near = static_cast<Warehouse*>(put(shed_, at(3, 3)));
  auto* far = static_cast<Warehouse*>(put(shed_, at(8, 9)));
  install(s, 0, digger_);
  Shrine_Popup* w = open(s);
  w->slots_[1]->hire_hero(caravan_, wheat_->id());
  auto* caravan = static_cast<Hero_Caravan*>(s->hero(1));
  // The two stops get different trade values, which decide the colours below: 1 gives the green
  // tint and 2 the red one.
  near->caravan_.assign(4, 1);
  far->caravan_.assign(4, 2);
  caravan->checkpoints_ = {near->pos_, far->pos_};
  w->highlight_route(caravan);
  // The loop covers all eleven mark frames, so a second mark would be found whichever index it
  // showed. The missing way stops the marks after the first stop, but not the tints.
  size_t marks = 0;
  for (int f = 0; f <= 10; ++f) marks += count_of(*w, check_frame(f));
  EXPECT_EQ(marks, 1u);
  EXPECT_EQ(count_of(*w, check_frame(0)), 1u);
  EXPECT_GT(count_of(*w, zoom(&A_Ui_Texture::range_carav_path)), 0u);
  EXPECT_TRUE(tinted(near, ALLEGRO_COLOR{0.6f, 1.0f, 0.6f, 1.0f}));
  EXPECT_TRUE(tinted(far, ALLEGRO_COLOR{1.0f, 0.6f, 0.6f, 1.0f}));
  EXPECT_EQ(w->highlight_slot_, 1);
  // A stop moved onto a tile without a store fails its check; a production job has no route.
  caravan->checkpoints_ = {near->pos_, at(6, 2)};
  w->clear_highlights();
  const auto fails_with = [](const std::function<void()>& act, const std::string& expression) {
    try {
      act();
      ADD_FAILURE() << "no failed check for " << expression;
    } catch (const std::exception& e) {
      EXPECT_NE(std::string(e.what()).find(expression), std::string::npos) << e.what();
    }
  };
  fails_with([&] { w->highlight_route(caravan); }, "next->has_like_caravan()");
  // The call above ended in an exception and may have left part of a highlight behind.
  w->clear_highlights();
  caravan->checkpoints_.clear();
  fails_with([&] { w->highlight_route(s->hero(0)); }, "Wrong hero type");
}

TEST_F(Shrine_Routes, work_areas_show_the_farmers_band_and_the_carriers_range) {
  all_->agros_ = {plot_};
  Shrine* s = all_kinds();
  install(s, 0, farmer_);
  install(s, 1, carrier_);
  Shrine_Popup* w = open(s);
  // Built after the window has opened: the field goes to the shrine whose window is open, which
  // the line on shrine_ confirms.
  Building* field = map_->build(plot_, at(4, 0), 0, -1);
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(static_cast<Agro*>(field)->shrine_, s);
  click(w->slots_[0]->flag_button_);
  EXPECT_EQ(w->highlight_slot_, 0);
  // The whole band is one item. Tiles with the shrine's own fields and tiles without are told
  // apart by their frames, not by separate items.
  ASSERT_EQ(w->highlight_items_.size(), 1u);
  size_t own = 0, empty = 0;
  for (int f = 0; f < 9; ++f) {
    own += count_of(*w, agro_frame(f));
    empty += count_of(*w, agro_empty_frame(f));
  }
  EXPECT_GT(own, 0u);
  // The plot covers 2 by 2 tiles, so at most four can show as the shrine's own.
  EXPECT_LE(own, 4u);
  EXPECT_GT(empty, own);

  // The carrier's flag: the range frame and the stores within 7 tiles, not those marked off.
  Building* store = put(shed_, at(6, 4));
  auto* quiet_kind = kind<A_Build_Warehouse>("base::quiet_shed");
  quiet_kind->no_blue_range_ = true;
  Building* quiet = put(quiet_kind, at(6, 6));
  Building* distant = put(shed_, at(12, 4));
  click(w->slots_[1]->flag_button_);
  // Only one area shows at a time: pressing the carrier's flag puts the farmer's back to rest at
  // key 1.
  EXPECT_EQ(w->slots_[0]->flag_button_->current_key(), 1);
  EXPECT_EQ(w->highlight_slot_, 1);
  EXPECT_EQ(w->highlight_items_.size(), 1u);
  EXPECT_TRUE(tinted(store, served_tint));
  EXPECT_TRUE(tinted(quiet, white));
  EXPECT_TRUE(tinted(distant, white));
  EXPECT_TRUE(tinted(s, white) || !w->tinted_buildings_.count(index_of(s->pos_)));
  // A turn remaps the anchors, restores the old tints and draws the range again.
  map_->rotate_map(1);
  EXPECT_EQ(w->highlight_slot_, 1);
  EXPECT_TRUE(tinted(store, served_tint));
  // index_of() reads the store's place after the turn. Finding the key there shows that the map of
  // tints was moved along, without which clearing could not restore the colour.
  EXPECT_EQ(w->tinted_buildings_.count(index_of(store->pos_)), 1u);
  // The flag again: nothing shown.
  click(w->slots_[1]->flag_button_);
  EXPECT_TRUE(w->highlight_items_.empty());
  EXPECT_TRUE(tinted(store, white));
}

TEST_F(Shrine_Routes, editing_a_route_with_plus_the_pick_minus_and_the_copy_mark) {
  Shrine* s = all_kinds();
  Hero* first = install(s, 0, priest_);
  Hero* second = install(s, 1, priest_);
  Shrine_Popup* w = open(s);
  Shrine_Popup_Slot& page = *w->slots_[0];
  click(page.plus_button_);
  EXPECT_EQ(map_->tool_.type_, 4);
  // A flag has three keys: 0 while its route or area shows, 1 at rest, and 2 when it offers its
  // route for copying to the job being edited.
  EXPECT_EQ(page.flag_button_->current_key(), 0);
  EXPECT_EQ(page.minus_button_->current_key(), 3);
  EXPECT_EQ(w->slots_[1]->flag_button_->current_key(), 2) << "the other priest offers its route";
  EXPECT_EQ(w->edited_job(), first);
  // A pick adds the tile to the edited job's checkpoints and draws the route again. The window
  // finds the job through the edit that the plus button began.
  w->refresh_route_highlight(at(4, 2));
  w->refresh_route_highlight(at(6, 2));
  EXPECT_EQ(first->checkpoints_, (std::vector<Z_Point>{at(4, 2), at(6, 2)}));
  // The last checkpoint again: none added, the route drawn anew.
  w->refresh_route_highlight(at(6, 2));
  EXPECT_EQ(first->checkpoints_.size(), 2u);
  EXPECT_EQ(on_tile(*w, at(6, 2)), std::vector<const Z_Texture*>{check_frame(1)});
  click(page.minus_button_);
  EXPECT_EQ(first->checkpoints_, std::vector<Z_Point>{at(4, 2)});
  click(page.minus_button_);
  // The list is already empty at this third click. The minus button must leave it so and not take
  // from an empty list.
  click(page.minus_button_);
  EXPECT_TRUE(first->checkpoints_.empty()) << "nothing left, nothing done";

  // The copy mark: the other priest's route goes into the edited one and the edit ends.
  second->checkpoints_ = {at(5, 2), at(2, 2)};
  // Removing points didn't end the edit, so this click is the second press of plus and ends it.
  // The offer on the other flag goes with it.
  click(page.plus_button_);
  EXPECT_EQ(map_->tool_.type_, 0) << "plus again ends the edit";
  EXPECT_EQ(w->slots_[1]->flag_button_->current_key(), 1);
  click(page.plus_button_);
  ASSERT_EQ(w->slots_[1]->flag_button_->current_key(), 2);
  click(w->slots_[1]->flag_button_);
  EXPECT_EQ(first->checkpoints_, second->checkpoints_);
  EXPECT_EQ(map_->tool_.type_, 0);
  EXPECT_EQ(w->edited_job(), nullptr);
  EXPECT_EQ(page.flag_button_->current_key(), 0);
  EXPECT_EQ(w->slots_[1]->flag_button_->current_key(), 1);
  // After the copy the target's route stays on the map, so the player sees what was taken over
  // even though the edit has ended.
  EXPECT_EQ(w->highlight_slot_, 0);

  // Leaving the tool clears the highlight and every flag.
  click(page.plus_button_);
  // Putting the tool down from outside, as with Escape, must reach the window too, or its buttons
  // would still show an edit that is over.
  map_->set_tool(0, nullptr);
  EXPECT_TRUE(w->highlight_items_.empty());
  EXPECT_EQ(page.flag_button_->current_key(), 1);
  EXPECT_EQ(page.plus_button_->current_key(), 1);
  EXPECT_EQ(w->highlight_slot_, -1);
}

TEST_F(Shrine_Routes, after_an_area_flag_or_a_range_toggle_ends_an_edit_a_pick_changes_nothing) {
  all_->agros_ = {plot_};
  Shrine* s = all_kinds();
  Hero* priest = install(s, 0, priest_);
  install(s, 1, farmer_);
  install(s, 2, digger_);
  Shrine_Popup* w = open(s);
  ASSERT_FALSE(w->range_buttons_.empty());
  const struct {
    const char* name;
    // The button is looked up when the row runs and not when the table is made, as pages and the
    // storage row may have been rebuilt by then.
    std::function<Z_Button*()> button;
  } rows[] = {{"area flag", [&] { return w->slots_[1]->flag_button_; }},
              {"range toggle", [&] { return w->range_buttons_[0]; }}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    priest->checkpoints_.clear();
    click(w->slots_[0]->plus_button_);
    ASSERT_EQ(map_->tool_.type_, 4);
    click(row.button());
    EXPECT_EQ(map_->tool_.type_, 4) << "the tool stays until Escape or another tool";
    EXPECT_EQ(w->edited_job(), nullptr);
    // The area just shown must also survive the pick. Drawing the route here would replace it, and
    // the count of items would differ.
    const size_t shown = w->highlight_items_.size();
    w->refresh_route_highlight(at(4, 2));
    EXPECT_TRUE(priest->checkpoints_.empty());
    EXPECT_EQ(w->highlight_items_.size(), shown);
    map_->set_tool(0, nullptr);
    // Ends the state this row leaves on the map and on the toggles, so that the next row starts
    // with nothing highlighted.
    w->clear_highlights();
    w->release_range_buttons();
  }
}

TEST_F(Shrine_Routes, roads_mark_the_changed_routes_and_fields_ask_for_the_storage_row) {
  Shrine* s = all_kinds();
  Hero* priest = install(s, 0, priest_);
  install(s, 1, digger_);
  priest->checkpoints_ = {at(5, 2)};
  // Stores the route as it lies now. Changes are judged against it, so the page opens with nothing
  // outdated.
  priest->update_route();
  Shrine_Popup* w = open(s);
  EXPECT_FALSE(w->slots_[0]->route_outdated_);
  // The detour is laid before the road is cut, so at(5, 2) can still be reached from at(2, 2) by
  // at(2, 3), at(3, 3) and at(4, 3). The route changes rather than disappears.
  put(road_, at(2, 3));
  put(road_, at(3, 3));
  put(road_, at(4, 3));
  unbuild(at(3, 2));
  EXPECT_TRUE(w->slots_[0]->route_outdated_);
  EXPECT_FALSE(w->slots_[1]->route_outdated_);
  EXPECT_FALSE(w->slots_[2]->route_outdated_) << "an empty slot";
  // The outdated flag is set as the road goes, but the mark on the card is drawn by update().
  w->update();
  EXPECT_TRUE(draws(*w->slots_[0]->changed_mark_, img(&A_Ui_Texture::card_overlay_action)));
  EXPECT_FALSE(w->refill_needed_);
  all_->agros_ = {plot_};
  ASSERT_NE(map_->build(plot_, at(4, 0), 0, -1), nullptr);
  EXPECT_TRUE(w->refill_needed_);
}

TEST_F(Shrine_Routes, the_cards_follow_the_shrine_and_their_jobs_each_tick) {
  Shrine* s = all_kinds();
  Hero* digger = install(s, 0, digger_);
  Hero* caravan = nullptr;
  install(s, 1, farmer_);
  Shrine_Popup* w = open(s);
  w->slots_[2]->hire_hero(caravan_, wheat_->id());
  w->slots_[2]->refill();
  caravan = s->hero(2);
  Shrine_Popup_Slot& card = *w->slots_[0];
  ASSERT_TRUE(digger->working_);
  w->update();
  EXPECT_EQ(card.employees_text_->number_, 6);
  EXPECT_TRUE(draws(*card.background_, img(&A_Ui_Texture::card_background)));
  EXPECT_TRUE(card.action_overlay_->draw_list_.empty());
  // A unit done and waiting for room: a full bar.
  static_cast<Hero_Production*>(digger)->progress_ = 1.5f;
  w->update();
  // The bar's full length is 0.72 of its picture's.
  EXPECT_FLOAT_EQ(card.progress_bar_->scale_x_, 0.72f);
  // Nothing changed: no text renders again.
  const int employees = card.employees_text_->renders();
  const int status = card.status_text_->renders();
  const int count = w->slots_[1]->count_text_->renders();
  w->update();
  EXPECT_EQ(card.employees_text_->renders(), employees);
  EXPECT_EQ(card.status_text_->renders(), status);
  EXPECT_EQ(w->slots_[1]->count_text_->renders(), count);
  // The farmer's and the caravan's counts and maxima.
  EXPECT_EQ(w->slots_[1]->count_text_->number_, s->farmer_field_count(s->hero(1)));
  EXPECT_EQ(w->slots_[1]->count_max_text_->text_, "/18");
  EXPECT_TRUE(draws(*w->slots_[1]->clock_icon_, img(&A_Ui_Texture::card_farmer_clock)));
  EXPECT_EQ(w->slots_[2]->count_max_text_->text_, "/20");
  // This caravan has no checkpoints yet, and the question mark on its card says so.
  EXPECT_TRUE(draws(*w->slots_[2]->missing_mark_, img(&A_Ui_Texture::card_overlay_question)));
  static_cast<Hero_Caravan*>(caravan)->goods_in_hand_ = 7;
  w->update();
  EXPECT_EQ(w->slots_[2]->count_text_->number_, 7);

  // Stopped: the hatch, 0 on the plain background, the stopped line and no no-workers mark.
  s->set_stopped(true);
  w->update();
  EXPECT_EQ(card.employees_text_->number_, 0);
  EXPECT_TRUE(draws(*card.background_, img(&A_Ui_Texture::card_background)));
  EXPECT_TRUE(draws(card, img(&A_Ui_Texture::shr_hatch)));
  EXPECT_EQ(card.status_text_->text_, status_label(catalogue::LT_hero_stopped).shortened);
  EXPECT_TRUE(card.action_overlay_->draw_list_.empty());
  s->set_stopped(false);
  // Running without workers: 0, the no-workers background, line and mark.
  digger->working_ = false;
  w->update();
  EXPECT_EQ(card.employees_text_->number_, 0);
  EXPECT_TRUE(draws(*card.background_, img(&A_Ui_Texture::card_background_nw)));
  EXPECT_EQ(card.status_text_->text_, status_label(catalogue::LT_hero_no_employees).shortened);
  EXPECT_TRUE(draws(*card.action_overlay_, img(&A_Ui_Texture::card_overlay_action)));
  // At difficulty 0.1 seven workers read 6.
  digger->working_ = true;
  map_->game_.difficulty_ = 0.1f;
  digger_->employees_ = 7;
  w->update();
  EXPECT_EQ(card.employees_text_->number_, 6);
  // Both values are put back at the end, the difficulty to 0 and the digger's need to 6, as the
  // fixture's other numbers assume.
  map_->game_.difficulty_ = 0.0f;
  digger_->employees_ = 6;
}

// A job short of workers names the residents it needs and the houses they live in, from the
// content; stopped it says so, and without a house for its residents it only lacks workers.
TEST_F(Shrine_Routes, a_card_short_of_workers_names_its_residents_and_their_houses) {
  Shrine* s = all_kinds();
  Hero* digger = install(s, 0, digger_);
  Shrine_Popup* w = open(s);
  ASSERT_NE(w, nullptr);
  content_.texts_->hero_no_residents = "No $RESIDENT$ free: they live in $HOUSE$";
  // The name is replaced by a plain word so that the expected sentence can be written out. It is
  // restored below with the list of houses, since both belong to shared content.
  const std::string kept_name = people_->name_key_;
  people_->name_key_ = "Folk";
  auto& houses = map_->game_.house_atoms_by_resident_;
  // A copy, not a reference: houses refers to the game's own map, which the test refills and
  // clears.
  const auto kept = houses;
  houses[people_->id()] = {hut_, villa_};
  Shrine_Popup_Slot& card = *w->slots_[0];
  digger->working_ = false;
  w->update();
  // Both tokens are filled in: the resident by its name, the house by the names of all listed
  // houses, joined with a comma.
  const std::string expected = "No Folk free: they live in " + hut_->display_name() + ", " + villa_->display_name();
  EXPECT_EQ(missing_residents_text(*digger_), expected);
  EXPECT_EQ(card.status_line().full, expected);
  // Whole on its lines, or cut with the whole text in the tooltip.
  const std::string second = card.status_text_2_->text_;
  // The sentence may break over two status lines. Joined with a space they must give it whole; if
  // it was cut to fit, the tooltip has to carry all of it.
  const std::string shown = card.status_text_->text_ + (second.empty() ? "" : " " + second);
  EXPECT_TRUE(shown == expected || card.status_text_->tooltip_text_ == expected) << shown;
  s->set_stopped(true);
  w->update();
  EXPECT_EQ(card.status_line().full, status_label(catalogue::LT_hero_stopped).full);
  s->set_stopped(false);
  // With no house known the sentence would have nothing to name. The text comes back empty and the
  // card falls back on the general line about missing workers.
  houses.clear();
  w->update();
  EXPECT_EQ(missing_residents_text(*digger_), "");
  EXPECT_EQ(card.status_line().full, status_label(catalogue::LT_hero_no_employees).full);
  houses = kept;
  people_->name_key_ = kept_name;
  digger->working_ = true;
}

// The goods a card shows come from what its job does now: the carrier's walker on its way, the
// farmer's field while it is sown or harvested, the shepherd's two products.
TEST_F(Shrine_Routes, the_cards_show_the_goods_their_jobs_handle_now_and_their_progress) {
  Game_Data& data = *game_data_;
  // The number of icons before the test. The list is cut back to it at the end, after the window
  // that points at the new icons has closed.
  const size_t saved_icons = data.mode_flat_textures_.size();
  const auto icon_of = [&](A_Goods_All* goods) {
    auto texture = std::make_unique<Z_Flat_Texture>();
    texture->bitmap_ = al_create_bitmap(16, 16);
    goods->icon_shadow_ = static_cast<int32_t>(data.mode_flat_textures_.size());
    data.mode_flat_textures_.push_back(std::move(texture));
    return data.mode_flat_textures_.back().get();
  };
  const Z_Flat_Texture* wheat_icon = icon_of(wheat_);
  const Z_Flat_Texture* flour_icon = icon_of(flour_);
  all_->agros_ = {plot_};
  Shrine* s = all_kinds();
  auto* carrier = install<Hero_Transport>(s, 0, carrier_);
  auto* farmer = install<Hero_Farmer>(s, 1, farmer_);
  auto* shepherd = install<Hero_Shepherd>(s, 2, shepherd_);
  for (Hero* hero : {static_cast<Hero*>(carrier), static_cast<Hero*>(farmer), static_cast<Hero*>(shepherd)})
    hero->working_ = true;
  // A field is placed for the shrine whose window is open.
  Shrine_Popup* w = open(s);
  auto* field = dynamic_cast<Field*>(map_->build(plot_, at(4, 0), 0, -1));
  ASSERT_NE(field, nullptr);
  ASSERT_EQ(field->shrine_, s);
  Shrine_Popup_Slot& carrier_card = *w->slots_[0];
  Shrine_Popup_Slot& farmer_card = *w->slots_[1];
  Shrine_Popup_Slot& shepherd_card = *w->slots_[2];

  // The carrier: the goods of an import, of an export on its way out, none on the way home.
  Transport_Man walker(-1, walker_);
  // The walker lives on the stack and is only lent to the job. The pointer must be null again
  // before the test ends, which the last carrier step does.
  carrier->transport_man_ = &walker;
  walker.goods_ = flour_->id();
  walker.task_type_ = TTT_import;
  w->update();
  EXPECT_TRUE(draws(*carrier_card.goods_icon_, flour_icon));
  walker.task_type_ = TTT_export;
  // For an export, phase 1 is the way out with the goods and phase 2 the way home with empty
  // hands, so the icon shows in the first alone.
  walker.phase_ = 2;
  w->update();
  EXPECT_TRUE(carrier_card.goods_icon_->draw_list_.empty()) << "returning";
  walker.phase_ = 1;
  w->update();
  EXPECT_TRUE(draws(*carrier_card.goods_icon_, flour_icon));
  carrier->transport_man_ = nullptr;
  w->update();
  EXPECT_TRUE(carrier_card.goods_icon_->draw_list_.empty()) << "no walker out";

  // The farmer: the crop and the field's work while sowing or harvesting, else the clock.
  Field* own_field = farmer->field_;
  // The job is pointed at the test's field for the stages and gets its own back afterwards.
  farmer->field_ = field;
  const struct {
    int32_t state;
    float work;
    bool crop;
    float bar;
  } stages[] = {{Field::watered, 0.25f, true, 0.25f},
                {Field::growing, 0.5f, false, 0.0f},
                {Field::ripe, 1.5f, true, 1.0f},
                {Field::harvested, 0.5f, false, 0.0f}};
  for (const auto& stage : stages) {
    SCOPED_TRACE(stage.state);
    field->state_ = stage.state;
    field->work_progress_ = stage.work;
    w->update();
    EXPECT_EQ(draws(*farmer_card.goods_icon_, wheat_icon), stage.crop);
    EXPECT_EQ(draws(*farmer_card.clock_icon_, img(&A_Ui_Texture::card_farmer_clock)), !stage.crop);
    EXPECT_FLOAT_EQ(farmer_card.progress_bar_->scale_x_, stage.bar * 0.72f);
  }
  farmer->field_ = own_field;

  // The shepherd: a second product brings its icon, its bar and the bar's back.
  shepherd->production_[0].goods_ = wheat_->id();
  shepherd->production_[0].progress_ = 0.5f;
  shepherd->production_[1].goods_ = flour_->id();
  // Well beyond a finished unit, to show that the second bar is capped at 0.72 just like the
  // first.
  shepherd->production_[1].progress_ = 2.0f;
  w->update();
  EXPECT_TRUE(draws(*shepherd_card.goods_icon_, wheat_icon));
  EXPECT_FLOAT_EQ(shepherd_card.progress_bar_->scale_x_, 0.5f * 0.72f);
  EXPECT_TRUE(draws(*shepherd_card.goods_icon_2_, flour_icon));
  EXPECT_TRUE(draws(*shepherd_card.progress_back_2_, img(&A_Ui_Texture::card_progress_back)));
  EXPECT_FLOAT_EQ(shepherd_card.progress_bar_2_->scale_x_, 0.72f);
  // -1 stands for no second product. Its icon, bar and back must all go, though progress_ still
  // holds 2.
  shepherd->production_[1].goods_ = -1;
  w->update();
  EXPECT_TRUE(shepherd_card.goods_icon_2_->draw_list_.empty());
  EXPECT_TRUE(shepherd_card.progress_back_2_->draw_list_.empty());
  EXPECT_EQ(shepherd_card.progress_bar_2_->scale_x_, 0.0f);

  // Closed before the icons are dropped, since the cards still hold pointers to them.
  map_->close_popup();
  data.mode_flat_textures_.resize(saved_icons);
}

TEST_F(Shrine_Routes, the_agro_picker_lays_its_kinds_in_columns_of_four_and_a_pick_takes_the_build_tool) {
  std::vector<A_Build_Agro*> kinds{plot_};
  for (const char* name : {"base::plot_b", "base::plot_c", "base::plot_d", "base::plot_e"}) {
    auto* k = kind<A_Build_Field>(name, {2, 2});
    for (auto& rotations : k->state_masques_) rotations.fill(surface_->masque_);
    k->crop_ = flour_;
    kinds.push_back(k);
  }
  const auto pieces = [&](const Z_Ui_Item& picker, int32_t A_Ui_Texture::*member) {
    size_t n = 0;
    for (const auto& e : picker.draw_list_) n += picker.texture_of(e) == img(member) ? 1 : 0;
    return n;
  };
  // Five kinds fill a column of four and start a second, so there is one further column and the
  // picker is four rows high. Three kinds make one column of three rows and need no middle pieces.
  const struct { size_t kinds, middle_columns, rows; } rows[] = {{5, 1, 4}, {3, 0, 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.kinds);
    all_->agros_.assign(kinds.begin(), kinds.begin() + static_cast<std::ptrdiff_t>(row.kinds));
    Shrine* s = all_kinds();
    Shrine_Popup* w = open(s);
    click(w->agro_button_);
    ASSERT_NE(w->agro_picker_, nullptr);
    const Z_Ui_Item& picker = *w->agro_picker_;
    EXPECT_EQ(picker.layer_, 10);
    EXPECT_EQ(pieces(picker, &A_Ui_Texture::agro_selection_1), 1u);
    // The first row lies partly on the top piece, so each row after it adds one middle piece:
    // three for four rows, two for three.
    EXPECT_EQ(pieces(picker, &A_Ui_Texture::agro_selection_2), row.rows - 1);
    EXPECT_EQ(pieces(picker, &A_Ui_Texture::agro_selection_5), row.middle_columns * (row.rows - 1));
    EXPECT_EQ(pieces(picker, &A_Ui_Texture::agro_selection_4), row.middle_columns);
    EXPECT_EQ(pieces(picker, &A_Ui_Texture::agro_selection_9), 1u);
    std::vector<Z_Button*> entries = buttons(*w->agro_picker_);
    ASSERT_EQ(entries.size(), row.kinds);
    // Entry 4 starts the second column, one piece width to the right of entry 0.
    if (row.kinds == 5) EXPECT_EQ(entries[4]->position_ - entries[0]->position_, Z_Point(280, 0));
    EXPECT_EQ(entries[1]->position_ - entries[0]->position_, Z_Point(0, 70));
    // Its bottom edge on y = 332.
    EXPECT_EQ(rel(picker, *w).y + picker.align_offset_.y + 30 + 70 * static_cast<int>(row.rows - 1) + 30, 332);
    click(entries[1]);
    EXPECT_EQ(w->agro_picker_, nullptr);
    EXPECT_EQ(map_->tool_.type_, 1);
    EXPECT_EQ(map_->tool_.atom_, kinds[1]);
    map_->set_tool(0, nullptr);
    map_->close_popup();
    // The next row builds a new shrine on the same tile with a different list of agros.
    unbuild(s->pos_);
  }
}

TEST_F(Shrine_Routes, a_second_range_toggle_releases_the_first_and_the_pressed_one_clears) {
  all_->agros_ = {plot_};
  Shrine* s = all_kinds();
  install(s, 0, digger_);
  install(s, 1, miller_);
  Shrine_Popup* w = open(s);
  ASSERT_NE(map_->build(plot_, at(4, 0), 0, -1), nullptr);
  w->update();
  ASSERT_EQ(w->range_buttons_.size(), 2u);
  // Fetched after update(), because placing the field made the row rebuild and any button taken
  // earlier would be gone.
  Z_Button* wheat = with_id(*w->storage_panel_, wheat_->id());
  Z_Button* flour = with_id(*w->storage_panel_, flour_->id());
  ASSERT_NE(wheat, nullptr);
  ASSERT_NE(flour, nullptr);
  const auto own_tiles = [&] {
    size_t n = 0;
    // Counts the tiles drawn as the shrine's own fields for the chosen goods, over all nine
    // frames.
    for (int f = 0; f < 9; ++f) n += count_of(*w, agro_frame(f));
    return n;
  };
  click(wheat);
  EXPECT_EQ(w->highlight_goods_, wheat_->id());
  EXPECT_GT(own_tiles(), 0u);
  click(flour);
  EXPECT_EQ(wheat->current_key(), 1);
  EXPECT_EQ(w->highlight_goods_, flour_->id());
  // The wheat highlight was replaced and not added to. The one item left shows the range for
  // flour, in which the wheat field doesn't count as own ground.
  EXPECT_EQ(w->highlight_items_.size(), 1u);
  EXPECT_EQ(own_tiles(), 0u) << "the field grows wheat";
  // Pressing the toggle that is already down is the way to switch the range off, and the goods go
  // back to -1.
  click(flour);
  EXPECT_TRUE(w->highlight_items_.empty());
  EXPECT_EQ(w->highlight_goods_, -1);
}
