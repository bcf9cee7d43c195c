// The interface items that come and go over the map: the one building or monument window, the
// escape menu, the pause mark, the victory panel, the event notices, the tutorial rows and the
// adviser; how the game pauses around them, and the band of tiles a range frame is drawn on.
// Windows never close or rebuild themselves inside their own handlers: they raise a request that
// the next tick serves.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <algorithm>

#include "advisers/adviser.h"
#include "advisers/adviser_tutorial.h"
#include "buildings/building.h"
#include "catalogues/a_audio.h"
#include "catalogues/a_font.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_tutorial.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "hud/hud_bottom.h"
#include "hud/hud_esc.h"
#include "hud/hud_info.h"
#include "hud/hud_pause.h"
#include "hud/hud_top.h"
#include "hud/minimap.h"
#include "game/popup.h"
#include "hud/victory.h"
#include "hud/z_item_event.h"
#include "monuments/mn_popup.h"
#include "monuments/monument.h"
#include "media/z_scene.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "shell/z_window.h"

Tile_Scene::Monument_Window_Maker Tile_Scene::monument_window_maker_;

namespace {
constexpr Z_Point slide_offset{0, 1000000};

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

int title_width(const A_Tutorial* tutorial) {
  const Game_Data* data = Game_Data::instance_;
  const ALLEGRO_FONT* font = data && data->font_atom_ ? data->font_atom_->tut_alert.font_ : nullptr;
  return font && tutorial ? al_get_text_width(font, tutorial->title_.c_str()) : 0;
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
  popup_pos_ = on_screen(popup_pos_, size_);
  std::unique_ptr<Popup> window(building->create_popup());
  if (!window) return;
  if (popup_) close_popup();
  Z_ASSERT_AS(!popup_, "! popup_");
  popup_ = add_ui_item_as(std::move(window));
  play(&A_Audio::release_generic_);
}

void Tile_Scene::open_monument_popup(Monument* monument) {
  Z_ASSERT_AS(monument, "monument");
  if (popup_) close_popup();
  popup_pos_ = on_screen(popup_pos_, size_);
  std::unique_ptr<Popup> window =
      monument_window_maker_ ? monument_window_maker_(monument, popup_pos_) : make_monument_window(monument, popup_pos_);
  if (window) popup_ = add_ui_item_as(std::move(window));
  if (auto* editing = dynamic_cast<Monument_Popup*>(popup_)) {
    if (!monument->warehouse() && monument->heights_.size() <= 1)
      set_tool(9, nullptr);
    else
      editing->press_first_tab();
  }
  play(&A_Audio::release_generic_);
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
  if (hud_esc_) {
    const bool was_paused = hud_esc_->was_paused_;
    remove_ui_item(hud_esc_);
    hud_esc_ = nullptr;
    game_.set_paused(was_paused);
    slide_hud(true);
    // The time the menu stood open is not caught up.
    tick_counter_ = -1;
    update_pause_overlay();
    if (!escape_menu_open() && window) window->grab_mouse();
    return;
  }
  hud_esc_ = add_ui_item_as(std::make_unique<HUD_Esc>(size_));
  hud_esc_->was_paused_ = game_.paused_;
  game_.set_paused(true);
  slide_hud(false);
  if (hud_pause_) {
    remove_ui_item(hud_pause_);
    hud_pause_ = nullptr;
  }
  if (window) window->release_mouse();
}

void Tile_Scene::update_pause_overlay() {
  if (game_.paused_ && !hud_pause_) {
    hud_pause_ = add_ui_item_as(std::make_unique<HUD_Pause>(size_));
  } else if (!game_.paused_ && hud_pause_) {
    remove_ui_item(hud_pause_);
    hud_pause_ = nullptr;
  }
}

void Tile_Scene::slide_hud(bool show) {
  const Z_Point delta = show ? slide_offset : Z_Point{0, -slide_offset.y};
  auto slide = [delta](Z_Ui_Item* item) {
    if (item) item->move(delta);
  };
  slide(hud_top_);
  slide(minimap_);
  slide(hud_bottom_);
  slide(popup_);
  for (Z_Ui_Item* row : tutorial_rows_) slide(row);
  slide(adviser_);
  slide(hud_info_);
  for (Z_Item_Event* notice : floating_items_) slide(notice);
  slide(guide_item_);
}

void Tile_Scene::toggle_victory() {
  if (!victory_) return;
  if (parked(victory_)) {
    victory_->move(slide_offset);
    game_.set_paused(true);
    slide_hud(false);
    play(&A_Audio::victory_);
    return;
  }
  victory_->move({0, -slide_offset.y});
  game_.set_paused(false);
  slide_hud(true);
  tick_counter_ = -1;
}

// ---- Event notices ----

Z_Item_Event* Tile_Scene::add_floating_item(A_Event* event, int type, const void* data) {
  if (type == Z_Item_Event::demand_failed) {
    slide_hud(false);
    input_blocked_ = true;
  }
  Z_Item_Event* notice = add_ui_item_as(std::make_unique<Z_Item_Event>(size_, event, type, data));
  floating_items_.push_back(notice);
  // A notice pauses the game without the pause mark.
  game_.set_paused(true);
  update_pause_overlay();
  if (hud_pause_) {
    remove_ui_item(hud_pause_);
    hud_pause_ = nullptr;
  }
  play(&A_Audio::event_);
  return notice;
}

void Tile_Scene::remove_floating_item(Z_Ui_Item* item) {
  const auto it = std::find_if(floating_items_.begin(), floating_items_.end(),
                               [item](const Z_Item_Event* notice) { return notice == item; });
  Z_ASSERT_AS(it != floating_items_.end(), "it != floating_items_.end()");
  floating_items_.erase(it);
  remove_ui_item(item);
}

// ---- Tutorial rows and the adviser ----

void Tile_Scene::add_tutorial(A_Tutorial* tutorial) {
  int width = 0;
  for (const std::vector<A_Tutorial*>* list : {&game_.shown_tutorials_, &game_.waiting_tutorials_})
    for (const A_Tutorial* t : *list) width = std::max(width, title_width(t));
  const int index = static_cast<int>(tutorial_rows_.size());
  tutorial_rows_.push_back(add_ui_item_as(std::make_unique<Tutorial>(index, width, tutorial)));
}

void Tile_Scene::remove_tutorials() {
  const auto& read = game_.read_tutorials_;
  const int gap = static_cast<int>(static_cast<float>(Tutorial::row_pitch) * v_ui_scale.float_value());
  for (size_t i = tutorial_rows_.size(); i-- > 0;) {
    auto* row = static_cast<Tutorial*>(tutorial_rows_[i]);
    if (std::find(read.begin(), read.end(), row->atom_) == read.end()) continue;
    remove_ui_item(row);
    tutorial_rows_.erase(tutorial_rows_.begin() + static_cast<std::ptrdiff_t>(i));
    for (size_t j = i; j < tutorial_rows_.size(); ++j) tutorial_rows_[j]->move({0, -gap});
  }
}

void Tile_Scene::open_adviser() {
  if (!adviser_ || !parked(adviser_)) return;
  adviser_->move(slide_offset);
  if (hud_top_) hud_top_->update_adviser_buttons();
  play(&A_Audio::adviser_open_);
}

void Tile_Scene::close_adviser() {
  if (!adviser_ || parked(adviser_)) return;
  adviser_->move({0, -slide_offset.y});
  remove_tutorials();
  if (hud_top_) hud_top_->update_adviser_buttons();
}

void Tile_Scene::toggle_adviser_tab(int tab) {
  if (!adviser_) return;
  if (parked(adviser_)) {
    open_adviser();
    adviser_->show_tab(tab);
  } else if (adviser_->active_tab_ == tab) {
    close_adviser();
  } else {
    adviser_->show_tab(tab);
  }
}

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
