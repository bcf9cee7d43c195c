// The one building or monument window over the map, and the map's side of what its screens show:
// how the game pauses around the escape menu, the victory panel and the event notices, which the
// screens make and remove; and the band of tiles a range frame is drawn on. Windows never close or
// rebuild themselves inside their own handlers: they raise a request that the next tick serves.
#include <allegro5/allegro.h>

#include <algorithm>

#include "buildings/building.h"
#include "catalogues/a_audio.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "game/popup.h"
#include "monuments/mn_popup.h"
#include "monuments/monument.h"
#include "media/z_scene.h"
#include "media/z_ui_window.h"
#include "core/z_check.h"

Tile_Scene::Monument_Window_Maker Tile_Scene::monument_window_maker_;

namespace {
void play(int32_t A_Audio::*which) {
  Game_Data* data = Game_Data::instance_;
  if (!data || !data->audio_atom_) return;
  play_ui_sample(data->audio_sample(data->audio_atom_->*which));
}

// A remembered window position off the screen comes back to 10 on that axis only.
Z_Point on_screen(Z_Point pos, Z_Point screen) {
  if (pos.x < 0 || pos.x >= screen.x) pos.x = 10;
  if (pos.y < 0 || pos.y >= screen.y) pos.y = 10;
  return pos;
}
}  // namespace

bool Tile_Scene::parked(const Z_Ui_Item* item) { return item && item->position_.y < hud_parked_below; }

// ---- Building and monument windows ----

void Tile_Scene::open_building_popup(Building* building) {
  Z_ASSERT_AS(building, "source");
  if (popup_ && popup_->source() == building) {
    close_popup();
    return;
  }
  guide_manager_.on_window_opened(building);
  popup_pos_ = on_screen(popup_pos_, size_);
  std::unique_ptr<Popup> window(building->create_popup());
  if (!window) return;
  if (popup_) close_popup();
  Z_ASSERT_AS(!popup_, "! popup_");
  popup_ = add_ui_item_as(std::move(window));
  fit_popup();
  play(&A_Audio::release_generic_);
}

void Tile_Scene::open_monument_popup(Monument* monument) {
  Z_ASSERT_AS(monument, "monument");
  if (popup_) close_popup();
  popup_pos_ = on_screen(popup_pos_, size_);
  std::unique_ptr<Popup> window =
      monument_window_maker_ ? monument_window_maker_(monument, popup_pos_) : make_monument_window(monument, popup_pos_);
  if (window) popup_ = add_ui_item_as(std::move(window));
  // A window taller than the room under the top bar opens with its lower sections folded.
  if (auto* editing = dynamic_cast<Monument_Popup*>(popup_))
    editing->fold_to(size_.y - std::min(screens_ ? screens_->top_bar_bottom() : 0, size_.y / 2));
  fit_popup();
  if (auto* editing = dynamic_cast<Monument_Popup*>(popup_)) {
    if (!monument->warehouse() && monument->heights_.size() <= 1) {
      set_tool(9, nullptr);
    } else {
      Z_Button_Action action;
      editing->on_build_tool(action);
    }
  }
  play(&A_Audio::release_generic_);
}

void Tile_Scene::fit_popup() {
  if (!popup_ || popup_->bounds_.empty() || parked(popup_)) return;
  const Z_Bounds b = popup_->bounds_;
  const int top = std::min(screens_ ? screens_->top_bar_bottom() : 0, size_.y / 2);
  // The right and bottom edges first, so that a window larger than the room keeps its title bar
  // and close button in view.
  Z_Point shift;
  if (b.right > size_.x) shift.x = size_.x - b.right;
  if (b.left + shift.x < 0) shift.x = -b.left;
  if (b.bottom > size_.y) shift.y = size_.y - b.bottom;
  if (b.top + shift.y < top) shift.y = top - b.top;
  if (shift.x != 0 || shift.y != 0) popup_->move(shift);
}

void Tile_Scene::close_popup() {
  if (!popup_) return;
  // The tools that work through a window go with it: fields and pastures laid for a shrine,
  // checkpoints and the monument tools.
  const bool agro_tool = tool_.type_ == 1 && tool_.atom_ && tool_.atom_->atom_inherits(AT_build_agro);
  if (agro_tool || (tool_.type_ >= 4 && tool_.type_ <= 13)) set_tool(0, nullptr);
  Z_ASSERT_AS(popup_, "popup_");
  popup_->clear_highlight();
  remove_ui_item(popup_);
  popup_ = nullptr;
  close_context_menu();
}

void Tile_Scene::reopen_popup() {
  if (!popup_) return;
  Building* building = popup_->source();
  Monument* monument = popup_->monument();
  if (!monument) monument = popup_->monument_tmpl();
  if (!monument) monument = popup_->monument_finished();
  Z_ASSERT_AS(building || monument, "source || monument");
  // The rebuilt window stands where the old one stood; the remembered place stays as it was.
  const Z_Point kept = popup_pos_;
  popup_pos_ = popup_->position_;
  close_popup();
  if (building)
    open_building_popup(building);
  else
    open_monument_popup(monument);
  popup_pos_ = kept;
}

void Tile_Scene::serve_popup_requests() {
  if (close_popup_requested_) {
    close_popup();
    close_popup_requested_ = false;
  } else if (reopen_popup_requested_) {
    reopen_popup();
    reopen_popup_requested_ = false;
  }
}

// ---- Escape menu, pause mark, victory ----

void Tile_Scene::toggle_esc_menu() {
  Z_Ui_Window* window = ui_services.window;
  if (esc_menu_open_) {
    esc_menu_open_ = false;
    screens_->esc_menu(false);
    game_.set_paused(esc_was_paused_);
    slide_hud(true);
    // The time the menu stood open is not caught up.
    tick_counter_ = -1;
    update_pause_overlay();
    if (!escape_menu_open() && window) window->grab_mouse();
    return;
  }
  // An open context menu stands above the menu's blocker and could still act on the paused map.
  close_context_menu();
  esc_menu_open_ = true;
  esc_was_paused_ = game_.paused_;
  screens_->esc_menu(true);
  game_.set_paused(true);
  slide_hud(false);
  if (window) window->release_mouse();
}

void Tile_Scene::update_pause_overlay() { screens_->update_pause_overlay(); }

void Tile_Scene::slide_hud(bool show, bool with_top_bar) {
  const Z_Point delta = show ? hud_slide_offset : Z_Point{0, -hud_slide_offset.y};
  screens_->slide(delta, with_top_bar);
  if (popup_) popup_->move(delta);
  if (guide_item_) guide_item_->move(delta);
}

void Tile_Scene::toggle_victory() {
  if (!victory_shown_) {
    victory_shown_ = true;
    screens_->victory(true);
    game_.set_paused(true);
    // The top bar stays under the panel's blocker: it keeps the map's upper edge covered and the
    // map in place, and shows the city as it was won.
    slide_hud(false, false);
    play(&A_Audio::victory_);
    return;
  }
  victory_shown_ = false;
  screens_->victory(false);
  game_.set_paused(false);
  slide_hud(true, false);
  tick_counter_ = -1;
}

// ---- Event notices ----

Z_Item_Event* Tile_Scene::add_floating_item(A_Event* event, int type, const void* data) {
  // A failed demand ends the map's play: the interface goes and the map takes no more input.
  constexpr int demand_failed = 9;
  if (type == demand_failed) {
    slide_hud(false);
    input_blocked_ = true;
  }
  Z_Item_Event* notice = screens_->add_notice(event, type, data);
  // A notice pauses the game without the pause mark.
  game_.set_paused(true);
  update_pause_overlay();
  screens_->hide_pause_mark();
  play(&A_Audio::event_);
  return notice;
}

void Tile_Scene::remove_floating_item(Z_Ui_Item* item) { screens_->remove_notice(item); }

// ---- Tutorial rows and the adviser ----

void Tile_Scene::add_tutorial(A_Tutorial* tutorial) { screens_->add_tutorial(tutorial); }

void Tile_Scene::remove_tutorials() { screens_->remove_tutorials(); }

void Tile_Scene::open_adviser() { screens_->open_adviser(); }

void Tile_Scene::close_adviser() { screens_->close_adviser(); }

void Tile_Scene::toggle_adviser_tab(int tab) { screens_->toggle_adviser_tab(tab); }

// ---- Range frames ----

std::vector<Frame_Tile> area_frame_positions(Z_Point anchor, Z_Point size) {
  const int32_t w = size.x, h = size.y;
  Z_Point start = anchor;
  for (int32_t k = 0; k < h - 1; ++k) start = tile_step(start, 0);
  for (int32_t k = 0; k < w - 1; ++k) start = tile_step(start, 6);
  for (int32_t k = 0; k < 3; ++k) start = tile_step(start, 7);

  std::vector<Frame_Tile> out;
  for (int32_t i = 0; i <= w + 5; ++i) {
    for (int32_t j = 0; j <= h + 5; ++j) {
      if (i >= 3 && i < w + 3 && j >= 3 && j < h + 3) continue;
      Z_Point at = start;
      for (int32_t k = 0; k < j; ++k) at = tile_step(at, 4);
      for (int32_t k = 0; k < i; ++k) at = tile_step(at, 2);
      int32_t code = 8;
      if (i == 0 && j == 0)
        code = 5;
      else if (i == 0 && j == h + 5)
        code = 4;
      else if (i == w + 5 && j == 0)
        code = 6;
      else if (i == w + 5 && j == h + 5)
        code = 7;
      else if (i == 0)
        code = 1;
      else if (i == w + 5)
        code = 3;
      else if (j == 0)
        code = 2;
      else if (j == h + 5)
        code = 0;
      out.push_back({at, code});
    }
  }
  return out;
}
