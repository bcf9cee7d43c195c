// The console command queue of the application object: splitting, the "> " echo, dispatch to the
// registered variables and commands, and the application's own commands.
#include <algorithm>

#include "data/z_text_utils.h"
#include "game/tile_scene.h"
#include "shell/z_check.h"
#include "shell/z_console.h"
#include "shell/z_settings_text.h"
#include "shell/z_whale.h"

namespace {
// Application commands offered for completion ("_complete", "load", "save" and "exit" are not).
const char* const completed_commands[] = {"new_map", "save_map", "edit_map", "preview_map", "resize_map", "quickload"};

bool editor_map_running() { return tscene() && tscene()->editor_; }

std::string join_from(const std::vector<std::string>& words, size_t first) {
  std::string out;
  for (size_t i = first; i < words.size(); ++i) {
    if (i > first) out += ' ';
    out += words[i];
  }
  return out;
}

bool empty_or_city(const std::string& word) { return word == "empty" || word == "city"; }
}  // namespace

std::string map_size_error(int64_t size_x, int64_t size_y) {
  if (size_x < min_map_side || size_y < min_map_side) return "Result map size is too small. Each side must be > 10.";
  if (size_x > max_map_side || size_y > max_map_side)
    return "Result map size is too big. Each side must be <= " + std::to_string(max_map_side) + ".";
  return {};
}

bool new_map_size(const std::string& word_x, const std::string& word_y, Z_Point& size, std::string& error) {
  int32_t x = 0, y = 0;
  if (!settings_text::read_int(word_x, x) || !settings_text::read_int(word_y, y)) {
    error = "Size in the wrong format.";
    return false;
  }
  error = map_size_error(x, y);
  if (!error.empty()) return false;
  size = {x, y};
  return true;
}

bool resized_map_size(Z_Point tiles, const std::string& change_x, const std::string& change_y, Z_Point& size,
                      std::string& error) {
  int32_t dx = 0, dy = 0;
  if (!settings_text::read_int(change_x, dx) || !settings_text::read_int(change_y, dy)) {
    error = "Offset in the wrong format.";
    return false;
  }
  int64_t x = static_cast<int64_t>(tiles.x) + dx;
  int64_t y = static_cast<int64_t>(tiles.y) - 2 + dy;
  error = map_size_error(x, y);
  if (!error.empty()) return false;
  size = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
  return true;
}

void Z_Whale::process_commands() {
  running_commands_ = std::move(commands_);
  commands_.clear();
  for (const std::string& text : running_commands_) {
    if (text.empty()) continue;
    auto words = split(text, ' ');
    if (words.empty()) continue;
    // Commands the console issues for itself ("_complete") are not echoed.
    if (words[0].empty() || words[0][0] != '_') z_warning() << "> " << text;
    execute_command(words);
  }
  running_commands_.clear();
}

void Z_Whale::command_names(std::vector<std::string>& out, const std::string& prefix) const {
  std::vector<std::string> names;
  if (var_manager_)
    for (const auto& entry : var_manager_->registry()) names.push_back(entry.first);
  names.insert(names.end(), std::begin(completed_commands), std::end(completed_commands));
  std::vector<std::string> kept;
  for (auto& name : names)
    if (name.compare(0, prefix.size(), prefix) == 0 && name.size() >= prefix.size()) kept.push_back(std::move(name));
  std::sort(kept.begin(), kept.end());
  out.insert(out.end(), kept.begin(), kept.end());
}

void Z_Whale::execute_command(const std::vector<std::string>& command) {
  Z_ASSERT(!command.empty());
  const std::string& name = command[0];
  const size_t words = command.size();

  if (Z_Var* var = var_manager_ ? var_manager_->find(name) : nullptr) {
    if (var->is_command()) {
      Z_ASSERT(var->command_callback_);
      var->command_callback_(command);
    } else if (words == 1) {
      var->print();
    } else {
      var->set(join_from(command, 1));
    }
    return;
  }

  if (name == "_complete") {
    std::vector<std::string> candidates;
    command_names(candidates, words > 1 ? command[1] : std::string());
    if (candidates.empty()) return;
    z_message();
    for (const auto& candidate : candidates) z_message() << candidate;
  } else if (name == "new_map") {
    if (words < 4) {
      z_error() << "Usage: new_map [mission_atom] [size_x] [size_y]";
      return;
    }
    // No mission record is loaded yet. With the content registry this looks the mission up among
    // all records ("Cannot find mission atom.", "Mission atom is of the wrong type."), checks the
    // sizes with new_map_size, and requests the new map.
    z_error() << "Cannot find mission atom.";
  } else if (name == "resize_map") {
    if (words < 3) {
      z_error() << "Usage: resize_map [size_x_change] [size_y_change]";
      return;
    }
    if (!editor_map_running()) {
      z_error() << "You are not in the editor.";
      return;
    }
    // With the map's tile columns and rows, resized_map_size gives the new size; then the grid
    // corners and buildings are carried over and "new_map <mission> <x> <y> -f" is queued.
    int32_t dx = 0, dy = 0;
    if (!settings_text::read_int(command[1], dx) || !settings_text::read_int(command[2], dy))
      z_error() << "Offset in the wrong format.";
  } else if (name == "edit_map" || name == "preview_map") {
    if (words != 3) {
      z_error() << "Usage: edit_map [mission_atom] [empty OR city]";
      return;
    }
    if (!empty_or_city(command[2])) {
      z_error() << "[empty/city] param wrong format.";
      return;
    }
    // No mission record is loaded yet; with the content registry this starts the mission.
    z_error() << "Cannot find mission atom.";
  } else if (name == "save_map") {
    if (words != 2) {
      z_error() << "Usage: save_map [empty OR city]";
      return;
    }
    if (!empty_or_city(command[1])) {
      z_error() << "[empty/city] param wrong format.";
      return;
    }
    if (!editor_map_running()) {
      z_error() << "You are not in the editor.";
      return;
    }
    // Writing the mission file comes with the saves.
  } else if (name == "quickload") {
    // Loading the newest quick save comes with the saves.
  } else if (name == "load") {
    if (words != 2) {
      z_error() << "Usage: load [filename without extension].";
      return;
    }
    // Opening the save comes with the saves.
  } else if (name == "save") {
    if (words != 2) {
      z_error() << "Usage: save [filename without extension].";
      return;
    }
    if (!tscene()) {
      z_error() << "You are not in the scene.";
      return;
    }
    // Writing the save of the running map comes with the saves.
  } else if (name == "exit") {
    quit_ = true;
  } else {
    z_error() << "unknown command";
  }
}
