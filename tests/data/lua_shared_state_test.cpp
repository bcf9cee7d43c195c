// Definition files share one Lua state, each in its own globals: what one file sets (globals, the
// library tables, the string metatable, the helper scripts' tables and their hidden state, loaded
// modules, the collector) never reaches the next file, while the first file keeps what it set; the
// bounds hold per file; and every record of the base set reads as it does in a plain state of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <lua.hpp>

#include "../support/test_home.h"
#include "data/z_def_files.h"
#include "data_test_support.h"

using namespace data_test;

namespace {
// A content set with a language file, a module and the given definition files.
std::string make_set(const std::string& tag, const std::vector<std::pair<std::string, std::string>>& files) {
  const std::string folder = vm_test::make_temp_dir("shared_" + tag) + "/set/";
  std::filesystem::create_directories(folder + "def");
  std::filesystem::create_directories(folder + "locale");
  vm_test::write_file(folder + "locale/english.lua", "locale { ['known.key'] = 'Known' }\n");
  vm_test::write_file(folder + "def/shared_mod.lua",
                      "module_runs = (module_runs or 0) + 1\nreturn { value = 'original' }\n");
  for (const auto& [name, text] : files) vm_test::write_file(folder + "def/" + name, text);
  return folder;
}

Z_Def_Sources sources_of(const std::string& folder) {
  Z_Def_Sources sources;
  sources.mode_paths["set"] = folder;
  return sources;
}

// Evaluates an expression in the globals of the reader's file, after a property read has made that
// file the running one (as every read does).
std::string probe(Z_Lua& lua, const std::string& expression) {
  std::string ignored;
  lua.get_string("set::x", "name", ignored);
  lua_State* L = lua.state();
  const std::string chunk = "return tostring(" + expression + ")";
  if (luaL_loadstring(L, chunk.c_str()) != LUA_OK) return "does not compile";
  lua.push_environment();
  lua_setupvalue(L, -2, 1);
  const bool ok = lua_pcall(L, 0, 1, 0) == LUA_OK;
  std::string out = lua_isstring(L, -1) ? lua_tostring(L, -1) : "<not a text>";
  lua_settop(L, 0);
  return ok ? out : "failed: " + out;
}
}  // namespace

TEST(Lua_Shared_State, a_file_never_sees_what_another_file_set) {
  struct Case {
    const char* name;
    const char* first;       // what the first file does after defining its record
    const char* expression;  // read in both files afterwards
    const char* in_first;
    const char* in_second;
  } cases[] = {
      {"global", "secret = 'a'", "secret", "a", "nil"},
      {"through _G", "_G.via_g = 1; rawset(_G, 'raw', 2)", "tostring(via_g) .. tostring(raw)", "12", "nilnil"},
      {"globals metatable", "setmetatable(_G, { __index = function() return 'meta' end })", "anything", "meta", "nil"},
      {"load without an environment", "load('loaded_global = 3')()", "loaded_global", "3", "nil"},
      {"load returning its globals", "got_g = load('return _G')(); got_g.from_load = 4", "from_load", "4", "nil"},
      {"string library", "string.upper = function() return 'x' end; string.extra = 5",
       "string.upper('a') .. tostring(string.extra)", "x5", "Anil"},
      {"string method through the library", "function string.shout(s) return s .. '!' end",
       "pcall(function() return ('hi'):shout() end)", "true", "false"},
      {"string metatable", "getmetatable('').__index = { upper = function() return 'y' end }", "('c'):upper()", "y",
       "C"},
      {"string metatable field", "getmetatable('').__unm = 'set'", "type(getmetatable('').__unm)", "string",
       "function"},
      {"text arithmetic", "text_sum = '10' + 1", "('10' + 1) .. tostring(text_sum)", "1111", "11nil"},
      {"library metatable", "setmetatable(string, { __index = function() return 'lib' end })", "string.nothing", "lib",
       "nil"},
      {"table, math and utf8", "table.insert = nil; math.pi = 3; utf8.char = nil",
       "tostring(table.insert ~= nil) .. tostring(math.pi > 3) .. tostring(utf8.char ~= nil)", "falsefalsefalse",
       "truetruetrue"},
      {"base functions", "type = function() return 'typed' end; print = nil", "type(1) .. tostring(print ~= nil)",
       "typedfalse", "numbertrue"},
      {"package", "package.loaded.extra = {}; package.loaded.string = nil; package.config = 'c'",
       "type(package.loaded.extra) .. tostring(package.loaded.string == string) .. package.config:sub(1, 1)",
       "tablefalsec", "niltrue/"},
      {"loaded module", "require('shared_mod').value = 'changed'",
       "require('shared_mod').value .. tostring(module_runs)", "changed1", "original1"},
      {"helper tables", "atom_locale['known.key'] = 'Changed'; atom_data.leak = {}; table.insert(atom_names, 'leak')",
       "atom_locale['known.key'] .. type(atom_data.leak) .. #atom_names", "Changedtable2", "Knownnil1"},
      {"helper functions", "util_full_name = function() return 'hijacked' end; atom 'later' { name = 'l' }",
       "atom_names[#atom_names]", "hijacked", "set::x"},
      {"hidden helper state", "atom 'missing' { name = '@no.such.key' }", "atom_missing_locale[1]", "no.such.key",
       "no.such.key"},
      // The collector is the state's: every file starts with it running.
      {"collector", "collectgarbage('stop')", "collectgarbage('isrunning')", "true", "true"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string first_text = std::string("atom 'x' { name = 'first' }\n") + c.first + "\n";
    const std::string folder = make_set(
        "isolation",
        {{"first.lua", first_text}, {"second.lua", "atom 'x' { name = '@no.such.key' }\nrequire('shared_mod')\n"}});
    Log_Capture log;
    Registry reg;
    Z_Lua first;
    ASSERT_TRUE(first.load_def_file("def/first.lua", {"set"}, sources_of(folder), reg));
    Z_Lua second;
    ASSERT_TRUE(second.load_def_file("def/second.lua", {"set"}, sources_of(folder), reg));
    EXPECT_EQ(probe(second, c.expression), c.in_second);
    // The first file's globals are still its own, and reads switch back to them.
    EXPECT_EQ(probe(first, c.expression), c.in_first);
    std::string name;
    EXPECT_EQ(first.get_string("set::x", "name", name), PS_ok);
    EXPECT_EQ(name, "first");
    EXPECT_EQ(second.get_string("set::x", "name", name), PS_ok);
    EXPECT_EQ(name, "@no.such.key");
    EXPECT_EQ(second.get_string_table("atom_names"), std::vector<std::string>{"set::x"});
    EXPECT_TRUE(log.errors().empty());
  }
}

// A file that runs out of its budget or memory fails naming itself; the next file has the whole
// budget and ceiling, even while the first file's reader and its tables are still alive.
TEST(Lua_Shared_State, bounds_hold_per_file) {
  struct Case {
    const char* name;
    const char* first;
    const char* error_part;
    const char* second;
  } cases[] = {
      {"budget", "while true do end", "instruction budget of 50 million exceeded",
       "for i = 1, 40000000 do end\natom 'x' { name = 'done' }\n"},
      {"memory", "big = {}\nwhile true do big[#big + 1] = string.rep('m', 2^16) .. #big end",
       "memory ceiling of 64 MiB exceeded", "local s = string.rep('s', 24 * 2^20)\natom 'x' { name = 'done' }\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = make_set(c.name, {{"first.lua", c.first}, {"second.lua", c.second}});
    Log_Capture log;
    Registry reg;
    Z_Lua first;
    EXPECT_FALSE(first.load_def_file("def/first.lua", {"set"}, sources_of(folder), reg));
    ASSERT_EQ(log.errors().size(), 1u);
    EXPECT_NE(log.errors()[0].find(folder + "def/first.lua"), std::string::npos) << log.errors()[0];
    EXPECT_NE(log.errors()[0].find(c.error_part), std::string::npos) << log.errors()[0];
    log.clear();
    Z_Lua second;
    EXPECT_TRUE(second.load_def_file("def/second.lua", {"set"}, sources_of(folder), reg));
    std::string name;
    EXPECT_EQ(second.get_string("set::x", "name", name), PS_ok);
    EXPECT_EQ(name, "done");
    EXPECT_TRUE(log.errors().empty());
  }
}

// Every definition file of the installed base set, read by the game, gives the same tables
// (records, names, missing texts) as the library scripts, the language file and the file run in a
// plain state of their own.
TEST(Lua_Shared_State, base_records_read_as_in_a_plain_state_per_file) {
  const std::string base = "../../data/mods/base/";
  // Writes a value with its keys in a fixed order.
  const char* dump_script = R"(
    local function key_order(a, b)
      if type(a) ~= type(b) then return type(a) < type(b) end
      if type(a) == "number" or type(a) == "string" then return a < b end
      return tostring(a) < tostring(b)
    end
    local function dump(v, depth)
      if type(v) == "string" then return string.format("%q", v) end
      if type(v) == "number" then return math.type(v) .. ":" .. string.format("%.17g", v) end
      if type(v) ~= "table" then return type(v) == "boolean" and tostring(v) or type(v) end
      if depth > 32 then return "<deep>" end
      local keys = {}
      for k in next, v do keys[#keys + 1] = k end
      table.sort(keys, key_order)
      local out = {}
      for _, k in ipairs(keys) do out[#out + 1] = dump(k, depth + 1) .. "=" .. dump(rawget(v, k), depth + 1) end
      return "{" .. table.concat(out, ",") .. "}"
    end
    local g = ...
    return dump(rawget(g, "atom_names"), 0) .. "\n" .. dump(rawget(g, "atom_data"), 0) .. "\n" ..
           dump(rawget(g, "atom_missing_locale"), 0)
  )";
  auto dump_globals = [&](lua_State* L) {
    EXPECT_EQ(luaL_loadstring(L, dump_script), LUA_OK);
    lua_insert(L, -2);
    EXPECT_EQ(lua_pcall(L, 1, 1, 0), LUA_OK);
    std::string out = lua_isstring(L, -1) ? lua_tostring(L, -1) : "";
    lua_settop(L, 0);
    return out;
  };
  size_t files = 0;
  for (const Def_File& def : def_files()) {
    if (!std::filesystem::exists(base + def.file)) continue;
    SCOPED_TRACE(def.file);
    ++files;
    Log_Capture log;
    Registry reg;
    Z_Def_Sources sources;
    sources.mode_paths["base"] = base;
    Z_Lua lua;
    ASSERT_TRUE(lua.load_def_file(def.file, {"base"}, sources, reg));
    lua.push_environment();
    const std::string game = dump_globals(lua.state());

    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    for (const std::string& path : {std::string(Z_Lua::lua_utils_path), std::string(Z_Lua::lua_atoms_path)})
      ASSERT_EQ(luaL_dofile(L, path.c_str()), LUA_OK) << lua_tostring(L, -1);
    ASSERT_EQ(luaL_dostring(L, "atom_active_mode = 'base'; atom_primary_lang = true"), LUA_OK);
    ASSERT_EQ(luaL_dofile(L, (base + "locale/english.lua").c_str()), LUA_OK) << lua_tostring(L, -1);
    ASSERT_EQ(luaL_dofile(L, (base + def.file).c_str()), LUA_OK) << lua_tostring(L, -1);
    lua_pushglobaltable(L);
    const std::string plain = dump_globals(L);
    lua_close(L);
    EXPECT_FALSE(plain.empty());
    EXPECT_EQ(game, plain);
  }
  EXPECT_GT(files, 50u);
}
