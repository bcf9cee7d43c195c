// The event notice's stand-in.
#include "hud/z_item_event.h"

#include <allegro5/allegro.h>

#include <cstdlib>

#include "advisers/adviser.h"
#include "defs/a_event.h"
#include "defs/a_mission.h"
#include "game/city.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "shell/z_whale.h"

namespace {
constexpr int panel_width = 400;
constexpr int text_height = 200;
constexpr Z_Point button_size{240, 40};
constexpr int button_pitch = 50;

int label_count(const A_Event* event) { return event ? static_cast<int>(event->buttons_.size()) : 0; }

// Centred on the screen's middle column; the top is lower on taller screens.
Z_Point notice_corner(Z_Point screen) {
  const float s = v_ui_scale.float_value();
  int o = 0;
  if (screen.y < 900)
    o = 120;
  else if (screen.y < 1050)
    o = 250;
  else
    o = static_cast<int>(static_cast<float>(screen.y) / s * 0.5f - 230.0f);
  return {screen.x / 2 - panel_width / 2, static_cast<int>(static_cast<float>(o) * s)};
}

Z_Point notice_size(const A_Event* event) { return {panel_width, text_height + button_pitch * label_count(event)}; }
}  // namespace

Z_Item_Event::Z_Item_Event(Z_Point screen_size, A_Event* event, int type, const void* data)
    : Hud_Panel(notice_corner(screen_size), notice_size(event), al_map_rgb(150, 110, 60), layer),
      event_(event),
      type_(type),
      data_(data) {
  if (type == leaving_residents || type == request || type == request_failed || type == prestige_reached)
    Z_ASSERT_AS(data, "data");
  if (type == leaving_residents) tile_ = *static_cast<const Z_Point*>(data);
  if (type == request_failed || type == prestige_reached) city_ = static_cast<const City*>(data)->id_;
  if (type == request) {
    const auto* notice = static_cast<const Request_Notice*>(data);
    request_city_ = notice->city_;
    request_id_ = notice->request_id_;
  }
  const int count = label_count(event);
  for (int i = 0; i < count; ++i) {
    const Z_Point at{(panel_width - button_size.x) / 2, text_height + button_pitch * i};
    buttons_.push_back(
        add_child_as(std::make_unique<Hud_Button>(at, button_size, i, [this](int value) { on_button(value); })));
  }
  if (type == request && count > 0) refresh();
}

namespace {
// The open request a notice names, or none once it was answered or has lapsed.
const City_Request* find_request(int city, int id) {
  Tile_Scene* map = tscene();
  if (!map || city < 0 || static_cast<size_t>(city) >= map->game_.cities_.size()) return nullptr;
  const auto& requests = map->game_.cities_[static_cast<size_t>(city)].requests_map_;
  const auto it = requests.find(id);
  return it == requests.end() ? nullptr : &it->second;
}

bool stock_covers(const City_Request& open) {
  const std::vector<int32_t>& stock = tscene()->game_.warehouses_goods_;
  if (open.goods_ < 0 || static_cast<size_t>(open.goods_) >= stock.size()) return false;
  return stock[static_cast<size_t>(open.goods_)] >= open.amount_;
}
}  // namespace

void Z_Item_Event::refresh() {
  const City_Request* open = type_ == request ? find_request(request_city_, request_id_) : nullptr;
  can_fulfil_ = open && stock_covers(*open);
}

void Z_Item_Event::update() {
  if (type_ != request || buttons_.empty()) return;
  const City_Request* open = find_request(request_city_, request_id_);
  if (!open) {
    can_fulfil_ = false;
    return;
  }
  if (stock_covers(*open) != can_fulfil_) refresh();
}

bool Z_Item_Event::mouse_down(Z_Mouse_Record& rec) {
  Hud_Panel::mouse_down(rec);
  return true;
}
bool Z_Item_Event::mouse_held(Z_Mouse_Record& rec) {
  Hud_Panel::mouse_held(rec);
  return true;
}
bool Z_Item_Event::mouse_up(Z_Mouse_Record& rec) {
  Hud_Panel::mouse_up(rec);
  return true;
}

void Z_Item_Event::on_button(int value) {
  Tile_Scene* map = tscene();
  if (!map) return;
  // An inactive answer button: nothing at all, and the notice stays open. The stock is looked at
  // again first, so a click in the same tick as a change never hands over goods that are gone.
  if (type_ == request && value == 0) {
    refresh();
    if (!can_fulfil_) return;
  }
  Z_Whale* whale = whale_instance;
  switch (type_) {
    case leaving_residents:
      if (value == 1) map->center_on(grid_to_scene(tile_));
      break;
    case money:
      if (event_ && !event_->params_.empty()) map->game_.add_money(event_->params_.front());
      map->apply_money_rule();
      break;
    case request:
      if (value == 0 && request_city_ >= 0 && static_cast<size_t>(request_city_) < map->game_.cities_.size())
        map->game_.cities_[static_cast<size_t>(request_city_)].fulfil_request(request_id_);
      if (value == 1) {
        map->open_adviser();
        if (map->adviser_) map->adviser_->open_trade_view(nullptr, Adviser::view_requests);
      }
      break;
    case demand:
      map->open_adviser();
      if (map->adviser_) map->adviser_->open_trade_view(nullptr, Adviser::view_demands);
      break;
    case demand_failed:
      if (value == 0 && whale && map->mission_) whale->request_mission(map->mission_);
      if (value == 1 && whale) whale->request_scene(code_main_menu);
      break;
    case prestige_reached:
      if (value == 0) {
        map->open_adviser();
        const bool known = city_ >= 0 && static_cast<size_t>(city_) < map->game_.cities_.size();
        if (map->adviser_ && known)
          map->adviser_->open_trade_view(map->game_.cities_[static_cast<size_t>(city_)].atom_, Adviser::view_city);
      }
      break;
    case intro:
      // A guide that waits for the mission's opening notice shows its window now and moves on.
      if (map->guide_manager_.is_step("intro_event")) {
        if (!map->guide_item_) map->create_guide_item();
        map->guide_manager_.next_step(false);
      }
      break;
    default:
      break;
  }
  map->remove_floating_item(this);
  map->game_.set_paused(false);
  map->update_pause_overlay();
}
