// The scene base: empty input handling and the per-frame services.
#include "media/z_scene.h"

std::function<void()> Z_Scene::frame_services_;

Z_Scene::Z_Scene(Z_Point size) : size_(size) {}

Z_Scene::~Z_Scene() = default;

void Z_Scene::reset() { closing_ = true; }

void Z_Scene::draw() {}

void Z_Scene::update() {
  if (frame_services_) frame_services_();
}

bool Z_Scene::on_mouse_move(Z_Mouse_Record&) { return false; }
bool Z_Scene::on_mouse_wheel(Z_Mouse_Record&) { return false; }
bool Z_Scene::on_mouse_double_click(Z_Mouse_Record&) { return false; }
bool Z_Scene::on_mouse_held(Z_Mouse_Record&) { return false; }
bool Z_Scene::on_mouse_up(Z_Mouse_Record&) { return false; }
bool Z_Scene::on_mouse_down(Z_Mouse_Record&) { return false; }
bool Z_Scene::on_signal_held(int&) { return false; }
bool Z_Scene::on_signal_up(int&) { return false; }
bool Z_Scene::on_signal_down(int&) { return false; }
bool Z_Scene::on_key_held(Z_Key_Record&) { return false; }
bool Z_Scene::on_key_up(Z_Key_Record&) { return false; }
bool Z_Scene::on_key_down(Z_Key_Record&) { return false; }
bool Z_Scene::on_char(Z_Text_Record&) { return false; }
