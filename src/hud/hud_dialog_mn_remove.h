// The question before a monument is taken off the map. It floats over the map among the scene's
// floating items and remembers the monument by id, so that an answer after the monument went
// (through another such question) removes nothing.
#pragma once

#include <cstdint>

#include "hud/hud_dialog.h"

class HUD_Dialog_Mn_Remove : public Z_Action_Listener, public HUD_Dialog {
 public:
  // Centred on a screen of that size.
  HUD_Dialog_Mn_Remove(Z_Point screen_size, int32_t monument_id);

  // Yes removes the monument when it still stands, closing a window that shows it; both answers
  // then close the dialog.
  void on_yes(Z_Button_Action& action);
  void on_no(Z_Button_Action& action);

  int32_t monument_id_ = -1;
};
