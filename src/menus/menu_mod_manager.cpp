// The mod manager's flat screen and back action.
#include "menus/menu_mod_manager.h"

#include "menus/menu_flat.h"

Menu_Mod_Manager::Menu_Mod_Manager(Z_Point size) : Z_Scene(size) {}

void Menu_Mod_Manager::init() { initialised_ = true; }

void Menu_Mod_Manager::draw() { draw_flat_menu(size_, al_map_rgb(50, 70, 50)); }

bool Menu_Mod_Manager::on_key_down(Z_Key_Record& rec) {
  if (rec.code != ALLEGRO_KEY_ESCAPE) return false;
  menu_back_to_main();
  return true;
}
