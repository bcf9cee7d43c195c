// The console command queue of the application object: splitting, the "> " echo, dispatch to the
// registered variables and commands, and the application's own commands.
#include <algorithm>

#include "sets/game_data.h"
#include "core/z_text_utils.h"
#include "defs/a_mission.h"
#include "game/tile_scene.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_settings_text.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"

namespace {
// Application commands offered for completion ("_complete", "load", "save" and "exit" are not).
const char* const completed_commands[] = {"new_map", "save_map", "edit_map", "preview_map", "resize_map", "quickload"};

// The null test comes first because tscene() is null while no map runs; a map running outside the
// editor gives false too.
bool editor_map_running() { return tscene() && tscene()->editor_; }

// Puts single spaces between the words from index first on: {"name", "a", "b"} with first = 1
// gives "a b". A first at or past the end gives an empty string.
std::string join_from(const std::vector<std::string>& words, size_t first) {
  std::string out;
  for (size_t i = first; i < words.size(); ++i) {
    if (i > first) out += ' ';
    out += words[i];
  }
  return out;
}

// Callers test only for "city" afterwards, so without this check a misspelt word would silently
// count as "empty".
bool empty_or_city(const std::string& word) { return word == "empty" || word == "city"; }

// A save name typed in a command becomes a file name: only the characters a player may type
// into a name, and at least one of them.
bool safe_save_name(const std::string& name) {
  // The loop below would let an empty name through, since it has no character to refuse.
  if (name.empty()) return false;
  for (char c : name)
    if (!name_chars().count(std::string(1, c))) return false;
  return true;
}

// The mission of a command among all records, or null with the command's message.
A_Mission* find_mission(const std::string& name) {
  // The records exist only once the game data does; before that, each name is reported as not
  // found.
  Z_Atom* atom = Game_Data::instance_ ? Game_Data::instance_->atom_system_.find_atom(name) : nullptr;
  if (!atom) {
    z_error() << "Cannot find mission atom.";
    return nullptr;
  }
  // The static_cast below checks nothing, so a record of another type has to be turned away here.
  if (atom->atom_type() != AT_mission) {
    z_error() << "Mission atom is of the wrong type.";
    return nullptr;
  }
  return static_cast<A_Mission*>(atom);
}

const char* const unsafe_save_name = "Save name must be one word of letters, digits, '_' and '-'.";
}  // namespace

// Both bounds are allowed sizes. The small side is tested first, so a map too small one way and
// too big the other gets the first message. The parameters are 64-bit so that a sum from
// resized_map_size arrives unwrapped.
std::string map_size_error(int64_t size_x, int64_t size_y) {
  if (size_x < min_map_side || size_y < min_map_side) return "Result map size is too small. Each side must be > 10.";
  if (size_x > max_map_side || size_y > max_map_side)
    return "Result map size is too big. Each side must be <= " + std::to_string(max_map_side) + ".";
  return {};
}

// size is written only on success; on failure the caller's value stays and error holds the line to
// log.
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
  // Widened before the addition: a typed change near the 32-bit limit would otherwise overflow
  // before the bounds check sees it.
  int64_t x = static_cast<int64_t>(tiles.x) + dx;
  // Two tile rows are not part of the map size: 102 tile rows with a change of -5 give 102 - 2 - 5
  // = 95.
  int64_t y = static_cast<int64_t>(tiles.y) - 2 + dy;
  error = map_size_error(x, y);
  if (!error.empty()) return false;
  // Narrowed only after the bounds check has passed.
  size = {static_cast<int32_t>(x), static_cast<int32_t>(y)};
  return true;
}

// The queue is moved aside first, so a command that queues another, as resize_map does, adds to
// commands_ and not to the list being walked. A command must not call this method itself, as that
// would replace the list under the loop.
void Z_Whale::process_commands() {
  running_commands_ = std::move(commands_);
  // A moved-from vector has no promised content, so it is emptied explicitly.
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

// An empty prefix keeps every name. Only the names added here are sorted; what out already held
// stays in front, untouched.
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

// Registered variables and commands are looked up first, so one registered under the name of an
// application command hides it.
void Z_Whale::execute_command(const std::vector<std::string>& command) {
  Z_ASSERT_AS(!command.empty(), "! command.empty()");
  const std::string& name = command[0];
  const size_t words = command.size();

  if (Z_Var* var = var_manager_ ? var_manager_->find(name) : nullptr) {
    if (var->is_command()) {
      Z_ASSERT_AS(var->command_callback_, "command_callback_");
      var->command_callback_(command);
    } else if (words == 1) {
      var->print();
    } else {
      // All words after the name form one value, so a value may contain spaces.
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
    // Extra words are allowed and ignored, which lets the "-f" that resize_map appends pass.
    if (words < 4) {
      z_error() << "Usage: new_map [mission_atom] [size_x] [size_y]";
      return;
    }
    A_Mission* mission = find_mission(command[1]);
    if (!mission) return;
    Z_Point size;
    std::string error;
    if (!new_map_size(command[2], command[3], size, error)) {
      z_error() << error;
      return;
    }
    // Only the request is recorded here. The window's before_event hook calls switch_scene right
    // after process_commands, and that performs it. Every check stands above this point, so a
    // refused command leaves an earlier request as it was.
    request_ = code_new_map;
    loading_mode_ = loading_may_wait;
    new_map_size_ = size;
    request_atom_ = mission;
    requested_atoms_.clear();
    collect_mission_atoms(requested_atoms_, mission);
  } else if (name == "resize_map") {
    if (words < 3) {
      z_error() << "Usage: resize_map [size_x_change] [size_y_change]";
      return;
    }
    if (!editor_map_running()) {
      z_error() << "You are not in the editor.";
      return;
    }
    Tile_Scene* map = tscene();
    Z_Point size;
    std::string error;
    if (!resized_map_size({map->tile_x_, map->tile_y_}, command[1], command[2], size, error)) {
      z_error() << error;
      return;
    }
    // The lists must not still hold the entries of an earlier resize when this map's are put in.
    Z_ASSERT_AS(resize_grids_.empty(), "resize_grids_.empty()");
    Z_ASSERT_AS(resize_builds_.empty(), "resize_builds_.empty()");
    Z_ASSERT_AS(resize_parents_.empty(), "resize_parents_.empty()");
    map->fill_resize_lists(resize_grids_, resize_builds_, resize_parents_);
    // Resizing goes through new_map, which runs in the next pass of the queue. On a map of 100
    // columns and 102 rows, "resize_map 10 -5" queues "new_map", the mission's name, then "110 95
    // -f".
    queue_command("new_map " + (map->mission_ ? map->mission_->name() : std::string()) + " " + std::to_string(size.x) +
                  " " + std::to_string(size.y) + " -f");
  } else if (name == "edit_map" || name == "preview_map") {
    if (words != 3) {
      z_error() << "Usage: edit_map [mission_atom] [empty OR city]";
      return;
    }
    if (!empty_or_city(command[2])) {
      z_error() << "[empty/city] param wrong format.";
      return;
    }
    // find_mission has already logged the reason when it returns null. The two commands differ
    // only in the editor flag.
    if (A_Mission* mission = find_mission(command[1]))
      start_mission(mission, command[2] == "city", name == "edit_map", normal_difficulty);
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
    write_mission_file(command[1] == "city");
  } else if (name == "quickload") {
    quickload();
  } else if (name == "load") {
    if (words != 2) {
      z_error() << "Usage: load [filename without extension].";
      return;
    }
    if (!safe_save_name(command[1])) {
      z_error() << unsafe_save_name;
      return;
    }
    // Both "load" and "save" use the local device, whatever quick_auto_device_type would choose
    // for quick and automatic saves.
    open_save_file(command[1], device_local);
  } else if (name == "save") {
    if (words != 2) {
      z_error() << "Usage: save [filename without extension].";
      return;
    }
    if (!safe_save_name(command[1])) {
      z_error() << unsafe_save_name;
      return;
    }
    save_game(command[1], device_local);
  } else if (name == "exit") {
    // Only a flag, which the window reads through its quit_requested hook; commands left in the
    // current pass still run.
    quit_ = true;
  } else {
    z_error() << "unknown command";
  }
}
