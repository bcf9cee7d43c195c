// The map's minimap. A flat stand-in until the real picture exists; it keeps what the map saves
// and counts down.
#pragma once

#include <set>

#include "hud/hud_panel.h"

class Minimap : public Hud_Panel {
 public:
  explicit Minimap(Z_Point screen_size);

  // Redraws the whole picture from the map.
  void draw_tile() {}
  // Remakes the picture for the map's size and redraws it.
  void rebuild_texture() {}
  // Moves the view frame after a camera move.
  void place_view_frame() {}

  float zoom_ = 1.0f;
  // Frames until the next redraw; -1 while idle.
  int redraw_countdown_ = -1;
  std::set<int> tiles_to_redraw_;
  bool redraw_ = false;
};
