// The goods layer legend's stand-in: a panel at the right edge below the top bar.
#include "hud/hud_info.h"

#include <allegro5/allegro.h>

namespace {
constexpr Z_Point legend_size{240, 160};
}

HUD_Info::HUD_Info(Z_Point screen_size)
    : Hud_Panel({screen_size.x - legend_size.x - 8, 48}, legend_size, al_map_rgb(60, 60, 60), layer) {}
