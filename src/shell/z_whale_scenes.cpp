// Scene requests and the scene switch. Scenes are never replaced from inside a scene: a request is
// recorded, and the window loop performs it at the start of the next event.
#include <memory>

#include "data/game_data.h"
#include "media/z_scene.h"
#include "menus/menu_intro.h"
#include "menus/menu_loading_scene.h"
#include "menus/menu_main_scene.h"
#include "shell/z_check.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"

void Z_Whale::request_scene(int32_t code, int32_t loading_mode) {
  request_ = code;
  loading_mode_ = loading_mode;
  requested_atoms_.clear();
}

void Z_Whale::open_main_menu() {
  auto menu = std::make_unique<Menu_Main_Scene>(window_->display_size());
  if (window_->get_scene())
    window_->set_bottom_scene(std::move(menu));
  else
    window_->set_scene(std::move(menu));
}

void Z_Whale::switch_scene() {
  if (return_to_bottom_) {
    if (window_->get_scene()) window_->destroy_scene();
    Z_ASSERT_AS(!window_->get_scene(), "! get_scene()");
    Z_ASSERT_AS(window_->get_bottom_scene(), "get_bottom_scene()");
    window_->set_scene(window_->release_bottom_scene());
  } else {
    if (request_ == request_none) return;
    const bool keep_map =
        window_->get_scene() && window_->get_scene()->is_game_scene() &&
        (request_ == request_load_screen || request_ == request_save_screen || request_ == request_settings);
    if (window_->get_bottom_scene()) window_->destroy_bottom_scene();
    if (window_->get_scene()) {
      if (keep_map)
        window_->set_bottom_scene(window_->release_scene());
      else
        window_->destroy_scene();
    }
    if (loading_mode_ != loading_none)
      window_->set_scene(
          std::make_unique<Menu_Loading_Scene>(window_->display_size(), loading_mode_ == loading_may_wait));

    if (request_ == request_main_menu) game_data_->unload_mode();
    game_data_->log_texture_stats();
    build_requested_scene();
  }
  return_to_bottom_ = false;
  request_ = request_none;
  loading_mode_ = loading_none;
  window_->drain_events();
  window_->clear_held_codes();

  if (load_rules_after_switch_) {
    load_rules_after_switch_ = false;
    game_data_->load_mods();
  }
}

void Z_Whale::build_requested_scene() {
  const Z_Point size = window_->display_size();
  switch (request_) {
    case request_main_menu:
      open_main_menu();
      break;
    case request_intro:
      Z_ASSERT_AS(!window_->get_bottom_scene(), "! window_->get_bottom_scene()");
      window_->set_scene(std::make_unique<Menu_Intro>(size));
      break;
    default:
      Z_ASSERT_MSG("request_ >= 1 && request_ <= 14");
  }
}
