// The flat panel that stands in for a part of the map's interface until its real pictures and
// controls exist: a framed rectangle of one colour, so that a screenshot shows where it sits.
#pragma once

#include <allegro5/color.h>

#include <functional>

#include "game/map_screens.h"
#include "media/z_item.h"

class Hud_Panel : public Z_Ui_Item {
 public:
  Hud_Panel(Z_Point position, Z_Point size, ALLEGRO_COLOR colour, int layer);
  // Nothing without a display; the panel's own rectangle first, then what it holds.
  void draw() override;
  // The panel keeps its own rectangle whatever children it is given.
  void bounds_changed() override;

  ALLEGRO_COLOR colour_;
  Z_Point size_;
};

// A flat button of a stand-in panel: a framed rectangle that answers a release of the left button
// inside it with its action. Presses and held reports inside it are taken too, so that nothing
// beneath it sees the click.
class Hud_Button : public Hud_Panel {
 public:
  Hud_Button(Z_Point position, Z_Point size, int value, std::function<void(int)> action);
  bool mouse_down(Z_Mouse_Record&) override { return true; }
  bool mouse_held(Z_Mouse_Record&) override { return true; }
  bool mouse_up(Z_Mouse_Record& rec) override;

  // What the owner tells its buttons apart by.
  int value_ = 0;
  std::function<void(int)> action_;
};
