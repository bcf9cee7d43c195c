// Pictograms: small line drawings that say what a button, a tab, an alert or an icon stands for
// without a letter (a book, a laurel, a bar chart, a road sign...). They are drawn in one ink as
// strokes over the picture's own fill, so the fill stays the colour most of the picture holds.
#pragma once

#include <string>

#include "content_image.h"

namespace content {

enum class Mark {
  none,
  book,
  laurel,
  chart,
  map,
  scroll,
  tree,
  coin,
  people,
  person,
  peasant,
  road_sign,
  no_worker,
  crate,
  route_missing,
  route_changed,
  field,
  smoke,
  stop,
  tick,
  cross,
  plus,
  minus,
  arrow_up,
  arrow_down,
  arrow_left,
  arrow_right,
  lock,
  pause,
  play,
  menu,
  flower,
  grid,
  dots,
  copy,
  house,
  hammer,
  wheat,
  temple,
  column,
  flag,
  shield,
  ring,
  clock,
  scales,
  eye,
  camera,
  wrench,
  sun,
  pin,
  pointer,
  trowel,
  cart,
  boat,
  folder,
};

// The pictogram a word names ("book", "wheat", "religion"...); none for a word it does not know.
Mark mark_named(const std::string& word);

// Draws the mark in the box [x0, x1) x [y0, y1), centred and as large as the box's smaller side
// allows, in the ink.
void draw_mark(Canvas& c, Mark mark, Rgba ink, int x0, int y0, int x1, int y1);

}  // namespace content
