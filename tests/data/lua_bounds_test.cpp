// Hostile definition files: each breaks out of nothing. Every case runs in its own content set,
// fails with one "LUA error: " line and no record, and the next file of the same start still loads.
// The bounds end each run, so the whole table takes a few seconds at most.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <lua.hpp>

#include "../support/test_home.h"
#include "data_test_support.h"
#include "core/z_quit_signal.h"

using namespace data_test;

namespace {
// A content set holding one definition file, and a file outside every set that must stay unread.
struct Hostile_Set {
  std::string folder;
  std::string outside;
};

Hostile_Set make_set(const std::string& tag, const std::string& text) {
  const std::string root = vm_test::make_temp_dir("hostile_" + tag);
  Hostile_Set set{root + "/set/", root + "/outside/"};
  std::filesystem::create_directories(set.folder + "def");
  std::filesystem::create_directories(set.outside);
  vm_test::write_file(set.outside + "secret.lua", "return { name = 'leaked' }\n");
  std::string body = text;
  for (size_t at = body.find("OUTSIDE"); at != std::string::npos; at = body.find("OUTSIDE"))
    body.replace(at, 7, set.outside);
  vm_test::write_file(set.folder + "def/things.lua", body);
  return set;
}

Z_Def_Sources sources_of(const std::string& folder) {
  Z_Def_Sources sources;
  sources.mode_paths["set"] = folder;
  return sources;
}

// What a plain file's run in a child process came to.
struct Child_Run {
  bool ended = false;   // the child exited by itself before its alarm
  bool loaded = false;  // the file ran to its end
  std::string errors;   // the error lines it logged, one a line
};

// Runs a plain file through a reader in a child process, after prepare. A run that no bound ends
// would stop the test program itself, so the child's alarm ends it after far longer than any
// bound allows.
Child_Run run_in_child(const std::string& file, const std::function<void()>& prepare) {
  constexpr unsigned alarm_seconds = 30;
  const std::string out = file + ".errors";
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    alarm(alarm_seconds);
    prepare();
    bool loaded = false;
    std::string text;
    {
      Log_Capture log;
      Registry reg;
      Z_Lua lua;
      loaded = lua.load_file(file, reg);
      for (const std::string& line : log.errors()) text += line + "\n";
    }
    vm_test::write_file(out, text);
    _exit(loaded ? 10 : 11);
  }
  int status = 0;
  EXPECT_EQ(waitpid(pid, &status, 0), pid);
  Child_Run run;
  run.ended = WIFEXITED(status) && (WEXITSTATUS(status) == 10 || WEXITSTATUS(status) == 11);
  run.loaded = run.ended && WEXITSTATUS(status) == 10;
  if (run.ended) run.errors = vm_test::read_file(out);
  return run;
}
}  // namespace

TEST(Lua_Bounds, hostile_files_fail_alone) {
  struct Case {
    const char* name;
    const char* text;
    const char* error_part;  // a part of the one error line
  } cases[] = {
      {"package_path", "package.path = 'OUTSIDE?.lua'\natom 'x' { name = require('secret').name }\n",
       "module 'secret' not found"},
      {"package_searchers",
       "package.searchers = nil\npackage.path = 'OUTSIDE?.lua'\natom 'x' { name = require('secret').name }\n",
       "module 'secret' not found"},
      {"module_name_slash", "atom 'x' { name = require('../outside/secret').name }\n",
       "module name '../outside/secret'"},
      {"module_name_dots", "atom 'x' { name = require('outside..secret').name }\n", "module name 'outside..secret'"},
      {"module_name_empty", "atom 'x' { name = require('').name }\n", "module name ''"},
      {"endless_loop", "atom 'x' { name = 'x' }\nwhile true do end\n", "instruction budget of 50 million exceeded"},
      {"loop_that_catches", "atom 'x' { name = 'x' }\nwhile true do pcall(function() while true do end end) end\n",
       "instruction budget of 50 million exceeded"},
      {"huge_string", "atom 'x' { name = 'x' }\nlocal s = string.rep('x', 2^40)\n", "resulting string too large"},
      {"string_over_ceiling", "atom 'x' { name = 'x' }\nlocal s = string.rep('x', 100 * 2^20)\n",
       "memory ceiling of 64 MiB exceeded"},
      {"growing_table", "atom 'x' { name = 'x' }\nlocal t, i = {}, 0\nwhile true do i = i + 1; t[i] = {i} end\n",
       "memory ceiling of 64 MiB exceeded"},
      {"growing_without_collector",
       "atom 'x' { name = 'x' }\ncollectgarbage('stop')\nlocal s = 'x'\nwhile true do s = s .. s end\n",
       "memory ceiling of 64 MiB exceeded"},
      {"looping_finaliser",
       "atom 'x' { name = 'x' }\nsetmetatable({}, { __gc = function() while true do end end })\n"
       "collectgarbage()\n",
       "finalisers (__gc) are not allowed"},
      {"no_coroutines", "atom 'x' { name = 'x' }\ncoroutine.wrap(function() while true do end end)()\n",
       "global 'coroutine'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Hostile_Set set = make_set(c.name, c.text);
    Log_Capture log;
    Registry reg;
    T_Thing::constructed = 0;
    EXPECT_FALSE(reg.load_atoms<T_Thing>("def/things.lua", {"set"}, sources_of(set.folder)));
    ASSERT_EQ(log.errors().size(), 1u);
    const std::string line = log.errors()[0];
    EXPECT_EQ(line.rfind("LUA error: ", 0), 0u) << line;
    EXPECT_NE(line.find(c.error_part), std::string::npos) << line;
    EXPECT_NE(line.find("def/things.lua"), std::string::npos) << line;
    EXPECT_EQ(line.find("leaked"), std::string::npos) << line;
    EXPECT_TRUE(reg.atoms_.empty());
    EXPECT_EQ(T_Thing::constructed, 0);

    // The same start goes on with the next file.
    log.clear();
    EXPECT_TRUE(reg.load_atoms<T_Thing>("def/things.lua", {"base"}, fixture_sources({"base"})));
    EXPECT_NE(reg.find_atom("base::wheat"), nullptr);
    EXPECT_TRUE(log.errors().empty());
  }
}

// A file's own protected calls catch its own errors but never a bound: a message handler that
// loops, a handler that fails, a `pcall` or `xpcall` that takes the bound's error and goes on, all
// end at the bound the file met, with that bound's one line. (A coroutine could do the same, but
// definition files have none.)
TEST(Lua_Bounds, no_protected_call_outlives_a_bound) {
  struct Way {
    const char* name;
    const char* text;
  } ways[] = {
      {"a handler that loops", "xpcall(error, function() while true do end end)\n"},
      {"a handler that loops after the body did",
       "xpcall(function() while true do end end, function() while true do end end)\n"},
      {"a handler that fails", "return xpcall(function() while true do end end, function(m) error(m) end)\n"},
      {"a handler that fails, then loops",
       "local n = 0\n"
       "xpcall(error, function(m) n = n + 1 if n < 50 then error(m) end while true do end end)\n"},
      {"a pcall that takes the error and goes on", "return pcall(function() while true do end end)\n"},
      {"a pcall inside a handler",
       "xpcall(error, function() while true do pcall(function() while true do end end) end end)\n"},
      {"an xpcall that takes the error and goes on",
       "return xpcall(function() while true do end end, function(m) return 'caught' end)\n"},
  };
  struct Bound {
    const char* name;
    std::function<void()> prepare;
    const char* line;
  } bounds[] = {
      {"the instruction budget", [] {}, "instruction budget of 50 million exceeded"},
      // Met at the file's first check: the library scripts before it run fewer instructions than
      // the checks' step.
      {"the time ceiling", [] { Z_Lua::time_ceiling_ms = 0; }, "time ceiling of 0 seconds exceeded"},
      {"a quit signal",
       [] {
         install_quit_signal_handlers();
         std::raise(SIGTERM);
       },
       "stopped by a quit signal"},
  };
  const std::string dir = vm_test::make_temp_dir("protected_calls");
  int index = 0;
  for (const Way& way : ways) {
    for (const Bound& bound : bounds) {
      SCOPED_TRACE(std::string(way.name) + ", " + bound.name);
      const std::string file = dir + "/mod" + std::to_string(index++) + ".lua";
      vm_test::write_file(file, way.text);
      const Child_Run run = run_in_child(file, bound.prepare);
      EXPECT_TRUE(run.ended) << "the run did not end";
      EXPECT_FALSE(run.loaded);
      EXPECT_EQ(run.errors, "LUA error: " + file + ": " + bound.line + "\n");
    }
  }
}

// Within the bounds, `pcall` and `xpcall` give what the stock functions give: the results, or false
// and the error as the handler made it.
TEST(Lua_Bounds, protected_calls_within_the_bounds_are_the_stock_ones) {
  const char* const describe =
      "local function describe(...)\n"
      "  local out = {}\n"
      "  for i = 1, select('#', ...) do out[i] = type((select(i, ...))) .. ':' .. tostring((select(i, ...))) end\n"
      "  return table.concat(out, '|')\n"
      "end\n";
  const char* const calls[] = {
      "pcall(function(a, b) return a + b, a * b end, 2, 3)",
      "pcall(error, 'own', 0)",
      "pcall(error)",
      "pcall(error, 7)",
      "pcall(pcall, error, 'inner')",
      "pcall(pcall)",
      "pcall(42)",
      "xpcall(function(a) return a, 'two' end, print, 'one')",
      "xpcall(error, function(m) return 'handled ' .. m end, 'own', 0)",
      "xpcall(function() error('deep', 0) end, function(m) return m:upper() end)",
      "xpcall(error, function(m) error(m, 0) end, 'again', 0)",
      "xpcall(error, function(m) return nil end, 'x')",
      "pcall(xpcall, error)",
      "pcall(xpcall, error, 'not a function')",
      "xpcall(xpcall, function(m) return 'outer' end, error, function(m) return 'inner' end, 'x')",
  };
  const std::string dir = vm_test::make_temp_dir("stock_protected_calls");
  int index = 0;
  for (const char* call : calls) {
    SCOPED_TRACE(call);
    lua_State* stock = luaL_newstate();
    luaL_openlibs(stock);
    ASSERT_EQ(luaL_dostring(stock, (std::string(describe) + "return describe(" + call + ")").c_str()), LUA_OK)
        << lua_tostring(stock, -1);
    const std::string expected = lua_tostring(stock, -1);
    lua_close(stock);

    const std::string file = dir + "/calls" + std::to_string(index++) + ".lua";
    vm_test::write_file(file, std::string(describe) + "atom 'x' { name = describe(" + call + ") }\n");
    Log_Capture log;
    Registry reg;
    Z_Lua lua;
    ASSERT_TRUE(lua.load_file(file, reg)) << ::testing::PrintToString(log.errors());
    std::string got;
    ASSERT_EQ(lua.get_string("::x", "name", got), PS_ok);
    EXPECT_EQ(got, expected);
  }
}

// Comparing two long texts is one instruction however long memcmp takes, so only the running
// time ends such a loop; the ceiling is shortened here so the case stays quick.
TEST(Lua_Bounds, string_work_that_no_instruction_sees_ends_at_the_time_ceiling) {
  const long long saved = Z_Lua::time_ceiling_ms;
  Z_Lua::time_ceiling_ms = 300;
  const Hostile_Set set = make_set("long_compares",
                                   "atom 'x' { name = 'x' }\n"
                                   "local a, b = string.rep('x', 8 * 2^20), string.rep('x', 8 * 2^20)\n"
                                   "while true do local same = (a == b) end\n");
  Log_Capture log;
  Registry reg;
  EXPECT_FALSE(reg.load_atoms<T_Thing>("def/things.lua", {"set"}, sources_of(set.folder)));
  Z_Lua::time_ceiling_ms = saved;
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("time ceiling of 0 seconds exceeded"), std::string::npos) << log.errors()[0];
  EXPECT_TRUE(reg.atoms_.empty());
}

// A named pipe in place of a definition file or a module is refused without being opened for good.
TEST(Lua_Bounds, named_pipes_are_not_read) {
  struct Case {
    const char* name;
    const char* pipe;
    const char* text;
  } cases[] = {
      {"definition_file", "def/things.lua", nullptr},
      {"module", "def/helper.lua", "atom 'x' { name = require('helper').name }\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = vm_test::make_temp_dir(std::string("pipe_") + c.name) + "/set/";
    std::filesystem::create_directories(folder + "def");
    if (c.text) vm_test::write_file(folder + "def/things.lua", c.text);
    ASSERT_EQ(mkfifo((folder + c.pipe).c_str(), 0600), 0);
    Log_Capture log;
    Registry reg;
    EXPECT_FALSE(reg.load_atoms<T_Thing>("def/things.lua", {"set"}, sources_of(folder)));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find(folder + c.pipe), std::string::npos) << log.errors()[0];
    EXPECT_NE(log.errors()[0].find("is not a readable regular file"), std::string::npos) << log.errors()[0];
    EXPECT_TRUE(reg.atoms_.empty());
  }
}

// The search folders are the running set's "def/" and the library folder, whatever `package` says;
// each module runs once.
TEST(Lua_Bounds, require_searches_the_set_then_the_library) {
  const std::string folder = vm_test::make_temp_dir("require_order") + "/set/";
  std::filesystem::create_directories(folder + "def/sub");
  vm_test::write_file(folder + "def/sub/part.lua", "runs = (runs or 0) + 1\nreturn { name = 'nested' }\n");
  vm_test::write_file(folder + "def/things.lua",
                      "package.path = ''\n"
                      "local a = require('sub.part')\n"
                      "local b = require('sub.part')\n"
                      "atom 'x' { name = a.name, price = runs }\n"
                      "atom 'y' { name = type(require('lua_utils')) }\n");
  Log_Capture log;
  Registry reg;
  ASSERT_TRUE(reg.load_atoms<T_Thing>("def/things.lua", {"set"}, sources_of(folder)));
  auto* x = static_cast<T_Thing*>(reg.find_atom("set::x"));
  ASSERT_NE(x, nullptr);
  EXPECT_EQ(x->text_, "nested");
  EXPECT_EQ(x->price_, 1);
  // The library scripts are found in their own folder.
  auto* y = static_cast<T_Thing*>(reg.find_atom("set::y"));
  ASSERT_NE(y, nullptr);
  EXPECT_EQ(y->text_, "boolean");
  EXPECT_TRUE(log.errors().empty());
}

// A quit signal during a run ends it at once, as it ends the rest of the game.
TEST(Lua_Bounds, a_quit_signal_ends_a_run) {
  const std::string folder = vm_test::make_temp_dir("quit") + "/set/";
  std::filesystem::create_directories(folder + "def");
  vm_test::write_file(folder + "def/things.lua", "for i = 1, 100000 do end\natom 'x' { name = 'x' }\n");
  Log_Capture log;
  Registry reg;
  install_quit_signal_handlers();
  std::raise(SIGTERM);
  EXPECT_FALSE(reg.load_atoms<T_Thing>("def/things.lua", {"set"}, sources_of(folder)));
  reset_quit_signal();
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_NE(log.errors()[0].find("stopped by a quit signal"), std::string::npos) << log.errors()[0];
}

// Lua keeps one text however many places name it, but every copy the readers make is a text of
// its own: a file that names one long text thousands of times fails at the copy ceiling with its
// one bound line, and the next file of the same start still loads.
TEST(Lua_Bounds, texts_named_from_thousands_of_places_fail_at_the_copy_ceiling) {
  const std::string many =
      "local s = string.rep('x', 8 * 2^20)\n"
      "local many = {}\n"
      "for i = 1, 2000 do many[i] = s end\n";
  struct Case {
    const char* name;
    const char* text;
  } cases[] = {
      {"a list of references", "atom 'x' { name = 'x', refs = many }\n"},
      {"one name for thousands of records", "for i = 1, 2000 do atom('x' .. i) { name = s } end\n"},
      {"the writers of thousands of properties",
       "atom 'x' { name = 'x' }\nfor i = 1, 2000 do atom_data['set::x'].__last['k' .. i] = s end\n"},
      {"the writers of a list's elements", "atom 'x' { name = 'x' }\natom_data['set::x'].__last_array.refs = many\n"},
      {"the names of the records", "atom_names = many\n"},
      {"one long key in thousands of records",
       "local rec = { name = 'x', [s] = 1, __last = { name = 'set' }, __last_array = {} }\n"
       "for i = 1, 2000 do atom_names[i] = 'set::x' .. i; atom_data['set::x' .. i] = rec end\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Hostile_Set set = make_set(std::string("copies_") + c.name, many + c.text);
    Log_Capture log;
    Registry reg;
    EXPECT_FALSE(reg.load_atoms<T_Thing>("def/things.lua", {"set"}, sources_of(set.folder)));
    ASSERT_EQ(log.errors().size(), 1u) << ::testing::PrintToString(log.errors());
    const std::string line = log.errors()[0];
    EXPECT_EQ(line.rfind("LUA error: ", 0), 0u) << line;
    EXPECT_NE(line.find(set.folder + "def/things.lua"), std::string::npos) << line;
    EXPECT_NE(line.find("memory ceiling of 64 MiB exceeded"), std::string::npos) << line;
    EXPECT_TRUE(reg.has_load_errors());
    EXPECT_EQ(reg.find_atom("set::x"), nullptr);
    // What was read out stays within the ceiling.
    size_t held = 0;
    for (const auto& atom : reg.atoms_) held += static_cast<const T_Thing*>(atom.get())->text_.size();
    EXPECT_LE(held, Z_Lua::copy_ceiling);

    log.clear();
    EXPECT_TRUE(reg.load_atoms<T_Thing>("def/things.lua", {"base"}, fixture_sources({"base"})));
    EXPECT_NE(reg.find_atom("base::wheat"), nullptr);
    EXPECT_TRUE(log.errors().empty());
  }
}

// Every list getter charges what it copies, so lists of lists built from one shared table stop at
// the ceiling too; from then on the reader's reads all come back missing.
TEST(Lua_Bounds, every_list_getter_stops_at_the_copy_ceiling) {
  const std::string dir = vm_test::make_temp_dir("copy_getters");
  const std::string file = dir + "/shared.lua";
  vm_test::write_file(file,
                      "local s = string.rep('y', 2^20)\n"
                      "local function many(v) local t = {} for i = 1, 200 do t[i] = v end return t end\n"
                      "local texts, pair, layer = many(s), { s, s }, { s, { 0, 0, 1, 1 } }\n"
                      "atom 'g' { text = s, texts = texts, lists = many(texts), pairs = many(pair),\n"
                      "  pair_lists = many(many(pair)), layers = many(layer), layer_lists = many(many(layer)),\n"
                      "  short = 'short' }\n");
  using Read = std::function<Prop_Status(Z_Lua&)>;
  struct Case {
    const char* name;
    Read read;
  } cases[] = {
      {"text list",
       [](Z_Lua& l) {
         std::vector<std::string> v;
         return l.get_string_list("::g", "texts", v);
       }},
      {"list of text lists",
       [](Z_Lua& l) {
         std::vector<std::vector<std::string>> v;
         return l.get_string_lists("::g", "lists", v);
       }},
      {"pair list",
       [](Z_Lua& l) {
         std::vector<std::pair<std::string, std::string>> v;
         return l.get_string_pair_list("::g", "pairs", v);
       }},
      {"list of pair lists",
       [](Z_Lua& l) {
         std::vector<std::vector<std::pair<std::string, std::string>>> v;
         return l.get_string_pair_lists("::g", "pair_lists", v);
       }},
      {"sprite layers",
       [](Z_Lua& l) {
         std::vector<Lua_Masque_Layer> v;
         return l.get_record_list("::g", "layers", v);
       }},
      {"list of sprites",
       [](Z_Lua& l) {
         std::vector<std::vector<Lua_Masque_Layer>> v;
         return l.get_record_lists("::g", "layer_lists", v);
       }},
      {"one text read again and again",
       [](Z_Lua& l) {
         std::string v;
         for (int i = 0; i < 200; ++i)
           if (Prop_Status status = l.get_string("::g", "text", v); status != PS_ok) return status;
         return PS_ok;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Registry reg;
    Z_Lua lua;
    ASSERT_TRUE(lua.load_file(file, reg));
    std::string short_text;
    ASSERT_EQ(lua.get_string("::g", "short", short_text), PS_ok);
    EXPECT_FALSE(lua.copies_exceeded());
    EXPECT_EQ(c.read(lua), PS_missing);
    EXPECT_TRUE(lua.copies_exceeded());
    EXPECT_LE(lua.bytes_copied(), Z_Lua::copy_ceiling);
    EXPECT_EQ(lua_gettop(lua.state()), 0);
    // Sticky: even a short text is no longer read.
    EXPECT_EQ(lua.get_string("::g", "short", short_text), PS_missing);
    EXPECT_EQ(lua.get_string_table("atom_names"), std::vector<std::string>{});
    EXPECT_NE(lua.copy_bound_error().find(file + ": memory ceiling of 64 MiB exceeded"), std::string::npos);
  }
}
