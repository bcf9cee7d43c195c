// The Lua state of one definition file: the sandbox, running the library scripts and the content
// sets' files, and the raw reads of global tables and record bookkeeping. Every C-side read of a
// value a file may have given a metatable is a raw read or runs inside a protected call, so a file
// can make a read fail but never bring the program down.
#include "data/z_lua.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <lua.hpp>

#include "data/z_atom_system.h"
#include "shell/z_check.h"

namespace {
bool file_exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// Language names become file names; anything but letters, digits, '_' and '-' names no file.
bool safe_language(const std::string& language) {
  if (language.empty()) return false;
  for (unsigned char c : language)
    if (!(std::isalnum(c) || c == '_' || c == '-')) return false;
  return true;
}

// Base `load` with the mode forced to text: a definition file never loads a binary chunk.
int text_only_load(lua_State* L) {
  int n = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, 1);
  if (n >= 2)
    lua_pushvalue(L, 2);
  else
    lua_pushnil(L);
  lua_pushliteral(L, "t");
  int args = 3;
  if (n >= 4) {  // an explicit environment, even nil, must stay explicit
    lua_pushvalue(L, 4);
    args = 4;
  }
  lua_call(L, args, LUA_MULTRET);
  return lua_gettop(L) - n;
}

// The only searcher of `require`: Lua text files found on package.path. Written C-style because a
// Lua error here unwinds with longjmp.
int text_searcher(lua_State* L) {
  luaL_checkstring(L, 1);
  lua_settop(L, 1);
  lua_pushliteral(L, "path");
  lua_rawget(L, lua_upvalueindex(1));  // 2: the search path
  if (lua_type(L, 2) != LUA_TSTRING) return luaL_error(L, "'package.path' must be a string");
  luaL_gsub(L, lua_tostring(L, 1), ".", "/");  // 3: the name as a relative file name
  lua_pushliteral(L, "");                      // 4: the "no file" lines so far
  const char* p = lua_tostring(L, 2);
  while (*p) {
    const char* end = std::strchr(p, ';');
    if (!end) end = p + std::strlen(p);
    if (end > p) {
      lua_pushlstring(L, p, static_cast<size_t>(end - p));                                // 5: one template
      const char* candidate = luaL_gsub(L, lua_tostring(L, 5), "?", lua_tostring(L, 3));  // 6
      if (std::FILE* f = std::fopen(candidate, "r")) {
        std::fclose(f);
        if (luaL_loadfilex(L, candidate, "t") != LUA_OK)
          return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", lua_tostring(L, 1), candidate,
                            lua_tostring(L, -1));
        lua_pushvalue(L, 6);
        return 2;
      }
      if (lua_rawlen(L, 4) == 0)
        lua_pushfstring(L, "no file '%s'", candidate);
      else
        lua_pushfstring(L, "%s\n\tno file '%s'", lua_tostring(L, 4), candidate);
      lua_replace(L, 4);
      lua_settop(L, 4);
    }
    p = *end ? end + 1 : end;
  }
  if (lua_rawlen(L, 4) == 0) lua_pushliteral(L, "no definition search path");
  return 1;
}

// Opens the allowed libraries and trims them; runs protected, before any file.
int open_sandbox_libs(lua_State* L) {
  luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
  luaL_requiref(L, LUA_LOADLIBNAME, luaopen_package, 1);
  luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
  luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
  luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
  luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
  lua_settop(L, 0);

  lua_pushnil(L);
  lua_setglobal(L, "dofile");
  lua_pushnil(L);
  lua_setglobal(L, "loadfile");
  lua_getglobal(L, "load");
  lua_pushcclosure(L, text_only_load, 1);
  lua_setglobal(L, "load");

  lua_getglobal(L, LUA_LOADLIBNAME);  // 1: package
  lua_pushliteral(L, "");
  lua_setfield(L, 1, "path");
  for (const char* field : {"cpath", "loadlib", "searchpath", "preload"}) {
    lua_pushnil(L);
    lua_setfield(L, 1, field);
  }
  lua_createtable(L, 1, 0);
  lua_pushvalue(L, 1);
  lua_pushcclosure(L, text_searcher, 1);
  lua_rawseti(L, -2, 1);
  lua_setfield(L, 1, "searchers");
  lua_settop(L, 0);
  return 0;
}

// Enters one content set: its name, the saved search path and the set's "def/?.lua" entry. The
// name and folder arrive as values, so any character in them is just a character.
int begin_mode_fn(lua_State* L) {
  lua_pushvalue(L, 1);
  lua_setglobal(L, "atom_active_mode");
  lua_getglobal(L, LUA_LOADLIBNAME);  // 3
  lua_getfield(L, 3, "path");         // 4
  lua_pushvalue(L, 4);
  lua_setglobal(L, "atom_active_mode_default_path");
  lua_pushliteral(L, ";");
  lua_pushvalue(L, 2);
  lua_pushliteral(L, "def/?.lua");
  lua_concat(L, 4);
  lua_setfield(L, 3, "path");
  return 0;
}

// A value as text without converting the stack slot itself (lua_tolstring converts in place).
std::string text_copy(lua_State* L, int idx) {
  lua_pushvalue(L, idx);
  const char* s = lua_tostring(L, -1);
  std::string text = s ? s : "";
  lua_pop(L, 1);
  return text;
}

// Pushes a global without metamethods.
void push_raw_global(lua_State* L, const std::string& name) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, LUA_RIDX_GLOBALS);
  lua_pushlstring(L, name.data(), name.size());
  lua_rawget(L, -2);
  lua_remove(L, -2);
}
}  // namespace

Z_Lua::Z_Lua() : Z_Lua(luaL_newstate()) {}

Z_Lua::Z_Lua(lua_State* state) : state_(state) {}

Z_Lua::~Z_Lua() {
  if (state_) lua_close(state_);
  state_ = nullptr;
}

std::string Z_Lua::pop_error() {
  const std::string prefix = "LUA error: ";
  if (!state_ || lua_gettop(state_) == 0) return prefix + "(no error value)";
  std::string text;
  int type = lua_type(state_, -1);
  if (type == LUA_TSTRING || type == LUA_TNUMBER)
    text = text_copy(state_, -1);
  else
    text = "(error object is not a string)";
  lua_settop(state_, -2);
  return prefix + text;
}

bool Z_Lua::fail(Z_Atom_System& registry) {
  registry.report_error(pop_error());
  if (state_) lua_settop(state_, 0);
  return false;
}

bool Z_Lua::open_sandbox(Z_Atom_System& registry) {
  if (!state_) {
    registry.report_error("LUA error: cannot create a Lua state");
    return false;
  }
  lua_settop(state_, 0);
  lua_pushcfunction(state_, open_sandbox_libs);
  if (lua_pcall(state_, 0, 0, 0) != LUA_OK) return fail(registry);
  sandboxed_ = true;
  return true;
}

bool Z_Lua::run_file(const std::string& path, Z_Atom_System& registry) {
  if (luaL_loadfilex(state_, path.c_str(), "t") != LUA_OK) return fail(registry);
  if (lua_pcall(state_, 0, LUA_MULTRET, 0) != LUA_OK) return fail(registry);
  lua_settop(state_, 0);
  return true;
}

bool Z_Lua::run_chunk(const char* text, Z_Atom_System& registry) {
  if (luaL_loadbufferx(state_, text, std::strlen(text), text, "t") != LUA_OK) return fail(registry);
  if (lua_pcall(state_, 0, LUA_MULTRET, 0) != LUA_OK) return fail(registry);
  lua_settop(state_, 0);
  return true;
}

bool Z_Lua::begin_mode(const std::string& mode, const std::string& folder, Z_Atom_System& registry) {
  lua_settop(state_, 0);
  lua_pushcfunction(state_, begin_mode_fn);
  lua_pushlstring(state_, mode.data(), mode.size());
  lua_pushlstring(state_, folder.data(), folder.size());
  if (lua_pcall(state_, 2, 0, 0) != LUA_OK) return fail(registry);
  return true;
}

bool Z_Lua::load_def_file(const std::string& file, const std::vector<std::string>& mods, const Z_Def_Sources& sources,
                          Z_Atom_System& registry) {
  if (!open_sandbox(registry)) return false;
  if (!run_file(lua_utils_path, registry)) return false;
  if (!run_file(lua_atoms_path, registry)) return false;
  const std::string& language = sources.language;
  const std::string fallback = fallback_language;
  Z_ASSERT(!mods.empty());
  for (const auto& mode : mods) {
    Z_ASSERT(!mode.empty());
    auto it = sources.mode_paths.find(mode);
    Z_ASSERT(it != sources.mode_paths.end());
    const std::string& folder = it->second;
    // A set without this file contributes nothing to it, not even its language files.
    if (!file_exists(folder + file)) continue;
    if (!begin_mode(mode, folder, registry)) return false;
    const std::string fallback_file = folder + "locale/" + fallback + ".lua";
    if (language != fallback && file_exists(fallback_file) && !run_file(fallback_file, registry)) return false;
    if (!run_chunk("atom_primary_lang = true", registry)) return false;
    const std::string language_file = folder + "locale/" + language + ".lua";
    if (safe_language(language) && file_exists(language_file) && !run_file(language_file, registry)) return false;
    if (!run_file(folder + file, registry)) return false;
    if (!run_chunk("package.path = atom_active_mode_default_path", registry)) return false;
  }
  return true;
}

bool Z_Lua::load_file(const std::string& path, Z_Atom_System& registry) {
  if (!open_sandbox(registry)) return false;
  if (!run_file(lua_utils_path, registry)) return false;
  if (!run_file(lua_atoms_path, registry)) return false;
  if (!run_chunk("atom_active_mode = ''", registry)) return false;
  return run_file(path, registry);
}

std::vector<std::string> Z_Lua::get_string_table(const std::string& global) {
  if (!state_) return {""};
  lua_State* L = state_;
  lua_settop(L, 0);
  push_raw_global(L, global);
  if (lua_isnil(L, 1)) {
    lua_settop(L, 0);
    return {""};
  }
  std::vector<std::string> out;
  bool ok = lua_istable(L, 1);
  if (ok) {
    lua_pushnil(L);
    while (lua_next(L, 1)) {
      if (!lua_isstring(L, -1)) {
        ok = false;
        break;
      }
      out.push_back(text_copy(L, -1));
      lua_pop(L, 1);
    }
  }
  lua_settop(L, 0);
  if (!ok) return {"", ""};
  return out;
}

bool Z_Lua::push_value(const std::string& atom, const std::string& suffix) {
  if (!state_) return false;
  lua_State* L = state_;
  lua_settop(L, 0);
  auto it = accessors_.find(suffix);
  if (it == accessors_.end()) {
    // Only the suffix, written in our own code, is source text; the record name is an argument.
    const std::string chunk = "local __n = ...; return atom_data[__n]" + suffix;
    int ref = LUA_NOREF;
    if (luaL_loadbufferx(L, chunk.data(), chunk.size(), "=property", "t") == LUA_OK)
      ref = luaL_ref(L, LUA_REGISTRYINDEX);
    lua_settop(L, 0);
    it = accessors_.emplace(suffix, ref).first;
  }
  if (it->second == LUA_NOREF) return false;
  lua_rawgeti(L, LUA_REGISTRYINDEX, it->second);
  lua_pushlstring(L, atom.data(), atom.size());
  if (lua_pcall(L, 1, 1, 0) != LUA_OK || lua_isnil(L, -1)) {
    lua_settop(L, 0);
    return false;
  }
  return true;
}

Prop_Status Z_Lua::done(Prop_Status status) {
  if (state_) lua_settop(state_, 0);
  return status;
}

Prop_Status Z_Lua::get_keys(const std::string& atom, std::vector<std::string>& out) {
  out.clear();
  if (!push_value(atom, "")) return done(PS_missing);
  lua_State* L = state_;
  if (!lua_istable(L, 1)) return done(PS_missing);
  lua_pushnil(L);
  while (lua_next(L, 1)) {
    // A key that is not a text cannot name a property; the whole list is unusable then.
    if (!lua_isstring(L, -2)) {
      out.clear();
      return done(PS_missing);
    }
    out.push_back(text_copy(L, -2));
    lua_pop(L, 1);
  }
  return done(PS_ok);
}

Prop_Status Z_Lua::get_last(const std::string& atom, std::vector<std::pair<std::string, std::string>>& out) {
  out.clear();
  if (!push_value(atom, "['__last']")) return done(PS_missing);
  lua_State* L = state_;
  if (!lua_istable(L, 1)) return done(PS_wrong_format);
  lua_pushnil(L);
  while (lua_next(L, 1)) {
    if (!lua_isstring(L, -2) || !lua_isstring(L, -1)) return done(PS_wrong_format);
    out.emplace_back(text_copy(L, -2), text_copy(L, -1));
    lua_pop(L, 1);
  }
  return done(PS_ok);
}

Prop_Status Z_Lua::get_last_array(const std::string& atom,
                                  std::vector<std::pair<std::string, std::vector<std::string>>>& out) {
  out.clear();
  if (!push_value(atom, "['__last_array']")) return done(PS_missing);
  lua_State* L = state_;
  if (!lua_istable(L, 1)) return done(PS_wrong_format);
  lua_pushnil(L);
  while (lua_next(L, 1)) {
    if (!lua_isstring(L, -2) || !lua_istable(L, -1)) return done(PS_wrong_format);
    out.emplace_back(text_copy(L, -2), std::vector<std::string>{});
    int inner = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, inner)) {
      if (!lua_isstring(L, -1)) return done(PS_wrong_format);
      out.back().second.push_back(text_copy(L, -1));
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
  }
  return done(PS_ok);
}
