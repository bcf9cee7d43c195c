// The application object: owns every long-lived service and is reached through whale_instance.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "data/z_file_device_local.h"
#include "shell/z_console.h"
#include "shell/z_point.h"
#include "shell/z_signals.h"
#include "shell/z_var_manager.h"

class Game_Data;
class Mod_Manager;

class Z_Whale {
 public:
  Z_Whale(int argc, char** argv);
  virtual ~Z_Whale();

  // Creates and starts the services in order; false at the first one that fails (logged).
  bool init();
  // Stops and saves what exists, in order; always true.
  bool shutdown();

  // Console commands: texts queued in commands_ run at the start of the next event.
  void queue_command(const std::string& text) { commands_.push_back(text); }
  // Runs every queued command; commands queued meanwhile wait for the next call.
  void process_commands();
  // Runs one command given as its words (never empty).
  void execute_command(const std::vector<std::string>& command);
  // Appends the sorted completion candidates for a prefix: registered names and the map commands.
  void command_names(std::vector<std::string>& out, const std::string& prefix) const;

  // Members are released in reverse order: the console goes last, so everything may log.
  std::unique_ptr<Z_Console> console_;
  std::unique_ptr<Z_File_Device_Local> local_device_;
  std::unique_ptr<Z_Var_Manager> var_manager_;
  std::unique_ptr<Z_Signals> signals_;
  // The content singleton, then the mod manager it asks for the mods: shut-down clears the content
  // first and deletes the mod manager after it.
  std::unique_ptr<Game_Data> game_data_;
  std::unique_ptr<Mod_Manager> mod_manager_;

  int argc_ = 0;
  char** argv_ = nullptr;

  std::vector<std::string> running_commands_;
  std::vector<std::string> commands_;
  // Set by "exit": the window loop ends at the next event.
  bool quit_ = false;
  // Set as the last step of a successful start-up; variable rules read it.
  bool initialized_ = false;
};

// The one application object; null before it is made and after it is deleted.
extern Z_Whale* whale_instance;

// Map sizes given to "new_map" and "resize_map", in tiles. The upper bound keeps a typing slip from
// asking for a map that cannot be allocated.
inline constexpr int64_t min_map_side = 10;
inline constexpr int64_t max_map_side = 1000;

// The error line for a requested map size, or "" when both sides are within the bounds.
std::string map_size_error(int64_t size_x, int64_t size_y);
// The sizes of "new_map": false with the error line when a word does not parse or a side is out of bounds.
bool new_map_size(const std::string& word_x, const std::string& word_y, Z_Point& size, std::string& error);
// The size "resize_map" asks for a map of the given tile columns and rows: columns + change x,
// rows - 2 + change y, summed in 64 bits; false with the error line otherwise.
bool resized_map_size(Z_Point tiles, const std::string& change_x, const std::string& change_y, Z_Point& size,
                      std::string& error);
