// Writing saves and mission maps: the header bytes, the quick and automatic rings with their
// messages, a write that fails, the saves that need a running map, and the map-file and plan
// paths inside the content sets.
#include <gtest/gtest.h>

#include <ctime>

#include "content_fixture.h"
#include "data/z_file_device_local.h"
#include "defs/z_map_paths.h"
#include "defs/a_mn.h"
#include "defs/a_mn_template.h"

namespace {
// Runs the save code against the recording map double, so the files hold a known map record and
// map_calls_ shows what the map was told. Tests that change a ring's size call init_save_slots()
// again for the new count to take effect.
class Save_Files : public Content_Test {
 protected:
  void SetUp() override {
    Content_Test::SetUp();
    whale_->init_save_slots();
  }
  // A running editor map of m1 with its content active.
  Tile_Scene* run_map() {
    Z_Atom_System& system = whale_->game_data_->atom_system_;
    system.set_active_atoms(m1_atoms());
    // The scene is set directly, not through switch_scene(), so the records are made active and
    // activated by hand before the map is made.
    for (Z_Atom* atom : system.active_atoms_) atom->activate();
    window().set_scene(Tile_Scene::make(window().display_size(), mission_, true, normal_difficulty));
    auto* map = static_cast<Tile_Scene*>(window().get_scene());
    map->start_common();
    // Drops the log lines and map calls of the set-up, so a test compares its own output alone.
    lines();
    map_calls_.clear();
    return map;
  }
};
}  // namespace

TEST_F(Save_Files, a_save_is_the_header_then_the_map_record) {
  run_map();
  // The save stamps the current time, so the test takes the clock on both sides and accepts any
  // second between.
  const int32_t before = static_cast<int32_t>(std::time(nullptr));
  ASSERT_TRUE(whale_->save_game("slot", device_local));
  const int32_t after = static_cast<int32_t>(std::time(nullptr));
  EXPECT_EQ(lines(), (Lines{"Save file [slot] for mission [base::m1] saved."}));

  const std::string bytes = vm_test::read_file(saves() + "slot.zsf");
  const std::string head = le_int(map_record_version) + le_string("1.0.9g");
  // Keeps the four time bytes read below inside the file's data.
  ASSERT_GT(bytes.size(), head.size() + 4);
  EXPECT_EQ(bytes.substr(0, head.size()), head);
  int32_t time = 0;
  // The time is stored lowest byte first, so the loop starts at the highest: bytes 78 56 34 12
  // become 0x12345678. The cast to uint8_t keeps a byte above 127 from filling the upper bits with
  // ones.
  for (int i = 3; i >= 0; --i) time = (time << 8) | static_cast<uint8_t>(bytes[head.size() + i]);
  EXPECT_GE(time, before);
  EXPECT_LE(time, after);
  // Every active record is listed with its fingerprint; the save opens again.
  Saved expected = m1_save();
  // The four time bytes are skipped on both sides, since they differ from run to run; the rest
  // must match to the byte.
  EXPECT_EQ(bytes.substr(head.size() + 4), bytes_of(expected).substr(head.size() + 4));
  window().destroy_scene();
  ASSERT_TRUE(whale_->open_save_file("slot", device_local));
  whale_->switch_scene();
  EXPECT_EQ(map_calls_.back(), "begin_play 1");
}

TEST_F(Save_Files, quick_saves_go_round_their_ring) {
  v_quicksave_count.set("3");
  whale_->init_save_slots();
  run_map();
  // Four saves in a ring of three go to 0, 1, 2 and 0 again.
  for (int i = 0; i < 4; ++i) whale_->quicksave();
  const Lines logged = lines();
  EXPECT_EQ(logged,
            (Lines{"Saving quicksave: quicksave_0...", "Save file [quicksave_0] for mission [base::m1] saved.",
                   "Saving quicksave: quicksave_1...", "Save file [quicksave_1] for mission [base::m1] saved.",
                   "Saving quicksave: quicksave_2...", "Save file [quicksave_2] for mission [base::m1] saved.",
                   "Saving quicksave: quicksave_0...", "Save file [quicksave_0] for mission [base::m1] saved."}));
  // One notice on the map for each of the four saves.
  EXPECT_EQ(map_calls_, Lines(4, "message @hudm_quicksave"));
  EXPECT_EQ(whale_->quicksave_last_id_, 0);
  // The next save would replace quicksave_1, by now the oldest.
  EXPECT_EQ(whale_->quicksave_next_id_, 1);

  // The quickload takes the newest, which replaced the oldest.
  whale_->quickload();
  EXPECT_EQ(lines(), (Lines{"Loading quicksave: quicksave_0...", "", "Collecting mission atoms...", "All: 6, new: 3",
                            "All: 9, new: 3"}));
  // Quickload opens the file and files the request; the map is not replaced until the scene is
  // switched.
  EXPECT_EQ(whale_->request_, code_saved_game);

  // Automatic saves keep their own ring.
  v_autosave_count.set("2");
  whale_->init_save_slots();
  whale_->autosave();
  whale_->autosave();
  whale_->autosave();
  // Three saves in a ring of two went to 0, 1 and 0, so 1 is next, whatever the quick ring did.
  EXPECT_EQ(whale_->autosave_next_id_, 1);
  EXPECT_TRUE(vm_test::file_exists(saves() + "autosave_1.zsf"));
}

TEST_F(Save_Files, a_failed_write_keeps_the_old_file_and_the_ring) {
  run_map();
  // The target is a folder with something in it: the finished file cannot take its place.
  std::filesystem::create_directories(saves() + "quicksave_0.zsf/keep");
  // The slot's name is taken by a folder that is not empty, so the write fails at its last step.
  whale_->quicksave();
  const Lines logged = lines();
  EXPECT_EQ(logged.front(), "Saving quicksave: quicksave_0...");
  // First and last line are compared, leaving room for system messages between them that may vary.
  EXPECT_EQ(logged.back(), "Save file [quicksave_0] could not be written.");
  // The ring moves on only after a successful write, so the next try uses the same slot; -1 means
  // no quicksave has been made yet.
  EXPECT_EQ(whale_->quicksave_next_id_, 0);
  EXPECT_EQ(whale_->quicksave_last_id_, -1);
  EXPECT_TRUE(map_calls_.empty());
  EXPECT_TRUE(std::filesystem::is_directory(saves() + "quicksave_0.zsf/keep"));

  // A save folder that cannot take a file at all writes nothing and says why.
  std::filesystem::remove_all(saves());
  // A plain file now stands where the save folder belongs, so the folder cannot be made again.
  vm_test::write_file(home_.config() + "save", "not a folder");
  EXPECT_FALSE(whale_->save_game("x", device_local));
}

TEST_F(Save_Files, saves_need_a_running_map) {
  // The three ways to save share one answer when no map is up, and the loop holds them to the same
  // single line.
  for (auto save : std::initializer_list<std::function<void()>>{
           [&] { whale_->quicksave(); }, [&] { whale_->autosave(); }, [&] { whale_->save_game("x", device_local); }}) {
    save();
    EXPECT_EQ(lines(), (Lines{"You are not in the scene."}));
  }
  // A refused save uses up no slot.
  EXPECT_EQ(whale_->quicksave_next_id_, 0);
  EXPECT_EQ(whale_->autosave_next_id_, 0);
  EXPECT_EQ(run({"save x"}), (Lines{"> save x", "You are not in the scene."}));
}

TEST_F(Save_Files, the_editor_writes_mission_maps_into_the_content_set) {
  run_map();
  EXPECT_EQ(run({"save_map empty"}), (Lines{"> save_map empty", "Map file [empty] for mission [base::m1] saved."}));
  const std::string file = base_folder_ + "maps/_scenarios/m1.empty.zsf";
  ASSERT_TRUE(vm_test::file_exists(file));
  // A map file opens with the same header as a save: 4 bytes of version, then 4 of length and 6 of
  // text, 14 in all.
  EXPECT_EQ(vm_test::read_file(file).substr(0, 14), le_int(map_record_version) + le_string("1.0.9g"));

  // A campaign's missions keep their maps in the campaign's folder.
  auto* campaign = add<A_Campaign>("base::story");
  // Listing the mission here is what makes campaign() answer with this campaign, and so moves the
  // file from _scenarios to story.
  campaign->missions_ = {mission_};
  // The argument picks the file: true writes the city map, false stands for the empty one.
  EXPECT_TRUE(whale_->write_mission_file(true));
  EXPECT_TRUE(vm_test::file_exists(base_folder_ + "maps/story/m1.city.zsf"));
}

TEST_F(Save_Files, map_and_plan_paths) {
  struct Case {
    const char* mission;
    const char* override_set;
    const char* campaign;  // "" for none
    const char* city;      // "" when refused
    const char* error;     // "" when accepted
  };
  // Makes "mod" count as a loaded set with this folder; "gone" is left out on purpose for the
  // refused cases.
  whale_->game_data_->mode_path_mapping_["mod"] = "/mods/mod/";
  // Covers the base set, an override to a loaded set, a campaign's folder, an override to a set
  // that is not loaded, and names that would change the path, as mission and as campaign.
  const Case cases[] = {
      {"base::m2", "", "", "maps/_scenarios/m2.city.zsf", ""},
      {"base::m3", "mod", "", "/mods/mod/maps/_scenarios/m3.city.zsf", ""},
      {"base::m4", "", "story", "maps/story/m4.city.zsf", ""},
      {"base::m5", "gone", "", "", "[mission_map_path] Content set [gone] of mission [base::m5] is not loaded."},
      {"base::..", "", "", "", "[mission_file_name] Name [..] cannot be part of a file path."},
      {"base::m6", "", "a/b", "", "[mission_map_path] Name [a/b] cannot be part of a file path."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mission);
    A_Mission* m = add<A_Mission>(c.mission);
    m->map_mod_override_ = c.override_set;
    if (*c.campaign) add<A_Campaign>(std::string("base::") + c.campaign)->missions_ = {m};
    std::string expected = c.city;
    // Expected paths without a leading slash lie in the base set; those of "mod" are already
    // complete.
    if (!expected.empty() && expected[0] != '/') expected = base_folder_ + expected;
    EXPECT_EQ(mission_file_name(*m, true), expected);
    const Lines logged = lines();
    if (*c.error) {
      ASSERT_FALSE(logged.empty());
      EXPECT_EQ(logged.back(), c.error);
    } else {
      EXPECT_TRUE(logged.empty());
      // Cuts the 8 characters of "city.zsf", so "m2.city.zsf" turns into "m2.empty.zsf" in the
      // same folder.
      EXPECT_EQ(mission_file_name(*m, false), expected.substr(0, expected.size() - 8) + "empty.zsf");
    }
  }

  // Plans: one file per rotation in the monument's folder of the set.
  A_Mn* pyramid = add<A_Mn>("base::pyramid");
  EXPECT_EQ(monument_template_directory(*pyramid, "mod"), "/mods/mod/mn_templates/pyramid/");
  // The rotation number follows the plan's name directly: "steps" with 3 gives steps3.zmf.
  EXPECT_EQ(monument_template_file(*pyramid, "mod", "steps", 3), "/mods/mod/mn_templates/pyramid/steps3.zmf");
  EXPECT_EQ(monument_template_file(*pyramid, "gone", "steps", 0), "");
  // A plan name holding a path separator gives an empty path, as a set that is not loaded does.
  EXPECT_EQ(monument_template_file(*pyramid, "mod", "../x", 0), "");
  A_Mn_Template* plan = add<A_Mn_Template>("base::pyramid.steps");
  plan->monument_ = pyramid;
  plan->template_name_ = "steps";
  std::filesystem::create_directories(base_folder_ + "mn_templates/pyramid");
  // Rotation 2 alone gets a file; its 4 bytes are the length checked on the stream below.
  vm_test::write_file(base_folder_ + "mn_templates/pyramid/steps2.zmf", "plan");
  auto stream = whale_->local_device_->template_data_path(*plan, 2);
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(stream->bytes_left(), 4u);
  stream->close();
  lines();
  // The record is the same, but no file exists for rotation 1, and the answer is null rather than
  // another rotation's plan.
  EXPECT_EQ(whale_->local_device_->template_data_path(*plan, 1), nullptr);
}
