// Flat menu screens and the two back actions.
#include "menus/menu_flat.h"

#include <allegro5/allegro_primitives.h>

#include "core/z_check.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"

void draw_flat_menu(Z_Point size, ALLEGRO_COLOR colour) {
  if (!al_get_current_display()) return;
  const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
  al_draw_filled_rectangle(0, 0, w, h, colour);
  al_draw_rectangle(8, 8, w - 8, h - 8, al_map_rgb(220, 200, 120), 4.0f);
}

void menu_back_to_bottom_or_main() {
  Z_ASSERT(whale_instance);
  if (whale_instance->window_ && whale_instance->window_->get_bottom_scene())
    whale_instance->return_to_bottom_ = true;
  else
    whale_instance->request_scene(code_main_menu);
}

void menu_back_to_main() {
  Z_ASSERT(whale_instance);
  whale_instance->request_scene(code_main_menu);
}
