// The campaign and mission lists' flat screens.
#include "menus/menu_cms_scene.h"

#include "menus/menu_flat.h"

Menu_Cms_Scene::Menu_Cms_Scene(Z_Point size) : Z_Scene(size) {}

void Menu_Cms_Scene::init(int32_t mode) { mode_ = mode; }

void Menu_Cms_Scene::draw() { draw_flat_menu(size_, al_map_rgb(60, 50, 90)); }

bool Menu_Cms_Scene::on_key_down(Z_Key_Record& rec) {
  if (rec.code != ALLEGRO_KEY_ESCAPE) return false;
  menu_back_to_main();
  return true;
}

Menu_Cms_Campaigns::Menu_Cms_Campaigns(Z_Point size, std::vector<A_Campaign*> campaigns)
    : Menu_Cms_Scene(size), campaigns_(std::move(campaigns)) {}

Menu_Cms_Missions::Menu_Cms_Missions(Z_Point size, A_Campaign* campaign) : Menu_Cms_Scene(size), campaign_(campaign) {}
