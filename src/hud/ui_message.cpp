// Timed message lines of the map.
#include "hud/ui_message.h"

#include <allegro5/allegro.h>

namespace {
constexpr Z_Point message_size{420, 32};
constexpr int message_layer = 900;

Z_Point message_position(Z_Point screen) { return {(screen.x - message_size.x) / 2, 96}; }
}  // namespace

Ui_Message::Ui_Message(Z_Point screen, const std::string& text)
    : Hud_Panel(message_position(screen), message_size, al_map_rgb(40, 60, 110), message_layer), text_(text) {}

Ui_Message::Ui_Message(Z_Point screen, const std::string& text, int value) : Ui_Message(screen, text) {
  has_value_ = true;
  value_ = value;
}
