// Opening saved maps: the header and mission checks, the comparison of the saved content with the
// active content and its refusal lines, the map built under the loading screen, and the records
// a mission's map needs.
#include <gtest/gtest.h>

#include "content_fixture.h"
#include "menus/menu_loading_scene.h"
#include "menus/menu_main_scene.h"

namespace {
// The tests that open a save compare whole log lines, the request and notice kept in whale_, and
// the scenes at the top and bottom of the window. Opening and switching are separate steps:
// open_save_file only records a request, and switch_scene carries it out.
class Saved_Maps : public Content_Test {
 protected:
  // Opens the save as the "load" command does and performs the switch it asks for.
  Lines open_and_switch(const std::string& name) {
    // Reading the log also empties it, so the lines returned at the end come from this open and
    // switch alone.
    lines();
    // A failed open leaves no request behind, so the switch is skipped and the caller sees only
    // the lines of the open.
    if (whale_->open_save_file(name, device_local)) whale_->switch_scene();
    return lines();
  }
  // A dynamic_cast of a null scene gives null, so an empty top or bottom makes this false instead
  // of failing.
  bool main_menu_below_loading() {
    return dynamic_cast<Menu_Loading_Scene*>(window().get_scene()) &&
           dynamic_cast<Menu_Main_Scene*>(window().get_bottom_scene());
  }
};

// Matches a whole line, not a part of one; a line with extra text around it does not count.
bool has(const Lines& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// The lines from "Cannot load scene." on.
Lines refusal(const Lines& lines) {
  // If the line was not logged, find gives the end and the result is empty, which then differs
  // from any expected refusal.
  auto it = std::find(lines.begin(), lines.end(), "Cannot load scene.");
  return Lines(it, lines.end());
}

const std::string prefix = "Current active atoms are not compatible with active atoms used the scene. ";
}  // namespace

TEST_F(Saved_Maps, a_compatible_save_builds_the_map_under_the_loading_screen) {
  put_save("city", bytes_of(m1_save()));
  ASSERT_TRUE(whale_->open_save_file("city", device_local));
  // Up to here nothing is built: the request, its loading mode, the mission and the atom list wait
  // in whale_ for switch_scene.
  EXPECT_EQ(whale_->request_, code_saved_game);
  EXPECT_EQ(whale_->loading_mode_, loading_may_wait);
  EXPECT_EQ(whale_->request_atom_, mission_);
  EXPECT_EQ(whale_->requested_atoms_, m1_atoms());
  whale_->switch_scene();
  EXPECT_TRUE(dynamic_cast<Menu_Loading_Scene*>(window().get_scene()));
  ASSERT_TRUE(dynamic_cast<Fake_Tile_Scene*>(window().get_bottom_scene()));
  // The order is part of the check: the map is made, given its common start, loaded from the
  // stream and only then begun.
  EXPECT_EQ(map_calls_, (Lines{"made base::m1 0.000000", "start_common", "load 23130", "begin_play 1"}));
  EXPECT_EQ(tscene(), window().get_bottom_scene());
  EXPECT_EQ(whale_->game_data_->atom_system_.active_atoms_, m1_atoms());
  EXPECT_EQ(whale_->game_data_->atom_system_.find_active_atom("base::grass"), grid_);
  // The stream stays open between the open and the switch; once the map has been loaded it must be
  // let go.
  EXPECT_EQ(whale_->scene_stream_, nullptr);
  EXPECT_EQ(whale_->menu_notice_, notice_none);

  // The loading screen hands over to the map.
  whale_->return_to_bottom_ = true;
  // Set by hand in place of the loading screen's own update, so the result does not depend on
  // whether that screen would wait for a key.
  whale_->switch_scene();
  EXPECT_EQ(window().get_scene(), tscene());
  // The map is moved to the top, not shown twice: the bottom place must be empty afterwards.
  EXPECT_EQ(window().get_bottom_scene(), nullptr);
}

TEST_F(Saved_Maps, incompatible_saves_are_refused_with_their_lines) {
  struct Case {
    const char* label;
    std::function<void(Saved&)> change;
    Lines expected;  // from "Cannot load scene." on
  };
  const std::string grass_hash = std::to_string(grid_->atom_hash());
  // Each case spoils one part of a save that otherwise loads. Either count being off gives the
  // same refusal and both counts are printed: one more good in the list leaves "only" at 1 and 1
  // but makes "all" 1 against 2.
  const Case cases[] = {
      {"goods count",
       [](Saved& s) { s.goods_only = 0; },
       {"Cannot load scene.", prefix + "[goods count not equal: ]", "Goods only, current: 1, in scene: 0",
        "Goods all, current: 1, in scene: 1"}},
      {"goods list length",
       [](Saved& s) { s.goods.push_back("base::flax"); },
       {"Cannot load scene.", prefix + "[goods count not equal: ]", "Goods only, current: 1, in scene: 1",
        "Goods all, current: 1, in scene: 2"}},
      {"goods name",
       [](Saved& s) { s.goods = {"base::barley"}; },
       {"Cannot load scene.", prefix + "[goods not equal: ]", "Current: base::wheat, in scene: base::barley"}},
      {"residents",
       [](Saved& s) { s.residents = 2; },
       {"Cannot load scene.", prefix + "[residents count not equal: ]", "Residents, current: 1, in scene: 2"}},
      {"fingerprint",
       [](Saved& s) {
         // The name still matches an active atom and its used mark is left set, so only the
         // changed hash can cause the refusal.
         for (auto& a : s.atoms)
           if (a.first == "base::grass") a.second += 1;
       },
       {"Cannot load scene.", prefix + "[hashes not equal: ]", "Atom name: base::grass"}},
      {"missing atom",
       [](Saved& s) {
         // atoms and used run in parallel, so each added atom needs its own mark. Both names are
         // missing, yet the expected lines name only the first.
         s.atoms.push_back({"base::gone", 7});
         s.used.push_back(true);
         s.atoms.push_back({"base::gone2", 7});
         s.used.push_back(true);
       },
       {"Cannot load scene.", prefix + "[missing atoms: ]", "Atom name: base::gone"}},
      {"cut short",
       [](Saved& s) {
         s.atoms.push_back({std::string(300, 'x'), 0});
         s.used.push_back(true);
       },
       {"Cannot load scene.", "[Z_Whale::load_scene] The scene file is damaged."}},
      {"map record bad",
       [](Saved& s) { s.marker = 1; },
       {"Cannot load scene.", "[Z_Whale::load_scene] The scene file is damaged."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Built anew for each case, so that the changes do not add up.
    Saved s = m1_save();
    c.change(s);
    std::string bytes = bytes_of(s);
    // The cut is made on the finished bytes, because a Saved value can only describe a whole file.
    if (std::string(c.label) == "cut short") bytes.resize(bytes.size() - 40);
    put_save("bad", bytes);
    const Lines logged = open_and_switch("bad");
    // Compares everything from the refusal to the end of the log, so an extra line after it fails
    // the case too.
    EXPECT_EQ(refusal(logged), c.expected);
    EXPECT_EQ(whale_->menu_notice_, notice_incompatible);
    EXPECT_TRUE(main_menu_below_loading());
    EXPECT_EQ(tscene(), nullptr);
    // The notice and both scenes are cleared because all cases share one whale_; left in place,
    // they would let the next case pass without doing anything.
    whale_->menu_notice_ = notice_none;
    window().destroy_scene();
    window().destroy_bottom_scene();
  }
}

TEST_F(Saved_Maps, what_the_save_does_not_use_is_accepted) {
  Saved s = m1_save();
  // A record the map does not use may differ or be gone; an active record the save does not
  // mention is fine too.
  s.atoms.push_back({"base::old_unused", 1});
  s.used.push_back(false);
  // The changed hash is accepted only because the mark is cleared with it; the fingerprint case
  // above makes the same kind of change with the mark set and is refused.
  for (size_t i = 0; i < s.atoms.size(); ++i) {
    if (s.atoms[i].first == "base::meadow") {
      s.atoms[i].second += 5;
      s.used[i] = false;
    }
  }
  // Both lists lose the same index, or every later mark would belong to the wrong atom.
  s.atoms.erase(s.atoms.begin());
  s.used.erase(s.used.begin());
  put_save("fine", bytes_of(s));
  const Lines logged = open_and_switch("fine");
  EXPECT_FALSE(has(logged, "Cannot load scene."));
  EXPECT_NE(tscene(), nullptr);
}

TEST_F(Saved_Maps, a_save_needing_absent_content_sets_opens_the_main_menu_silently) {
  Saved s = m1_save();
  s.sets = {"base", "modx", "mody"};
  put_save("modded", bytes_of(s));
  const Lines logged = open_and_switch("modded");
  EXPECT_FALSE(has(logged, "Cannot load scene."));
  EXPECT_EQ(whale_->menu_notice_, notice_missing_sets);
  // Only the sets that are absent are listed, in the save's order; "base" is present and left out.
  EXPECT_EQ(whale_->missing_sets_, (std::vector<std::string>{"modx", "mody"}));
  EXPECT_TRUE(main_menu_below_loading());
  // No call at all was made on a map, so the request ended before one was made.
  EXPECT_TRUE(map_calls_.empty());
}

TEST_F(Saved_Maps, files_that_cannot_be_opened_make_no_request) {
  struct Case {
    const char* label;
    std::string bytes;  // empty: no file at all
    // Only the last lines are compared, since the open may log others before them.
    Lines expected_tail;
  };
  const std::string path = saves() + "x.zsf";
  // The header is a version, a string, a number and the mission name, and the cases fail further
  // and further along it. After version 50 the value 99 is a string length with no bytes behind
  // it; later, a length of 40 is followed by just two. Version 49 comes with a good mission name,
  // so only the version can be at fault.
  const Case cases[] = {
      {"no file",
       "",
       {"[Z_Stream_Local::open_read] Cannot open file for read [" + path + "]",
        "[Z_Whale] Cannot open tile scene file stream."}},
      {"old version",
       le_int(49) + le_string("1.0.9g") + le_int(1) + le_string("base::m1"),
       {"Cannot load map, map version is not compatible.",
        "Map version: 49, required version: " + std::to_string(map_record_version)}},
      {"header cut short", le_int(50) + le_int(99), {"[Z_Whale] Cannot read save header [" + path + "]."}},
      {"no mission name",
       le_int(50) + le_string("1.0.9g") + le_int(1) + le_int(40) + "ab",
       {"[Z_Whale] Cannot read the mission name of the tile scene file."}},
      {"unknown mission", bytes_of(m1_save(), 50, "base::nope"), {"[Z_Whale] Cannot find mission atom [base::nope]"}},
      {"not a mission", bytes_of(m1_save(), 50, "base::grass"), {"[Z_Whale] Cannot find mission atom [base::grass]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // Takes away the file of the case before; remove does not throw when there is none, as on the
    // first pass.
    std::filesystem::remove(path);
    if (!c.bytes.empty()) put_save("x", c.bytes);
    lines();
    EXPECT_FALSE(whale_->open_save_file("x", device_local));
    const Lines logged = lines();
    // Guards the iterator arithmetic below, which would step before the start of a shorter log.
    ASSERT_GE(logged.size(), c.expected_tail.size());
    EXPECT_EQ(Lines(logged.end() - c.expected_tail.size(), logged.end()), c.expected_tail);
    EXPECT_EQ(whale_->request_, code_none);
    EXPECT_EQ(whale_->scene_stream_, nullptr);
  }
}

TEST_F(Saved_Maps, mission_atoms_are_the_closure_of_the_terrain_and_the_mission) {
  // Terrain of another content set stays out; links are followed until nothing new comes, a
  // record that links to itself included.
  A_Grid* deep = add<A_Grid>("other::deep");
  mission_->links_ = {description_};
  description_->links_.insert(deep);
  // deep links to itself and back to description_, so a collector that followed links without
  // checking what it already holds would never end.
  deep->links_.insert(deep);
  deep->links_.insert(description_);
  lines();
  const std::vector<Z_Atom*> got = m1_atoms();
  const std::vector<Z_Atom*> expected = {whale_->game_data_->red_grid_,
                                         whale_->game_data_->empty_surface_,
                                         whale_->game_data_->red_surface_,
                                         grid_,
                                         surface_,
                                         description_,
                                         mission_,
                                         deep};
  EXPECT_EQ(got, expected);
  // The first number is the size of the list, the second the links found in that pass, known atoms
  // included. The list grows from 6 to 7 with description_ and to 8 with deep; deep's two links
  // are both held already, so the size stays 8 and the passes end.
  EXPECT_EQ(lines(), (Lines{"", "Collecting mission atoms...", "All: 6, new: 1", "All: 7, new: 2", "All: 8, new: 2"}));

  // Without links the first pass ends it.
  mission_->links_.clear();
  std::vector<Z_Atom*> plain;
  whale_->collect_mission_atoms(plain, mission_);
  EXPECT_EQ(lines(), (Lines{"", "Collecting mission atoms...", "All: 6, new: 0"}));
  // description_ and deep drop out together, since the mission's link was the only way to reach
  // either.
  EXPECT_EQ(plain.size(), 6u);
}
