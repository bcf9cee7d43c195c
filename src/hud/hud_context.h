// The menu a right click on the map opens at the pointer: the demolish tool and quick build kinds
// in its main panel, and, over a building the menu may change, a second panel to remove, copy or
// cut that building.
#pragma once

#include <memory>
#include <string>

#include "media/z_item.h"
#include "media/z_item_button.h"

class A_Build_All;
class Building;
class Tile_Scene;
class Z_Flat_Texture;

class HUD_Context : public Z_Ui_Item, public Z_Action_Listener {
 public:
  static constexpr int layer = 112;
  // What an entry does (its action id); a building-kind entry keeps the toolkit's -1 and carries
  // the kind as its data.
  static constexpr int action_demolish = 0;
  static constexpr int action_remove = 1;
  static constexpr int action_copy = 2;
  static constexpr int action_cut = 3;

  // Builds the whole menu over the running map at the screen point where the right button was
  // released.
  explicit HUD_Context(Z_Point position);

  // One entry of a panel at (0, y) of that panel.
  std::unique_ptr<Z_Button> make_entry(const std::string& text, const Z_Flat_Texture* image, int text_x, int image_x,
                                       int y);
  void on_action(Z_Button_Action& action);
  // Whether the kind may be taken as build tool now: a field or pasture only from the open window
  // of a shrine whose kind lists it.
  bool atom_allowed(A_Build_All* atom) const;
  // Whether the menu may remove, copy or cut the building.
  bool building_allowed(Building* building) const;

  Tile_Scene& map_;
  // The two panels (borrowed from the item tree); the building panel is null when not shown.
  Z_Ui_Item* main_panel_ = nullptr;
  Z_Ui_Item* building_panel_ = nullptr;

 private:
  void add_background(Z_Ui_Item& panel);
};
