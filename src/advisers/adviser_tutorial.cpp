// The tutorial rows' stand-in.
#include "advisers/adviser_tutorial.h"

#include <allegro5/allegro.h>

#include "advisers/adviser.h"
#include "game/tile_scene.h"
#include "core/z_var.h"

namespace {
int scaled(float n) { return static_cast<int>(n * v_ui_scale.float_value()); }
}  // namespace

Tutorial::Tutorial(int index, int width, A_Tutorial* tutorial)
    : Hud_Panel({0, scaled(static_cast<float>(row_pitch * index + 380))},
                {scaled(80.0f) + width, scaled(static_cast<float>(row_pitch)) - 4}, al_map_rgb(90, 110, 70), 100),
      atom_(tutorial) {}

bool Tutorial::mouse_up(Z_Mouse_Record& rec) {
  if (rec.third != left_button_code) return true;
  Tile_Scene* map = tscene();
  if (!map) return true;
  map->open_adviser();
  if (map->adviser_) map->adviser_->open_tab(Adviser::tab_tutorial, atom_);
  return true;
}
