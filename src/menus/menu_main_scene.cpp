// The main menu's flat screen and its first-update notice.
#include "menus/menu_main_scene.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include "menus/menu_hooks.h"

Menu_Main_Scene::Menu_Main_Scene(Z_Point size) : Z_Scene(size) {}

void Menu_Main_Scene::update() {
  Z_Scene::update();
  if (first_update_) {
    first_update_ = false;
    if (menu_hooks.take_menu_notice) notice_ = menu_hooks.take_menu_notice();
  }
}

void Menu_Main_Scene::draw() {
  if (!al_get_current_display()) return;
  const float w = static_cast<float>(size_.x), h = static_cast<float>(size_.y);
  al_draw_filled_rectangle(0, 0, w, h, al_map_rgb(40, 60, 90));
  al_draw_rectangle(8, 8, w - 8, h - 8, al_map_rgb(220, 200, 120), 4.0f);
}
