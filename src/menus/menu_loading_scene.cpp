// The loading screen: a progress bar in flat colours until the real screen is drawn.
#include "menus/menu_loading_scene.h"

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>

#include "menus/menu_hooks.h"
#include "shell/z_console.h"

Menu_Loading_Scene::Menu_Loading_Scene(Z_Point size, bool waits)
    : Z_Scene(size), waits_(waits), created_(std::chrono::steady_clock::now()) {}

Menu_Loading_Scene::~Menu_Loading_Scene() {
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - created_;
  z_warning() << "Loading time: " << took.count();
}

void Menu_Loading_Scene::finish() {
  if (menu_hooks.return_to_bottom) menu_hooks.return_to_bottom();
}

void Menu_Loading_Scene::update() {
  Z_Scene::update();
  const bool wait = waits_ && menu_hooks.loading_wait && menu_hooks.loading_wait();
  if (!wait) finish();
}

bool Menu_Loading_Scene::on_key_down(Z_Key_Record&) {
  if (waits_) finish();
  return true;
}

bool Menu_Loading_Scene::on_mouse_down(Z_Mouse_Record&) {
  if (waits_) finish();
  return true;
}

void Menu_Loading_Scene::draw() {
  if (!al_get_current_display()) return;
  const float w = static_cast<float>(size_.x), h = static_cast<float>(size_.y);
  const float left = w * 0.2f, right = w * 0.8f, top = h * 0.5f - 10.0f, bottom = h * 0.5f + 10.0f;
  al_draw_filled_rectangle(0, 0, w, h, al_map_rgb(24, 28, 48));
  al_draw_rectangle(left, top, right, bottom, al_map_rgb(200, 200, 210), 2.0f);
  al_draw_filled_rectangle(left, top, left + (right - left) * progress_, bottom, al_map_rgb(90, 170, 90));
}

void Menu_Loading_Scene::update_progress(float fraction) {
  progress_ = fraction;
  if (fraction - drawn_progress_ < 0.1f) return;
  drawn_progress_ = fraction;
  ++redraws_;
  if (!al_get_current_display()) return;
  al_clear_to_color(al_map_rgb(0, 0, 0));
  draw();
  al_flip_display();
}
