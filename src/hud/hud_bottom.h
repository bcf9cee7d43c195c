// The map's bottom build bar. A flat stand-in until the real bar exists.
#pragma once

#include "hud/hud_panel.h"

class HUD_Bottom : public Hud_Panel {
 public:
  explicit HUD_Bottom(Z_Point screen_size);

  // Closes an open build menu; whether one was open.
  bool close_menus() { return false; }
  // As if the bar icon (0 removes, 1-6 the menus) were clicked.
  void click_icon(int) {}
};
