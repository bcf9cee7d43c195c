// The panel of a game event on the map: the event's picture, title, text and one button per label.
// It pauses the game while it stands; a click performs its kind's action and closes it. A request's
// first button answers the request and follows the warehouses' stock from tick to tick.
#pragma once

#include <string>
#include <vector>

#include "media/z_item_advanced.h"
#include "media/z_item_button.h"

class A_Event;
class Z_Button;

class Z_Item_Event : public Z_Ui_Item_With_Update, public Z_Action_Listener {
 public:
  static constexpr int layer = 109;
  // The kinds of event.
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
  // The two looks of a button: active (normal, hover, pressed) and inactive (one image).
  static constexpr int key_active = 3;
  static constexpr int key_inactive = 4;

  // Kinds 1 and 3 take the house's anchor tile (a Z_Point), kinds 7 and 10 the city (a City), kind
  // 6 the request's Request_Notice; those kinds without data are a failed check.
  Z_Item_Event(Z_Point screen_size, A_Event* event, int type, const void* data);

  // The panel's top on a screen of that size: lower on taller screens.
  static int top_for(Z_Point screen_size);
  // The text with each placeholder the kind fills replaced at its first place.
  static std::string fill_text(const std::string& text, int type, const void* data);

  // Gives the button its one look: active or inactive.
  void build_buttons(Z_Button& button, bool active);
  // Rebuilds the answer button of a request at its place, active while the warehouses hold the
  // amount; a request that is gone leaves the panel without one.
  void refresh();
  // Once per tick: the answer button turns when the stock crosses the amount.
  void update() override;
  // A click on one of its buttons: the action of the kind, then the panel closes (an inactive
  // answer button does nothing).
  void on_button(Z_Button_Action& action);
  // Clicks the button of that value as the player would (its current look decides).
  void on_button(int value);

  A_Event* event_ = nullptr;
  int type_ = 0;
  const void* data_ = nullptr;
  // The city of kinds 7 and 10.
  int city_ = 0;
  bool can_fulfil_ = false;
  Z_Button* request_button_ = nullptr;
  // The request of kind 6: its city's index and its id there. A request answered or expired
  // elsewhere is simply not found.
  int request_city_ = -1;
  int request_id_ = -1;
  // The tile of kinds 1 and 3, which their second button centres the view on.
  Z_Point tile_{-1, -1};

  // The text as shown, the title item (none for an empty title) and the buttons in label order.
  std::string text_;
  Z_Ui_Item* title_item_ = nullptr;
  std::vector<Z_Button*> buttons_;
};

// The event panel among a map's floating items; null for another kind (a removal question).
inline Z_Item_Event* as_event(Z_Ui_Item* item) { return dynamic_cast<Z_Item_Event*>(item); }
