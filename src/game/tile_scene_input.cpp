// The map's mouse and signal input: interface items first, then the tile under the mouse and the
// current tool, the middle-button drag, the wheel, and the bound signals the map obeys.
#include <cmath>
#include <utility>

#include "catalogues/a_audio.h"
#include "catalogues/a_locale.h"
#include "sets/game_data.h"
#include "defs/a_grid.h"
#include "game/map_hooks.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "game/popup.h"
#include "monuments/monument.h"
#include "media/z_scene.h"
#include "media/z_ui_window.h"
#include "core/z_check.h"
#include "core/z_signals.h"
#include "core/z_var.h"

namespace {
constexpr int right_button_code = 229;
constexpr int middle_button_code = 230;

bool is_signal(int signal, Signal which) { return signal == static_cast<int>(which); }

bool held(int code) { return ui_services.window && ui_services.window->is_key_held(code); }
}  // namespace

bool Tile_Scene::on_mouse_down(Z_Mouse_Record& rec) {
  // Kept apart from the window's last press of any button: a left press during a middle drag
  // must not move the point the middle release is compared with.
  if (rec.third == middle_button_code) middle_press_pos_ = {rec.x, rec.y};
  if (rec.third == left_button_code) left_click_unheld_ = false;
  if (Z_Scene::on_mouse_down(rec)) return true;
  if (rec.third == left_button_code) left_click_unheld_ = true;
  // The monument tools work on the monument of the open window; a stroke records an undo step
  // only when it changed the monument.
  if (rec.third == left_button_code && tool_.type_ >= 7 && tool_.type_ <= 10) {
    Z_ASSERT_AS(popup_, "popup_");
    Monument* monument = popup_->monument();
    Z_ASSERT_AS(monument, "popup_->monument()");
    monument->changed_ = false;
    tool_.monument_.floor_corner_ = {-1, -1};
  }
  return true;
}

bool Tile_Scene::on_mouse_up(Z_Mouse_Record& rec) {
  const bool unheld = rec.third == left_button_code && std::exchange(left_click_unheld_, false);
  if (Z_Scene::on_mouse_up(rec)) {
    // A drag whose button comes up over the bars ends there as one released off the map does,
    // building nothing; otherwise its plan would follow the pointer until the next release. A right
    // click over them ends a drag as it does on the map.
    if (!planned_.empty() && rec.third == left_button_code) {
      planned_.clear();
      tool_.hover_ = {-1, -1};
      replay_mouse_move();
    } else if (!planned_.empty() && rec.third == right_button_code) {
      cancel_tool();
    }
    return true;
  }
  // A right click ends a drag wherever it lands, as the escape key does.
  if (rec.third == right_button_code && !planned_.empty() && cancel_tool()) return true;
  // The held report a quick click had no time for, on a busy machine: press and release both
  // handled before the window's next tick.
  if (unheld) {
    if (is_monument_tool(tool_.type_)) {
      monument_tool_held({rec.x, rec.y});
    } else {
      const Z_Point held_at = pick_tile(screen_to_scene({rec.x, rec.y}));
      tool_held(tile_at(held_at), held_at);
    }
  }
  const bool had_context = screens_->context_menu_open();
  close_context_menu();
  if (v_keep_build_open.int_value_ == 0) screens_->close_build_menus();

  const Z_Point pos = pick_tile(tool_scene_point({rec.x, rec.y}));
  Tile* tile = tile_at(pos);
  if (rec.third == left_button_code && is_monument_tool(tool_.type_)) return monument_tool_released({rec.x, rec.y});
  if (!tile) {
    // A drag released off the map still ends; nothing of it is built.
    if (rec.third == left_button_code) planned_.clear();
    return false;
  }
  if (rec.third == left_button_code) return tool_released(tile, pos) || true;
  if (rec.third == right_button_code) {
    if (cancel_tool()) return true;
    if (had_context) return true;
    screens_->open_context_menu({rec.x, rec.y});
    return true;
  }
  if (rec.third == middle_button_code && middle_press_pos_ == Z_Point(rec.x, rec.y)) rotate_tool();
  return true;
}

bool Tile_Scene::on_mouse_held(Z_Mouse_Record& rec) {
  if (Z_Scene::on_mouse_held(rec)) return true;
  if (rec.third != left_button_code) return true;
  left_click_unheld_ = false;
  if (is_monument_tool(tool_.type_)) return monument_tool_held({rec.x, rec.y});
  const Z_Point pos = pick_tile(screen_to_scene({rec.x, rec.y}));
  return tool_held(tile_at(pos), pos);
}

bool Tile_Scene::on_mouse_move(Z_Mouse_Record& rec) {
  if (Z_Scene::on_mouse_move(rec)) return true;
  if (held(middle_button_code)) {
    scroll_x(static_cast<float>(-rec.third), 2);
    scroll_y(static_cast<float>(-rec.fourth), 2);
    // The pointer travels half as far as the hand; the warp comes back as a warp event, which
    // the window does not hand on as motion, so it never scrolls again.
    ui_warp_mouse({rec.x - rec.third / 2, rec.y - rec.fourth / 2});
    return true;
  }
  if (is_monument_tool(tool_.type_)) return monument_tool_moved({rec.x, rec.y});
  const Z_Point pos = pick_tile(screen_to_scene({rec.x, rec.y}));
  if (!tile_at(pos)) return false;
  if (pos == tool_.hover_) return true;
  tool_.hover_ = pos;
  replan_drag(pos);
  preview_tool(pos);
  return true;
}

bool Tile_Scene::on_mouse_wheel(Z_Mouse_Record& rec) {
  if (Z_Scene::on_mouse_wheel(rec)) return true;
  if (rec.third == 0) return true;
  zoom_at_mouse(rec.third > 0 ? -v_zoom_speed.float_value() : v_zoom_speed.float_value(), 0);
  replay_mouse_move();
  return true;
}

bool Tile_Scene::on_signal_down(int& signal) {
  if (input_blocked_) return true;
  if (is_signal(signal, Signal::speed_up_hold)) {
    speed_factor_ = v_ewarp.float_value();
    tick_counter_ = -1;
    screens_->speed_changed();
  }
  return true;
}

bool Tile_Scene::on_signal_held(int& signal) {
  if (input_blocked_ || esc_menu_open_) return true;
  if (victory_shown_) return true;
  const float step = static_cast<float>(v_move_speed_key.float_value());
  if (is_signal(signal, Signal::move_left)) scroll_x(-step, 0);
  if (is_signal(signal, Signal::move_right)) scroll_x(step, 0);
  if (is_signal(signal, Signal::move_up)) scroll_y(-step, 0);
  if (is_signal(signal, Signal::move_down)) scroll_y(step, 0);
  if (is_signal(signal, Signal::speed_up_hold)) guide_manager_.count_step("speed_e", 59);
  return true;
}

bool Tile_Scene::on_signal_up(int& signal) {
  if (input_blocked_) return true;
  if (victory_shown_) return true;
  // While the escape menu is open only its own key acts, closing it.
  if (esc_menu_open_) {
    if (is_signal(signal, Signal::esc)) toggle_esc_menu();
    return true;
  }

  switch (static_cast<Signal>(signal)) {
    case Signal::pause:
      play_release_sound();
      game_.set_paused(!game_.paused_);
      update_pause_overlay();
      break;
    case Signal::adv_objectives:
    case Signal::adv_tutorial:
    case Signal::adv_tree:
    case Signal::adv_map:
    case Signal::adv_stats:
    case Signal::adv_city: {
      play_release_sound();
      screens_->adviser_key(signal - static_cast<int>(Signal::adv_objectives));
      break;
    }
    case Signal::speed_up_hold:
      speed_factor_ = 1.0f;
      tick_counter_ = -1;
      screens_->speed_changed();
      break;
    case Signal::speed_up:
    case Signal::speed_down: {
      play_release_sound();
      const int level = speed_level_ + (is_signal(signal, Signal::speed_up) ? 1 : -1);
      if (level >= 1 && level <= 3) {
        speed_level_ = level;
        tick_counter_ = -1;
      }
      screens_->speed_changed();
      guide_manager_.on_speed_keys();
      break;
    }
    case Signal::rotate_left:
      rotate_map(-1);
      break;
    case Signal::rotate_right:
      rotate_map(1);
      break;
    case Signal::all_screenshot:
      if (take_screenshot())
        show_message(interface_text(&A_Locale::hudm_screenshot, "hudm_screenshot"));
      else
        show_message(interface_text(&A_Locale::hudm_screenshot_failed, "hudm_screenshot_failed"));
      break;
    case Signal::rotate_tool:
      rotate_tool();
      break;
    case Signal::goods_picker:
      screens_->goods_picker_key();
      break;
    case Signal::goods_1:
    case Signal::goods_2:
    case Signal::goods_3:
    case Signal::goods_4:
    case Signal::goods_5:
    case Signal::goods_6:
    case Signal::goods_7:
    case Signal::goods_8:
    case Signal::goods_9:
      screens_->goods_key(signal - static_cast<int>(Signal::goods_1));
      break;
    case Signal::reset_zoom:
      zoom_at_mouse(1.0f - zoom_, 1);
      break;
    case Signal::quicksave:
      if (!editor_ && map_hooks.quicksave) map_hooks.quicksave();
      break;
    case Signal::quickload:
      if (!editor_ && map_hooks.quickload) map_hooks.quickload();
      break;
    case Signal::grid_fill: {
      if (tool_.type_ != 3 || !tool_.atom_ || !tool_.atom_->atom_inherits(AT_grid)) break;
      const Z_Point corner = screen_to_grid(screen_to_scene(ui_mouse_position()));
      if (corner.x < grid_x_ && corner.y < grid_y_) fill_grid(corner, static_cast<A_Grid*>(tool_.atom_));
      break;
    }
    case Signal::menu_remove:
    case Signal::menu_1:
    case Signal::menu_2:
    case Signal::menu_3:
    case Signal::menu_4:
    case Signal::menu_5:
    case Signal::menu_6:
      screens_->menu_key(signal - static_cast<int>(Signal::menu_remove));
      break;
    case Signal::undo:
      if (popup_) popup_->undo();
      break;
    case Signal::redo:
      if (popup_) popup_->redo();
      break;
    case Signal::esc:
      if (cancel_tool()) break;
      if (popup_)
        close_popup_requested_ = true;
      else
        toggle_esc_menu();
      break;
    case Signal::tile_info:
      log_tile_info();
      break;
    case Signal::clone:
      clone();
      break;
    case Signal::unclone:
      unclone();
      break;
    default:
      // The unnamed signal after the table hides every interface item from drawing.
      if (signal == static_cast<int>(Signal::unclone) + 1) ui_hidden_ = !ui_hidden_;
      break;
  }
  return true;
}
