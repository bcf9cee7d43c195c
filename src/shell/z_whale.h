// The application object: owns every long-lived service and is reached through whale_instance.
#pragma once

#include <memory>
#include <string>

#include "data/z_file_device_local.h"
#include "shell/z_console.h"

class Z_Whale {
 public:
  Z_Whale(int argc, char** argv);
  virtual ~Z_Whale();

  // Creates and starts the services in order; false at the first one that fails (logged).
  bool init();
  // Stops and saves what exists, in order; always true.
  bool shutdown();

  // Members are released in reverse order: the console goes last, so everything may log.
  std::unique_ptr<Z_Console> console_;
  std::unique_ptr<Z_File_Device_Local> local_device_;

  int argc_ = 0;
  char** argv_ = nullptr;
};

// The one application object; null before it is made and after it is deleted.
extern Z_Whale* whale_instance;
