// Where the guide's window stands on the screen: the rule that keeps it off what its page points
// at (the marked places on the map, an open building or adviser window) and off the bars.
#pragma once

#include <vector>

#include "core/z_point.h"
#include "media/z_item.h"

// What the window must leave in view, in screen pixels, from the most to the least important.
struct Guide_Place_Input {
  Z_Point screen;
  // The window's width and height.
  Z_Point size;
  // The gap kept to the screen's edges where the screen has room for it.
  int margin = 0;
  // Open building and adviser windows: never covered while any place leaves them free.
  std::vector<Z_Bounds> windows;
  // What the page points at on the map: its marked places as they show on the screen now.
  std::vector<Z_Bounds> marks;
  // The bars, the minimap and the panels whose buttons the pages name.
  std::vector<Z_Bounds> panels;
};

// The top left corner of the window. The places tried stand in three columns, at the screen's right
// edge, its left edge and its middle, each with nine rows from the top of the screen to its bottom,
// all inside the screen (at its top left when the window is larger than the screen). The one
// chosen covers, in this order, the least of the windows, of the marks, of the panels and of the
// middle of the map, where the player builds; among equals the one farthest from the marks, and
// without marks the first from the top of the right column down, then the left, then the middle.
// When `kept` is true the window stays at `current` as long as it covers no more of the windows,
// marks and panels than the chosen place, so that it does not jump about while the view scrolls.
Z_Point guide_window_place(const Guide_Place_Input& in, Z_Point current, bool kept);

// The area two rectangles share, inclusive edges as Z_Bounds has them; 0 when they do not meet.
long long shared_area(const Z_Bounds& a, const Z_Bounds& b);
