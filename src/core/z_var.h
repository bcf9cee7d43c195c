// Configuration variables and registered console commands. Every variable is one program-wide
// object that any part reads directly (v_warp.float_value(), v_console.int_value_, v_lang.value_);
// changes go only through Z_Var::set, which parses, validates and restores the old value on refusal.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/z_point.h"

class Z_Var {
 public:
  static constexpr int32_t flag_variable = 0;
  static constexpr int32_t flag_command = 1;
  static constexpr int32_t type_string = 0;
  static constexpr int32_t type_int = 1;
  static constexpr int32_t type_float = 2;

  // Called with the new value already stored; false refuses it (the validator writes its message).
  using Validator = bool (*)(Z_Var&);
  // A console command's handler gets the whole word list, the command's name being word 0.
  using Command_Callback = std::function<bool(const std::vector<std::string>&)>;

  // A variable of the given kind; the current text starts as the default text.
  Z_Var(const char* name, int32_t type, const char* default_value, Validator validator = nullptr);
  // A console command.
  Z_Var(const char* name, Command_Callback callback);
  Z_Var(const Z_Var&) = delete;
  Z_Var& operator=(const Z_Var&) = delete;

  // The only way to change a variable; a text that does not parse or is refused changes nothing.
  void set(const std::string& text);
  // One console line with the current and the default value.
  void print() const;

  float float_value() const { return float_value_; }
  bool is_command() const { return flags_ == flag_command; }

  std::string name_;
  int32_t flags_ = flag_variable;
  int32_t type_ = type_string;
  Validator validator_ = nullptr;
  Command_Callback command_callback_;
  std::string default_value_;
  std::string value_;
  int32_t int_value_ = 0;
  float float_value_ = 0.0f;

 private:
  // Reads a text by the variable's kind; false when it does not parse.
  bool parse(const std::string& text, int32_t& int_value, float& float_value) const;
};

// Work that belongs to services made later in start-up (window, audio player, saves, content, map,
// mod manager). Each service sets its hook when it exists; an empty hook does nothing.
struct Z_Var_Hooks {
  std::function<void()> reset_scene_clock;             // v_warp changed: the top scene's clock takes a new base
  std::function<void()> apply_volumes;                 // a volume or channel switch changed after start-up
  std::function<void()> init_save_slots;               // a save count or v_quick_auto_cloud changed after start-up
  std::function<void()> recompute_employees;           // v_editor_employees changed on an editor map
  std::function<int()> registry_atom_count;            // definition records loaded (v_active_mods notice)
  std::function<void(const std::string&)> mod_init;    // Mod_Manager::init_mod
  std::function<void(const std::string&)> mod_update;  // Mod_Manager::update_mod
  std::function<void(const std::string&)> mod_upload;  // Mod_Manager::upload_mod
  std::function<void()> print_atlases;                 // Game_Data::print_atlases
  std::function<bool()> started;                       // the application has finished starting
  std::function<int()> running_map;                    // the running map: 0 none, 1 a mission, 2 the editor
};
extern Z_Var_Hooks var_hooks;

// "<width>x<height>" with both numbers from 1 to max_resolution_side and no blank anywhere, else
// (-1, -1).
Z_Point parse_resolution(const std::string& text);
// The largest side a window may ask for.
inline constexpr int max_resolution_side = 16384;

// Adds to a 32-bit amount without leaving the int range (money added from the console).
int32_t saturated_add(int32_t value, int32_t amount);

// The variables in the order of definition (which is also their registration order).
extern Z_Var v_warp;
extern Z_Var v_ewarp;
extern Z_Var v_lang;
extern Z_Var v_console;
extern Z_Var v_locale_verbose;
extern Z_Var v_active_mods;
extern Z_Var v_windowed;
extern Z_Var v_vsync;
extern Z_Var v_resolution;
extern Z_Var v_audio_master_volume;
extern Z_Var v_audio_music_volume;
extern Z_Var v_audio_sounds_volume;
extern Z_Var v_audio_ambient_volume;
extern Z_Var v_audio_awm_volume;
extern Z_Var v_audio_master;
extern Z_Var v_audio_music;
extern Z_Var v_audio_sounds;
extern Z_Var v_audio_ambient;
extern Z_Var v_audio_awm;
extern Z_Var v_skip_intro;
extern Z_Var v_show_platform_data;
extern Z_Var v_show_audio_tuning;
extern Z_Var v_population_bar;
extern Z_Var v_editor_employees;
extern Z_Var v_editor_ships;
extern Z_Var v_editor_mn_free;
extern Z_Var v_quicksave_count;
extern Z_Var v_autosave_count;
extern Z_Var v_autosave_delay;
extern Z_Var v_loading_wait;
extern Z_Var v_force_atoms_reload;
extern Z_Var v_ui_scale;  // never registered: derived when vars.ini is read
extern Z_Var v_ui_4k;
extern Z_Var v_ui_scale_override;
extern Z_Var v_move_speed_edge;
extern Z_Var v_move_speed_key;
extern Z_Var v_zoom_speed;
extern Z_Var v_start_paused;
extern Z_Var v_quick_auto_cloud;
extern Z_Var v_show_quick_auto;
extern Z_Var v_walker_size;
extern Z_Var v_no_grid;
extern Z_Var v_no_carpet;
extern Z_Var v_keep_build_open;
extern Z_Var v_show_ranges;
extern Z_Var v_closer_zoom;
extern Z_Var v_out_of_zoom;
extern Z_Var v_show_objectives;

// Internal switches that nothing can change.
inline constexpr int g_missions_unlocked = 0;
inline constexpr int g_mn_free = 0;
inline constexpr int g_render_clipping = 0;

// Every registered variable in definition order (all of the above except v_ui_scale).
const std::vector<Z_Var*>& registered_variables();

