// The adviser window of the map screen: six tabs, one page shown at a time, each page built the
// first time its tab is asked for and kept, hidden, while another tab is shown. It is made with
// the map's screens and parked off screen while closed.
#pragma once

#include <array>
#include <cstddef>

#include "core/z_point.h"
#include "media/z_item.h"
#include "media/z_item_button.h"

class Z_Atom;
class Adviser_Tab;

class Adviser : public Z_Ui_Item, public Z_Action_Listener {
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
    const Z_Atom* atom = nullptr;
    int view = view_none;
    bool operator==(const Tab_Selection&) const = default;
  };

  // Lays the window out for the screen and selects the city tab.
  explicit Adviser(Z_Point screen_size);
  ~Adviser() override;

  // The city page's page-area height in unscaled pixels for the screen.
  static int panel_height(Z_Point screen_size);

  // Whether the window stands on screen rather than parked.
  bool on_screen() const;

  // Shows that tab's page, building it when absent, and makes it the active one.
  void show_tab(int tab);
  // Rebuilds the tab's page at the selection and makes it the shown, active page.
  void select_tab(int tab, Tab_Selection selection);
  // Replaces the tab's page by a fresh one at the selection; the active tab stays. The new page
  // is hidden unless its tab is the active one, so two pages never show at once.
  void open_tab(int tab, Tab_Selection selection);
  // Once per map tick: the active page follows the game while the window is on screen.
  void update();
  // The game's changes reach the active page, parked or not.
  void notify_requests_changed();
  void notify_prestige_changed();
  void notify_demands_changed();

  bool mouse_wheel(Z_Mouse_Record& rec) override;
  bool mouse_held(Z_Mouse_Record& rec) override;
  // A right-button release anywhere over the window closes it, even over a button.
  bool mouse_up(Z_Mouse_Record& rec) override;
  bool mouse_down(Z_Mouse_Record& rec) override;

  void on_tab_button(Z_Button_Action& action);
  void on_close_button(Z_Button_Action& action);

  // The page of each tab, borrowed from the window's children; null until first built.
  std::array<Adviser_Tab*, tab_count> tabs_{};
  int active_tab_ = -1;
  std::array<Z_Button*, tab_count> tab_buttons_{};
  Z_Button* close_button_ = nullptr;

 private:
  // Builds the tab's page at the selection in place of the old one, shown or hidden, and
  // selects its first entry.
  void build_tab(int tab, Tab_Selection selection, bool shown);
  Adviser_Tab& active_page() const;
  // The top bar's adviser buttons follow the shown tab.
  static void tab_changed();
};
