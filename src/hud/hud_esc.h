// The escape menu over the map: restart, next mission, save, load, settings, main menu, exit and
// return. A stand-in of flat panels until the real menu exists: a full-screen blocker that keeps
// clicks from the map, and a column of eight buttons in the middle.
#pragma once

#include <vector>

#include "hud/hud_panel.h"

class HUD_Esc : public Hud_Panel {
 public:
  enum Button { restart = 0, next = 1, save = 2, load = 3, settings = 4, main_menu = 5, exit = 6, back = 7 };
  static constexpr int button_count = 8;

  explicit HUD_Esc(Z_Point screen_size);

  // Every click on the screen ends here while the menu is open.
  bool mouse_down(Z_Mouse_Record& rec) override;
  bool mouse_held(Z_Mouse_Record& rec) override;
  bool mouse_up(Z_Mouse_Record& rec) override;
  bool mouse_move(Z_Mouse_Record& rec) override;
  bool mouse_wheel(Z_Mouse_Record& rec) override;
  // Draws only the panel in the middle: the blocker is invisible.
  void draw() override;

  // Whether the button acts: restart not in the editor, next only after the victory and when the
  // campaign has a next mission.
  bool active(int value) const;
  // The action of a button; a scene request takes effect at the start of the next event.
  void on_button(int value);

  // The game's pause state when the menu opened, given back when it closes.
  bool was_paused_ = false;
  Hud_Panel* panel_ = nullptr;
  std::vector<Hud_Button*> buttons_;
};
