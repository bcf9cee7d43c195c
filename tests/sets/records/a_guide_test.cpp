// Guides, guide buildings and tutorial pages: what they keep of their tables, how they link and check
// themselves, the step without records they refuse, and what their fingerprint covers.
#include "defs/a_guide.h"

#include <gtest/gtest.h>

#include "data/z_atom_hash.h"
#include "defs/a_tutorial.h"
#include "records_test_support.h"

using namespace defs_test;

namespace {
// The first building leaves out building_secondary, so that key must be optional for the file to
// load. The second leaves the content set out of 'house' and has an empty positions list, which
// the link test needs to see kept.
const char* guide_buildings_text =
    "atom 'gb.one' { building = 'base::house', positions = { { 1, 2 }, { 3, 4 } } }\n"
    "atom 'gb.two' { building = 'house', building_secondary = 'base::hut', positions = {} }\n";

// Both arguments are pasted into the Lua source unquoted, so each must be a complete table
// expression. The atom is named 'g' in each text built here, and the single tile {5, 6} is fixed.
std::string guide_text_with(const std::string& data, const std::string& buildings = "{ 'gb.one', 'gb.two' }") {
  return "atom 'g' { data = " + data + ", buildings = " + buildings + ", tiles = { { 5, 6 } } }\n";
}

// The steps differ in length, and 'co' stands last in the first but first in the second, so a
// loader that sorted or regrouped the records of a step would be noticed.
const char* two_steps =
    "{ { { 'tx', 'guide.text' }, { 'ta', 'guide.task' }, { 'co', '1' } },"
    "  { { 'co', 'open_adviser' }, { 'tx', 'guide.next' } } }";

// Loads the guide buildings, then one guide file; the guide or null.
A_Guide* load_guide(Registry& reg, const std::string& guide_text) {
  // The guide buildings go in first, because a guide's buildings are looked up in the same
  // registry when it is linked. A failure here only marks the test as failed and goes on, while a
  // refused guide gives null, which the refusal cases expect.
  EXPECT_TRUE(reg.load_file_atoms<A_Guide_Building>(lua_file("guide_building", guide_buildings_text)));
  if (!reg.load_file_atoms<A_Guide>(lua_file("guide", guide_text))) return nullptr;
  // The file is loaded without a content set, so the full name has nothing in front of the colons:
  // 'g' becomes "::g".
  return static_cast<A_Guide*>(reg.find_atom("::g"));
}
}  // namespace

TEST(A_Guide, keeps_steps_buildings_and_tiles_and_links_its_buildings) {
  Log_Capture log;
  With_Game_Data data;
  Registry reg;
  A_Guide* guide = load_guide(reg, guide_text_with(two_steps));
  ASSERT_NE(guide, nullptr);
  // Before linking, the guide holds names alone, already turned into full ones: 'gb.one' in the
  // file is "::gb.one" here.
  EXPECT_EQ(guide->guide_building_names_, (std::vector<std::string>{"::gb.one", "::gb.two"}));
  ASSERT_EQ(guide->steps_.size(), 2u);
  EXPECT_EQ(guide->steps_[0], (Guide_Step{{"tx", "guide.text"}, {"ta", "guide.task"}, {"co", "1"}}));
  EXPECT_EQ(guide->steps_[1].back(), (std::pair<std::string, std::string>{"tx", "guide.next"}));
  ASSERT_EQ(guide->tiles_.size(), 1u);
  EXPECT_EQ(guide->tiles_[0].x, 5);
  EXPECT_EQ(guide->tiles_[0].y, 6);

  // Linking swaps the names for pointers: the name list must end up empty and the pointer list
  // must hold the same buildings in the same order. It is an ASSERT because the lines below read
  // through those pointers.
  ASSERT_TRUE(reg.link_atoms());
  EXPECT_TRUE(guide->guide_building_names_.empty());
  ASSERT_EQ(guide->guide_buildings_.size(), 2u);
  EXPECT_EQ(guide->guide_buildings_[0]->name(), "::gb.one");
  EXPECT_EQ(guide->guide_buildings_[0]->positions_.size(), 2u);
  // Building names are kept as written: a name without its content set never matches a building.
  EXPECT_EQ(guide->guide_buildings_[1]->building_, "house");
  EXPECT_EQ(guide->guide_buildings_[1]->building_secondary_, "base::hut");
  EXPECT_TRUE(guide->guide_buildings_[1]->positions_.empty());
  EXPECT_TRUE(log.errors().empty());

  // A page's mark of a ground is kept as written: the ground is a content set's, found on the map.
  Registry marked;
  // This guide is also called "::g", so it gets a registry of its own. The log capture is shared,
  // so the last expectation covers both guides.
  A_Guide* marking =
      load_guide(marked, guide_text_with("{ { { 'tx', 'a' }, { 'mk', 'base::grid.spring' }, { 'co', 'continue' } } }"));
  ASSERT_NE(marking, nullptr);
  ASSERT_TRUE(marked.link_atoms());
  EXPECT_EQ(marking->steps_[0][1], (std::pair<std::string, std::string>{"mk", "base::grid.spring"}));
  EXPECT_TRUE(log.errors().empty());
}

TEST(A_Guide, fingerprint_covers_the_records_as_written) {
  Log_Capture log;
  With_Game_Data data;
  Registry reg;
  A_Guide* guide = load_guide(reg, guide_text_with(two_steps));
  ASSERT_NE(guide, nullptr);
  // The expected value is built by hand in the order the guide must feed its hash: full name,
  // type, the pairs of one step after another, building names, then tiles. Moving a line here
  // gives a different value, so this order is part of what the test fixes.
  Z_Atom_Hash expected;
  expected.add_string("::g");
  expected.add_int(AT_guide);
  expected.add_string_pairs({{"tx", "guide.text"}, {"ta", "guide.task"}, {"co", "1"}});
  expected.add_string_pairs({{"co", "open_adviser"}, {"tx", "guide.next"}});
  // The guide has not been linked at this point, and its building names go in with their full
  // form, not as written in the file.
  expected.add_strings({"::gb.one", "::gb.two"});
  expected.add_int_pairs({Z_Point{5, 6}});
  EXPECT_EQ(guide->atom_hash(), expected.value());

  Registry other;
  A_Guide* changed = load_guide(other, guide_text_with("{ { { 'tx', 'guide.other' } } }"));
  ASSERT_NE(changed, nullptr);
  Registry same;
  // The same text loaded into another registry must give the same value, so the fingerprint cannot
  // depend on the object or its address.
  A_Guide* again = load_guide(same, guide_text_with(two_steps));
  ASSERT_NE(again, nullptr);
  EXPECT_NE(changed->atom_hash(), guide->atom_hash());
  EXPECT_EQ(again->atom_hash(), guide->atom_hash());
}

// These faults are found while the file is read. The expected lines are compared as a whole list,
// so their order counts too: first the property at fault, then the refusal of the atom.
TEST(A_Guide, refused_tables) {
  struct Case {
    const char* what;
    std::string guide;
    std::vector<std::string> errors;
  };
  // In the first case one good step comes before the empty one, which shows that a single bad step
  // refuses the whole guide.
  const Case cases[] = {
      {"a step without records",
       guide_text_with("{ { { 'tx', 'a' } }, {} }"),
       {"Wrong format of property [data] in the atom [::g].", "Cannot load atom [::g]."}},
      {"no steps table",
       "atom 'g' { buildings = {} }\n",
       {"Missing compulsory property [data] in the atom [::g].", "Cannot load atom [::g]."}},
      {"a record that is not a pair",
       guide_text_with("{ { { 'tx' } } }"),
       {"Wrong format of property [data] in the atom [::g].", "Cannot load atom [::g]."}},
      {"no buildings list",
       "atom 'g' { data = { { { 'tx', 'a' } } } }\n",
       {"Missing compulsory property [buildings] in the atom [::g].", "Cannot load atom [::g]."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log_Capture log;
    With_Game_Data data;
    Registry reg;
    EXPECT_EQ(load_guide(reg, c.guide), nullptr);
    // A refused guide must leave no half-filled record behind under its name.
    EXPECT_EQ(reg.find_atom("::g"), nullptr);
    EXPECT_EQ(log.errors(), c.errors);
  }
}

// These guides load without complaint and fail later. The last line of each case tells the stage:
// "Cannot link atom" for names that do not resolve, "Cannot post link atom" for page content
// checked after that.
TEST(A_Guide, link_and_post_link_failures) {
  struct Case {
    const char* what;
    std::string guide;
    std::vector<std::string> errors;
  };
  const std::string picture = std::string(A_Guide::picture_folder) + "no_such_picture.png";
  // In the first case 'gb.one' exists and only 'gb.none' gets a line. In the second the guide
  // names itself, an atom that does exist but is not a guide building. The element 'h1' is refused
  // here although a tutorial page accepts it.
  const Case cases[] = {
      {"a missing building",
       guide_text_with("{ { { 'tx', 'a' } } }", "{ 'gb.one', 'gb.none' }"),
       {"Cannot link non-existing atom [buildings -> ::gb.none] in the atom [::g].", "Cannot link atom [::g]."}},
      {"a building of the wrong kind",
       guide_text_with("{ { { 'tx', 'a' } } }", "{ 'g' }"),
       {"Cannot link wrong type atom [buildings -> ::g] in the atom [::g].", "Cannot link atom [::g]."}},
      {"an empty building name",
       guide_text_with("{ { { 'tx', 'a' } } }", "{ '' }"),
       {"Cannot link empty named atom [buildings] in the atom [::g].", "Cannot link atom [::g]."}},
      {"an unknown element",
       guide_text_with("{ { { 'h1', 'a' } } }"),
       {"Wrong format of property [data] in the atom [::g].", "Cannot post link atom [::g]."}},
      {"a picture that does not load",
       guide_text_with("{ { { 'im', 'no_such_picture.png' } } }"),
       {"[Z_Texture::preload] Cannot load texture [" + picture + "]",
        "[Game_Data::test_texture] Cannot preload texture: [" + picture + "]",
        "Cannot check mode flat texture [" + picture + "] in the atom [::g].", "Cannot post link atom [::g]."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log_Capture log;
    With_Game_Data data;
    Registry reg;
    A_Guide* guide = load_guide(reg, c.guide);
    // The load has to succeed, otherwise the link failure expected next would say nothing about
    // these cases.
    ASSERT_NE(guide, nullptr);
    EXPECT_FALSE(reg.link_atoms());
    EXPECT_EQ(log.errors(), c.errors);
  }
}

TEST(A_Tutorial, keeps_its_page_and_defaults_its_condition) {
  Log_Capture log;
  With_Game_Data data;
  Registry reg;
  ASSERT_TRUE(reg.load_file_atoms<A_Tutorial>(lua_file(
      "tutorial",
      "atom 't.one' { name = 'tutorial.one', data = { { 'h1', 'tutorial.head' }, { 'h3', 'tutorial.body' } },"
      " first_appearance = 2 }\n"
      "atom 't.two' { name = 'tutorial.two', data = {}, first_appearance = 5, appearance_condition = 'pause' }\n")));
  // The key 'name' fills title_, while the atom's own name, 't.one', becomes "::t.one". The first
  // page leaves out appearance_condition to show the default "none"; the second sets it to show
  // that the default gives way.
  auto* one = atom_cast<A_Tutorial>(reg.find_atom("::t.one"));
  auto* two = atom_cast<A_Tutorial>(reg.find_atom("::t.two"));
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_EQ(one->title_, "tutorial.one");
  EXPECT_EQ(one->elements_,
            (std::vector<std::pair<std::string, std::string>>{{"h1", "tutorial.head"}, {"h3", "tutorial.body"}}));
  EXPECT_EQ(one->first_appearance_, 2);
  EXPECT_EQ(one->appearance_condition_, "none");
  EXPECT_EQ(two->appearance_condition_, "pause");
  EXPECT_TRUE(reg.link_atoms());
  EXPECT_TRUE(log.errors().empty());
}

TEST(A_Tutorial, refused_pages) {
  struct Case {
    const char* what;
    const char* text;
    // True means that the file is read and the fault appears at link time; false means that the
    // record is already refused while loading.
    bool loads;
    std::vector<std::string> errors;
  };
  const std::string picture = std::string(A_Tutorial::picture_folder) + "missing.png";
  // The first case uses 'tx', which guides accept and tutorial pages do not. A first appearance of
  // 0 is a range error, not a format error, and it stops the load.
  const Case cases[] = {
      {"a guide element",
       "atom 't' { name = 'n', data = { { 'tx', 'a' } }, first_appearance = 1 }",
       true,
       {"Wrong format of property [data] in the atom [::t].", "Cannot post link atom [::t]."}},
      {"a missing picture",
       "atom 't' { name = 'n', data = { { 'im', 'missing.png' } }, first_appearance = 1 }",
       true,
       {"[Z_Texture::preload] Cannot load texture [" + picture + "]",
        "[Game_Data::test_texture] Cannot preload texture: [" + picture + "]",
        "Cannot check mode flat texture [" + picture + "] in the atom [::t].", "Cannot post link atom [::t]."}},
      {"a first appearance of 0",
       "atom 't' { name = 'n', data = {}, first_appearance = 0 }",
       false,
       {"Wrong range of property [first_appearance] in the atom [::t].", "Cannot load atom [::t]."}},
      {"no title",
       "atom 't' { data = {}, first_appearance = 1 }",
       false,
       {"Missing compulsory property [name] in the atom [::t].", "Cannot load atom [::t]."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Log_Capture log;
    With_Game_Data data;
    Registry reg;
    EXPECT_EQ(reg.load_file_atoms<A_Tutorial>(lua_file("tutorial", c.text)), c.loads);
    if (c.loads) {
      EXPECT_FALSE(reg.link_atoms());
    }
    // The capture spans both stages, so for a page that loads this also proves that loading added
    // no line of its own.
    EXPECT_EQ(log.errors(), c.errors);
  }
}
