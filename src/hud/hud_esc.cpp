// The escape menu's stand-in.
#include "hud/hud_esc.h"

#include <allegro5/allegro.h>

#include "defs/a_mission.h"
#include "game/tile_scene.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "shell/z_whale.h"

namespace {
constexpr Z_Point panel_size{300, 500};
constexpr Z_Point button_size{240, 40};

int scaled(float n) { return static_cast<int>(n * v_ui_scale.float_value()); }
}  // namespace

HUD_Esc::HUD_Esc(Z_Point screen_size) : Hud_Panel({0, 0}, screen_size, al_map_rgba(0, 0, 0, 0), 0) {
  const Z_Point size{scaled(static_cast<float>(panel_size.x)), scaled(static_cast<float>(panel_size.y))};
  const Z_Point corner{screen_size.x / 2 - size.x / 2, screen_size.y / 2 - size.y / 2};
  auto panel = std::make_unique<Hud_Panel>(Z_Point{0, 0}, size, al_map_rgb(80, 60, 40), 0);
  for (int i = 0; i < button_count; ++i) {
    // Centred on (150, 80 + 48 i) of the panel.
    const Z_Point centre{scaled(150.0f), static_cast<int>(48.0f * v_ui_scale.float_value() * static_cast<float>(i) +
                                                          80.0f * v_ui_scale.float_value())};
    const Z_Point at{centre.x - button_size.x / 2, centre.y - button_size.y / 2};
    buttons_.push_back(
        panel->add_child_as(std::make_unique<Hud_Button>(at, button_size, i, [this](int value) { on_button(value); })));
  }
  panel->move(corner);
  panel_ = add_child_as(std::move(panel));
}

bool HUD_Esc::mouse_down(Z_Mouse_Record& rec) {
  Hud_Panel::mouse_down(rec);
  return true;
}
bool HUD_Esc::mouse_held(Z_Mouse_Record& rec) {
  Hud_Panel::mouse_held(rec);
  return true;
}
bool HUD_Esc::mouse_up(Z_Mouse_Record& rec) {
  Hud_Panel::mouse_up(rec);
  return true;
}
bool HUD_Esc::mouse_move(Z_Mouse_Record& rec) {
  Hud_Panel::mouse_move(rec);
  return true;
}
bool HUD_Esc::mouse_wheel(Z_Mouse_Record&) { return true; }

void HUD_Esc::draw() { Z_Ui_Item::draw(); }

bool HUD_Esc::active(int value) const {
  const Tile_Scene* map = tscene();
  if (!map) return false;
  if (value == restart) return !map->is_editor() && map->mission_;
  if (value == next) return map->game_.victory_noted_ && map->mission_ && map->mission_->next_mission();
  return value >= 0 && value < button_count;
}

void HUD_Esc::on_button(int value) {
  Tile_Scene* map = tscene();
  if (!map || !active(value)) return;
  Z_Whale* whale = whale_instance;
  switch (value) {
    case restart:
      if (whale) whale->request_mission(map->mission_);
      break;
    case next: {
      A_Mission* following = map->mission_->next_mission();
      Z_ASSERT_AS(following, "next");
      if (whale) whale->request_mission(following);
      break;
    }
    case save:
      if (whale) whale->request_scene(code_save_screen);
      break;
    case load:
      if (whale) whale->request_scene(code_load_screen);
      break;
    case settings:
      if (whale) whale->request_scene(code_settings);
      break;
    case main_menu:
      if (whale) whale->request_scene(code_main_menu);
      break;
    case exit:
      if (whale) whale->queue_command("exit");
      break;
    case back:
      // The menu dies here; nothing of it is touched after the map closed it.
      map->toggle_esc_menu();
      break;
    default:
      break;
  }
}
