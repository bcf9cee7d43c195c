// The settings screen's flat screen and back action.
#include "menus/menu_settings.h"

#include "menus/menu_flat.h"

Menu_Settings::Menu_Settings(Z_Point size) : Z_Scene(size) {}

void Menu_Settings::init() { initialised_ = true; }

void Menu_Settings::draw() { draw_flat_menu(size_, al_map_rgb(70, 70, 70)); }

bool Menu_Settings::on_key_down(Z_Key_Record& rec) {
  if (rec.code != ALLEGRO_KEY_ESCAPE) return false;
  menu_back_to_bottom_or_main();
  return true;
}
