// An event notice on the map: the mission's opening words, a city's request, a demand... A flat
// stand-in until the real notice exists; it keeps what it was opened with.
#pragma once

#include "hud/hud_panel.h"

class A_Event;

class Z_Item_Event : public Hud_Panel {
 public:
  // The kinds of notice: 0 first residents, 1 leaving residents, 2 returning residents, 3 no
  // path, 4 mission intro, 5 money, 6 new request, 7 expired request, 8 demand started, 9 demand
  // failed, 10 city prestige reached.
  Z_Item_Event(Z_Point screen_size, A_Event* event, int type, const void* data);

  // Once per tick while open.
  virtual void update() {}

  A_Event* event_ = nullptr;
  int type_ = 0;
  const void* data_ = nullptr;
};
