// The loaders: stop rules, single-record and plain files, layering of content sets with translated
// texts, missing last writers, and the table of definition files.
#include <gtest/gtest.h>

#include <set>

#include "data/z_def_files.h"
#include "data_test_support.h"

using namespace data_test;

// Loads fixture files through the registry and checks which records remain, what is logged and
// what the return value says. A definition file is looked up in the named content sets, merged in
// their order, and turned into records one by one until one fails. Single-record and plain files
// are opened by path instead and belong to no set. The last tests cover the table of definition
// files and the global table of factories that ties a type to its class, which has to be cleared
// around its test.
TEST(Def_Loaders, a_failing_record_stops_its_file) {
  Log_Capture log;
  Registry reg;
  // The counter is static and runs on over all tests, so it needs a fresh start here.
  T_Thing::constructed = 0;
  EXPECT_FALSE(reg.load_atoms<T_Thing>("def/stop.lua", {"stop"}, fixture_sources({"stop"})));
  EXPECT_NE(reg.find_atom("stop::a"), nullptr);
  EXPECT_EQ(reg.find_atom("stop::b"), nullptr);
  EXPECT_EQ(reg.find_atom("stop::c"), nullptr);
  // Both a and b were constructed, but b failed in load and was not registered.
  EXPECT_EQ(T_Thing::constructed, 2);  // c is never created
  EXPECT_EQ(log.errors(), (std::vector<std::string>{"Missing compulsory property [name] in the atom [stop::b].",
                                                    "Cannot load atom [stop::b]."}));
}

TEST(Def_Loaders, duplicates_stop_the_file_and_keep_earlier_records) {
  Log_Capture log;
  Registry reg;
  ASSERT_TRUE(reg.add_atom<T_Build_All>("stop::c"));  // e.g. a built-in record of that name
  Z_Atom* builtin = reg.find_atom("stop::c");
  EXPECT_FALSE(reg.load_atoms<T_Thing>("def/stop.lua", {"stop"}, fixture_sources({"stop"})));
  EXPECT_EQ(reg.find_atom("stop::c"), builtin);

  // The same file again: its first record is already registered.
  log.clear();
  Registry again;
  ASSERT_TRUE(again.load_atoms<T_Thing>("def/things.lua", {"base"}, fixture_sources({"base"})));
  // The load stops at wheat, the first record of the file, so bread gives no second report and the
  // count below stays at two.
  EXPECT_FALSE(again.load_atoms<T_Thing>("def/things.lua", {"base"}, fixture_sources({"base"})));
  EXPECT_EQ(log.errors(), (std::vector<std::string>{"Cannot load atom [base::wheat], because there is already loaded "
                                                    "atom with the same name."}));
  EXPECT_EQ(again.atoms_.size(), 2u);
}

TEST(Def_Loaders, empty_file_loads_nothing_and_succeeds) {
  Log_Capture log;
  Registry reg;
  EXPECT_TRUE(reg.load_atoms<T_Thing>("def/empty.lua", {"stop"}, fixture_sources({"stop"})));
  EXPECT_TRUE(reg.atoms_.empty());
  EXPECT_TRUE(log.errors().empty());
  // No set holds the file at all: nothing runs, nothing fails.
  EXPECT_TRUE(reg.load_atoms<T_Thing>("def/not_anywhere.lua", {"stop", "base"}, fixture_sources({"stop", "base"})));
}

TEST(Def_Loaders, single_record_files) {
  Log_Capture log;
  Registry reg;
  // This loader takes exactly one record per file; with two it registers neither.
  EXPECT_FALSE(reg.load_atom<T_Thing>(fixture_file("plain/two.lua")));
  EXPECT_EQ(log.errors(), std::vector<std::string>{"[Z_Atom_System::load_atom] Multiple atoms in single atom file [" +
                                                   fixture_file("plain/two.lua") + "]."});
  EXPECT_TRUE(reg.atoms_.empty());
  // The problem is logged but the registry's flag stays unset, so a caller has to look at the
  // return value.
  EXPECT_FALSE(reg.has_load_errors());

  log.clear();
  EXPECT_FALSE(reg.load_atom<T_Thing>(fixture_file("plain/none.lua")));
  // A file that yields no record fails without a line in the log, which leaves false as the only
  // sign.
  EXPECT_TRUE(log.errors().empty());

  EXPECT_TRUE(reg.load_atom<T_Thing>(fixture_file("plain/one.lua")));
  // A plain file has no set name to put in front, so its record is stored with an empty prefix
  // before the "::".
  ASSERT_NE(reg.find_atom("::mod.info"), nullptr);
  EXPECT_FALSE(reg.load_atom<T_Thing>(fixture_file("plain/one.lua")));  // duplicate
}

TEST(Def_Loaders, plain_files_with_many_records) {
  Registry reg;
  // The same file that load_atom refused is accepted here, since this loader takes several
  // records.
  EXPECT_TRUE(reg.load_file_atoms<T_Thing>(fixture_file("plain/two.lua")));
  auto* one = static_cast<T_Thing*>(reg.find_atom("::guide.one"));
  ASSERT_NE(one, nullptr);
  EXPECT_EQ(one->text_, "G1");
  EXPECT_NE(reg.find_atom("::guide.two"), nullptr);
}

TEST(Def_Loaders, layering_two_sets_with_texts_from_their_language_files) {
  Log_Capture log;
  Registry reg;
  Z_Def_Sources sources = fixture_sources({"base", "mod"});
  // With this on, a text key without a translation is logged as an error, yet the load still
  // succeeds.
  sources.locale_verbose = true;
  ASSERT_TRUE(reg.load_atoms<T_Thing>("def/things.lua", {"base", "mod"}, sources));
  EXPECT_EQ(log.errors(), std::vector<std::string>{"Missing localization for mode string: goods.none"});

  std::vector<std::string> names;
  for (auto& a : reg.atoms_) names.push_back(a->name());
  // The records of the first set come first, followed by those the second set adds. Wheat is
  // changed by the second set but keeps its first place.
  EXPECT_EQ(names, (std::vector<std::string>{"base::wheat", "base::bread", "mod::fish"}));

  auto* wheat = static_cast<T_Thing*>(reg.find_atom("base::wheat"));
  EXPECT_EQ(wheat->text_, "@Wheat");
  // The base set gives a price of 4 and the second set 5. Only that value is replaced, and the
  // text from the base set stays.
  EXPECT_EQ(wheat->price_, 5);  // the later set wins
  auto* bread = static_cast<T_Thing*>(reg.find_atom("base::bread"));
  EXPECT_EQ(bread->text_, "@Bread");
  EXPECT_EQ(bread->other_name_, "base::wheat");
  // The second entry names a set that was not loaded. That does not stop the linking below,
  // because T_Thing links only its single reference and leaves this list as names.
  EXPECT_EQ(bread->ref_names_, (std::vector<std::string>{"base::wheat", "other::x"}));
  auto* fish = static_cast<T_Thing*>(reg.find_atom("mod::fish"));
  EXPECT_EQ(fish->text_, "@Fish");
  EXPECT_EQ(fish->other_name_, "base::bread");

  // Unknown keys stay unread until post-link warns about them.
  EXPECT_TRUE(reg.link_atoms());
  EXPECT_EQ(fish->other_, bread);
  std::set<std::string> warnings;
  // Keys come out of a Lua table in no fixed order, so the warnings are compared as a set.
  for (const auto& w : log.lines(1)) warnings.insert(w);
  EXPECT_EQ(warnings, (std::set<std::string>{
                          "[Z_Atom::post_link] Unknwon member [tags] defined in atom [base::wheat].",
                          "[Z_Atom::post_link] Unknwon member [note] defined in atom [mod::fish].",
                          "[Z_Atom::post_link] Unknwon member [literal] defined in atom [mod::fish].",
                      }));
}

TEST(Def_Loaders, texts_in_the_chosen_language_and_literal_texts) {
  Registry reg;
  Z_Lua lua;
  // The Lua side is used without creating any records, so each property can be read by record name
  // and key.
  ASSERT_TRUE(lua.load_def_file("def/things.lua", {"base", "mod"}, fixture_sources({"base", "mod"}, "french"), reg));
  std::string s;
  EXPECT_EQ(lua.get_string("base::wheat", "name", s), PS_ok);
  EXPECT_EQ(s, "@Blé");
  EXPECT_EQ(lua.get_string("base::bread", "name", s), PS_ok);  // no French text: the English one
  EXPECT_EQ(s, "@Bread");
  EXPECT_EQ(lua.get_string("mod::fish", "note", s), PS_ok);
  // With no text in any language the key itself comes back, still with its leading "@".
  EXPECT_EQ(s, "@goods.none");
  EXPECT_EQ(lua.get_string("mod::fish", "literal", s), PS_ok);
  EXPECT_EQ(s, "@@raw");
  // Only the key without any text is listed. Bread, which fell back to English, does not count as
  // missing, and neither does the literal text.
  EXPECT_EQ(lua.get_string_table("atom_missing_locale"), std::vector<std::string>{"goods.none"});
}

TEST(Def_Loaders, fingerprint_follows_the_values_read) {
  Registry a, b;
  ASSERT_TRUE(a.load_atoms<T_Thing>("def/things.lua", {"base"}, fixture_sources({"base"})));
  ASSERT_TRUE(b.load_atoms<T_Thing>("def/things.lua", {"base", "mod"}, fixture_sources({"base", "mod"})));
  // Same definition: same fingerprint. Price changed by the second set: a different one.
  EXPECT_EQ(a.find_atom("base::bread")->atom_hash(), b.find_atom("base::bread")->atom_hash());
  EXPECT_NE(a.find_atom("base::wheat")->atom_hash(), b.find_atom("base::wheat")->atom_hash());

  // The expected value is built by hand in the order of use: name, type, then the properties as
  // T_Thing::load reads them, the text and the price of 4. The optional references of wheat add
  // nothing, so a new property read in load would change this sum only for records that define it.
  Z_Atom_Hash h;
  h.add_string("base::wheat");
  h.add_int(AT_goods);
  h.add_string("@Wheat");
  h.add_int(4);
  EXPECT_EQ(a.find_atom("base::wheat")->atom_hash(), h.value());
}

// Both cases fail on a reference, the first on a single one and the second on entry 1 of a list.
// The lost bookkeeping costs only that record, which is reported and not registered.
TEST(Def_Loaders, missing_last_writer_fails_that_record) {
  struct Case {
    const char* file;
    const char* line;
  } cases[] = {
      {"def/last_touch.lua",
       "[Z_Atom::last_touch] Cannot find last touch mode for property [other] in atom [stop::x]."},
      {"def/last_touch_index.lua",
       "[Z_Atom::last_touch] Cannot find last touch mode for property [refs] in atom [stop::x] at index [1]."},
  };
  for (const auto& c : cases) {
    Log_Capture log;
    Registry reg;
    EXPECT_FALSE(reg.load_atoms<T_Thing>(c.file, {"stop"}, fixture_sources({"stop"}))) << c.file;
    EXPECT_EQ(log.errors(), (std::vector<std::string>{c.line, "Cannot load atom [stop::x]."}));
    EXPECT_TRUE(reg.atoms_.empty());
    EXPECT_TRUE(reg.has_load_errors());
  }
}

TEST(Def_Loaders, unknown_keys_warn_at_post_link) {
  Log_Capture log;
  Registry reg;
  ASSERT_TRUE(reg.load_atoms<T_Thing>("def/unknown_key.lua", {"stop"}, fixture_sources({"stop"})));
  EXPECT_TRUE(reg.link_atoms());
  const std::vector<std::string> lines = log.lines(1);
  std::set<std::string> warnings(lines.begin(), lines.end());
  EXPECT_EQ(warnings, (std::set<std::string>{
                          "[Z_Atom::post_link] Unknwon member [colour] defined in atom [stop::x].",
                          "[Z_Atom::post_link] Unknwon member [a__b] defined in atom [stop::x].",
                      }));
  // An unknown key is only a warning, so linking succeeds and the flag stays unset.
  EXPECT_FALSE(reg.has_load_errors());
}

TEST(Def_Files, the_table_of_definition_files) {
  auto files = def_files();
  ASSERT_EQ(files.size(), 62u);
  // Steps count from 1 while the array counts from 0, so files[0] is step 1 and files[61] is step
  // 62.
  for (size_t i = 0; i < files.size(); ++i) EXPECT_EQ(files[i].step, static_cast<int32_t>(i + 1));
  EXPECT_STREQ(files[0].file, "def/goods_goods.lua");
  EXPECT_EQ(files[0].type, AT_goods);
  EXPECT_STREQ(files[24].file, "def/build_field.lua");
  EXPECT_EQ(files[24].type, AT_build_field);
  // The mission file comes before the epilogue file, although the epilogue type is the parent of
  // the mission type.
  EXPECT_STREQ(files[60].file, "def/description_mission.lua");
  EXPECT_EQ(files[60].type, AT_description_mission);
  EXPECT_STREQ(files[61].file, "def/description_epilogue.lua");
  EXPECT_EQ(files[61].type, AT_description_epilogue);
  std::set<int32_t> types;
  for (const auto& f : files) types.insert(f.type);
  // As many different types as files means that no type is listed twice.
  EXPECT_EQ(types.size(), 62u);
}

TEST(Def_Files, a_type_without_a_class_is_skipped) {
  Log_Capture log;
  Registry reg;
  // The factories are global and not part of the registry, so entries left by other code would
  // defeat the first half of this test.
  clear_atom_factories();
  Def_File things{1, "def/things.lua", AT_goods};
  // With no class registered for the type the step succeeds without creating anything, so true
  // does not mean that records were loaded.
  EXPECT_TRUE(load_def_file_step(reg, things, {"base"}, fixture_sources({"base"})));
  EXPECT_TRUE(reg.atoms_.empty());

  register_atom_class<T_Thing>();
  // The class is entered under its own type_id, which for T_Thing is AT_goods, the type this step
  // asks for.
  EXPECT_EQ(atom_factory(AT_goods), &make_atom<T_Thing>);
  EXPECT_TRUE(load_def_file_step(reg, things, {"base"}, fixture_sources({"base"})));
  EXPECT_NE(reg.find_atom("base::wheat"), nullptr);
  // Left in place, the test class would stay registered for whatever runs next in the same
  // process.
  clear_atom_factories();
  EXPECT_EQ(atom_factory(AT_goods), nullptr);
  EXPECT_TRUE(log.errors().empty());
}
