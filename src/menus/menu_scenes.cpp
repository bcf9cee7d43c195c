// The menu scenes the application builds for a request: the main menu, the intro, the campaign
// and mission lists, the briefing, load and save, settings, mods, credits, and the loading screen.
#include "menus/menu_scenes.h"

#include <memory>
#include <utility>
#include <vector>

#include "core/z_check.h"
#include "defs/a_campaign.h"
#include "defs/a_description.h"
#include "defs/a_mission.h"
#include "menus/menu_authors.h"
#include "menus/menu_cms_scene.h"
#include "menus/menu_intro.h"
#include "menus/menu_loading_scene.h"
#include "menus/menu_ls_scene.h"
#include "menus/menu_main_scene.h"
#include "menus/menu_mission_scene.h"
#include "menus/menu_mod_manager.h"
#include "menus/menu_settings.h"
#include "sets/game_data.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"

namespace {
// The current scene decides the route: with one in the window the menu is handed to
// set_bottom_scene, with none it goes to set_scene. The request fields are not read, so
// install_menu_builder can also hand this function out on its own.
void open_main_menu(Z_Whale& whale) {
  auto menu = std::make_unique<Menu_Main_Scene>(whale.window_->display_size());
  if (whale.window_->get_scene())
    whale.window_->set_bottom_scene(std::move(menu));
  else
    whale.window_->set_scene(std::move(menu));
}

// The caller must have set request_, and for some codes request_arg_ or request_atom_, beforehand.
// An unhandled code builds nothing and ends in the assertion.
void build_menu(Z_Whale& whale) {
  const Z_Point size = whale.window_->display_size();
  switch (whale.request_) {
    case code_main_menu:
      open_main_menu(whale);
      break;
    case code_intro:
      // The intro is accepted only while the window has no bottom scene, so it has to come before
      // a main menu is placed there.
      Z_ASSERT_AS(!whale.window_->get_bottom_scene(), "! window_->get_bottom_scene()");
      whale.window_->set_scene(std::make_unique<Menu_Intro>(size));
      break;
    case code_campaigns: {
      std::vector<A_Campaign*> campaigns;
      whale.game_data_->atom_system_.active_atoms_of(campaigns);
      auto menu = std::make_unique<Menu_Cms_Campaigns>(size, std::move(campaigns));
      // Taken before the move, which leaves menu null; init() then runs on a scene the window has
      // already received. The cases below that call init() keep the same order.
      Menu_Cms_Campaigns* built = menu.get();
      whale.window_->set_scene(std::move(menu));
      built->init(whale.request_arg_);
      break;
    }
    case code_missions: {
      auto menu = std::make_unique<Menu_Cms_Missions>(size, atom_cast<A_Campaign>(whale.request_atom_));
      Menu_Cms_Missions* built = menu.get();
      whale.window_->set_scene(std::move(menu));
      built->init(whale.request_arg_);
      break;
    }
    case code_mission: {
      // The mission is dereferenced for its description at once, so request_atom_ must hold an
      // A_Mission here.
      A_Mission* mission = atom_cast<A_Mission>(whale.request_atom_);
      whale.window_->set_scene(std::make_unique<Menu_Mission_Scene>(size, mission, mission->description_));
      break;
    }
    case code_epilogue:
      // An epilogue shares the mission's scene: the mission is null and the request atom is itself
      // the description.
      whale.window_->set_scene(
          std::make_unique<Menu_Mission_Scene>(size, nullptr, atom_cast<A_Description_Epilogue>(whale.request_atom_)));
      break;
    case code_load_screen:
    case code_save_screen: {
      std::unique_ptr<Menu_Ls_Scene> menu;
      if (whale.request_ == code_load_screen)
        menu = std::make_unique<Menu_Ls_Load>(size);
      else
        menu = std::make_unique<Menu_Ls_Save>(size);
      Menu_Ls_Scene* built = menu.get();
      whale.window_->set_scene(std::move(menu));
      built->init();
      break;
    }
    case code_settings: {
      auto menu = std::make_unique<Menu_Settings>(size);
      Menu_Settings* built = menu.get();
      whale.window_->set_scene(std::move(menu));
      built->init();
      break;
    }
    case code_mod_manager: {
      auto menu = std::make_unique<Menu_Mod_Manager>(size);
      Menu_Mod_Manager* built = menu.get();
      whale.window_->set_scene(std::move(menu));
      built->init();
      break;
    }
    case code_credits: {
      auto menu = std::make_unique<Menu_Authors>(size, atom_cast<A_Description_Epilogue>(whale.request_atom_));
      Menu_Authors* built = menu.get();
      whale.window_->set_scene(std::move(menu));
      built->init();
      break;
    }
    default:
      Z_ASSERT_MSG("request_ >= 1 && request_ <= 14");
  }
}

// The scene is returned to the caller, who then owns it, instead of being placed in the window as
// build_menu does.
std::unique_ptr<Z_Scene> loading_screen(Z_Point size, bool wait_for_key) {
  return std::make_unique<Menu_Loading_Scene>(size, wait_for_key);
}
}  // namespace

// The functions have internal linkage, so code elsewhere reaches them through these fields.
void install_menu_builder(Z_Whale& whale) {
  whale.menu_builder_.build_menu = build_menu;
  whale.menu_builder_.open_main_menu = open_main_menu;
  whale.menu_builder_.loading_screen = loading_screen;
}
