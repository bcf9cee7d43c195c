// The map's bottom build bar. A flat stand-in until the real bar exists.
#pragma once

#include "hud/hud_panel.h"

class HUD_Bottom : public Hud_Panel {
 public:
  explicit HUD_Bottom(Z_Point screen_size);

  // Closes an open build menu; whether one was open.
  bool close_menus();
  // As if the bar icon (0 removes, 1-6 the menus) were clicked: the remove icon picks the
  // demolish tool, a menu icon opens its menu or closes it when it is the open one.
  void click_icon(int index);

  // The open build menu 1-6, 0 for none.
  int open_menu_ = 0;
};
