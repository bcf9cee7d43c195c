// The application object: owns every long-lived service, creates every scene, writes and opens the
// saves and runs the console commands. Everything reaches it through whale_instance.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "data/z_file_device_local.h"
#include "data/z_file_device_platform.h"
#include "core/z_console.h"
#include "core/z_point.h"
#include "core/z_signals.h"
#include "core/z_var_manager.h"
#include "core/z_types.h"
#include "game/map_start.h"

class A_Campaign;
class A_Description_Epilogue;
class A_Mission;
class Game_Data;
class Mod_Manager;
class Platform_Manager;
class Z_Atom;
class Z_Audio_Player;
class Z_Scene;
class Z_Stream;
class Z_Stream_File;
class Z_Window;

// The scene request codes.
enum Scene_Request : int32_t {
  code_none = 0,
  code_saved_game = 1,
  code_mission_map = 2,
  code_new_map = 3,
  code_main_menu = 4,
  code_intro = 5,
  code_campaigns = 6,
  code_missions = 7,
  code_mission = 8,
  code_epilogue = 9,
  code_load_screen = 10,
  code_save_screen = 11,
  code_settings = 12,
  code_mod_manager = 13,
  code_credits = 14,
};

// The loading screen a request asks for.
enum Loading_Mode : int32_t { loading_none = 0, loading_may_wait = 1, loading_never_waits = 2 };

// The notice the next main menu shows.
enum Menu_Notice : int32_t {
  notice_none = 0,
  notice_mods_skipped = 2,
  notice_missing_sets = 3,
  notice_incompatible = 4
};

// File devices by type.
enum Device_Type : int32_t { device_local = 0, device_platform = 1 };

class Z_Whale;

// The menus stand above the application, so the program hands it the way to build their scenes.
// Each part stays empty until set; a request then builds nothing.
struct Menu_Builder {
  // The scene of a menu request (the codes from the main menu on), put into the window.
  std::function<void(Z_Whale&)> build_menu;
  // The main menu; under the top scene when there is one.
  std::function<void(Z_Whale&)> open_main_menu;
  // The loading screen shown on top while a request is performed.
  std::function<std::unique_ptr<Z_Scene>(Z_Point size, bool wait_for_key)> loading_screen;
};

class Z_Whale {
 public:
  Z_Whale(int argc, char** argv);
  virtual ~Z_Whale();
  Z_Whale(const Z_Whale&) = delete;
  Z_Whale& operator=(const Z_Whale&) = delete;

  // Creates and starts the services in order; false at the first one that fails (logged).
  bool init();
  // The command line as one console command, the first scene, then the window loop.
  void run();
  // Stops and saves what exists, in order; always true.
  bool shutdown();

  // ---- Console commands ----
  // Texts queued in commands_ run at the start of the next event.
  void queue_command(const std::string& text) { commands_.push_back(text); }
  // Runs every queued command; commands queued meanwhile wait for the next call.
  void process_commands();
  // Runs one command given as its words (never empty).
  void execute_command(const std::vector<std::string>& command);
  // Appends the sorted completion candidates for a prefix: registered names and the map commands.
  void command_names(std::vector<std::string>& out, const std::string& prefix) const;

  // ---- Scene requests and the switch ----
  void request_campaigns(int32_t mode);
  void request_missions(A_Campaign* campaign, int32_t mode);
  void request_mission(A_Mission* mission);
  void request_epilogue(A_Description_Epilogue* epilogue);
  // Codes that need no content: the main menu, the intro, the load, save, settings, mod manager
  // and credits screens.
  void request_scene(int32_t code, int32_t loading_mode = loading_none);
  // Performs the pending request; the window loop calls it at every event.
  void switch_scene();
  // The hooks through which the window, the platform manager, the menus and the scenes call
  // back; set again as services appear, cleared at shut-down.
  void set_service_hooks();
  // The variables' questions: whether start-up has finished, and which map runs.
  void set_var_hooks();
  void clear_service_hooks();
  // The main menu; under the top scene when there is one.
  void open_main_menu();
  // Checks a saved map against the active content and builds it; false (the main menu with its
  // notice) when it was refused.
  bool load_scene(std::unique_ptr<Z_Stream_File> stream, A_Mission* mission, bool editor, float difficulty);
  // The sorted list of records a map of the mission needs active.
  void collect_mission_atoms(std::vector<Z_Atom*>& out, A_Mission* mission);
  // Every mission of no campaign, in load order.
  void default_mode_atoms(std::vector<Z_Atom*>& out);

  // ---- Saves, mission files and the missions progress ----
  Z_File_Device* get_device(int32_t type);
  // The device of quick and automatic saves: the cloud when the platform has storage and the
  // player wants it there.
  int32_t quick_auto_device_type();
  // False (logged) when nothing was written.
  bool save_game(const std::string& name, int32_t device_type);
  bool write_mission_file(bool city);
  bool open_save_file(const std::string& name, int32_t device_type);
  bool start_mission(A_Mission* mission, bool city, bool editor, float difficulty);
  bool read_scene_stream(std::unique_ptr<Z_Stream_File> stream);
  void init_save_slots();
  void quicksave();
  void autosave();
  void quickload();
  void load_missions_progress();
  void save_missions_progress();

  // ---- Services, in the order they are made; released in reverse, the console last ----
  std::unique_ptr<Z_Console> console_;
  std::unique_ptr<Z_File_Device_Local> local_device_;
  std::unique_ptr<Z_Var_Manager> var_manager_;
  std::unique_ptr<Z_Signals> signals_;
  std::unique_ptr<Platform_Manager> platform_manager_;
  std::unique_ptr<Z_Window> window_;
  std::unique_ptr<Z_File_Device_Platform> platform_device_;
  std::unique_ptr<Z_Audio_Player> audio_player_;
  std::unique_ptr<Game_Data> game_data_;
  std::unique_ptr<Mod_Manager> mod_manager_;
  // Set by the program before start-up.
  Menu_Builder menu_builder_;

  int argc_ = 0;
  char** argv_ = nullptr;

  // ---- Scene request state (the menus set several of these directly) ----
  int32_t request_ = code_none;
  int32_t loading_mode_ = loading_none;
  bool return_to_bottom_ = false;
  Z_Point new_map_size_{-1, -1};
  int32_t request_arg_ = 0;
  float request_difficulty_ = normal_difficulty;
  Z_Atom* request_atom_ = nullptr;
  std::unique_ptr<Z_Stream_File> scene_stream_;
  std::vector<Z_Atom*> requested_atoms_;
  // The rules content (content sets and mods) is loaded right after the next switch, behind the
  // loading screen it shows.
  bool load_rules_after_switch_ = false;

  int32_t menu_notice_ = notice_none;
  std::vector<std::string> missing_sets_;

  std::vector<std::string> running_commands_;
  std::vector<std::string> commands_;
  // Set by "exit": the window loop ends at the next event.
  bool quit_ = false;
  // Set as the last step of a successful start-up; variable rules read it.
  bool initialized_ = false;

  Resize_Grids resize_grids_;
  Resize_Builds resize_builds_;
  Resize_Parents resize_parents_;

  int32_t autosave_next_id_ = -1;
  int32_t quicksave_next_id_ = -1;
  int32_t quicksave_last_id_ = -1;
  // Ordered, so the progress file is the same bytes for the same missions.
  std::set<std::string> finished_missions_;
  // The progress file is written at shut-down only when it was read in this run.
  bool missions_progress_read_ = false;
  // Devices whose progress file exists but could neither be read nor kept aside.
  std::set<int32_t> progress_kept_devices_;

  // Makes requested_atoms_ the active content; false when it could not be activated. The map
  // baker activates a mission's records through it too.
  bool activate_requested_atoms();

 private:
  // Builds the scene of request_ (the content is already in place).
  void build_requested_scene();
  // Refuses a scene whose saved content does not match: the log lines, notice 4, the main menu.
  void refuse_scene(const std::string& reason, const std::vector<std::string>& details);
};

// The one application object; null before it is made and after it is deleted.
extern Z_Whale* whale_instance;

// The error line for a requested map size, or "" when both sides are within the bounds.
std::string map_size_error(int64_t size_x, int64_t size_y);
// The sizes of "new_map": false with the error line when a word does not parse or a side is out of bounds.
bool new_map_size(const std::string& word_x, const std::string& word_y, Z_Point& size, std::string& error);
// The size "resize_map" asks for a map of the given tile columns and rows: columns + change x,
// rows - 2 + change y, summed in 64 bits; false with the error line otherwise.
bool resized_map_size(Z_Point tiles, const std::string& change_x, const std::string& change_y, Z_Point& size,
                      std::string& error);
