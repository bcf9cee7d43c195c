// The record base: the type table, ancestry, the checked cast, identity, last writers and the
// unknown-key warning.
#include <gtest/gtest.h>

#include "data_test_support.h"

using namespace data_test;

// Checks what a single record knows about itself: its place in the type tree, its index and names,
// the last writer of each property, and what post_link does with leftover keys. The type tests
// compare the registry's parent table first and then the ancestry walk and the cast that depend on
// it. Many records here are built directly on a registry without being added to it, so the
// registry serves only for numbering and error reports.
TEST(Atom_Types, parent_table_is_the_fixed_one) {
  Registry reg;
  ASSERT_EQ(reg.type_parents_.size(), 76u);
  // The index is a type and the value its parent, so types not named below must have parent 0.
  std::vector<int32_t> expected(76, 0);
  expected[4] = expected[5] = 3;
  for (int t = 7; t <= 12; ++t) expected[t] = 6;
  for (int t : {14, 15, 16, 17, 18, 19, 20, 21, 23, 25, 27, 29, 30, 31, 72, 73, 74, 75}) expected[t] = 13;
  // These make chains of more than one step: 22 has parent 21, which has parent 13, which has
  // parent 0.
  expected[22] = expected[28] = 21;
  expected[24] = expected[26] = 25;
  expected[52] = expected[53] = 51;
  // A parent can have a higher number than its child, so code must not rely on parents coming
  // first.
  expected[66] = 71;
  EXPECT_EQ(reg.type_parents_, expected);
  EXPECT_STREQ(atom_type_name(AT_build_field), "AT_build_field");
  EXPECT_STREQ(atom_type_name(AT_build_bridge), "AT_build_bridge");
  EXPECT_STREQ(atom_type_class_name(AT_description_mission), "A_Description_Mission");
  EXPECT_STREQ(atom_type_class_name(AT_mn_category), "A_Mn_Category");
}

TEST(Atom_Types, inherits_walks_the_parents) {
  Registry reg;
  reg.add_atom<T_Build_Market>("market");
  reg.add_atom<T_Build_Field>("field");
  reg.add_atom<T_Build_Pasture>("pasture");
  reg.add_atom<T_Build_Shrine>("shrine");
  reg.add_atom<T_Description_Mission>("mission");
  Z_Atom* market = reg.find_atom("market");
  EXPECT_TRUE(market->atom_inherits(AT_build_market));
  // The walk goes from market to shrine to the general building type and ends at AT_atom, so each
  // of these four answers true.
  EXPECT_TRUE(market->atom_inherits(AT_build_shrine));
  EXPECT_TRUE(market->atom_inherits(AT_build_all));
  EXPECT_TRUE(market->atom_inherits(AT_atom));
  EXPECT_FALSE(market->atom_inherits(AT_build_agro));
  EXPECT_FALSE(market->atom_inherits(AT_goods));
  for (const char* n : {"field", "pasture"}) EXPECT_TRUE(reg.find_atom(n)->atom_inherits(AT_build_agro)) << n;
  for (const char* n : {"market", "shrine"}) EXPECT_FALSE(reg.find_atom(n)->atom_inherits(AT_build_agro)) << n;
  EXPECT_TRUE(reg.find_atom("mission")->atom_inherits(AT_description_epilogue));
  EXPECT_TRUE(reg.find_atom("mission")->atom_inherits(AT_atom));
}

TEST(Atom_Types, checked_cast) {
  Registry reg;
  reg.add_atom<T_Build_Pasture>("pasture");
  reg.add_atom<T_Build_Market>("market");
  Z_Atom* pasture = reg.find_atom("pasture");
  // A null pointer passes through the cast as null and does not trip the assertion.
  EXPECT_EQ(atom_cast<T_Build_Field>(static_cast<Z_Atom*>(nullptr)), nullptr);
  EXPECT_EQ(atom_cast<T_Build_Agro>(pasture), pasture);
  EXPECT_EQ(atom_cast<T_Build_Shrine>(reg.find_atom("market")), reg.find_atom("market"));
  try {
    atom_cast<T_Build_Field>(pasture);
    FAIL() << "a wrong cast must fail";
  } catch (const std::runtime_error& e) {
    std::string text = e.what();
    // The middle of the message depends on where the source file lies, so only the fixed 24
    // characters at the start and the tail are compared.
    EXPECT_EQ(text.substr(0, 24), "Assert exception. File: ");
    const std::string tail = ", code: atom->atom_inherits(AT_build_field)";
    // Without this check a shorter text would make the unsigned subtraction below wrap around.
    ASSERT_GE(text.size(), tail.size());
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
  }
}

TEST(Atom, identity_index_and_short_name) {
  Registry reg;
  T_Build_All first(&reg, "base::x", AT_build_all);
  EXPECT_EQ(first.index_, 0);
  for (const char* name : {"a0", "a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9"}) reg.add_atom<T_Build_All>(name);
  T_Build_All eleventh(&reg, "base::y", AT_build_all);
  // The index is the number of records registered at construction. The first record was never
  // added, so a0 also got 0, and ten additions give 10.
  EXPECT_EQ(eleventh.index_, 10);
  EXPECT_EQ(reg.find_atom("a3")->index_, 3);

  struct Case {
    const char* name;
    const char* short_name;
  } cases[] = {{"base::mission.vl.1", "mission.vl.1"},
               {"plain", "plain"},
               {"::guide.1", "guide.1"},
               {"a::b::c", "b::c"},
               {"", ""}};
  // The cut is made after the first "::" only, so "a::b::c" keeps "b::c", and a name without the
  // mark is returned whole.
  for (const auto& c : cases) EXPECT_EQ(T_Build_All(&reg, c.name, AT_build_all).short_name(), c.short_name);
  EXPECT_FALSE(first.linked_);
  EXPECT_EQ(first.atom_type(), AT_build_all);
  EXPECT_EQ(first.display_name(), "");
}

TEST(Atom, last_touch_without_entry_fails_the_record_not_the_program) {
  Log_Capture log;
  Registry reg;
  T_Thing atom(&reg, "base::x", AT_goods);
  atom.touch_["name"] = "base";
  atom.touch_array_["refs"] = {"base", "mod"};
  EXPECT_EQ(atom.last_touch("name"), "base");
  EXPECT_EQ(atom.last_touch("refs", 1), "mod");
  EXPECT_FALSE(atom.load_failed_);
  EXPECT_FALSE(reg.has_load_errors());

  EXPECT_EQ(atom.last_touch("other"), "");
  // There is no list at all for tags, so the report has no index. For refs the list exists with
  // two entries, and index 2 is past its end, so that report names the index.
  EXPECT_EQ(atom.last_touch("tags", 0), "");
  EXPECT_EQ(atom.last_touch("refs", 2), "");
  EXPECT_TRUE(atom.load_failed_);
  EXPECT_TRUE(reg.has_load_errors());
  EXPECT_EQ(log.errors(),
            (std::vector<std::string>{
                "[Z_Atom::last_touch] Cannot find last touch mode for property [other] in atom [base::x].",
                "[Z_Atom::last_touch] Cannot find last touch mode for property [tags] in atom [base::x].",
                "[Z_Atom::last_touch] Cannot find last touch mode for property [refs] in atom [base::x] "
                "at index [2].",
            }));
}

TEST(Atom, qualify_rule) {
  EXPECT_EQ(Z_Atom::qualify("wheat", "base"), "base::wheat");
  EXPECT_EQ(Z_Atom::qualify("mod::wheat", "base"), "mod::wheat");
  // One colon is enough for a name to be left as it is, and an empty name stays empty instead of
  // becoming a bare prefix.
  EXPECT_EQ(Z_Atom::qualify("a:b", "base"), "a:b");
  EXPECT_EQ(Z_Atom::qualify("", "base"), "");
  EXPECT_EQ(Z_Atom::qualify("guide.1", ""), "::guide.1");
}

TEST(Atom, post_link_warns_once_per_unread_key_and_drops_bookkeeping) {
  Log_Capture log;
  Registry reg;
  T_Thing atom(&reg, "base::x", AT_goods);
  // The two bookkeeping keys give no warning, but a double underscore inside a name, as in a__b,
  // does not exempt it.
  atom.unread_keys_ = {"colour", "__last", "__last_array", "a__b"};
  atom.touch_["name"] = "base";
  atom.touch_array_["refs"] = {"base"};
  EXPECT_TRUE(atom.post_link());
  EXPECT_TRUE(atom.linked_);
  EXPECT_TRUE(atom.unread_keys_.empty());
  EXPECT_TRUE(atom.touch_.empty());
  EXPECT_TRUE(atom.touch_array_.empty());
  EXPECT_EQ(log.lines(1), (std::vector<std::string>{
                              "[Z_Atom::post_link] Unknwon member [colour] defined in atom [base::x].",
                              "[Z_Atom::post_link] Unknwon member [a__b] defined in atom [base::x].",
                          }));
  EXPECT_FALSE(reg.has_load_errors());
}
