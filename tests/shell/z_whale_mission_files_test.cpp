// The application's mission lookups on missions read from definition files rather than made in
// code: the console's answers, the map-file folder of a mission and the records a mission's map
// needs.
#include <gtest/gtest.h>

#include <algorithm>

#include "defs/z_map_paths.h"
#include "defs/a_city.h"
#include "defs/a_map.h"
#include "defs/a_mission.h"
#include "sets/records/mission_set_fixture.h"
#include "whale_fixture.h"

using mission_set::Mission_Set;

namespace {
// Gives a test its own Game_Data and fills it through load() from a Mission_Set, so name lookups
// run on records read from definition files. The records belong to whale_->game_data_; the
// pointers handed out by mission() and atom() are valid until TearDown clears it.
class Mission_Files : public Whale_Test {
 protected:
  void SetUp() override {
    Whale_Test::SetUp();
    whale_->game_data_ = std::make_unique<Game_Data>();
  }
  void TearDown() override {
    // The records go while the application object is still up, so the base TearDown has to come
    // last.
    whale_->game_data_->clear();
    whale_->game_data_.reset();
    Whale_Test::TearDown();
  }

  // The set comes by value, so a test shapes its own copy with change() first and reads the folder
  // from folder_ afterwards. A failed ASSERT here leaves load() alone; the test body goes on.
  void load(Mission_Set set) {
    const bool ok = set.load(*whale_->game_data_, whale_->game_data_->atom_system_);
    // Reading the log empties it, so the lines are kept for the failure message, and the test's
    // later lines() calls start without the loader's output.
    const Lines logged = lines();
    ASSERT_TRUE(ok) << (logged.empty() ? std::string() : logged.back());
    folder_ = set.folder_;
  }
  // Tests dereference the result at once, so the name must be that of a loaded mission.
  A_Mission* mission(const std::string& name) {
    return atom_cast<A_Mission>(whale_->game_data_->atom_system_.find_atom(name));
  }
  Z_Atom* atom(const std::string& name) { return whale_->game_data_->atom_system_.find_atom(name); }

  // Ends in a slash: the expected paths append "maps/..." to it directly.
  std::string folder_;
};
}  // namespace

TEST_F(Mission_Files, console_answers_hold_for_missions_read_from_files) {
  load(Mission_Set());
  struct Case {
    const char* command;
    const char* answer;
  };
  // An unknown name, two loaded records that are no missions, a side one above the limit of 1000,
  // and the unknown name again through the other command.
  const Case cases[] = {
      {"new_map base::nope 20 20", "Cannot find mission atom."},
      {"new_map base::campaign 20 20", "Mission atom is of the wrong type."},
      {"new_map base::desc.m1 20 20", "Mission atom is of the wrong type."},
      {"new_map base::m1 1001 10", "Result map size is too big. Each side must be <= 1000."},
      {"edit_map base::nope empty", "Cannot find mission atom."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // The console echoes the command first, so the whole output is two lines; an extra message
    // would fail the comparison.
    EXPECT_EQ(run({c.command}), (Lines{std::string("> ") + c.command, c.answer}));
    EXPECT_EQ(whale_->request_, code_none);
  }
}

TEST_F(Mission_Files, map_files_lie_in_the_campaign_folder_of_their_set) {
  Mission_Set set;
  // Only m1 gets the override, so m2 of the same campaign still shows the plain folder.
  set.change("m1", {{"map_mod_override", "'x'"}});
  load(set);
  EXPECT_EQ(mission_map_path(*mission("base::m2")), folder_ + "maps/campaign/");
  EXPECT_EQ(mission_file_name(*mission("base::m2"), true), folder_ + "maps/campaign/m2.city.zsf");
  EXPECT_EQ(mission_map_path(*mission("base::scenario")), folder_ + "maps/_scenarios/");
  lines();
  // A set named for the map files that is not loaded gives no path.
  EXPECT_EQ(mission_map_path(*mission("base::m1")), "");
  EXPECT_EQ(lines(), (Lines{"[mission_map_path] Content set [x] of mission [base::m1] is not loaded."}));
}

TEST_F(Mission_Files, a_missions_map_needs_every_record_it_reaches) {
  load(Mission_Set());
  std::vector<Z_Atom*> atoms;
  whale_->collect_mission_atoms(atoms, mission("base::m1"));
  // The list mixes records the mission names itself with ones reached through others; the check is
  // for presence, not for order or number.
  for (const char* name : {"base::m1",
                           "base::desc.m1",
                           "base::ev.first",
                           "base::ev.leaving",
                           "base::ev.returning",
                           "base::ev.no_path",
                           "base::ev.intro",
                           "base::ev.money",
                           "base::trade",
                           "base::home",
                           "base::port",
                           "base::town",
                           "base::ev.city",
                           "base::ship",
                           "base::prestige",
                           "base::mnc.small",
                           "base::people",
                           "base::request",
                           "base::ev.request",
                           "base::ev.request.failed",
                           "base::demand",
                           "base::ev.demand",
                           "base::ev.demand.failed",
                           "base::wheat",
                           "base::fish",
                           "base::statue",
                           "base::mn.x",
                           "base::mnt.x",
                           "base::hut",
                           "base::grass"}) {
    SCOPED_TRACE(name);
    // Without this a missing definition would look like a fault of the collection.
    ASSERT_NE(atom(name), nullptr);
    EXPECT_NE(std::find(atoms.begin(), atoms.end(), atom(name)), atoms.end());
  }
  // Nothing of another mission or of the campaign.
  for (const char* name : {"base::m2", "base::desc.m2", "base::campaign", "base::desc.end", "base::water"})
    EXPECT_EQ(std::find(atoms.begin(), atoms.end(), atom(name)), atoms.end()) << name;
}
