// The application object's life: start-up of the services in their fixed order, the first scene
// and the loop, and the shut-down that saves what exists. Scenes live in z_whale_scenes.cpp, saves
// in z_whale_saves.cpp, console commands in z_whale_commands.cpp.
#include "shell/z_whale.h"
#include "shell/z_var_commands.h"

#include <allegro5/allegro.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <utility>

#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "defs/a_mission.h"
#include "game/game_tooltips.h"
#include "game/map_hooks.h"
#include "game/tile_scene.h"
#include "media/z_audio_mix.h"
#include "media/z_audio_player.h"
#include "media/z_item_scene.h"
#include "media/z_scene.h"
#include "shell/menu_hooks.h"
#include "platform/platform_sdk.h"
#include "core/build_constants.h"
#include "core/z_quit_signal.h"
#include "core/z_var_manager.h"
#include "platform/platform_gog_manager.h"
#include "shell/z_window.h"

Z_Whale* whale_instance = nullptr;

Z_Whale::Z_Whale(int argc, char** argv) : argc_(argc), argv_(argv) {}

Z_Whale::~Z_Whale() {
  if (console_ && Z_Console::instance_ == console_.get()) Z_Console::instance_ = nullptr;
  if (signals_ && ui_services.signals == signals_.get()) ui_services.signals = nullptr;
}

namespace {
// Set while the program's statics are made, before main: the start the step lines count from.
const std::chrono::steady_clock::time_point program_start = std::chrono::steady_clock::now();

// Every step line comes after one empty line. The log file alone gets the time since start on a
// line of its own after it, so that where start-up spends its time shows without tools.
void log_time(Z_Console* console) {
  if (console && console->log_open()) {
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - program_start);
    console->write_log_raw("(" + std::to_string(ms.count()) + " ms since start)");
  }
}

// A quit signal ends start-up before its next step, and a Lua run in progress stops at once (the
// data it was reading fails, which is no fault then); shut-down writes only what was read.
bool stopped_by_quit() {
  if (!quit_signal_received()) return false;
  z_warning() << "Start-up stopped by a quit signal.";
  return true;
}

// The window's events are drained first, so that a close of the window ends start-up as a quit
// signal does.
bool step_line(const char* text, Z_Console* console = nullptr, Z_Window* window = nullptr) {
  if (window) window->drain_events();
  if (stopped_by_quit()) return false;
  z_message();
  z_message() << text;
  log_time(console);
  return true;
}
}  // namespace

bool Z_Whale::init() {
  console_ = std::make_unique<Z_Console>();
  Z_Console::instance_ = console_.get();
  local_device_ = std::make_unique<Z_File_Device_Local>();

  // Lines up to "Console initialization..." reach the list and standard output only: the log
  // file opens right after it.
  if (!step_line("Allegro init initialization...")) return false;
  if (!al_init()) {
    z_error() << "Cannot init al_init()";
    return false;
  }

  if (!step_line("Console initialization...")) return false;
  console_->init();
  z_message() << "Game version: " << build::game_version;
  z_message() << "Git revision: " << build::git_revision;
  z_message() << "SVN revision: " << build::build_number;

  if (!step_line("Local files device initialization...", console_.get(), window_.get())) return false;
  if (!local_device_->init()) {
    z_error() << "Cannot init local files device.";
    return false;
  }

  const std::string config = Z_File_Device_Local::config_directory_path();
  if (!step_line("Vars loading...", console_.get(), window_.get())) return false;
  var_manager_ = std::make_unique<Z_Var_Manager>();
  var_manager_->register_all();
  register_commands(*var_manager_);
  var_manager_->load(config + "vars.ini");

  if (!step_line("Controls loading...", console_.get(), window_.get())) return false;
  signals_ = std::make_unique<Z_Signals>();
  if (!signals_->init(config + "controls.ini")) {
    z_error() << "Cannot init controls.";
    return false;
  }

  // Our platform client needs no client identifier or secret; it keeps its files in the
  // configuration folder. Its own outcome is not examined: only the manager decides.
  if (!step_line("Platform API initialization...", console_.get(), window_.get())) return false;
  platform_sdk::init({"", "", config});
  platform_manager_ = std::make_unique<Platform_Gog_Manager>();
  set_service_hooks();
  if (!platform_manager_->init()) {
    z_error() << "Cannot init Platform.";
    return false;
  }

  if (!step_line("Window initialization...", console_.get(), window_.get())) return false;
  window_ = std::make_unique<Z_Window>();
  set_service_hooks();
  Window_Settings settings;
  settings.windowed = v_windowed.int_value_;
  settings.vsync = v_vsync.int_value_;
  settings.resolution = v_resolution.value_;
  settings.store_resolution = [](const std::string& r) { v_resolution.set(r); };
  settings.config_path = config;
  if (!window_->init(settings)) {
    z_error() << "Cannot init window.";
    return false;
  }

  // The scale vars.ini asked for may not fit the display the window got; the interface is built
  // at the one that does, and the setting itself stays as the player chose it.
  const float asked_scale = v_ui_scale.float_value();
  const float fitted_scale = fitted_ui_scale(asked_scale, window_->display_size());
  if (fitted_scale != asked_scale) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", static_cast<double>(fitted_scale));
    z_message() << "[Z_Whale::init] The interface scale " << asked_scale << " is lowered to " << text
                << " to fit the display.";
    v_ui_scale.set(text);
  }

  if (!step_line("Console window initialization...", console_.get(), window_.get())) return false;
  if (!console_->init_window({500, window_->display_size().y - 300}, {0, 150})) {
    z_error() << "Cannot init console.";
    return false;
  }

  if (!step_line("Platform files device initialization...", console_.get(), window_.get())) return false;
  platform_device_ = std::make_unique<Z_File_Device_Platform>();
  if (!platform_device_->init()) {
    z_error() << "Cannot init platform files device.";
    return false;
  }

  // Without sound the game still runs; the player stays silent.
  if (!step_line("Audio player initialization...", console_.get(), window_.get())) return false;
  audio_player_ = std::make_unique<Z_Audio_Player>();
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  if (!audio_player_->init(window_->event_queue())) z_error() << "Cannot init audio player.";

  z_message();
  mod_manager_ = std::make_unique<Mod_Manager>();

  if (!step_line("Data initialization...", console_.get(), window_.get())) return false;
  game_data_ = std::make_unique<Game_Data>();
  game_data_->mod_manager_ = mod_manager_.get();
  set_service_hooks();
  if (!game_data_->init()) {
    if (stopped_by_quit()) return false;
    z_error() << "Cannot init game data.";
    return false;
  }

  if (!step_line("Save data initialization...", console_.get(), window_.get())) return false;
  init_save_slots();
  load_missions_progress();
  var_hooks.init_save_slots = [this] { init_save_slots(); };

  z_message() << "Game initialized.";
  log_time(console_.get());
  initialized_ = true;
  return true;
}

void Z_Whale::set_var_hooks() {
  var_hooks.started = [this] { return initialized_; };
  var_hooks.running_map = [] { return tscene() ? (tscene()->editor_ ? 2 : 1) : 0; };
}

void Z_Whale::set_service_hooks() {
  const auto map_running = [] { return tscene() != nullptr; };
  if (platform_manager_) {
    platform_manager_->hooks_.map_running = map_running;
    platform_manager_->hooks_.set_game_paused = [](bool paused) {
      if (Tile_Scene* map = tscene()) map->set_paused(paused);
    };
    platform_manager_->hooks_.show_platform_data = [] { return v_show_platform_data.int_value_ != 0; };
  }

  // The running map, when there is one, drives the pulse of highlighted items, the ambient survey
  // and the workforce recount the editor asks for.
  Z_Pulse_Scene_Item::frame_counter_ = [] { return tscene() ? tscene()->game_.running_frame_counter_ : 0; };
  if (audio_player_) audio_player_->terrain_source_ = []() -> const Ambient_Terrain* { return tscene(); };
  set_var_hooks();
  var_hooks.recompute_employees = [] {
    if (Tile_Scene* map = tscene()) map->game_.employees_pending_ = true;
  };

  // The scenes turn keys into signals through the player's bindings.
  if (signals_) ui_services.signals = signals_.get();

  // The per-frame services every scene update drives; each only once it exists.
  Z_Scene::frame_services_ = [this] {
    if (platform_manager_) platform_manager_->update();
    if (audio_player_) audio_player_->update();
    if (mod_manager_) mod_manager_->poll_upload();
  };

  if (game_data_) {
    game_data_->loading_progress_ = [this](float fraction) {
      if (!window_) return;
      if (window_->get_scene()) window_->set_loading_progress(fraction);
      // Input given during a load is dropped anyway; a close of the window stops the load.
      window_->drain_events();
    };
    game_data_->set_menu_notice_ = [this](int notice) { menu_notice_ = notice; };
    game_data_->audio_ready_ = [this] { return audio_player_ && audio_player_->initialised(); };
    game_data_->set_audio_params_ = [this](const Audio_Mix_Params& params, const Audio_Tracks& tracks) {
      if (!audio_player_) return;
      audio_player_->set_mix_params(params);
      audio_player_->set_tracks(tracks);
    };
  }

  // What the running map asks of the application. A won mission joins the finished ones only in a
  // campaign; the progress file is written either way.
  map_hooks.autosave = [this] { autosave(); };
  map_hooks.quicksave = [this] { quicksave(); };
  map_hooks.quickload = [this] { quickload(); };
  map_hooks.mission_finished = [this](const A_Mission& mission) {
    if (mission.campaign()) finished_missions_.insert(mission.name());
    save_missions_progress();
  };
  map_hooks.platform_manager = platform_manager_.get();

  menu_hooks.return_to_bottom = [this] { return_to_bottom_ = true; };
  menu_hooks.loading_wait = [] { return v_loading_wait.int_value_ != 0; };
  menu_hooks.take_menu_notice = [this] { return std::exchange(menu_notice_, notice_none); };
  // The intro ends the moment it asks: the switch runs here, inside the intro's own handler, and
  // destroys it (the intro touches nothing of itself after this call, and the window reads its
  // top scene anew after every call into one). The rules content is loaded right after the switch
  // shows the loading screen.
  menu_hooks.intro_finished = [this] {
    request_scene(code_main_menu, loading_never_waits);
    load_rules_after_switch_ = true;
    if (window_) switch_scene();
  };
  menu_hooks.queue_command = [this](const std::string& text) { queue_command(text); };
  // The map screen's tooltips that read the content (the supply panel of a shrine kind).
  install_game_tooltips();

  if (window_) {
    window_->hooks_.before_event = [this] {
      process_commands();
      switch_scene();
    };
    window_->hooks_.quit_requested = [this] { return quit_; };
    window_->hooks_.draw_console = [this] { console_->draw_window(); };
    window_->hooks_.stream_finished = [this](ALLEGRO_EVENT* event) {
      if (audio_player_) audio_player_->stream_finished(event);
    };
    window_->hooks_.set_audio_mode = [this](int mode) {
      if (audio_player_) audio_player_->set_mode(mode);
    };
    window_->hooks_.may_confine_mouse = [] { return tscene() && !tscene()->escape_menu_open(); };
  }
}

void Z_Whale::clear_service_hooks() {
  Z_Scene::frame_services_ = nullptr;
  menu_hooks = Menu_Hooks();
  map_hooks = Map_Hooks();
  var_hooks.init_save_slots = nullptr;
  var_hooks.recompute_employees = nullptr;
  var_hooks.started = nullptr;
  var_hooks.running_map = nullptr;
  Z_Pulse_Scene_Item::frame_counter_ = nullptr;
  if (audio_player_) audio_player_->terrain_source_ = nullptr;
  if (window_) window_->hooks_ = Window_Hooks();
  if (platform_manager_) platform_manager_->hooks_ = Platform_Hooks();
  if (game_data_) {
    game_data_->loading_progress_ = nullptr;
    game_data_->set_menu_notice_ = nullptr;
    game_data_->audio_ready_ = nullptr;
    game_data_->set_audio_params_ = nullptr;
  }
}

void Z_Whale::run() {
  // A quit signal that came after the last step of start-up ends the run before the first scene.
  if (stopped_by_quit()) return;
  if (argc_ > 1) {
    std::string joined;
    for (int i = 1; i < argc_; ++i) joined += std::string(argv_[i]) + " ";
    queue_command(joined.substr(1));
  }
  if (!commands_.empty() || v_skip_intro.int_value_ != 0) {
    request_scene(code_main_menu, loading_never_waits);
    load_rules_after_switch_ = true;
  } else {
    request_scene(code_intro);
  }
  switch_scene();
  window_->run();
}

bool Z_Whale::shutdown() {
  save_missions_progress();
  // The scenes go while the console still takes lines: the loading screen logs as it goes. They go
  // before the settings are written: the intro gives the player's volumes back as it goes.
  if (window_ && window_->get_scene()) window_->destroy_scene();
  if (window_ && window_->get_bottom_scene()) window_->destroy_bottom_scene();
  // What the player set in this run is written before the audio and the display are torn down:
  // both are the library's to finish, and a process that hangs there and is killed keeps it.
  // Without the windowing library there is no configuration folder to ask for, and nothing was read.
  if (local_device_ && al_is_system_installed()) {
    const std::string config = Z_File_Device_Local::config_directory_path();
    if (signals_) signals_->save(config + "controls.ini");
    if (var_manager_) var_manager_->save(config + "vars.ini");
  }
  if (console_) console_->write_history();
  if (audio_player_) audio_player_->shutdown();
  if (game_data_) game_data_->clear();
  mod_manager_.reset();
  if (window_) window_->shutdown();
  if (platform_manager_) {
    platform_manager_->shutdown();
    platform_manager_.reset();
  }
  platform_sdk::shutdown();
  clear_service_hooks();
  // Nothing may be logged after this: the console's list must stay empty until it is destroyed.
  if (console_) console_->shutdown();
  return true;
}
