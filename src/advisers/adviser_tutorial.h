// One tutorial row of the map screen, stacked on the left: the tutorial's title with a mark until
// it is read. A flat stand-in until the real row exists; clicking it opens the adviser at the
// tutorial.
#pragma once

#include "hud/hud_panel.h"

class A_Tutorial;

class Tutorial : public Hud_Panel {
 public:
  // The height of a row at interface scale 1: the rows stand that far apart.
  static constexpr int row_pitch = 52;

  // Row index among the map's rows, width of the widest title, the tutorial.
  Tutorial(int index, int width, A_Tutorial* tutorial);

  bool mouse_down(Z_Mouse_Record&) override { return true; }
  bool mouse_held(Z_Mouse_Record&) override { return true; }
  // A release of the left button slides the adviser in at the tutorial; every release is taken.
  bool mouse_up(Z_Mouse_Record& rec) override;

  A_Tutorial* atom_ = nullptr;
  // The mark of an unread tutorial, and the title of the one read last.
  bool alert_ = true;
  bool selected_ = false;
};
