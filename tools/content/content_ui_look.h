// How each interface picture looks: the look is chosen from the words of its key (a button and
// its states, a plate under a text, a line, a map overlay, an alert sign, a tab with its
// pictogram...) in one palette, and then drawn. No interface picture carries text of its own: the
// interface draws its labels over them; only the two title pictures show the game's name.
#pragma once

#include <string>

#include "content_image.h"
#include "content_marks.h"

namespace content {

// The game's name as the intro and the main menu show it.
inline const char* const game_title = "Velmoria";

enum class Ui_Shape {
  clear,      // fully transparent: the blocker stretched behind dialogs
  plate,      // a flat plate with a rim and a bevel, under text or as a window's part
  button,     // a bevelled button with a gold rim, in the colour of its state
  band,       // a line, stripe or tiled fill: flat, without rim
  veil,       // a see-through shade laid under rows
  diamond,    // a see-through tile diamond laid on the map
  sign,       // a round sign on a transparent ground (alerts, map markers)
  loose,      // a pictogram alone on a transparent ground (cursors, pins, arrows on the map)
  ornament,   // a rule with a diamond at its middle on a transparent ground, between a panel's parts
  landscape,  // a full-screen backdrop: a valley under an evening sky
  title,      // the game's name over a drawn landscape or on a banner
};

enum class Ui_State { normal, hover, pressed, disabled, selected };

enum Open_Side { open_left = 1, open_right = 2, open_top = 4, open_bottom = 8 };

struct Ui_Look {
  Ui_Shape shape = Ui_Shape::plate;
  // The colour most of the picture holds.
  Rgba fill;
  // The colour of the mark, the rim and the title.
  Rgba ink;
  Ui_State state = Ui_State::normal;
  // A switched-on toggle: the same states in the accent colour.
  bool on = false;
  Mark mark = Mark::none;
  // The mark stands at the left end, beside the figure the interface writes to its right.
  bool mark_left = false;
  // The mark stands in the upper part, over the label the interface writes below the middle.
  bool mark_high = false;
  // A walnut band across the top of a board, under the board's title: from band_from to band_to
  // of every band_of rows of the picture.
  bool title_band = false;
  int band_from = 52, band_to = 114, band_of = 780;
  // The sides where the rim is left open, as the bits of Open_Side: a piece laid against another,
  // or stretched between two, so that the pieces read as one and no band of rim is stretched.
  int open_sides = 0;
  // Courses of stones: the build bar's wall pieces, between which its icons stand.
  bool masonry = false;
  // A sunk field on the plate where the interface lays a text input over it: left, top, right and
  // bottom; none while right is 0.
  int field[4] = {0, 0, 0, 0};
  // One half of a pair of pieces laid side by side as one: -1 the left half, 1 the right one. The
  // halves share a gold diamond across the joint, where their rims are open.
  int joined = 0;
  // A title stands over the valley rather than on a banner.
  bool over_landscape = false;
  // The share of the picture's height left clear at its top, where the interface writes a title
  // across the picture's upper edge.
  float clear_top = 0.0f;
  // The columns left clear at the picture's left end, where a neighbour's button reaches over it.
  int clear_left = 0;
  // A band that fades out towards its right end: whole up to this share of its width, clear from
  // fade_to on (no fade while fade_to is 0).
  float fade_from = 0.0f;
  float fade_to = 0.0f;
  // Text the picture shows; empty for every picture but the titles.
  std::string lettering;
  // For animations: this frame (1-based) of how many.
  int frame = 1;
  int frames = 1;
};

// The look of the picture `key`, frame `frame` of `frames` (1 of 1 for a still picture). `kin`
// tells whether another picture of the catalogue has the key with a suffix: buttons are the keys
// that have hover or pressed siblings.
Ui_Look ui_look(const std::string& key, int frame, int frames, bool (*kin)(const std::string& key));

void draw_ui(Canvas& c, const Ui_Look& look);

}  // namespace content
