// Configuration variables: printing, parsing, every validation rule with its message, the notices
// that wait for the end of start-up, and the saturated sum.
#include <climits>

#include "core_fixture.h"

namespace {
// Sets configuration variables from text and checks the stored text, the parsed number and the
// console lines that follow. The variables are global, so the rule table resets them before each
// row. lines() returns the captured lines and forgets them, which lets every comparison cover just
// the calls since the last one. The fixture's started_ flag and the var_hooks callbacks stand for
// the state of the program, and they decide whether a restart notice is written. The last test
// covers saturated_add, which needs none of this.
class Var_Test : public Core_Var_Test {};

TEST_F(Var_Test, print_shows_current_and_default) {
  v_zoom_speed.set("0.25");
  // The text is stored whole, but print shows the parsed number, hence 45 in the table below.
  v_autosave_delay.set("45abc");
  // Discards whatever the two calls above wrote, so the first row starts with an empty capture.
  lines();
  // In the row of v_active_mods the first comma is the value itself and the second is the
  // separator before "default".
  struct Case {
    Z_Var* var;
    const char* expected;
  } cases[] = {
      {&v_lang, "v_lang: english, default: english"},
      {&v_warp, "v_warp: 1, default: 1"},
      {&v_ui_scale_override, "v_ui_scale_override: -1, default: -1"},
      {&v_zoom_speed, "v_zoom_speed: 0.25, default: 0.1"},
      {&v_autosave_delay, "v_autosave_delay: 45, default: 60"},
      {&v_active_mods, "v_active_mods: ,, default: ,"},
  };
  for (const auto& c : cases) {
    c.var->print();
    EXPECT_EQ(lines(), Lines{c.expected}) << c.var->name_;
  }
}

struct Rule_Case {
  // Points to a global variable, so what a row sets would reach later rows without the reset in
  // the loop.
  Z_Var* var;
  const char* text;
  bool accepted;
  // Also shows which step refused the text: for v_windowed "yes" fails as a number and gets the
  // format message, while "2" parses and then fails the rule of 0 and 1.
  const char* message;  // "" when nothing is written
};

// Messages are compared character for character, so a change of wording in the program has to be
// repeated here.
const char* const onoff_msg = "Allowed values are: 0 and 1.";
const char* const volume_msg = "Value muste be between 0 and 100";
const char* const resolution_msg = "Screen resolution must be in format '[res_x]x[res_y]'";
// The angle brackets stand for a range with both ends included: the edge speed accepts 0 and 100
// but refuses 100.5.
const char* const speed_msg = "value must be in <0.0, 100.0> range.";
const char* const zoom_msg = "value must be in <0.0, 1.0> range.";

// No map runs and start-up has not finished, so no notice or effect line appears.
const Rule_Case rule_cases[] = {
    {&v_warp, "0.001", false, "warp value must be > 0.0f"},
    {&v_warp, "0.0011", true, ""},
    {&v_warp, "nan", false, "warp value must be > 0.0f"},
    {&v_warp, "inf", false, "warp value must be > 0.0f"},
    {&v_warp, "fast", false, "Wrong format of value [fast] for float type."},
    {&v_warp, "1e60", false, "Wrong format of value [1e60] for float type."},
    {&v_ewarp, "0.2", true, ""},
    {&v_ewarp, "5", true, ""},
    {&v_ewarp, "0.19", false, "ewarp value must be >= 0.2"},
    {&v_ewarp, "5.01", false, "ewarp value must be <= 5.0"},
    {&v_ewarp, "nan", false, "ewarp value must be >= 0.2"},
    {&v_lang, "polski", true, ""},
    {&v_lang, "pt-BR_2", true, ""},
    {&v_lang, "", false, "Language name must be one word of letters, digits, '_' and '-'."},
    {&v_lang, "../english", false, "Language name must be one word of letters, digits, '_' and '-'."},
    {&v_lang, "en glish", false, "Language name must be one word of letters, digits, '_' and '-'."},
    {&v_active_mods, ",", true, ""},
    {&v_active_mods, "", true, ""},
    {&v_active_mods, ",local:one,workshop:two,", true, ""},
    {&v_active_mods, ",:one,", true, ""},
    {&v_active_mods, ",local:one,bare,", false, "Wrong mod format 'bare'"},
    {&v_active_mods, ",a:b:c,", false, "Wrong mod format 'a:b:c'"},
    {&v_windowed, "1", true, ""},
    {&v_windowed, "-1", false, onoff_msg},
    {&v_windowed, "2", false, onoff_msg},
    {&v_windowed, "yes", false, "Wrong format of value [yes] for int type."},
    {&v_windowed, "99999999999", false, "Wrong format of value [99999999999] for int type."},
    {&v_skip_intro, "1abc", true, ""},
    {&v_audio_music_volume, "-5", false, volume_msg},
    {&v_audio_music_volume, "100", true, ""},
    {&v_audio_music_volume, "101", false, volume_msg},
    {&v_audio_awm_volume, "0", true, ""},
    {&v_resolution, "1920x1080", true, ""},
    {&v_resolution, "unspec", true, ""},
    {&v_resolution, "Unspec", false, resolution_msg},
    {&v_resolution, "1920 x 1080", false, resolution_msg},
    {&v_resolution, "1920x", false, resolution_msg},
    {&v_resolution, "0x1080", false, resolution_msg},
    {&v_resolution, "wxh", false, resolution_msg},
    {&v_resolution, "1x2x3", false, resolution_msg},
    {&v_resolution, "32767x32767", false, resolution_msg},
    {&v_resolution, "16384x16385", false, resolution_msg},
    {&v_editor_ships, "0", true, ""},
    {&v_autosave_count, "0", true, ""},
    {&v_autosave_count, "-3", true, ""},
    {&v_autosave_count, "15", true, ""},
    {&v_autosave_count, "16", false, "Cannot have more than 15 autosave positions."},
    {&v_quicksave_count, "0", false, "Quicksave count must be positive value."},
    {&v_quicksave_count, "16", false, "Cannot have more than 15 quicksave positions."},
    {&v_quicksave_count, "1", true, ""},
    {&v_autosave_delay, "29", false, "Cannot have autosave delay lower than 30 second."},
    {&v_autosave_delay, "30", true, ""},
    {&v_move_speed_edge, "0", true, ""},
    {&v_move_speed_edge, "100", true, ""},
    {&v_move_speed_edge, "100.5", false, speed_msg},
    {&v_move_speed_key, "-0.5", false, speed_msg},
    {&v_move_speed_key, "nan", false, speed_msg},
    {&v_zoom_speed, "1", true, ""},
    {&v_zoom_speed, "1.01", false, zoom_msg},
    {&v_zoom_speed, "-nan", false, zoom_msg},
    {&v_walker_size, "big", true, ""},
    {&v_walker_size, "Big", false, "Allowed values are: \"small\" and \"big\"."},
    {&v_population_bar, "7", true, ""},
    {&v_ui_scale_override, "nan", true, ""},
    {&v_console, "", false, "Wrong format of value [] for int type."},
};

TEST_F(Var_Test, validation_rules_and_messages) {
  for (const auto& c : rule_cases) {
    vm_test::reset_core_variables();
    // Drops anything the reset may have written, so that only the call of set() is judged.
    lines();
    Z_Var& v = *c.var;
    // All three forms are noted, because a refused text must change none of them. Comparing the
    // text alone would miss a number stored before the rule was checked.
    const std::string before = v.value_;
    const int32_t before_int = v.int_value_;
    const float before_float = v.float_value();
    v.set(c.text);
    Lines expected;
    // An empty message leaves the expected list empty, so an accepted value is also checked to
    // write nothing.
    if (*c.message) expected.push_back(c.message);
    EXPECT_EQ(lines(), expected) << v.name_ << " = [" << c.text << "]";
    if (c.accepted) {
      // The text is kept as given, not rebuilt from the number: v_skip_intro set to "1abc" holds
      // "1abc".
      EXPECT_EQ(v.value_, c.text) << v.name_ << " = [" << c.text << "]";
    } else {
      EXPECT_EQ(v.value_, before) << v.name_ << " = [" << c.text << "]";
      EXPECT_EQ(v.int_value_, before_int) << v.name_;
      EXPECT_EQ(v.float_value(), before_float) << v.name_;
    }
  }
}

TEST_F(Var_Test, integer_with_trailing_text_keeps_the_text_and_reads_the_number) {
  v_autosave_delay.set("120 seconds");
  EXPECT_EQ(v_autosave_delay.value_, "120 seconds");
  EXPECT_EQ(v_autosave_delay.int_value_, 120);
  // -40 is below the lowest delay of 30, so the set is refused and the 120 from before stays.
  v_autosave_delay.set("  -40");
  EXPECT_EQ(v_autosave_delay.int_value_, 120);
}

TEST_F(Var_Test, restart_notice_only_after_start_up) {
  const char* notice = "The change need restart to take effect.";
  v_windowed.set("1");
  v_lang.set("deutsch");
  // started_ is still false here, so values that would bring the notice later are taken silently.
  EXPECT_EQ(lines(), Lines{});

  started_ = true;
  v_windowed.set("0");
  v_vsync.set("0");
  v_resolution.set("800x600");
  v_ui_4k.set("1");
  v_walker_size.set("big");
  v_no_grid.set("1");
  v_no_carpet.set("1");
  v_lang.set("english");
  // One notice for each of the eight calls above; repeated notices are not merged into one.
  EXPECT_EQ(lines(), Lines(8, notice));

  // Refused values and variables without the notice write nothing of it.
  v_windowed.set("3");
  v_console.set("1");
  v_keep_build_open.set("1");
  // The single line comes from the refused 3. A refusal brings its own message without the notice,
  // and the other two variables take effect without a restart.
  EXPECT_EQ(lines(), Lines{"Allowed values are: 0 and 1."});
}

TEST_F(Var_Test, active_mods_notice_needs_a_loaded_registry) {
  const char* notice = "The change need restart to take effect.";
  started_ = true;
  v_active_mods.set(",local:a,");
  EXPECT_EQ(lines(), Lines{});
  int count = 60;
  // The hook captures count by reference, so raising count further down changes its answer without
  // installing a new hook.
  var_hooks.registry_atom_count = [&] { return count; };
  v_active_mods.set(",local:b,");
  EXPECT_EQ(lines(), Lines{});
  // The notice needs more than 60 atoms: at 60 the previous change was silent, at 61 the next one
  // is announced.
  count = 61;
  v_active_mods.set(",local:c,");
  EXPECT_EQ(lines(), Lines{notice});
  // The registry still reports 61 atoms, yet no notice appears, so both conditions must hold at
  // once.
  started_ = false;
  v_active_mods.set(",local:d,");
  EXPECT_EQ(lines(), Lines{});
}

TEST(Saturated_Add, stays_inside_the_int_range) {
  // Sums outside the range stop at its nearer end: INT32_MAX - 1 plus 5 would pass the top by 4
  // and gives INT32_MAX. The last row adds the two extremes, whose sum of -1 fits and must come
  // out exact.
  struct Case {
    int32_t value, amount, expected;
  } cases[] = {
      {100, 5, 105},
      {100, -205, -105},
      {INT32_MAX - 1, 5, INT32_MAX},
      {INT32_MIN + 1, -5, INT32_MIN},
      {INT32_MAX, INT32_MIN, -1},
  };
  for (const auto& c : cases) EXPECT_EQ(saturated_add(c.value, c.amount), c.expected) << c.value << " + " << c.amount;
}
}  // namespace
