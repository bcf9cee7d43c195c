// The mission-complete panel: built once with the map and parked off screen until the victory
// check brings it in. It offers to play on, to go to the next mission or the campaign's epilogue,
// or to leave for the main menu.
#pragma once

#include "media/z_item.h"
#include "media/z_item_button.h"

class A_Mission;
class Z_Button;

class Victory : public Z_Ui_Item, public Z_Action_Listener {
 public:
  // Over the top bar, which stays in view under the panel's blocker, and over the notices.
  static constexpr int layer = 110;
  // Covers the whole screen of that size; the buttons depend on whether the mission belongs to a
  // campaign. A mission may be absent (a map of no mission): it counts as outside any campaign.
  Victory(Z_Point screen_size, A_Mission* mission);

  // Parks the panel and lets the game run again.
  void on_continue(Z_Button_Action& action);
  // The next mission of the campaign, or its epilogue after the last one.
  void next_mission(Z_Button_Action& action);
  void on_main_menu(Z_Button_Action& action);

  // Its buttons in their order on screen, for the tests; owned by the frame.
  std::vector<Z_Button*> buttons_;
  Z_Ui_Item* frame_ = nullptr;

 private:
  A_Mission* mission_ = nullptr;
};
