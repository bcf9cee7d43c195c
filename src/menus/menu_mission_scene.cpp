// The briefing's flat screen and its start action.
#include "menus/menu_mission_scene.h"

#include "defs/a_description.h"
#include "menus/menu_flat.h"
#include "shell/z_whale.h"

Menu_Mission_Scene::Menu_Mission_Scene(Z_Point size, A_Mission* mission, A_Description_Epilogue* description)
    : Z_Scene(size), mission_(mission), description_(description) {}

void Menu_Mission_Scene::draw() { draw_flat_menu(size_, al_map_rgb(80, 60, 40)); }

bool Menu_Mission_Scene::on_key_down(Z_Key_Record& rec) {
  if (rec.code == ALLEGRO_KEY_ESCAPE) {
    menu_back_to_main();
    return true;
  }
  if (rec.code != ALLEGRO_KEY_ENTER) return false;
  if (mission_) {
    whale_instance->start_mission(mission_, true, false, normal_difficulty);
  } else {
    whale_instance->request_scene(code_credits);
    whale_instance->request_atom_ = description_;
  }
  return true;
}
