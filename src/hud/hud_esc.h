// The escape menu over the map: restart, next mission, save, load, settings, main menu, exit and
// return, on a panel in the middle of the screen behind which a full-screen blocker keeps every
// click from the map. The map opens and closes it (Tile_Scene::toggle_esc_menu).
#pragma once

#include <vector>

#include "media/z_item.h"
#include "media/z_item_button.h"

class HUD_Esc : public Z_Ui_Item, public Z_Action_Listener {
 public:
  enum Button { restart = 0, next = 1, save = 2, load = 3, settings = 4, main_menu = 5, exit = 6, back = 7 };
  static constexpr int button_count = 8;

  explicit HUD_Esc(Z_Point screen_size);

  // Whether the button acts: restart not in the editor, next only after the victory and when the
  // campaign has a next mission. An inactive button has no listener and only plays the click.
  bool active(int value) const;
  // The handler of every active button: the action of the button's value. A scene request takes
  // effect at the start of the next event; only the return button closes the menu, and it does so
  // from inside this handler, which is why nothing of the menu is touched after that.
  void on_button(Z_Button_Action& action);
  // Clicks the button of that value as the player would (its look decides whether it acts).
  void on_button(int value);

  // The game's pause state when the menu opened, given back when it closes.
  bool was_paused_ = false;
  Z_Ui_Item* blocker_ = nullptr;
  Z_Ui_Item* panel_ = nullptr;
  // In value order.
  std::vector<Z_Button*> buttons_;
};
