// Saving, loading and playing on is the same game. Every baked mission city is played with its
// walkthrough, saved to memory and read into a second scene (the clone); both play on side by side,
// compared after every tick, and save the same bytes at the end. The same holds through the save
// files: a quicksave quickloaded plays on exactly as the game that was never saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "buildings/agro.h"
#include "campaign_walkthroughs.h"
#include "core/z_signals.h"
#include "data/z_stream_memory.h"
#include "defs/a_mission.h"
#include "defs/z_map_paths.h"

namespace {

constexpr int32_t ticks_before = 2000;
constexpr int32_t ticks_beside = 5000;

class Save_Lockstep : public Walkthrough_Player {
 protected:
  // Plays ticks [from, to) with the rows of the plan that fall due, on the map and on its clone
  // alike, with the notices left open as a player who plays on with them would.
  void play_plan(Tile_Scene& scene, const std::vector<Action>& plan, size_t& next, int32_t from, int32_t to) {
    for (int32_t t = from; t < to; ++t) {
      while (next < plan.size() && plan[next].tick <= t) {
        apply(scene, plan[next]);
        if (scene.clone_) {
          Tile_Scene::instance_ = scene.clone_.get();
          apply(*scene.clone_, plan[next]);
          Tile_Scene::instance_ = &scene;
        }
        ++next;
      }
      scene.tick();
      if (scene.game_.paused_) scene.game_.set_paused(false);
    }
  }
  // The map record of the scene, written as the scene itself saves.
  static std::string record(Tile_Scene& scene) {
    Tile_Scene* running = Tile_Scene::instance_;
    Tile_Scene::instance_ = &scene;
    Z_Stream_Memory out;
    out.open_write();
    scene.save(out);
    out.close();
    Tile_Scene::instance_ = running;
    return out.bytes();
  }
  static int32_t animals(const Tile_Scene& scene) {
    int32_t count = 0;
    for (const auto& [id, building] : scene.game_.buildings_)
      if (const auto* pasture = dynamic_cast<const Pasture*>(building))
        count += static_cast<int32_t>(pasture->animals_.size());
    return count;
  }
  // The comparison lines logged since the last look.
  Lines differences() {
    Lines found;
    for (const auto& line : lines())
      if (line.rfind("TE", 0) == 0) found.push_back(line);
    return found;
  }
};

class Every_Baked_City : public Save_Lockstep, public ::testing::WithParamInterface<const char*> {};

TEST_P(Every_Baked_City, plays_on_in_lockstep_with_its_record_read_back_and_saves_the_same_bytes) {
  const std::string mission = GetParam();
  Tile_Scene* scene = start(mission);
  ASSERT_NE(scene, nullptr);
  const Walkthrough plan = walkthrough_of(mission);
  size_t next = 0;
  play_plan(*scene, plan.plan, next, 0, ticks_before);
  lines();
  try {
    make_clone(*scene);
    ASSERT_NE(scene->clone_, nullptr);
    EXPECT_EQ(differences(), Lines{});
    play_plan(*scene, plan.plan, next, ticks_before, ticks_before + ticks_beside);
  } catch (const std::runtime_error& failed) {
    ADD_FAILURE() << failed.what() << " after " << scene->clone_frames_ << " ticks beside; "
                  << ::testing::PrintToString(differences());
    return;
  }
  EXPECT_EQ(scene->clone_frames_, ticks_beside);
  EXPECT_EQ(differences(), Lines{});
  const std::string mine = record(*scene);
  const std::string theirs = record(*scene->clone_);
  EXPECT_EQ(mine.size(), theirs.size());
  EXPECT_TRUE(mine == theirs) << "the two records part at byte "
                              << std::mismatch(mine.begin(), mine.end(), theirs.begin(), theirs.end()).first -
                                     mine.begin();
}

INSTANTIATE_TEST_SUITE_P(Cities, Every_Baked_City,
                         ::testing::Values("base::mission.vl.1", "base::mission.vl.2", "base::mission.vl.3",
                                           "base::mission.vl.6", "base::mission.scenario.depot",
                                           "base::mission.scenario.caravan", "base::mission.scenario.irrigation",
                                           "base::mission.scenario.harbour"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           std::string name = std::string(info.param).substr(std::string("base::mission.").size());
                           for (char& c : name)
                             if (c == '.') c = '_';
                           return name;
                         });

// Ships and herds: the harbour's fishing boat and the third mission's sheep. A quicksave is
// quickloaded and played on; the game that went on without loading saves the same bytes.
class Through_Files : public Save_Lockstep, public ::testing::WithParamInterface<const char*> {};

TEST_P(Through_Files, a_quickloaded_game_plays_on_as_the_game_that_was_saved) {
  constexpr int32_t ticks_on = 1500;
  const std::string mission = GetParam();
  Tile_Scene* scene = start(mission);
  ASSERT_NE(scene, nullptr);
  const Walkthrough plan = walkthrough_of(mission);
  size_t next = 0;
  play_plan(*scene, plan.plan, next, 0, ticks_before);
  const int32_t saved_at = scene->game_.running_frame_counter_;
  whale_->quicksave();
  Base_Set_Test::play(*scene, ticks_on);
  const std::string went_on = saved("went_on");

  const Lines logged = step({"quickload"});
  ASSERT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
  scene = map();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->game_.running_frame_counter_, saved_at) << "the quickload read another save";
  scene->game_.set_paused(false);
  Base_Set_Test::play(*scene, ticks_on);
  const std::string loaded = saved("loaded");
  expect_same_but_the_time(went_on, loaded);
}

INSTANTIATE_TEST_SUITE_P(Ships_And_Herds, Through_Files,
                         ::testing::Values("base::mission.scenario.harbour", "base::mission.vl.3"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param).substr(std::string("base::mission.").size()) ==
                                          "scenario.harbour"
                                      ? std::string("harbour")
                                      : std::string("vl_3");
                         });

// A save and a mission map of the version before speeds, herds, berth orders and partner tables
// were kept still load: what they lack is drawn as it was then, and the game plays on from there,
// its clone beside it.
TEST_F(Save_Lockstep, a_save_and_a_mission_map_of_the_older_version_still_load_and_play) {
  const std::string mission = "base::mission.vl.3";
  Tile_Scene* scene = start(mission);
  ASSERT_NE(scene, nullptr);
  // The older file: its version's header and the map record as that version wrote it.
  auto older_file = [](Tile_Scene& from) {
    Z_Stream_Memory out;
    out.set_record_version(oldest_map_record_version);
    out.open_write();
    out.write_int(oldest_map_record_version);
    out.write_string("1.0.9f");
    out.write_int(1600000000);
    from.save(out);
    out.close();
    return out.bytes();
  };
  const std::string older_map = older_file(*scene);
  size_t next = 0;
  play_plan(*scene, walkthrough_of(mission).plan, next, 0, ticks_before);
  const int32_t saved_at = scene->game_.running_frame_counter_;
  const int32_t herd_size = animals(*scene);
  ASSERT_GT(herd_size, 0);
  const std::string older_save = older_file(*scene);
  ASSERT_LT(older_save.size(), record(*scene).size() + 200) << "the older record holds less";

  vm_test::write_file(whale_->local_device_->save_directory_path() + "older.zsf", older_save);
  Lines logged = step({"load older"});
  EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
  scene = map();
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->game_.running_frame_counter_, saved_at);
  // The herds the older record lacks were drawn when play began.
  EXPECT_EQ(animals(*scene), herd_size) << "the saved game's pastures held " << herd_size << " animals";
  scene->game_.set_paused(false);
  lines();
  make_clone(*scene);
  expect_clone_in_step(*scene, 300);

  A_Mission* kind = atom<A_Mission>(mission);
  ASSERT_NE(kind, nullptr);
  vm_test::write_file(mission_file_name(*kind, true), older_map);
  scene = start(mission);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(scene->game_.running_frame_counter_, 0);
  lines();
  make_clone(*scene);
  expect_clone_in_step(*scene, 300);
}

// The self-check as the player starts it, with the "clone" key, on the busiest cities: ten thousand
// ticks beside the running game without a line of difference.
class Clone_Key : public Save_Lockstep, public ::testing::WithParamInterface<const char*> {};

TEST_P(Clone_Key, the_self_check_finds_no_difference_in_ten_thousand_ticks) {
  constexpr int32_t ticks_checked = 10000;
  const std::string mission = GetParam();
  Tile_Scene* scene = start(mission);
  ASSERT_NE(scene, nullptr);
  const Walkthrough plan = walkthrough_of(mission);
  size_t next = 0;
  // Before the mission is won: the victory panel takes the keys.
  play_plan(*scene, plan.plan, next, 0, ticks_before / 10);
  lines();
  try {
    int signal = static_cast<int>(Signal::clone);
    scene->on_signal_up(signal);
    ASSERT_NE(scene->clone_, nullptr);
    play_plan(*scene, plan.plan, next, ticks_before / 10, ticks_before / 10 + ticks_checked);
  } catch (const std::runtime_error& failed) {
    ADD_FAILURE() << failed.what() << " after " << scene->clone_frames_ << " ticks; "
                  << ::testing::PrintToString(differences());
    return;
  }
  EXPECT_EQ(scene->clone_frames_, ticks_checked);
  EXPECT_EQ(differences(), Lines{});
}

INSTANTIATE_TEST_SUITE_P(Busiest, Clone_Key, ::testing::Values("base::mission.vl.2", "base::mission.scenario.harbour"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param) == "base::mission.vl.2" ? std::string("vl_2")
                                                                                  : std::string("harbour");
                         });

}  // namespace
