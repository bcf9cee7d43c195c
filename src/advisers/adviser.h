// The adviser panel with its tabbed pages, made with the map and parked off screen until opened.
// A flat stand-in whose pages are empty; the map calls its operations already.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "hud/hud_panel.h"

class A_City;
class A_Tutorial;

// One page of the adviser; the shown page follows the game once per tick.
class Adviser_Page : public Z_Ui_Item {
 public:
  using Z_Ui_Item::Z_Ui_Item;
  virtual void update() {}
};

class Adviser : public Hud_Panel {
 public:
  static constexpr int tab_count = 6;
  // The tabs: tutorial list, city prestige, goods statistics, trade map, objectives, supply tree.
  enum Tab { tab_tutorial = 0, tab_city = 1, tab_stats = 2, tab_trade = 3, tab_objectives = 4, tab_tree = 5 };
  // What the trade map shows: one city, the requests or the demands.
  enum Trade_View { view_city = -1, view_requests = 1, view_demands = 3 };

  explicit Adviser(Z_Point screen_size);

  // Whether the panel stands on screen rather than parked.
  bool on_screen() const;
  // Shows that tab's page, making it when absent, and makes it the active tab. The tutorial page
  // made here shows the first tutorial of the list.
  void show_tab(int tab);
  // Opens the tutorial tab at a page (none: the first of the list). A page shown while the panel
  // is on screen counts as read: its row loses its mark.
  void open_tab(int tab, A_Tutorial* tutorial);
  // Opens the trade map at one city or at the requests or demands view.
  void open_trade_view(A_City* city, int view);
  // The top bar's adviser buttons follow a change of the shown tab.
  void tab_changed();
  void notify_requests_changed() {}
  void notify_demands_changed() {}

  // The active tab, -1 for none.
  int active_tab_ = -1;
  std::vector<std::unique_ptr<Adviser_Page>> tabs_;
  // The tutorial the tutorial page shows, and the trade map's city and view.
  A_Tutorial* shown_tutorial_ = nullptr;
  A_City* trade_city_ = nullptr;
  int trade_view_ = view_city;

  // The trade-map page's opening of trade with the city at that index: the warehouses deliver the
  // city's offer. False when they hold too few or there is no such offer.
  bool open_trade(int city, size_t offer);
};
