// The Lua definition reader: what runs in which order, the globals it reads back, the sandbox, and
// names from outside that hold quotes.
#include <gtest/gtest.h>

#include <filesystem>
#include <lua.hpp>

#include "../support/test_home.h"
#include "data_test_support.h"

using namespace data_test;

namespace {
// Expects the read to succeed but does not stop the test. After a failed read the caller compares
// against whatever is in `out`, with the atom and key named in the failure.
std::string text_of(Z_Lua& lua, const std::string& atom, const std::string& key) {
  std::string out;
  EXPECT_EQ(lua.get_string(atom, key, out), PS_ok) << atom << " " << key;
  return out;
}

// Runs a chunk in the globals of the reader's file.
std::string global_text(Z_Lua& lua, const char* chunk) {
  lua_State* L = lua.state();
  EXPECT_EQ(luaL_loadstring(L, chunk), LUA_OK);
  // A freshly loaded chunk has one upvalue, its _ENV, which points to the state's real globals.
  // Replacing it with the file's environment makes the chunk see what the definition file saw;
  // lua_setupvalue also takes the table off the stack again.
  lua.push_environment();
  lua_setupvalue(L, -2, 1);
  EXPECT_EQ(lua_pcall(L, 0, 1, 0), LUA_OK);
  // lua_isstring accepts numbers as well, while nil, booleans and tables give the fixed text. The
  // copy must be made before the stack is cleared on the next line.
  std::string out = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<not a text>";
  lua_settop(L, 0);
  return out;
}
}  // namespace

TEST(Lua_Reader, string_tables) {
  Log_Capture log;
  Registry reg;
  Z_Lua lua;
  ASSERT_TRUE(lua.load_file(fixture_file("plain/tables.lua"), reg));
  using L = std::vector<std::string>;
  // An absent list gives one empty text and an empty list gives none, so a caller can tell the two
  // apart. Two empty texts, as below, are a third outcome.
  EXPECT_EQ(lua.get_string_table("names_absent"), L{""});
  EXPECT_EQ(lua.get_string_table("names_num"), (L{"", ""}));
  EXPECT_EQ(lua.get_string_table("names_bool"), (L{"", ""}));
  EXPECT_EQ(lua.get_string_table("names_mixed"), (L{"a", "2"}));
  EXPECT_EQ(lua.get_string_table("names_empty"), L{});
  // The library scripts start every list empty.
  EXPECT_EQ(lua.get_string_table("atom_names"), L{});
  EXPECT_EQ(lua.get_string_table("atom_missing_locale"), L{});
  // The reads must leave the stack as they found it, whichever outcome they had.
  EXPECT_EQ(lua_gettop(lua.state()), 0);
  EXPECT_TRUE(log.errors().empty());
}

// load_file is given no set name, so records are named with nothing before the "::", and the set
// noted as the last writer of a field is an empty text.
TEST(Lua_Reader, plain_file_records_have_an_empty_set) {
  Registry reg;
  Z_Lua lua;
  ASSERT_TRUE(lua.load_file(fixture_file("plain/two.lua"), reg));
  EXPECT_EQ(lua.get_string_table("atom_names"), (std::vector<std::string>{"::guide.one", "::guide.two"}));
  std::vector<std::pair<std::string, std::string>> last;
  EXPECT_EQ(lua.get_last("::guide.one", last), PS_ok);
  EXPECT_EQ(last, (std::vector<std::pair<std::string, std::string>>{{"name", ""}}));
}

TEST(Lua_Reader, language_files_run_in_order_around_the_primary_flag) {
  struct Case {
    const char* language;
    const char* first_log;
    // Read from the second set's record. Both sets run in one state and the log keeps growing, so
    // each of these texts begins with first_log.
    const char* second_log;
  } cases[] = {
      {"english", "english:true;", "english:true;english:true;"},
      {"french", "english:nil;french:true;", "english:nil;french:true;english:true;french:true;"},
      // A language without files: the fallback runs, then nothing.
      {"klingon", "english:nil;", "english:nil;english:true;"},
      // A language name that is not a safe file name is never opened.
      {"../locale/french", "english:nil;", "english:nil;english:true;"},
  };
  // "nil" or "true" in the log is the primary flag as the language file saw it. With french, the
  // first set runs the english fallback before the flag is set and french after it. The flag then
  // stays set, so in the second set english sees true as well. With english as the chosen language
  // there is no separate fallback run.
  for (const auto& c : cases) {
    Log_Capture log;
    Registry reg;
    Z_Lua lua;
    ASSERT_TRUE(
        lua.load_def_file("def/probe.lua", {"lang", "lang2"}, fixture_sources({"lang", "lang2"}, c.language), reg))
        << c.language;
    EXPECT_EQ(text_of(lua, "lang::probe", "log"), c.first_log) << c.language;
    EXPECT_EQ(text_of(lua, "lang2::probe", "log"), c.second_log) << c.language;
    EXPECT_TRUE(log.errors().empty());
  }
}

TEST(Lua_Reader, each_set_gets_its_own_search_path_entry) {
  Registry reg;
  Z_Lua lua;
  ASSERT_TRUE(lua.load_def_file("def/probe.lua", {"lang", "lang2"}, fixture_sources({"lang", "lang2"}), reg));
  EXPECT_EQ(text_of(lua, "lang::probe", "mode"), "lang");
  EXPECT_EQ(text_of(lua, "lang2::probe", "mode"), "lang2");
  // The path begins with ";" because the entry is added to an empty default path. The second set's
  // path holds only its own folder, so the first set's entry is gone by then.
  EXPECT_EQ(text_of(lua, "lang::probe", "path"), ";" + fixture_set("lang") + "def/?.lua");
  EXPECT_EQ(text_of(lua, "lang2::probe", "path"), ";" + fixture_set("lang2") + "def/?.lua");
  EXPECT_EQ(text_of(lua, "lang::probe", "default_path"), "");
  EXPECT_EQ(text_of(lua, "lang2::probe", "default_path"), "");
  // require finds each set's own helper through its entry.
  EXPECT_EQ(text_of(lua, "lang::probe", "helper"), "from lang");
  // The second set must not be handed the module that the first set has already loaded.
  EXPECT_EQ(text_of(lua, "lang2::probe", "helper"), "from lang2");
  // After the load the search path is empty again, so no set's entry stays behind.
  EXPECT_EQ(global_text(lua, "return package.path"), "");
}

// A set may lack the file: the load still succeeds, with no error noted, and the next set runs as
// usual. A missing file given to load_file directly is an error instead.
TEST(Lua_Reader, a_set_without_the_file_runs_nothing) {
  Log_Capture log;
  Registry reg;
  Z_Lua lua;
  ASSERT_TRUE(lua.load_def_file("def/probe.lua", {"nodef", "lang"}, fixture_sources({"nodef", "lang"}), reg));
  EXPECT_EQ(lua.get_string_table("atom_names"), std::vector<std::string>{"lang::probe"});
  EXPECT_TRUE(log.errors().empty());
  EXPECT_FALSE(reg.has_load_errors());
}

TEST(Lua_Reader, empty_set_list_or_name_is_an_internal_error) {
  struct Case {
    std::vector<std::string> sets;
    // Text of the failed check as it appears in the exception, including the space after "!".
    // Rewording the condition in the reader means changing it here too.
    const char* check;
  } cases[] = {{{}, "! mods.empty()"}, {{""}, "! mode.empty()"}};
  for (const Case& c : cases) {
    Registry reg;
    Z_Lua lua;
    try {
      lua.load_def_file("def/probe.lua", c.sets, fixture_sources({}), reg);
      // Reached only if nothing was thrown; without it, a reader that accepted the empty list
      // would pass.
      ADD_FAILURE() << c.check;
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find(c.check), std::string::npos) << e.what();
    }
  }
}

TEST(Lua_Reader, missing_plain_file_is_a_lua_error) {
  Log_Capture log;
  Registry reg;
  Z_Lua lua;
  EXPECT_FALSE(lua.load_file(fixture_file("plain/not_there.lua"), reg));
  ASSERT_EQ(log.errors().size(), 1u);
  // Compares only the beginning, since the path and the system's reason follow.
  EXPECT_EQ(log.errors()[0].rfind("LUA error: cannot open ", 0), 0u) << log.errors()[0];
  EXPECT_TRUE(reg.has_load_errors());
}

TEST(Lua_Reader, sandbox_attempts_each_fail_with_one_lua_error_and_no_record) {
  const char* files[] = {"os_execute",      "io_open", "dofile",      "loadfile",    "binary_chunk",
                         "require_missing", "loadlib", "error_table", "package_gone"};
  for (const char* f : files) {
    Log_Capture log;
    Registry reg;
    // The counter is static and carries over from earlier rounds and tests, so it has to start
    // from zero for the check below to mean anything.
    T_Thing::constructed = 0;
    EXPECT_FALSE(reg.load_atoms<T_Thing>(std::string("def/") + f + ".lua", {"sandbox"}, fixture_sources({"sandbox"})))
        << f;
    // An ASSERT leaves the whole test, not just this round, so the files after a failing one are
    // not tried.
    ASSERT_EQ(log.errors().size(), 1u) << f;
    EXPECT_EQ(log.errors()[0].rfind("LUA error: ", 0), 0u) << log.errors()[0];
    EXPECT_TRUE(reg.atoms_.empty()) << f;
    // No object may be built even for a moment: the script has to fail before the registry starts
    // constructing things from its records.
    EXPECT_EQ(T_Thing::constructed, 0) << f;
    EXPECT_TRUE(reg.has_load_errors()) << f;
  }
}

// The script raises a table, which has no text form for lua_tostring to return. The log must still
// get a readable line instead of a null pointer.
TEST(Lua_Reader, error_values_that_are_not_texts_get_a_fixed_text) {
  Log_Capture log;
  Registry reg;
  reg.load_atoms<T_Thing>("def/error_table.lua", {"sandbox"}, fixture_sources({"sandbox"}));
  EXPECT_EQ(log.errors(), std::vector<std::string>{"LUA error: (error object is not a string)"});
}

TEST(Lua_Reader, what_a_definition_file_may_still_do) {
  Log_Capture log;
  Registry reg;
  ASSERT_TRUE(reg.load_atoms<T_Thing>("def/allowed.lua", {"sandbox"}, fixture_sources({"sandbox"})));
  auto* thing = static_cast<T_Thing*>(reg.find_atom("sandbox::thing"));
  ASSERT_NE(thing, nullptr);
  EXPECT_EQ(thing->text_, "helped");
  EXPECT_EQ(thing->price_, 10);
  EXPECT_TRUE(log.errors().empty());
}

TEST(Lua_Reader, metatables_on_read_tables_never_reach_the_program) {
  Log_Capture log;
  Registry reg;
  Z_Lua lua;
  ASSERT_TRUE(lua.load_def_file("def/metatables.lua", {"sandbox"}, fixture_sources({"sandbox"}), reg));
  EXPECT_EQ(lua.get_string_table("atom_names"), std::vector<std::string>{"sandbox::guarded"});
  std::vector<std::string> keys;
  EXPECT_EQ(lua.get_keys("sandbox::guarded", keys), PS_ok);
  // A count is enough here; a metatable that could add or hide keys would change it.
  EXPECT_EQ(keys.size(), 4u);  // name, tags, __last, __last_array
  EXPECT_EQ(text_of(lua, "sandbox::guarded", "name"), "g");
  std::vector<std::string> tags;
  EXPECT_EQ(lua.get_string_list("sandbox::guarded", "tags", tags), PS_ok);
  EXPECT_EQ(tags, std::vector<std::string>{"a"});
  int32_t price = 0;
  // The record has no price of its own. A read that honoured the metatable would run __index and
  // raise, so getting PS_missing shows that the table is read directly.
  EXPECT_EQ(lua.get_int("sandbox::guarded", "price", price), PS_missing);  // __index raises inside the read
  EXPECT_EQ(lua_gettop(lua.state()), 0);
  EXPECT_TRUE(log.errors().empty());
}

TEST(Lua_Reader, bookkeeping_reads) {
  Registry reg;
  Z_Lua lua;
  ASSERT_TRUE(lua.load_def_file("def/things.lua", {"base", "mod"}, fixture_sources({"base", "mod"}), reg));
  std::vector<std::string> keys;
  EXPECT_EQ(lua.get_keys("base::wheat", keys), PS_ok);
  // Lua gives the keys of a table in no fixed order, so they are sorted before comparing.
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(keys, (std::vector<std::string>{"__last", "__last_array", "name", "price", "tags"}));
  EXPECT_EQ(lua.get_keys("base::nothing", keys), PS_missing);
  // The vector still held five keys from the read before; a miss has to empty it, so callers never
  // see old ones.
  EXPECT_TRUE(keys.empty());

  std::vector<std::pair<std::string, std::string>> last;
  EXPECT_EQ(lua.get_last("base::wheat", last), PS_ok);
  std::sort(last.begin(), last.end());
  EXPECT_EQ(last,
            (std::vector<std::pair<std::string, std::string>>{{"name", "base"}, {"price", "mod"}, {"tags", "mod"}}));

  std::vector<std::pair<std::string, std::vector<std::string>>> last_array;
  EXPECT_EQ(lua.get_last_array("base::wheat", last_array), PS_ok);
  ASSERT_EQ(last_array.size(), 1u);
  EXPECT_EQ(last_array[0].first, "tags");
  // One set name for each element: the first two tags came from base and mod added the third.
  // get_last above names only mod for tags, because it records who wrote the field last as a
  // whole.
  EXPECT_EQ(last_array[0].second, (std::vector<std::string>{"base", "base", "mod"}));
  EXPECT_EQ(lua.get_last_array("base::nothing", last_array), PS_missing);
}

// A set name and a folder with a quote, and a record named with one, load like any other.
TEST(Lua_Reader, quotes_in_names_are_just_characters) {
  Log_Capture log;
  const std::string folder = vm_test::make_temp_dir("quote") + "/it's set/";
  std::filesystem::create_directories(folder + "def");
  std::filesystem::create_directories(folder + "locale");
  // The outer quotes are Lua's double quotes, so the apostrophes reach the reader inside the
  // names. If a name were pasted into Lua source with single quotes, it would end the text early.
  vm_test::write_file(folder + "def/things.lua",
                      "atom \"it's\" { name = \"@q\", price = 3, other = \"o'ther\" }\n"
                      "atom \"o'ther\" { name = \"plain\" }\n");
  vm_test::write_file(folder + "locale/english.lua", "locale { q = \"Quote's text\" }\n");
  Z_Def_Sources sources;
  sources.mode_paths["o'brien"] = folder;
  Registry reg;
  ASSERT_TRUE(reg.load_atoms<T_Thing>("def/things.lua", {"o'brien"}, sources));
  auto* thing = static_cast<T_Thing*>(reg.find_atom("o'brien::it's"));
  ASSERT_NE(thing, nullptr);
  // "@q" is looked up in the language file as q, and the "@" stays in front of the translated
  // text.
  EXPECT_EQ(thing->text_, "@Quote's text");
  EXPECT_EQ(thing->price_, 3);
  EXPECT_EQ(thing->other_name_, "o'brien::o'ther");
  // Before linking, the reference is checked only as a name, already completed with the set. The
  // pointer is compared after link_atoms, which has to run once both atoms are registered.
  EXPECT_TRUE(reg.link_atoms());
  EXPECT_EQ(thing->other_, reg.find_atom("o'brien::o'ther"));
  EXPECT_TRUE(log.errors().empty());
}

TEST(Lua_Reader, require_refuses_a_binary_module_on_the_path) {
  const std::string folder = vm_test::make_temp_dir("binary") + "/set/";
  std::filesystem::create_directories(folder + "def");
  // A plain state outside the sandbox, used only to compile the module into bytes.
  lua_State* L = luaL_newstate();
  ASSERT_EQ(luaL_loadstring(L, "return { name = 'compiled' }"), LUA_OK);
  std::string bytes;
  lua_dump(
      L,
      [](lua_State*, const void* p, size_t n, void* out) {
        // lua_dump may hand over the bytes in several pieces, so each is appended; returning 0
        // tells it to go on. The last argument of 1 leaves out debug information.
        static_cast<std::string*>(out)->append(static_cast<const char*>(p), n);
        return 0;
      },
      &bytes, 1);
  lua_close(L);
  // The file has the usual .lua name, so only its content can tell the loader that it is binary.
  vm_test::write_file(folder + "def/compiled.lua", bytes);
  vm_test::write_file(folder + "def/things.lua", "atom \"x\" { name = require(\"compiled\").name }\n");
  Z_Def_Sources sources;
  sources.mode_paths["set"] = folder;

  Log_Capture log;
  Registry reg;
  EXPECT_FALSE(reg.load_atoms<T_Thing>("def/things.lua", {"set"}, sources));
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("attempt to load a binary chunk"), std::string::npos) << log.errors()[0];
  EXPECT_TRUE(reg.atoms_.empty());
}

// The language file and the library scripts run for every file from one compiled form; what one
// definition file does to their tables stays in its own globals, and an edited file is read anew.
TEST(Lua_Reader, shared_scripts_start_fresh_in_every_state_and_follow_edits) {
  const std::string set = vm_test::make_temp_dir("lua_reuse") + "/";
  std::filesystem::create_directories(set + "locale");
  std::filesystem::create_directories(set + "def");
  vm_test::write_file(set + "locale/english.lua", "lang_words = {word = 'one'}\n");
  // Reads the shared tables first and then changes them. If a later state got the same tables, its
  // run would see 'changed' and a list of length 1 in place of 'one' and 0.
  vm_test::write_file(set + "def/probe.lua",
                      "seen = lang_words.word\nlang_words.word = 'changed'\n"
                      "atom_names_before = #atom_names\ntable.insert(atom_names, 'leak')\n");
  Z_Def_Sources sources;
  sources.mode_paths["reuse"] = set;
  // The first run may have to compile the scripts, while later ones can reuse the compiled form;
  // the results must not differ.
  for (int run = 0; run < 3; ++run) {
    Log_Capture log;
    Registry reg;
    Z_Lua lua;
    ASSERT_TRUE(lua.load_def_file("def/probe.lua", {"reuse"}, sources, reg)) << run;
    EXPECT_EQ(global_text(lua, "return seen"), "one") << run;
    EXPECT_EQ(global_text(lua, "return lang_words.word"), "changed") << run;
    EXPECT_EQ(global_text(lua, "return tostring(atom_names_before)"), "0") << run;
    EXPECT_TRUE(log.errors().empty());
  }
  // 'two' is as long as 'one', so the file keeps its size and the edit has to be noticed in some
  // other way.
  vm_test::write_file(set + "locale/english.lua", "lang_words = {word = 'two'}\n");
  Registry reg;
  Z_Lua lua;
  ASSERT_TRUE(lua.load_def_file("def/probe.lua", {"reuse"}, sources, reg));
  EXPECT_EQ(global_text(lua, "return seen"), "two");
  // A language file that no longer compiles fails as before, with its own name in the error.
  vm_test::write_file(set + "locale/english.lua", "lang_words = {\n");
  Log_Capture log;
  Registry broken_reg;
  Z_Lua broken;
  EXPECT_FALSE(broken.load_def_file("def/probe.lua", {"reuse"}, sources, broken_reg));
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("lua_reuse"), std::string::npos) << log.errors()[0];
  EXPECT_NE(log.errors()[0].find("locale/english.lua:2:"), std::string::npos) << log.errors()[0];
}
