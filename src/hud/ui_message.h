// A timed message line of the map: a panel that stands in for the message's picture and text
// until the interface's text drawing exists. The map removes it once its time has passed.
#pragma once

#include <string>

#include "hud/hud_panel.h"

class Ui_Message : public Hud_Panel {
 public:
  // How long a message stays, in seconds of the windowing library's clock.
  static constexpr double lifetime = 4.0;

  // The message stands at the top middle of a screen of the size, below the top bar.
  Ui_Message(Z_Point screen, const std::string& text);
  Ui_Message(Z_Point screen, const std::string& text, int value);

  std::string text_;
  // The figure shown after the text, or none.
  bool has_value_ = false;
  int value_ = 0;
};
