// The game-event panel: its layout, the request's answer button and the actions of its buttons.
#include "hud/z_item_event.h"

#include <allegro5/allegro_font.h>

#include <algorithm>
#include <memory>

#include "advisers/adviser.h"
#include "catalogues/a_font.h"
#include "catalogues/a_ui_texture.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_check.h"
#include "core/z_text_utils.h"
#include "core/z_var.h"
#include "defs/a_city.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"
#include "game/city.h"
#include "game/tile_scene.h"
#include "media/z_item_factory.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "sets/game_data.h"
#include "shell/z_whale.h"

namespace {
float ui_scale() { return v_ui_scale.float_value(); }
int scaled(float c) { return static_cast<int>(c * ui_scale()); }

const A_Ui_Texture* images() { return Game_Data::instance_ ? Game_Data::instance_->ui_texture_atom_ : nullptr; }
const A_Font* styles() { return Game_Data::instance_ ? Game_Data::instance_->font_atom_ : nullptr; }

// A picture read from its file; an unreadable one is logged by the loader and leaves the item
// empty, so the panel is laid out without it. No path names no picture.
std::unique_ptr<Z_Ui_Item> picture_item(Z_Point at, const std::string& path) {
  std::unique_ptr<Z_Flat_Texture> texture = path.empty() ? nullptr : create_string_ui_tex(path);
  return texture ? make_owning_texture_item(at, std::move(texture)) : std::make_unique<Z_Ui_Item>(at);
}

std::unique_ptr<Z_Ui_Item> catalogue_item(Z_Point at, int id) {
  const Z_Flat_Texture* texture = lookup_flat_texture(id);
  return texture ? make_texture_item(at, texture) : std::make_unique<Z_Ui_Item>(at);
}

template <class T>
std::unique_ptr<T> anchored(std::unique_ptr<T> item, int h, int v) {
  item->h_align_ = h;
  item->v_align_ = v;
  item->apply_alignment();
  return item;
}

// The city at an index of the running game's list; none outside it.
const City* city_at(int index) {
  Tile_Scene* map = tscene();
  if (!map || index < 0 || static_cast<size_t>(index) >= map->game_.cities_.size()) return nullptr;
  return &map->game_.cities_[static_cast<size_t>(index)];
}

std::string city_name(int index) {
  const City* city = city_at(index);
  return city && city->atom_ ? city->atom_->name_key_ : std::string();
}

// The open request a panel names, or none once it was answered or has lapsed.
const City_Request* find_request(int city, int id) {
  const City* owner = city_at(city);
  if (!owner) return nullptr;
  const auto it = owner->requests_map_.find(id);
  return it == owner->requests_map_.end() ? nullptr : &it->second;
}

bool stock_covers(const City_Request& open) {
  const std::vector<int32_t>& stock = tscene()->game_.warehouses_goods_;
  if (open.goods_ < 0 || static_cast<size_t>(open.goods_) >= stock.size()) return false;
  return stock[static_cast<size_t>(open.goods_)] >= open.amount_;
}

// Takes every mouse event inside the panel that no button takes, and draws nothing: the panel's own
// top and bottom pictures lie under it.
class Mouse_Catcher : public Z_Ui_Item {
 public:
  explicit Mouse_Catcher(Z_Point size) : Z_Ui_Item({0, 0}), size_(size) { bounds_changed(); }
  void bounds_changed() override { bounds_ = {position_.x, position_.y, position_.x + size_.x, position_.y + size_.y}; }
  bool mouse_leave(Z_Hover_Record&) override { return true; }
  bool mouse_enter(Z_Hover_Record&) override { return true; }
  bool mouse_move(Z_Mouse_Record&) override { return true; }
  bool mouse_wheel(Z_Mouse_Record&) override { return true; }
  bool mouse_double_click(Z_Mouse_Record&) override { return true; }
  bool mouse_held(Z_Mouse_Record&) override { return true; }
  bool mouse_up(Z_Mouse_Record&) override { return true; }
  bool mouse_down(Z_Mouse_Record&) override { return true; }

 private:
  Z_Point size_;
};

// How far everything placed so far reaches from the panel's corner.
Z_Point extent(const Z_Ui_Item& panel) {
  if (panel.bounds_.empty()) return {0, 0};
  return {panel.bounds_.right - panel.position_.x, panel.bounds_.bottom - panel.position_.y};
}
}  // namespace

int Z_Item_Event::top_for(Z_Point screen_size) {
  const float s = ui_scale();
  int o = 0;
  if (screen_size.y < 900)
    o = 120;
  else if (screen_size.y < 1050)
    o = 250;
  else
    o = static_cast<int>(static_cast<float>(screen_size.y) / s * 0.5f - 230.0f);
  return static_cast<int>(static_cast<float>(o) * s);
}

std::string Z_Item_Event::fill_text(const std::string& text, int type, const void* data) {
  std::string out = text;
  if (!data) return out;
  if (type == request) {
    const auto* notice = static_cast<const Request_Notice*>(data);
    out = replace_first(out, "$CITY$", city_name(notice->city_));
    out = replace_first(out, "$AMOUNT$", std::to_string(notice->amount_));
    const A_Goods_All* goods =
        Game_Data::instance_ && notice->goods_ >= 0 ? Game_Data::instance_->goods(notice->goods_) : nullptr;
    out = replace_first(out, "$GOODS$", goods ? goods->name_key_ : std::string());
  } else if (type == request_failed || type == prestige_reached) {
    out = replace_first(out, "$CITY$", city_name(static_cast<const City*>(data)->id_));
  }
  return out;
}

Z_Item_Event::Z_Item_Event(Z_Point screen_size, A_Event* event, int type, const void* data)
    : Z_Ui_Item_With_Update({0, 0}), event_(event), type_(type), data_(data) {
  if (type == leaving_residents || type == no_path_residents || type == request || type == request_failed ||
      type == prestige_reached)
    Z_ASSERT_AS(data, "data");
  if ((type == leaving_residents || type == no_path_residents) && data) tile_ = *static_cast<const Z_Point*>(data);
  if ((type == request_failed || type == prestige_reached) && data) city_ = static_cast<const City*>(data)->id_;
  if (type == request && data) {
    const auto* notice = static_cast<const Request_Notice*>(data);
    request_city_ = notice->city_;
    request_id_ = notice->request_id_;
  }
  text_ = event ? fill_text(event->text_, type, data) : std::string();

  const float s = ui_scale();
  const A_Ui_Texture* pictures = images();
  const A_Font* fonts = styles();
  // The panel is built with its corner at the origin, so that every place below is relative to
  // that corner; it is centred and moved to its place at the end.
  std::unique_ptr<Z_Flat_Texture> top = pictures ? create_string_ui_tex(pictures->ev_top) : nullptr;
  const int top_height = texture_size(top.get()).y;
  if (top) add_texture(std::move(top), {0, 0});
  const int middle = extent(*this).x / 2;
  if (event) add_child(anchored(picture_item({middle, scaled(43.0f)}, event->image_), align_centre, align_top));
  if (fonts) {
    auto text = std::make_unique<Z_Flat_Texture>();
    auto item = std::make_unique<Z_Ui_Item>(Z_Point{extent(*this).x / 2, scaled(300.0f)});
    if (text->create_styled_text_justified(text_, fonts->ev_text, scaled(300.0f)))
      item->add_texture(std::move(text), {0, 0});
    add_child(anchored(std::move(item), align_centre, align_top));
    // The title stands in the panel's title bar, the strip of its top picture.
    const int bar_middle = top_height > 0 ? top_height / 2 : scaled(20.0f);
    if (event && !event->title_.empty())
      title_item_ =
          add_child(anchored(make_text_item({extent(*this).x / 2, bar_middle}, event->title_, fonts->ev_title),
                             align_centre, align_centre));
  }
  const int decor_top = pictures ? pictures->ev_decor_top : -1;
  const int decor_bottom = pictures ? pictures->ev_decor_bottom : -1;
  add_child(anchored(catalogue_item({extent(*this).x / 2, scaled(40.0f)}, decor_top), align_centre, align_centre));
  add_child(anchored(catalogue_item({extent(*this).x / 2, scaled(280.0f)}, decor_bottom), align_centre, align_centre));
  auto below = [&](float gap) { return static_cast<int>(static_cast<float>(extent(*this).y) + gap * s); };
  add_child(anchored(catalogue_item({extent(*this).x / 2, below(20.0f)}, decor_top), align_centre, align_centre));
  if (pictures) {
    add_child(picture_item({scaled(6.0f), scaled(26.0f)}, pictures->ev_left));
    std::unique_ptr<Z_Flat_Texture> right = create_string_ui_tex(pictures->ev_right);
    const int x = static_cast<int>(static_cast<float>(extent(*this).x - texture_size(right.get()).x) - 6.0f * s);
    add_child(right ? make_owning_texture_item({x, scaled(26.0f)}, std::move(right))
                    : std::make_unique<Z_Ui_Item>(Z_Point{x, scaled(26.0f)}));
  }
  const size_t labels = event ? event->buttons_.size() : 0;
  for (size_t i = 0; i < labels; ++i) {
    auto button = std::make_unique<Z_Button>(Z_Point{extent(*this).x / 2, extent(*this).y});
    button->h_align_ = align_centre;
    build_buttons(*button, true);
    if (fonts) button->add_label(event->buttons_[i], fonts->ev_button, {0, 0}, {1, 1});
    button->action_.value = static_cast<int>(i);
    button->click_listener_ = this;
    button->click_handler_ = action_handler<Z_Item_Event, &Z_Item_Event::on_button>();
    buttons_.push_back(add_child_as(std::move(button)));
  }
  if (type == request && !buttons_.empty()) request_button_ = buttons_.front();
  add_child(anchored(catalogue_item({extent(*this).x / 2, below(10.0f)}, decor_bottom), align_centre, align_centre));
  if (pictures) {
    if (std::unique_ptr<Z_Flat_Texture> fill = create_string_ui_tex(pictures->ev_middle)) {
      const float tall = static_cast<float>(texture_size(fill.get()).y);
      auto stretched = std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, top_height});
      stretched->scale_y_ = tall > 0.0f ? (static_cast<float>(extent(*this).y) - 20.0f * s) / tall : 1.0f;
      stretched->layer_ = -1;
      stretched->add_texture(std::move(fill), {0, 0});
      add_child(std::move(stretched));
    }
    if (std::unique_ptr<Z_Flat_Texture> bottom = create_string_ui_tex(pictures->ev_bottom))
      add_texture(std::move(bottom), {0, extent(*this).y});
  }
  auto blocker = std::make_unique<Mouse_Catcher>(extent(*this));
  blocker->layer_ = -100;
  add_child(std::move(blocker));

  if (type == request && !event->buttons_.empty()) refresh();

  layer_ = layer;
  draggable_ = true;
  h_align_ = align_centre;
  apply_alignment();
  move({screen_size.x / 2, top_for(screen_size)});
}

void Z_Item_Event::build_buttons(Z_Button& button, bool active) {
  const A_Ui_Texture* pictures = images();
  static const std::string none;
  auto path = [&](const std::string A_Ui_Texture::*member) -> const std::string& {
    return pictures ? pictures->*member : none;
  };
  if (active)
    button.add_state_full(key_active, picture_item({0, 0}, path(&A_Ui_Texture::ev_button)),
                          picture_item({0, 0}, path(&A_Ui_Texture::ev_button_h)),
                          picture_item({0, 0}, path(&A_Ui_Texture::ev_button_p)));
  else
    button.add_state(key_inactive, picture_item({0, 0}, path(&A_Ui_Texture::ev_button_i)));
  button.set_state(active ? key_active : key_inactive);
}

void Z_Item_Event::refresh() {
  Z_ASSERT_AS(request_button_, "request_button_");
  Z_ASSERT_AS(type_ == request, "type_ == Event::request");
  if (!request_button_ || type_ != request) return;
  // The new button stands where the old one stood: centred on its column, its top on its row.
  const Z_Point corner = position_ + align_offset_;
  const Z_Point at = request_button_->position_ - corner;
  const auto listed = std::find(buttons_.begin(), buttons_.end(), request_button_);
  remove_child(request_button_);
  request_button_ = nullptr;

  const City_Request* open = find_request(request_city_, request_id_);
  if (!open) {
    if (listed != buttons_.end()) buttons_.erase(listed);
    return;
  }
  auto button = std::make_unique<Z_Button>(at);
  button->h_align_ = align_centre;
  button->action_.value = 0;
  button->click_listener_ = this;
  button->click_handler_ = action_handler<Z_Item_Event, &Z_Item_Event::on_button>();

  std::string label = event_ && !event_->buttons_.empty() ? event_->buttons_.front() : std::string();
  label = replace_first(label, "$AMOUNT$", std::to_string(open->amount_));
  can_fulfil_ = stock_covers(*open);
  build_buttons(*button, can_fulfil_);
  if (const A_Font* fonts = styles()) {
    const Z_Font_Style& style = can_fulfil_ ? fonts->ev_button : fonts->ev_button_i;
    const size_t placeholder = label.find("$GOODS$");
    if (placeholder == std::string::npos) {
      button->add_label(label, style, {0, 0}, {1, 1});
    } else {
      // Blanks keep the goods icon's place in the label; the icon is drawn over them.
      label.replace(placeholder, 7, std::string(11, ' '));
      button->add_label(label, style, {0, 0}, {1, 1});
      const int w1 = style.font_ ? al_get_text_width(style.font_, label.substr(0, placeholder).c_str()) : 0;
      const int w2 = style.font_ ? al_get_text_width(style.font_, label.c_str()) : 0;
      const A_Goods_All* goods = Game_Data::instance_ ? Game_Data::instance_->goods(open->goods_) : nullptr;
      const Z_Flat_Texture* icon = goods ? lookup_flat_texture(goods->icon_shadow_) : nullptr;
      if (icon) {
        const int wide = button->bounds_.empty() ? 0 : button->bounds_.width();
        const int x = (wide - w2) / 2 + w1;
        button->add_texture_all(icon, {x, scaled(4.0f)}, {x + 1, static_cast<int>(4.0f * ui_scale() + 1.0f)});
      }
    }
  }
  request_button_ = add_child_as(std::move(button));
  if (listed != buttons_.end())
    *listed = request_button_;
  else
    buttons_.insert(buttons_.begin(), request_button_);
}

void Z_Item_Event::update() {
  if (!request_button_) return;
  const City_Request* open = find_request(request_city_, request_id_);
  if (open && stock_covers(*open) != can_fulfil_) refresh();
}

void Z_Item_Event::on_button(int value) {
  for (Z_Button* button : buttons_) {
    if (!button || button->action_.value != value) continue;
    Z_Button_Action action = button->action_;
    action.key = button->current_key();
    on_button(action);
    return;
  }
}

void Z_Item_Event::on_button(Z_Button_Action& action) {
  Tile_Scene* map = tscene();
  if (!map) return;
  const int value = action.value;
  if (type_ == request && value == 0) {
    // An inactive answer button does nothing at all, and the panel stays open.
    if (action.key == key_inactive) return;
    // The stock is looked at again at the click: goods that went since the last tick turn the
    // button inactive instead of being handed over. A request that is gone only closes the panel.
    const City_Request* open = find_request(request_city_, request_id_);
    if (open && !stock_covers(*open)) {
      if (request_button_) refresh();
      return;
    }
  }
  Z_Whale* whale = whale_instance;
  auto trade_map = [map](Adviser::Tab_Selection selection) {
    map->open_adviser();
    if (map->adviser_) map->adviser_->select_tab(Adviser::tab_trade, selection);
  };
  switch (type_) {
    case leaving_residents:
    case no_path_residents:
      if (value == 1) map->center_on(grid_to_scene(tile_));
      break;
    case money:
      if (event_ && !event_->params_.empty()) map->game_.add_money(event_->params_.front());
      map->apply_money_rule();
      break;
    case request:
      if (value == 0 && city_at(request_city_))
        map->game_.cities_[static_cast<size_t>(request_city_)].fulfil_request(request_id_);
      if (value == 1) trade_map({nullptr, Adviser::view_requests});
      break;
    case demand:
      trade_map({nullptr, Adviser::view_demands});
      break;
    case demand_failed:
      // Every button but the first leaves for the main menu: a panel that closed without a
      // request would leave the map with its interface gone and its keys blocked.
      if (value == 0) {
        if (whale && map->mission_) whale->request_mission(map->mission_);
      } else if (whale) {
        whale->request_scene(code_main_menu);
      }
      break;
    case prestige_reached:
      if (value == 0) {
        // A city index outside the list opens no trade view.
        if (const City* city = city_at(city_)) trade_map({city->atom_, Adviser::view_none});
      }
      break;
    case intro:
      // A guide that waits for the mission's opening panel shows its balloon now and moves on,
      // silently.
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
