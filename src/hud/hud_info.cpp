// The goods layer legend's stand-in: a panel at the right edge below the top bar.
#include "hud/hud_info.h"

#include <allegro5/allegro.h>

#include "catalogues/a_locale.h"
#include "sets/game_data.h"

namespace {
constexpr Z_Point legend_size{240, 160};
}

HUD_Info::HUD_Info(Z_Point screen_size)
    : Hud_Panel({screen_size.x - legend_size.x - 8, 48}, legend_size, al_map_rgb(60, 60, 60), layer) {
  const Game_Data* data = Game_Data::instance_;
  if (!data || !data->current_locale()) return;
  for (const auto key : {catalogue::LT_hudi_text, catalogue::LT_hudi_red, catalogue::LT_hudi_green,
                         catalogue::LT_hudi_yellow, catalogue::LT_hudi_blue, catalogue::LT_hudi_gray})
    lines_.push_back(data->current_locale()->text(key));
}
