// The legend of the goods information layer: what the colours of the buildings' marks mean. A flat
// stand-in until the real panel exists; the map inserts and removes it.
#pragma once

#include <string>
#include <vector>

#include "hud/hud_panel.h"

class HUD_Info : public Hud_Panel {
 public:
  static constexpr int layer = 106;
  explicit HUD_Info(Z_Point screen_size);

  // The legend's texts in the current language: the heading, then red, green, yellow, blue and
  // gray; empty without a catalogue.
  std::vector<std::string> lines_;
};
