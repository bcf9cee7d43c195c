// The pause mark's stand-in.
#include "hud/hud_pause.h"

#include <allegro5/allegro.h>

#include "core/z_var.h"

namespace {
constexpr Z_Point plate_size{240, 60};

// Centred on (w / 2, 170) of a screen below 1050 pixels high, (w / 2, 200) from 1050 on.
Z_Point plate_corner(Z_Point screen) {
  const float centre_y = (screen.y < 1050 ? 170.0f : 200.0f) * v_ui_scale.float_value();
  return {screen.x / 2 - plate_size.x / 2, static_cast<int>(centre_y) - plate_size.y / 2};
}
}  // namespace

HUD_Pause::HUD_Pause(Z_Point screen_size)
    : Hud_Panel(plate_corner(screen_size), plate_size, al_map_rgb(60, 60, 90), layer) {}
