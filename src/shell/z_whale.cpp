// The application object: start-up and shut-down of the services it owns.
#include "shell/z_whale.h"

#include <allegro5/allegro.h>

#include "data/game_data.h"
#include "data/mod_manager.h"
#include "shell/build_constants.h"

Z_Whale* whale_instance = nullptr;

Z_Whale::Z_Whale(int argc, char** argv) : argc_(argc), argv_(argv) {}

Z_Whale::~Z_Whale() = default;

bool Z_Whale::init() {
  console_ = std::make_unique<Z_Console>();
  local_device_ = std::make_unique<Z_File_Device_Local>();

  // Lines up to "Console initialization..." reach the list and standard output only: the log
  // file opens right after it.
  z_message();
  z_message() << "Allegro init initialization...";
  if (!al_init()) {
    z_error() << "Cannot init al_init()";
    return false;
  }

  z_message();
  z_message() << "Console initialization...";
  console_->init();
  z_message() << "Game version: " << build::game_version;
  z_message() << "Git revision: " << build::git_revision;
  z_message() << "SVN revision: " << build::build_number;

  z_message();
  z_message() << "Local files device initialization...";
  if (!local_device_->init()) {
    z_error() << "Cannot init local files device.";
    return false;
  }

  const std::string config = Z_File_Device_Local::config_directory_path();
  z_message();
  z_message() << "Vars loading...";
  var_manager_ = std::make_unique<Z_Var_Manager>();
  var_manager_->register_all();
  var_manager_->load(config + "vars.ini");

  z_message();
  z_message() << "Controls loading...";
  signals_ = std::make_unique<Z_Signals>();
  if (!signals_->init(config + "controls.ini")) {
    z_error() << "Cannot init controls.";
    return false;
  }
  return true;
}

bool Z_Whale::shutdown() {
  // The content is emptied before the mod manager goes, the reverse of their start-up.
  if (game_data_) game_data_->clear();
  mod_manager_.reset();
  if (local_device_) {
    const std::string config = Z_File_Device_Local::config_directory_path();
    if (signals_) signals_->save(config + "controls.ini");
    if (var_manager_) var_manager_->save(config + "vars.ini");
  }
  if (console_) console_->shutdown();
  return true;
}
