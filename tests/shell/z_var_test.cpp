// Configuration variables beside the application: their count next to the commands, the editor
// rule against a running map, and the service hooks an accepted change calls.
#include "whale_fixture.h"

namespace {
// Sets the global variables with set() and checks what each change leaves behind: the stored
// value, the text a refusal writes, and the calls counted by lambdas put into var_hooks. The state
// around them is arranged by hand: Tile_Scene::instance_ names the running map, editor_ opens it
// for editing and initialized_ marks the end of start-up.
class Var_Test : public Whale_Test {};

TEST_F(Var_Test, definitions_start_at_their_defaults) {
  EXPECT_EQ(registered_variables().size(), 47u);
  EXPECT_EQ(v_warp.float_value(), 1.0f);
  EXPECT_EQ(v_audio_awm_volume.int_value_, 25);
  EXPECT_EQ(v_ui_scale_override.float_value(), -1.0f);
  EXPECT_EQ(v_lang.int_value_, 0);
  EXPECT_EQ(v_lang.float_value(), 0.0f);
  EXPECT_EQ(c_add_money.flags_, Z_Var::flag_command);
  EXPECT_TRUE(c_add_money.value_.empty());
  EXPECT_EQ(g_missions_unlocked + g_mn_free + g_render_clipping, 0);
}

TEST_F(Var_Test, editor_rule_follows_the_running_map) {
  Tile_Scene map({1024, 768}, nullptr, false, 0.0f);
  Tile_Scene::instance_ = &map;
  // Reading the lines also empties them, so this drops earlier output and leaves only the refusal
  // to compare.
  lines();
  v_editor_ships.set("0");
  EXPECT_EQ(lines(), Lines{"You are not in the editor."});
  EXPECT_EQ(v_editor_ships.int_value_, 1);
  map.editor_ = true;
  v_editor_ships.set("0");
  EXPECT_EQ(lines(), Lines{});
  EXPECT_EQ(v_editor_ships.int_value_, 0);
}

TEST_F(Var_Test, accepted_values_call_their_service_hooks) {
  int clock = 0, volumes = 0, slots = 0, employees = 0;
  var_hooks.reset_scene_clock = [&] { ++clock; };
  var_hooks.apply_volumes = [&] { ++volumes; };
  var_hooks.init_save_slots = [&] { ++slots; };
  var_hooks.recompute_employees = [&] { ++employees; };

  // Before start-up has finished only the clock is touched.
  v_warp.set("2");
  v_audio_master_volume.set("10");
  v_audio_music.set("0");
  v_quicksave_count.set("3");
  EXPECT_EQ(clock, 1);
  EXPECT_EQ(volumes, 0);
  EXPECT_EQ(slots, 0);

  whale_->initialized_ = true;
  v_warp.set("0");  // refused
  EXPECT_EQ(clock, 1);
  for (Z_Var* v : {&v_audio_master_volume, &v_audio_music_volume, &v_audio_sounds_volume, &v_audio_ambient_volume})
    v->set("20");
  for (Z_Var* v : {&v_audio_master, &v_audio_music, &v_audio_sounds, &v_audio_ambient}) v->set("1");
  v_audio_awm_volume.set("20");
  v_audio_awm.set("0");
  v_audio_sounds_volume.set("200");  // refused
  // Ten changes were accepted since start-up but eight calls are expected, one for each variable
  // in the two loops of four; the awm pair adds none.
  EXPECT_EQ(volumes, 8);

  v_quicksave_count.set("4");
  v_autosave_count.set("2");
  v_quick_auto_cloud.set("1");
  v_autosave_delay.set("90");
  // Four changes, three calls: the autosave delay does not set the slots up again.
  EXPECT_EQ(slots, 3);

  // With no running map the value is taken but the hook stays uncalled; the same variable calls it
  // once instance_ is set below.
  v_editor_employees.set("0");
  EXPECT_EQ(employees, 0);
  Tile_Scene map({1024, 768}, nullptr, false, 0.0f);
  map.editor_ = true;
  Tile_Scene::instance_ = &map;
  v_editor_employees.set("1");
  EXPECT_EQ(employees, 1);
}

}  // namespace
