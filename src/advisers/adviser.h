// The adviser panel with its tabbed pages, made with the map and parked off screen until opened.
// A flat stand-in whose pages are empty; the map calls its operations already.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "hud/hud_panel.h"

class Z_Atom;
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
  // What the trade map is asked to show when no city is named: the trade overview, the requests,
  // the relations or the demands; none for a city's own view.
  enum Trade_View { view_none = -1, view_overview = 0, view_requests = 1, view_relations = 2, view_demands = 3 };
  // What a tab is opened at: the tutorial (tab 0), the city (tab 3), handed on (tab 4); the trade
  // map's view when no city is named. {null, -1} selects nothing.
  struct Tab_Selection {
    Z_Atom* atom = nullptr;
    int view = view_none;
    bool operator==(const Tab_Selection&) const = default;
  };

  explicit Adviser(Z_Point screen_size);

  // Whether the panel stands on screen rather than parked.
  bool on_screen() const;
  // Shows that tab's page, making it when absent, and makes it the active tab. The tutorial page
  // made here shows the first tutorial of the list.
  void show_tab(int tab);
  // Opens the tutorial tab at a page (none: the first of the list). A page shown while the panel
  // is on screen counts as read: its row loses its mark.
  void open_tab(int tab, A_Tutorial* tutorial);
  // Shows that tab's page opened at the selection and makes it the active tab.
  void select_tab(int tab, Tab_Selection selection);
  // The top bar's adviser buttons follow a change of the shown tab.
  void tab_changed();
  void notify_requests_changed() {}
  void notify_demands_changed() {}

  // The active tab, -1 for none.
  int active_tab_ = -1;
  std::vector<std::unique_ptr<Adviser_Page>> tabs_;
  // The tutorial the tutorial page shows, and the last selection a tab was opened at.
  A_Tutorial* shown_tutorial_ = nullptr;
  Tab_Selection selection_;

  // The trade-map page's opening of trade with the city at that index: the warehouses deliver the
  // city's offer. False when they hold too few or there is no such offer.
  bool open_trade(int city, size_t offer);
};
