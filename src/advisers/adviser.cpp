// The adviser window: its frame and tab bar, and which page of which tab is built, shown, hidden
// and told of the game's changes.
#include "advisers/adviser.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "advisers/adviser_city.h"
#include "advisers/adviser_map.h"
#include "advisers/adviser_mission.h"
#include "advisers/adviser_stats.h"
#include "advisers/adviser_tab.h"
#include "advisers/adviser_tree.h"
#include "advisers/adviser_tutorial.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "core/z_check.h"
#include "core/z_signals.h"
#include "defs/a_city.h"
#include "game/city.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "hud/hud_top.h"
#include "media/z_item_advanced.h"
#include "media/z_scene.h"

using namespace popup_parts;

namespace {
// Compared in mouse_up with the third value of the mouse record, to pick out the release that
// closes the window.
constexpr int right_button = 229;

// One tab's pictures, title and signal. Pictures and title are held as pointers to members, so the
// table stays constant and the actual values are looked up in the catalogues when a button or
// tooltip is made.
struct Tab_Button {
  int32_t A_Ui_Texture::*normal;
  int32_t A_Ui_Texture::*hover;
  int32_t A_Ui_Texture::*pressed;
  std::string A_Locale::*title;
  Signal signal;
};
// The row number is the tab number: the constructor stores it in the button's action and
// on_tab_button hands it to show_tab. The rows must therefore keep the order of Adviser::Tab, row
// 3 being the trade map and row 4 the objectives.
const Tab_Button tab_buttons[Adviser::tab_count] = {
    {&A_Ui_Texture::adv_tab_1, &A_Ui_Texture::adv_tab_1_h, &A_Ui_Texture::adv_tab_1_p, &A_Locale::adv_tutorial,
     Signal::adv_tutorial},
    {&A_Ui_Texture::adv_tab_2, &A_Ui_Texture::adv_tab_2_h, &A_Ui_Texture::adv_tab_2_p, &A_Locale::adv_city,
     Signal::adv_city},
    {&A_Ui_Texture::adv_tab_3, &A_Ui_Texture::adv_tab_3_h, &A_Ui_Texture::adv_tab_3_p, &A_Locale::adv_stats,
     Signal::adv_stats},
    {&A_Ui_Texture::adv_tab_4, &A_Ui_Texture::adv_tab_4_h, &A_Ui_Texture::adv_tab_4_p, &A_Locale::adv_map,
     Signal::adv_map},
    {&A_Ui_Texture::adv_tab_5, &A_Ui_Texture::adv_tab_5_h, &A_Ui_Texture::adv_tab_5_p, &A_Locale::adv_mission,
     Signal::adv_objectives},
    {&A_Ui_Texture::adv_tab_6, &A_Ui_Texture::adv_tab_6_h, &A_Ui_Texture::adv_tab_6_p, &A_Locale::adv_tree,
     Signal::adv_tree},
};

// The tab's title, and the key of its signal when one is bound: "City [F2]".
std::string tab_tooltip(const Tab_Button& tab) {
  std::string tip = text(tab.title);
  const Z_Signals* signals = ui_services.signals;
  if (!signals) return tip;
  // Only the first of the signal's keys is shown; -1 there means that none is bound, and the title
  // then stands alone.
  const int key = signals->keys_of(tab.signal).first;
  if (key != -1) tip += " [" + signals->key_name(key) + "]";
  return tip;
}

// The trade map opened at a city's own view when the selection names one of the game's cities,
// otherwise at the view the selection asks for; a city it does not know leaves the overview.
void select_trade_view(Adviser_Map& page, const Adviser::Tab_Selection& selection) {
  // A named atom takes precedence over the view: this branch returns on every path, so the switch
  // below is reached only when no atom is given.
  if (selection.atom) {
    const Tile_Scene* map = tscene();
    if (!map) return;
    const std::vector<City>& cities = map->game_.cities_;
    for (size_t i = 0; i < cities.size(); ++i)
      if (static_cast<const Z_Atom*>(cities[i].atom_) == selection.atom) {
        // The page is told the city's index in the game's list, not its atom.
        page.show_city(static_cast<int>(i));
        return;
      }
    return;
  }
  switch (selection.view) {
    case Adviser::view_overview:
      page.show_trade();
      break;
    case Adviser::view_requests:
      page.show_requests();
      break;
    case Adviser::view_relations:
      page.show_relations();
      break;
    case Adviser::view_demands:
      page.show_demands();
      break;
    // view_none lands here and leaves the page as its constructor made it.
    default:
      break;
  }
}

// A null texture gives an item without a picture. Callers that change the scale afterwards call
// update_bounds, so that the bounds follow the new scale.
std::unique_ptr<Z_Ui_Scaled_Item> scaled_picture(Z_Point at, const Z_Flat_Texture* texture) {
  auto item = std::make_unique<Z_Ui_Scaled_Item>(at);
  if (texture) item->add_texture_ref(texture, {0, 0});
  return item;
}
}  // namespace

int Adviser::panel_height(Z_Point screen_size) { return adviser_body_height(screen_size.y) - 125; }

int Adviser_Map::panel_height(Z_Point screen_size) { return adviser_body_height(screen_size.y) - 126; }

Adviser::Adviser(Z_Point screen_size) : Z_Ui_Item({0, 0}) {
  const float s = scale();
  const float big_w = static_cast<float>(screen_size.x);
  const float big_h = static_cast<float>(screen_size.y);
  const int d = adviser_body_height(screen_size.y);
  const int w = static_cast<int>(950.0f * s);
  const int h = static_cast<int>(static_cast<float>(d) * s);
  // Centred across the screen; downwards, centred between 130 unscaled pixels kept at the top and
  // 56 at the bottom. At scale 1 on 1920 x 1080 with a body of 800, x is (1920 - 950) / 2 = 485
  // and y is (1080 - 130 - 56 - 800) / 2 + 130 = 177. The inner cast drops the fraction before
  // scaling. A body taller than the free space gives a y above the 130 line.
  position_ = {static_cast<int>((big_w - 950.0f * s) * 0.5f),
               static_cast<int>(static_cast<float>(static_cast<int>(
                                    (big_h / s - 130.0f - 56.0f - static_cast<float>(d)) * 0.5f + 130.0f)) *
                                s)};
  // Over the bars and the minimap: on a short screen the window reaches down beside the minimap,
  // and the page the player reads is never drawn under it.
  layer_ = 106;

  const int unit = scaled(8.0f);
  auto back = scaled_picture({0, scaled(2.0f)}, image(&A_Ui_Texture::popup_background_a));
  // The background picture counts as 8 unscaled pixels square and is stretched over the body, at
  // scale 1 by 950 / 8 = 118.75 across. The height is 2 less because the picture starts 2 below
  // the top. The test avoids dividing by zero when the scaled unit rounds to nothing.
  if (unit > 0) {
    back->scale_x_ = static_cast<float>(w) / static_cast<float>(unit);
    back->scale_y_ = (static_cast<float>(h) - 2.0f * s) / static_cast<float>(unit);
  }
  back->update_bounds();
  add_child(std::move(back));
  add_separator(static_cast<int>(-s), static_cast<int>(-2.0f * s), static_cast<int>(static_cast<float>(w) + 2.0f * s));
  add_separator_alt(static_cast<int>(static_cast<float>(h) - 10.0f * s), static_cast<int>(-5.0f * s),
                    static_cast<int>(static_cast<float>(w) + 5.0f * s));
  const Z_Flat_Texture* decor = image(&A_Ui_Texture::adv_decor);
  add_child(picture({(w - size_of(decor).x) / 2, scaled(-20.0f)}, decor));

  auto close = button({static_cast<int>(static_cast<float>(w) - 27.0f * s), scaled(-3.0f)}, &A_Ui_Texture::popup_close,
                      &A_Ui_Texture::popup_close_h, &A_Ui_Texture::popup_close_p, this,
                      action_handler<Adviser, &Adviser::on_close_button>());
  close_button_ = add_child_as(std::move(close));

  auto header = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
  header->add_child(picture(scaled(0.0f, 28.0f), image(&A_Ui_Texture::adv_left_corner)));
  header->add_child(picture(scaled(887.0f, 28.0f), image(&A_Ui_Texture::adv_right_corner)));
  const Z_Flat_Texture* bar = image(&A_Ui_Texture::adv_top_bar);
  auto top_bar = scaled_picture(scaled(63.0f, 28.0f), bar);
  // The bar fills the gap between the two corners, each taking 63 of the 950 unscaled pixels: 950
  // - 2 x 63 = 824, which ends at 887, where the right corner begins.
  if (size_of(bar).x > 0) top_bar->scale_x_ = (950.0f * s - 2.0f * 63.0f * s) / static_cast<float>(size_of(bar).x);
  top_bar->update_bounds();
  header->add_child(std::move(top_bar));
  add_child(std::move(header));

  // The side stripes run from below the tabs down to the bottom ribbon, however tall the body is.
  for (const auto& [x, member] : {std::pair{0.0f, &A_Ui_Texture::adv_stripe_left},
                                   std::pair{932.0f, &A_Ui_Texture::adv_stripe_right}}) {
    const Z_Flat_Texture* stripe = image(member);
    auto item = scaled_picture(scaled(x, 98.0f), stripe);
    const int length = h - scaled(98.0f) - scaled(10.0f);
    // A stripe is shortened to fit but never stretched beyond its own height: at scale 1 with a
    // body of 600 the length is 600 - 98 - 10 = 492, so a picture 984 high is drawn at 0.5 and one
    // 400 high at 1.
    if (size_of(stripe).y > 0 && length > 0)
      item->scale_y_ = std::min(1.0f, static_cast<float>(length) / static_cast<float>(size_of(stripe).y));
    item->update_bounds();
    add_child(std::move(item));
  }

  for (int i = 0; i < tab_count; ++i) {
    const Tab_Button& tab = tab_buttons[i];
    auto made = button({static_cast<int>(74.0f * s * static_cast<float>(i) + 30.0f * s), scaled(60.0f)}, tab.normal,
                       tab.hover, tab.pressed, this, action_handler<Adviser, &Adviser::on_tab_button>());
    // This value is how on_tab_button, shared by the six buttons, knows which one was pressed.
    made->action_.value = i;
    made->set_tooltip(tab_tooltip(tab));
    tab_buttons_[static_cast<size_t>(i)] = add_child_as(std::move(made));
  }
  // Builds the first page at once, which takes active_tab_ from -1 to a real tab; the other slots
  // stay null until asked for.
  select_tab(tab_city, {});
}

Adviser::~Adviser() = default;

// The vertical alignment offset counts as well as the position, since either can move the window
// past the parking limit.
bool Adviser::on_screen() const { return position_.y + align_offset_.y >= hud_parked_below; }

Adviser_Tab& Adviser::active_page() const {
  // The index is tested first, because -1 cast to size_t would read far outside the array. Callers
  // that may run without an active tab test for -1 themselves.
  Z_ASSERT_AS(active_tab_ >= 0 && tabs_[static_cast<size_t>(active_tab_)], "tabs_[active_tab_]");
  return *tabs_[static_cast<size_t>(active_tab_)];
}

void Adviser::tab_changed() {
  // Either the map or its top bar may be absent, and then there are no buttons to update.
  Tile_Scene* map = tscene();
  if (map && map->hud_top_) map->hud_top_->update_adviser_buttons();
}

void Adviser::show_tab(int tab) {
  Z_ASSERT(tab >= 0 && tab < tab_count);
  // The wanted page is hidden too when it is already showing, and shown again just below.
  for (Adviser_Tab* page : tabs_)
    if (page && has_child(page)) hide_child(page, true);
  Adviser_Tab* page = tabs_[static_cast<size_t>(tab)];
  if (page)
    show_child(page, false);
  else
    select_tab(tab, {});
  active_tab_ = tab;
  // Read from the slot again, since the local pointer is still null when select_tab has just built
  // the page.
  tabs_[static_cast<size_t>(tab)]->on_open();
  // Brings a page that was hidden up to date, as update and the notify methods reach only the
  // active one. active_tab_ must be set before this.
  active_page().refresh();
  tab_changed();
}

void Adviser::select_tab(int tab, Tab_Selection selection) {
  Z_ASSERT(tab >= 0 && tab < tab_count);
  for (int j = 0; j < tab_count; ++j) {
    Adviser_Tab* page = tabs_[static_cast<size_t>(j)];
    // The tab's own page is left out because build_tab removes it anyway.
    if (j != tab && page && has_child(page)) hide_child(page, true);
  }
  build_tab(tab, selection, true);
  active_tab_ = tab;
  tabs_[static_cast<size_t>(tab)]->on_open();
  tab_changed();
}

void Adviser::open_tab(int tab, Tab_Selection selection) {
  Z_ASSERT(tab >= 0 && tab < tab_count);
  // Neither on_open nor tab_changed runs here. With the city tab active, opening the trade tab at
  // a city builds that page hidden, and a later show_tab reveals it at that city.
  build_tab(tab, selection, tab == active_tab_);
}

void Adviser::build_tab(int tab, Tab_Selection selection, bool shown) {
  // A reference, so that the assignments below change tabs_ itself.
  Adviser_Tab*& slot = tabs_[static_cast<size_t>(tab)];
  if (slot) {
    // A hidden page is put back among the shown children first, so that remove_child is given a
    // shown one in either case.
    if (has_hidden_child(slot)) show_child(slot, true);
    remove_child(slot);
    // Cleared at once, so that no pointer to the removed page stays in tabs_ while the new one is
    // made.
    slot = nullptr;
  }
  std::unique_ptr<Adviser_Tab> page;
  switch (tab) {
    case tab_tutorial: {
      auto made = std::make_unique<Adviser_Tutorial>(tab);
      made->build_list(selection.atom);
      page = std::move(made);
      break;
    }
    case tab_objectives: {
      auto made = std::make_unique<Adviser_Mission>(tab);
      made->build_list(selection.atom);
      page = std::move(made);
      break;
    }
    case tab_city:
      page = std::make_unique<Adviser_City>(tab);
      break;
    case tab_stats:
      page = std::make_unique<Adviser_Stats>(tab);
      break;
    case tab_trade: {
      auto made = std::make_unique<Adviser_Map>(tab);
      // The view is chosen before the page joins the window.
      select_trade_view(*made, selection);
      page = std::move(made);
      break;
    }
    // Only tab_tree gets here, as both callers assert the range. Like the city and statistics
    // pages, it takes nothing from the selection.
    default:
      page = std::make_unique<Adviser_Tree>(tab);
      break;
  }
  slot = add_child_as(std::move(page));
  // The page has to be a child before it can be hidden, so it is added shown and hidden straight
  // after.
  if (!shown) hide_child(slot, true);
  slot->select_entry();
}

void Adviser::update() {
  // A parked window skips the refresh; the test for -1 keeps active_page from asserting.
  if (!on_screen() || active_tab_ == -1) return;
  active_page().refresh();
}

void Adviser::notify_requests_changed() {
  if (active_tab_ != -1) active_page().on_requests_changed();
}

void Adviser::notify_prestige_changed() {
  if (active_tab_ != -1) active_page().on_prestige_changed();
}

void Adviser::notify_demands_changed() {
  if (active_tab_ != -1) active_page().on_demands_changed();
}

bool Adviser::mouse_wheel(Z_Mouse_Record& rec) {
  // The children get the event, but their answer is dropped: true is returned whether or not one
  // of them used it, as in the three handlers below.
  Z_Ui_Item::mouse_wheel(rec);
  return true;
}

bool Adviser::mouse_held(Z_Mouse_Record& rec) {
  Z_Ui_Item::mouse_held(rec);
  return true;
}

bool Adviser::mouse_down(Z_Mouse_Record& rec) {
  Z_Ui_Item::mouse_down(rec);
  return true;
}

bool Adviser::mouse_up(Z_Mouse_Record& rec) {
  // The children see the release before the window closes. Nothing of the window is touched after
  // close_adviser.
  Z_Ui_Item::mouse_up(rec);
  if (rec.third == right_button)
    if (Tile_Scene* map = tscene()) map->close_adviser();
  return true;
}

void Adviser::on_tab_button(Z_Button_Action& action) { show_tab(action.value); }

void Adviser::on_close_button(Z_Button_Action&) {
  if (Tile_Scene* map = tscene()) map->close_adviser();
}
