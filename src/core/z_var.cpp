// The configuration variables: parsing, validation rules with their messages, the side effects of
// an accepted change, and the definition of every variable.
#include "core/z_var.h"

#include <cmath>
#include <cstdlib>

#include "core/z_text_utils.h"
#include "core/z_console.h"
#include "core/z_settings_text.h"

// Holds the configuration variables and decides which new values they take. Text given to set is
// parsed by the variable's type, stored, and then shown to the validator, if there is one, which
// may refuse it and have the old value put back. Validators come in two layers: the rule functions
// test and log, and the functions with effects call a rule first and act only once it has
// accepted. Those effects reach the rest of the program through var_hooks, whose entries may be
// empty.
Z_Var_Hooks var_hooks;

// The default does not pass through the validator, so no rule or hook runs while the global
// variables below are being constructed.
Z_Var::Z_Var(const char* name, int32_t type, const char* default_value, Validator validator)
    : name_(name), type_(type), validator_(validator), default_value_(default_value), value_(default_value) {
  // A default that does not parse is a programming error; the value then stays 0.
  int32_t i = 0;
  float f = 0.0f;
  if (parse(value_, i, f)) {
    int_value_ = i;
    float_value_ = f;
  }
}

// A command takes just its name, its flag and the callback; there is no default text to parse.
Z_Var::Z_Var(const char* name, Command_Callback callback)
    : name_(name), flags_(flag_command), command_callback_(std::move(callback)) {}

// Both numbers are reset first, and a string variable accepts any text, so its numeric values are
// 0. Callers pass locals rather than the members, which keeps the current value intact when the
// format is wrong.
bool Z_Var::parse(const std::string& text, int32_t& int_value, float& float_value) const {
  int_value = 0;
  float_value = 0.0f;
  if (type_ == type_int) return settings_text::read_int(text, int_value);
  if (type_ == type_float) return settings_text::read_float(text, float_value);
  return true;
}

// Text, int and float change together or not at all: a wrong format is logged before anything is
// stored, and a refusal by the validator restores all three.
void Z_Var::set(const std::string& text) {
  int32_t i = 0;
  float f = 0.0f;
  if (!parse(text, i, f)) {
    z_error() << "Wrong format of value [" << text << "] for " << (type_ == type_int ? "int" : "float") << " type.";
    return;
  }
  if (!validator_) {
    value_ = text;
    int_value_ = i;
    float_value_ = f;
    return;
  }
  std::string old_value = value_;
  int32_t old_int = int_value_;
  float old_float = float_value_;
  // The new value is stored before the validator runs, because validators read it from the
  // variable and the hooks they call get no argument. The rollback covers these three fields
  // alone, so a validator must start its effects only after its rule has accepted.
  value_ = text;
  int_value_ = i;
  float_value_ = f;
  if (!validator_(*this)) {
    value_ = std::move(old_value);
    int_value_ = old_int;
    float_value_ = old_float;
  }
}

// The default is held as text, so for numeric types it is parsed again here and printed in the
// same format as the current value.
void Z_Var::print() const {
  if (type_ == type_int) {
    int32_t d = 0;
    settings_text::read_int(default_value_, d);
    z_message() << name_ << ": " << int_value_ << ", default: " << d;
  } else if (type_ == type_float) {
    float d = 0.0f;
    settings_text::read_float(default_value_, d);
    z_message() << name_ << ": " << float_value_ << ", default: " << d;
  } else {
    z_message() << name_ << ": " << value_ << ", default: " << default_value_;
  }
}

// Gives (-1, -1) for anything that is not a usable size, so a caller need only test x > 0.
// "1920x1080" gives (1920, 1080), while "1920x" splits into a single token and is refused.
Z_Point parse_resolution(const std::string& text) {
  const Z_Point none{-1, -1};
  // split trims its tokens, so without this test "1920 x 1080" would be accepted.
  if (text.find(' ') != std::string::npos) return none;
  const std::vector<std::string> parts = split(text, 'x');
  if (parts.size() != 2) return none;
  int32_t w = 0, h = 0;
  if (!settings_text::read_int(parts[0], w) || !settings_text::read_int(parts[1], h)) return none;
  // Beyond this the display driver fails in ways that end the program, at every later start too.
  if (w <= 0 || h <= 0 || w > max_resolution_side || h > max_resolution_side) return none;
  return {w, h};
}

// Adds in 64 bits, where two 32-bit values cannot overflow, and then clamps: 2147483647 plus 1
// makes 2147483648 and returns 2147483647.
int32_t saturated_add(int32_t value, int32_t amount) {
  int64_t sum = static_cast<int64_t>(value) + amount;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}

namespace {
// A missing hook counts as not started, so variables can be set before the hooks are filled in.
bool started() { return var_hooks.started && var_hooks.started(); }

// Without a hook the answer is 0, which rule_editor lets pass and editor_map_running does not take
// for the editor.
int running_map() { return var_hooks.running_map ? var_hooks.running_map() : 0; }

// Refuses nothing: the new value is already stored when this runs. Values set before the start are
// taken without a notice.
void restart_notice() {
  if (started()) z_warning() << "The change need restart to take effect.";
}

bool editor_map_running() { return running_map() == 2; }

// Every range rule is written as "accept when inside", so a NaN read from "nan" is refused.

bool rule_onoff(Z_Var& v) {
  // The unsigned cast covers both ends with one comparison: -1 turns into 4294967295 and fails
  // like 2 does.
  if (static_cast<uint32_t>(v.int_value_) <= 1u) return true;
  z_error() << "Allowed values are: 0 and 1.";
  return false;
}

bool rule_volume(Z_Var& v) {
  // As in rule_onoff, a negative number becomes a huge unsigned one and is refused by the upper
  // bound.
  if (static_cast<uint32_t>(v.int_value_) <= 100u) return true;
  z_error() << "Value muste be between 0 and 100";
  return false;
}

bool rule_warp(Z_Var& v) {
  // An infinite factor would make the clock's tick arithmetic produce NaN.
  if (v.float_value() > 0.001f && std::isfinite(v.float_value())) return true;
  z_error() << "warp value must be > 0.0f";
  return false;
}

bool rule_ewarp(Z_Var& v) {
  if (v.float_value() >= 0.2f && v.float_value() <= 5.0f) return true;
  // A NaN also arrives here; it is not above 5.0, so it gets the lower-bound message.
  if (v.float_value() > 5.0f)
    z_error() << "ewarp value must be <= 5.0";
  else
    z_error() << "ewarp value must be >= 0.2";
  return false;
}

// Each non-empty part between commas must split at ':' into exactly two tokens. The default ","
// has no such part and passes as an empty list, while "a:" gives one token and is refused.
bool rule_mods(Z_Var& v) {
  for (const auto& part : split_non_empty(v.value_, ',')) {
    if (split(part, ':').size() != 2) {
      z_error() << "Wrong mod format '" << part << "'";
      return false;
    }
  }
  return true;
}

bool rule_resolution(Z_Var& v) {
  // This word means no size was chosen and has to be let through first, since parse_resolution
  // would refuse it.
  if (v.value_ == "unspec") return true;
  if (parse_resolution(v.value_).x > 0) return true;
  z_error() << "Screen resolution must be in format '[res_x]x[res_y]'";
  return false;
}

// Tests the program's state and ignores the value: just a running_map() of 1 refuses. Both 2, the
// editor, and 0, the answer without a hook, pass.
bool rule_editor(Z_Var&) {
  if (running_map() != 1) return true;
  z_error() << "You are not in the editor.";
  return false;
}

bool rule_autosave_count(Z_Var& v) {
  if (v.int_value_ <= 15) return true;
  z_error() << "Cannot have more than 15 autosave positions.";
  return false;
}

bool rule_quicksave_count(Z_Var& v) {
  if (v.int_value_ >= 1 && v.int_value_ <= 15) return true;
  if (v.int_value_ > 15)
    z_error() << "Cannot have more than 15 quicksave positions.";
  else
    z_error() << "Quicksave count must be positive value.";
  return false;
}

bool rule_autosave_delay(Z_Var& v) {
  if (v.int_value_ >= 30) return true;
  z_error() << "Cannot have autosave delay lower than 30 second.";
  return false;
}

bool rule_speed(Z_Var& v) {
  if (v.float_value() >= 0.0f && v.float_value() <= 100.0f) return true;
  z_error() << "value must be in <0.0, 100.0> range.";
  return false;
}

bool rule_zoom(Z_Var& v) {
  if (v.float_value() >= 0.0f && v.float_value() <= 1.0f) return true;
  z_error() << "value must be in <0.0, 1.0> range.";
  return false;
}

bool rule_walker_size(Z_Var& v) {
  if (v.value_ == "small" || v.value_ == "big") return true;
  z_error() << "Allowed values are: \"small\" and \"big\".";
  return false;
}

// The language name becomes part of file paths, so only a plain name is accepted.
bool rule_lang(Z_Var& v) {
  // Starting from the emptiness test refuses an empty name, which the loop alone would let
  // through. The bytes of a multi-byte UTF-8 letter are 0x80 or above, so they match no range:
  // "pt-br" passes and an accented name does not.
  bool ok = !v.value_.empty();
  for (unsigned char c : v.value_)
    ok = ok && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-');
  if (ok) return true;
  z_error() << "Language name must be one word of letters, digits, '_' and '-'.";
  return false;
}

// Calling an empty std::function throws, so effects go through this test and a hook that is not
// set is simply skipped.
void run(const std::function<void()>& hook) {
  if (hook) hook();
}

// Rules with the effects of an accepted value.

bool warp_changed(Z_Var& v) {
  if (!rule_warp(v)) return false;
  // Runs without asking started(), unlike the volume and save slot hooks.
  run(var_hooks.reset_scene_clock);
  return true;
}

bool lang_changed(Z_Var& v) {
  // The rule comes first, so a refused name logs its error without a restart notice after it.
  if (!rule_lang(v)) return false;
  restart_notice();
  return true;
}

// The list is accepted whenever its format is right; the conditions below decide only about the
// notice. It needs a started program, a count hook and more than 60 atoms, so 60 gives none and 61
// gives one.
bool mods_changed(Z_Var& v) {
  if (!rule_mods(v)) return false;
  // Before the rules content is loaded the list only chooses what to load.
  if (started() && var_hooks.registry_atom_count && var_hooks.registry_atom_count() > 60) restart_notice();
  return true;
}

bool onoff_restart(Z_Var& v) {
  if (!rule_onoff(v)) return false;
  restart_notice();
  return true;
}

bool resolution_changed(Z_Var& v) {
  if (!rule_resolution(v)) return false;
  restart_notice();
  return true;
}

bool walker_size_changed(Z_Var& v) {
  if (!rule_walker_size(v)) return false;
  restart_notice();
  return true;
}

// Before the start an accepted volume is just stored. Afterwards the hook runs at once, and set
// has already stored the new value by then.
bool volume_changed(Z_Var& v) {
  if (!rule_volume(v)) return false;
  if (started()) run(var_hooks.apply_volumes);
  return true;
}

bool channel_changed(Z_Var& v) {
  if (!rule_onoff(v)) return false;
  if (started()) run(var_hooks.apply_volumes);
  return true;
}

// The rule passes for a running_map() of 0 as well as 2, but the recomputation runs for 2 alone,
// so a value set with no map running is only stored.
bool employees_changed(Z_Var& v) {
  if (!rule_editor(v)) return false;
  if (editor_map_running()) run(var_hooks.recompute_employees);
  return true;
}

// The slots are set up again after an accepted count, though not before the start. The autosave
// count and v_quick_auto_cloud use the same hook in the same way.
bool quicksave_count_changed(Z_Var& v) {
  if (!rule_quicksave_count(v)) return false;
  if (started()) run(var_hooks.init_save_slots);
  return true;
}

bool autosave_count_changed(Z_Var& v) {
  if (!rule_autosave_count(v)) return false;
  if (started()) run(var_hooks.init_save_slots);
  return true;
}

bool quick_auto_cloud_changed(Z_Var& v) {
  if (!rule_onoff(v)) return false;
  if (started()) run(var_hooks.init_save_slots);
  return true;
}

constexpr int32_t S = Z_Var::type_string;
constexpr int32_t I = Z_Var::type_int;
constexpr int32_t F = Z_Var::type_float;
}  // namespace

// Each definition gives the name, the type, the default as text and, where new values need
// checking, a validator. Without one, set takes whatever parses for the type. A default has to
// obey its own rule, because the constructor does not check it.
Z_Var v_warp("v_warp", F, "1.0", warp_changed);
Z_Var v_ewarp("v_ewarp", F, "4.0", rule_ewarp);
Z_Var v_lang("v_lang", S, "english", lang_changed);
Z_Var v_console("v_console", I, "0");
Z_Var v_locale_verbose("v_locale_verbose", I, "0");
Z_Var v_active_mods("v_active_mods", S, ",", mods_changed);
Z_Var v_windowed("v_windowed", I, "0", onoff_restart);
Z_Var v_vsync("v_vsync", I, "1", onoff_restart);
Z_Var v_resolution("v_resolution", S, "unspec", resolution_changed);
Z_Var v_audio_master_volume("v_audio_master_volume", I, "50", volume_changed);
Z_Var v_audio_music_volume("v_audio_music_volume", I, "50", volume_changed);
Z_Var v_audio_sounds_volume("v_audio_sounds_volume", I, "50", volume_changed);
Z_Var v_audio_ambient_volume("v_audio_ambient_volume", I, "50", volume_changed);
// Takes the bare range rule, so unlike the four volumes above a change here calls no hook.
Z_Var v_audio_awm_volume("v_audio_awm_volume", I, "25", rule_volume);
Z_Var v_audio_master("v_audio_master", I, "1", channel_changed);
Z_Var v_audio_music("v_audio_music", I, "1", channel_changed);
Z_Var v_audio_sounds("v_audio_sounds", I, "1", channel_changed);
Z_Var v_audio_ambient("v_audio_ambient", I, "1", channel_changed);
Z_Var v_audio_awm("v_audio_awm", I, "1", rule_onoff);
Z_Var v_skip_intro("v_skip_intro", I, "0", rule_onoff);
Z_Var v_show_platform_data("v_show_platform_data", I, "0", rule_onoff);
Z_Var v_show_audio_tuning("v_show_audio_tuning", I, "0", rule_onoff);
Z_Var v_population_bar("v_population_bar", I, "0");
Z_Var v_editor_employees("v_editor_employees", I, "1", employees_changed);
// Shares the editor rule with v_editor_employees, but an accepted change recomputes nothing.
Z_Var v_editor_ships("v_editor_ships", I, "1", rule_editor);
Z_Var v_editor_mn_free("v_editor_mn_free", I, "0", rule_editor);
Z_Var v_quicksave_count("v_quicksave_count", I, "5", quicksave_count_changed);
Z_Var v_autosave_count("v_autosave_count", I, "10", autosave_count_changed);
Z_Var v_autosave_delay("v_autosave_delay", I, "60", rule_autosave_delay);
Z_Var v_loading_wait("v_loading_wait", I, "1");
Z_Var v_force_atoms_reload("v_force_atoms_reload", I, "0");
Z_Var v_ui_scale("v_ui_scale", F, "1.0");
Z_Var v_ui_4k("v_ui_4k", I, "0", onoff_restart);
Z_Var v_ui_scale_override("v_ui_scale_override", F, "-1.0");
Z_Var v_move_speed_edge("v_move_speed_edge", F, "20.0", rule_speed);
Z_Var v_move_speed_key("v_move_speed_key", F, "20.0", rule_speed);
Z_Var v_zoom_speed("v_zoom_speed", F, "0.1", rule_zoom);
Z_Var v_start_paused("v_start_paused", I, "0");
Z_Var v_quick_auto_cloud("v_quick_auto_cloud", I, "0", quick_auto_cloud_changed);
Z_Var v_show_quick_auto("v_show_quick_auto", I, "1");
Z_Var v_walker_size("v_walker_size", S, "small", walker_size_changed);
Z_Var v_no_grid("v_no_grid", I, "0", onoff_restart);
Z_Var v_no_carpet("v_no_carpet", I, "0", onoff_restart);
Z_Var v_keep_build_open("v_keep_build_open", I, "0", rule_onoff);
Z_Var v_show_ranges("v_show_ranges", I, "1", rule_onoff);
Z_Var v_closer_zoom("v_closer_zoom", I, "0", rule_onoff);
Z_Var v_out_of_zoom("v_out_of_zoom", I, "0", rule_onoff);
Z_Var v_show_objectives("v_show_objectives", I, "1");

// The vector is built on the first call, and later calls return the same one. Its pointers refer
// to the global variables above, which it does not own. The Z_Var constructor registers nothing,
// so a variable appears here only through an entry of its own.
const std::vector<Z_Var*>& registered_variables() {
  static const std::vector<Z_Var*> all = {
      &v_warp,
      &v_ewarp,
      &v_lang,
      &v_console,
      &v_locale_verbose,
      &v_active_mods,
      &v_windowed,
      &v_vsync,
      &v_resolution,
      &v_audio_master_volume,
      &v_audio_music_volume,
      &v_audio_sounds_volume,
      &v_audio_ambient_volume,
      &v_audio_awm_volume,
      &v_audio_master,
      &v_audio_music,
      &v_audio_sounds,
      &v_audio_ambient,
      &v_audio_awm,
      &v_skip_intro,
      &v_show_platform_data,
      &v_show_audio_tuning,
      &v_population_bar,
      &v_editor_employees,
      &v_editor_ships,
      &v_editor_mn_free,
      &v_quicksave_count,
      &v_autosave_count,
      &v_autosave_delay,
      &v_loading_wait,
      &v_force_atoms_reload,
      &v_ui_4k,
      &v_ui_scale_override,
      &v_move_speed_edge,
      &v_move_speed_key,
      &v_zoom_speed,
      &v_start_paused,
      &v_quick_auto_cloud,
      &v_show_quick_auto,
      &v_walker_size,
      &v_no_grid,
      &v_no_carpet,
      &v_keep_build_open,
      &v_show_ranges,
      &v_closer_zoom,
      &v_out_of_zoom,
      &v_show_objectives,
  };
  return all;
}
