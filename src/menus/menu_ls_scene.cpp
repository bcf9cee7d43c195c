// The load and save screens' flat screen and back action.
#include "menus/menu_ls_scene.h"

#include "menus/menu_flat.h"

Menu_Ls_Scene::Menu_Ls_Scene(Z_Point size) : Z_Scene(size) {}

void Menu_Ls_Scene::init() { initialised_ = true; }

void Menu_Ls_Scene::draw() { draw_flat_menu(size_, al_map_rgb(40, 80, 70)); }

bool Menu_Ls_Scene::on_key_down(Z_Key_Record& rec) {
  if (rec.code != ALLEGRO_KEY_ESCAPE) return false;
  menu_back_to_bottom_or_main();
  return true;
}

Menu_Ls_Load::Menu_Ls_Load(Z_Point size) : Menu_Ls_Scene(size) {}

Menu_Ls_Save::Menu_Ls_Save(Z_Point size) : Menu_Ls_Scene(size) {}
