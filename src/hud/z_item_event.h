// An event notice on the map: the mission's opening words, a city's request, a demand... A flat
// stand-in until the real notice exists: a panel with one button per label of the event, which
// does what the kind of notice asks and closes it.
#pragma once

#include <vector>

#include "hud/hud_panel.h"

class A_Event;

class Z_Item_Event : public Hud_Panel {
 public:
  static constexpr int layer = 109;
  // The kinds of notice.
  enum Kind {
    first_residents = 0,
    leaving_residents = 1,
    returning_residents = 2,
    no_path_residents = 3,
    intro = 4,
    money = 5,
    request = 6,
    request_failed = 7,
    demand = 8,
    demand_failed = 9,
    prestige_reached = 10,
  };

  // Kind 1 takes the house's anchor tile (a Z_Point), kinds 7 and 10 the city (a City), kind 6
  // the request's data; those kinds without data are a failed check.
  Z_Item_Event(Z_Point screen_size, A_Event* event, int type, const void* data);

  // Once per tick while open: a request's answer button follows the warehouses' stock.
  virtual void update();
  // Whether the request this notice names is still open and the warehouses hold its amount; sets
  // can_fulfil_. False without a request.
  void refresh();
  // The notice catches every click inside it that no button takes.
  bool mouse_down(Z_Mouse_Record& rec) override;
  bool mouse_held(Z_Mouse_Record& rec) override;
  bool mouse_up(Z_Mouse_Record& rec) override;
  // The button of the label's index: its action, then the notice closes and the game runs again.
  // The answer button of a request that cannot be answered does nothing and leaves it open.
  void on_button(int value);

  A_Event* event_ = nullptr;
  int type_ = 0;
  const void* data_ = nullptr;
  // The city of kinds 7 and 10, the tile of kind 1.
  int city_ = 0;
  Z_Point tile_{-1, -1};
  // Whether a request's answer button is active.
  bool can_fulfil_ = false;
  // The request of kind 6: its city's index and its id there. The notice keeps its own copy, so a
  // request answered or expired elsewhere is simply not found.
  int request_city_ = -1;
  int request_id_ = -1;
  std::vector<Hud_Button*> buttons_;
};
