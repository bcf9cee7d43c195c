// The question before a monument is taken off the map. A flat stand-in until the real dialog
// exists: it remembers the monument and answers through yes() and no().
#pragma once

#include <cstdint>

#include "hud/hud_panel.h"

class HUD_Dialog_Mn_Remove : public Hud_Panel {
 public:
  explicit HUD_Dialog_Mn_Remove(int32_t monument_id);

  // Removes the monument, closing a window that shows it, and closes.
  void yes();
  void no();

  int32_t monument_id_ = -1;
};
