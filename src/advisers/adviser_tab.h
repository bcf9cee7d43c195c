// The base of every page of the adviser window: the page draws its own tab's header (the selected
// tab picture, the stripes beside it and the title) and offers the hooks the window and the game
// drive it through. Also the body height every page lays itself out by.
#pragma once

#include "core/z_point.h"
#include "media/z_item.h"

// The adviser window's body height in unscaled pixels for a screen height: the screen less 140
// above and 66 below, at most 810. Very low screens (768 pixels at interface scale 2) would leave
// too little for the lists, so it never drops below 400; the window may then reach below the screen.
int adviser_body_height(int screen_height);

class Z_Ui_Scroll_Item;

// A scroll bar of the length at the point in the parent, bound to the scroll area. Without the
// toolkit's scroll pictures (a map with no catalogues) the bar stays bare and unbound.
void add_page_scrollbar(Z_Ui_Item& parent, Z_Point at, int length, Z_Ui_Scroll_Item* area);

class Adviser_Tab : public Z_Ui_Item {
 public:
  // The tab index, 0 to 5, is also the kind of page; it is not kept.
  explicit Adviser_Tab(int tab);

  // Bring the shown values up to date (each tick while on screen and active).
  virtual void refresh() {}
  // Select the first shown entry, once the page has been built and added to the window.
  virtual void select_entry() {}
  // Open trade with the city the page shows.
  virtual void open_shown_city() {}
  // The page has just become the shown page.
  virtual void on_open() {}
  // A city request was added, fulfilled or dropped.
  virtual void on_requests_changed() {}
  // The cities' prestige terms were recomputed.
  virtual void on_prestige_changed() {}
  // The demands changed.
  virtual void on_demands_changed() {}
};
