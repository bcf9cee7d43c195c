// The application object: start-up and shut-down of the services it owns.
#include "shell/z_whale.h"

#include <allegro5/allegro.h>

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
  return true;
}

bool Z_Whale::shutdown() {
  if (console_) console_->shutdown();
  return true;
}
