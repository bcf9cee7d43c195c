// The top bar's stand-in.
#include "hud/hud_top.h"

#include <allegro5/allegro.h>

#include "game/tile_scene.h"

HUD_Top::HUD_Top(Z_Point screen_size) : Hud_Panel({0, 0}, {screen_size.x, 40}, al_map_rgb(70, 90, 140), 100) {}

void HUD_Top::update_speed_label() {
  const Tile_Scene* map = tscene();
  if (!map || map->game_.paused_)
    speed_label_ = "0x";
  else
    speed_label_ = std::to_string(map->speed_level_) + "x";
}

void HUD_Top::toggle_goods_layer(int32_t goods, bool on) {
  Tile_Scene* map = tscene();
  if (!on) {
    if (goods_button_ != goods) return;
    goods_button_ = -1;
    if (map) map->set_info_layer(-1);
    return;
  }
  pollution_button_ = false;
  amenity_button_ = false;
  goods_button_ = goods;
  if (!map) return;
  map->map_layer_ = Info_Layer::none;
  map->set_info_layer(goods);
}

void HUD_Top::click_goods_counter(int32_t index) {
  if (index < 0 || static_cast<size_t>(index) >= goods_.size()) return;
  const int32_t goods = goods_[static_cast<size_t>(index)];
  toggle_goods_layer(goods, goods_button_ != goods);
}

void HUD_Top::toggle_pollution(bool on) {
  Tile_Scene* map = tscene();
  if (on) {
    if (goods_button_ != -1) toggle_goods_layer(goods_button_, false);
    amenity_button_ = false;
  }
  pollution_button_ = on;
  if (map) map->map_layer_ = on ? Info_Layer::pollution : Info_Layer::none;
}

void HUD_Top::toggle_amenity(bool on) {
  Tile_Scene* map = tscene();
  if (on) {
    if (goods_button_ != -1) toggle_goods_layer(goods_button_, false);
    pollution_button_ = false;
  }
  amenity_button_ = on;
  if (map) map->map_layer_ = on ? Info_Layer::amenity : Info_Layer::none;
}

void HUD_Top::reset_layer_buttons() {
  if (goods_button_ != -1) toggle_goods_layer(goods_button_, false);
  if (pollution_button_) toggle_pollution(false);
  if (amenity_button_) toggle_amenity(false);
}

void HUD_Top::press_speed_button(int32_t step) {
  Tile_Scene* map = tscene();
  if (!map) return;
  const int level = map->speed_level_ + step;
  if (level >= 1 && level <= 3) {
    map->speed_level_ = level;
    map->tick_counter_ = -1;
  }
  update_speed_label();
  map->guide_manager_.count_step("speed_buttons", 1);
}
