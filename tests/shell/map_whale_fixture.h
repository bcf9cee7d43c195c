// A map test of the map's own folders with the application beside it: for what the map asks of the
// application (saves, progress, platform, scene requests) and for the console commands that act
// on the running map. The whale holds the variables with the commands, a local files device, its
// own window and the hooks it sets; it borrows the test's content and mods while it lives.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/z_var_manager.h"
#include "data/z_file_device_local.h"
#include "media/z_scene.h"
#include "menus/menu_scenes.h"
#include "shell/z_var_commands.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"

template <class Base>
class With_Whale : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    if (this->IsSkipped() || this->HasFatalFailure()) return;
    whale_ = std::make_unique<Z_Whale>(0, nullptr);
    install_menu_builder(*whale_);
    whale_->var_manager_ = std::make_unique<Z_Var_Manager>();
    whale_->var_manager_->register_all();
    register_commands(*whale_->var_manager_);
    whale_->game_data_.reset(this->game_data_.get());
    whale_->mod_manager_.reset(this->mod_manager_.get());
    whale_->local_device_ = std::make_unique<Z_File_Device_Local>();
    ASSERT_TRUE(whale_->local_device_->init());
    // The application's window takes the place of the test's while the whale lives; it starts with
    // a plain scene too, and the test's keeps its own for the items that die after the whale.
    previous_window_ = ui_services.window;
    whale_->window_ = std::make_unique<Z_Window>();
    set_ui_window(whale_->window_.get());
    whale_->window_->set_scene(std::make_unique<Z_Scene>(Z_Point{1920, 1080}));
    whale_->set_service_hooks();
    whale_instance = whale_.get();
  }

  void TearDown() override {
    if (whale_) {
      whale_->clear_service_hooks();
      Z_Window& window = *whale_->window_;
      if (window.get_scene()) window.destroy_scene();
      if (window.get_bottom_scene()) window.destroy_bottom_scene();
      set_ui_window(previous_window_);
      // The content and the mods go back to the test, which ends them.
      (void)whale_->game_data_.release();
      (void)whale_->mod_manager_.release();
      whale_instance = nullptr;
      whale_.reset();
    }
    Base::TearDown();
  }

  // Queues the texts and runs them as the window loop would at the next event; the lines logged
  // meanwhile.
  std::vector<std::string> run(const std::vector<std::string>& texts) {
    this->lines();
    for (const auto& t : texts) whale_->queue_command(t);
    whale_->process_commands();
    return this->lines();
  }

  std::unique_ptr<Z_Whale> whale_;

 private:
  decltype(ui_services.window) previous_window_ = nullptr;
};
