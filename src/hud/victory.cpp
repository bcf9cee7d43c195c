// The victory panel's stand-in.
#include "hud/victory.h"

#include <allegro5/allegro.h>

#include "game/tile_scene.h"

namespace {
constexpr Z_Point panel_size{600, 400};
constexpr Z_Point button_size{240, 40};
}  // namespace

Victory::Victory(Z_Point screen_size)
    : Hud_Panel({screen_size.x / 2 - panel_size.x / 2, screen_size.y / 2 - panel_size.y / 2}, panel_size,
                al_map_rgb(150, 130, 50), 300) {
  const Z_Point at{position_.x + (panel_size.x - button_size.x) / 2, position_.y + panel_size.y - 60};
  // Children are placed relative to the panel's origin.
  continue_button_ =
      add_child_as(std::make_unique<Hud_Button>(at - position_, button_size, 0, [this](int) { on_continue(); }));
}

void Victory::on_continue() {
  if (Tile_Scene* map = tscene()) map->toggle_victory();
}
