// The adviser panel with its tabbed pages, made with the map and parked off screen until opened.
// A flat stand-in that holds no pages yet; the map calls its operations already.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "hud/hud_panel.h"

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

  explicit Adviser(Z_Point screen_size);

  // Shows that tab's page and makes it the active tab.
  void show_tab(int tab) { active_tab_ = tab; }
  // Opens the tutorial tab at a page.
  void open_tab(int tab, A_Tutorial*) { active_tab_ = tab; }
  void notify_requests_changed() {}
  void notify_demands_changed() {}

  // The active tab, -1 for none.
  int active_tab_ = -1;
  std::vector<std::unique_ptr<Adviser_Page>> tabs_;

  // The trade-map page's opening of trade with the city at that index: the warehouses deliver the
  // city's offer. False when they hold too few or there is no such offer.
  bool open_trade(int city, size_t offer);
};
