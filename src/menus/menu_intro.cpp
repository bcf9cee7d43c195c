// The intro's flat screen and its end.
#include "menus/menu_intro.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include "menus/menu_hooks.h"

Menu_Intro::Menu_Intro(Z_Point size) : Z_Scene(size) {}

// The application must only record the request here: this scene is still running, and it is
// deleted by the switch at the next event.
void Menu_Intro::end() {
  if (ended_) return;
  ended_ = true;
  if (menu_hooks.intro_finished) menu_hooks.intro_finished();
}

void Menu_Intro::update() {
  Z_Scene::update();
  end();
}

void Menu_Intro::draw() {
  if (!al_get_current_display()) return;
  al_draw_filled_rectangle(0, 0, static_cast<float>(size_.x), static_cast<float>(size_.y), al_map_rgb(10, 10, 10));
}

bool Menu_Intro::on_key_down(Z_Key_Record&) {
  end();
  return true;
}

bool Menu_Intro::on_mouse_down(Z_Mouse_Record&) {
  end();
  return true;
}
