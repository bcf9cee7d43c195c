// The application object: owns every long-lived service and is reached through whale_instance.
#pragma once

#include <memory>
#include <string>

#include "shell/z_console.h"

class Z_Whale {
 public:
  Z_Whale(int argc, char** argv);
  virtual ~Z_Whale();

  // The crash log in the configuration folder; empty while the folder is unknown.
  std::string crash_log_path() const;

  std::unique_ptr<Z_Console> console_;

  int argc_ = 0;
  char** argv_ = nullptr;
};

extern Z_Whale* whale_instance;
