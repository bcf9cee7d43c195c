// Timed messages of the map: a line centred near the top of the screen (after a save or a
// screenshot) and a small note at a point (a refusal at the pointer). The map removes each once
// its time has passed, by the wall clock, so they also go while the game is paused.
#pragma once

#include <memory>
#include <string>

#include "media/z_item.h"

// When a message goes, on the windowing library's clock (seconds).
struct Message_Timer {
  double expire_time_ = 0.0;
};

class Ui_Message : public Z_Ui_Item, public Message_Timer {
 public:
  static constexpr int line_layer = 111;
  static constexpr double line_lifetime = 2.5;
  // A line that warns of a date running out stays long enough to be read at any speed.
  static constexpr double warning_lifetime = 10.0;
  static constexpr double note_lifetime = 1.0;

  // A line on a screen of the size: centred at its middle, 150 pixels (scaled) from the top.
  Ui_Message(Z_Point screen, const std::string& text);
  // A note centred on the screen point in the colour (0-2) of the small message style.
  static std::unique_ptr<Ui_Message> Ui_Message_at(Z_Point position, const std::string& text, int colour);
  ~Ui_Message() override;

  std::string text_;
  int colour_ = 0;

 private:
  struct Note {};
  Ui_Message(Note, Z_Point position, const std::string& text, int colour);
  // The text on its background, the background stretched by the factor in height.
  void build(const std::string& text, bool small, int colour, float height_scale, int text_y);
};
