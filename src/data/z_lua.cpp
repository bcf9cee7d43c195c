// The Lua state of one definition file: the sandbox, running the library scripts and the content
// sets' files, and the raw reads of global tables and record bookkeeping. Every C-side read of a
// value a file may have given a metatable is a raw read or runs inside a protected call, so a file
// can make a read fail but never bring the program down.
#include "data/z_lua.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <lua.hpp>

#include "data/z_atom_system.h"
#include "data/z_file_read.h"
#include "data/z_lua_patterns.h"
#include "shell/z_check.h"
#include "shell/z_quit_signal.h"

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

// Where a Lua state keeps the bounds of the Z_Lua that owns it: the state's extra space, which
// every thread of the state shares.
Lua_Bounds*& bounds_of(lua_State* L) { return *static_cast<Lua_Bounds**>(lua_getextraspace(L)); }

// `require`: the owner finds the module on the folders it holds.
int sandbox_require(lua_State* L) {
  auto* owner = static_cast<Z_Lua*>(lua_touserdata(L, lua_upvalueindex(1)));
  return owner->require_module(L);
}

// `setmetatable` without finalisers: the collector runs a `__gc` with every hook switched off, so
// no instruction budget could end one that loops.
int guarded_setmetatable(lua_State* L) {
  if (lua_type(L, 2) == LUA_TTABLE) {
    lua_pushliteral(L, "__gc");
    if (lua_rawget(L, 2) != LUA_TNIL) return luaL_error(L, "finalisers (__gc) are not allowed in definition files");
    lua_pop(L, 1);
  }
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
  return lua_gettop(L);
}

// A module name is dot-separated words of letters, digits and '_': no folder can be named by it.
bool module_name_ok(const char* name, size_t length) {
  if (length == 0 || std::strlen(name) != length) return false;
  bool word_start = true;
  for (size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    if (c == '.') {
      if (word_start) return false;
      word_start = true;
    } else if (std::isalnum(c) || c == '_') {
      word_start = false;
    } else {
      return false;
    }
  }
  return !word_start;
}

// Opens the allowed libraries and trims them; runs protected, before any file.
int open_sandbox_libs(lua_State* L) {
  void* owner = lua_touserdata(L, 1);
  lua_settop(L, 0);
  luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
  luaL_requiref(L, LUA_LOADLIBNAME, luaopen_package, 1);
  luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
  luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
  luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
  luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
  lua_settop(L, 0);

  // The pattern functions count their work against the budget. Texts reach the string library
  // through their metatable too; install in whatever table that leads to, should it differ.
  lua_getglobal(L, LUA_STRLIBNAME);
  install_lua_patterns(L);
  lua_pushliteral(L, "");
  if (lua_getmetatable(L, -1) && lua_getfield(L, -1, "__index") == LUA_TTABLE && !lua_rawequal(L, -1, -4))
    install_lua_patterns(L);
  lua_settop(L, 0);

  lua_pushnil(L);
  lua_setglobal(L, "dofile");
  lua_pushnil(L);
  lua_setglobal(L, "loadfile");
  lua_getglobal(L, "load");
  lua_pushcclosure(L, text_only_load, 1);
  lua_setglobal(L, "load");

  lua_getglobal(L, "setmetatable");
  lua_pushcclosure(L, guarded_setmetatable, 1);
  lua_setglobal(L, "setmetatable");

  // `package.path` stays for the scripts to read; the search itself never looks at it.
  lua_getglobal(L, LUA_LOADLIBNAME);  // 1: package
  lua_pushliteral(L, "");
  lua_setfield(L, 1, "path");
  for (const char* field : {"cpath", "loadlib", "searchpath", "preload", "searchers"}) {
    lua_pushnil(L);
    lua_setfield(L, 1, field);
  }
  lua_pushlightuserdata(L, owner);
  lua_pushcclosure(L, sandbox_require, 1);
  lua_setglobal(L, "require");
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

// What a state has used. The ceiling applies while Lua code runs or compiles inside our protected
// calls; the program's own small reads between them (a name, a number as text) must not fail
// outside a protected call, where Lua could only abort.
struct Lua_Bounds {
  size_t used = 0;
  size_t peak = 0;
  int running = 0;
  long long left = Z_Lua::instruction_budget;
  bool quit = false;
  // Time spent inside our calls, for the time ceiling: string work done in C (comparing or
  // upper-casing texts of tens of megabytes) costs one instruction however long it takes.
  std::chrono::steady_clock::duration ran{};
  std::chrono::steady_clock::time_point started{};
  bool timed_out = false;

  void enter() {
    if (running++ == 0) started = std::chrono::steady_clock::now();
  }
  void leave() {
    if (--running == 0) ran += std::chrono::steady_clock::now() - started;
  }
  bool past_time_ceiling() const {
    auto total = ran;
    if (running > 0) total += std::chrono::steady_clock::now() - started;
    return total > std::chrono::milliseconds(Z_Lua::time_ceiling_ms);
  }
};

namespace {
constexpr int hook_step = 1000;

void* bounded_alloc(void* ud, void* ptr, size_t osize, size_t nsize) {
  auto* bounds = static_cast<Lua_Bounds*>(ud);
  const size_t old = ptr ? osize : 0;
  if (nsize == 0) {
    std::free(ptr);
    bounds->used -= old;
    return nullptr;
  }
  if (nsize > old && bounds->running > 0 && bounds->used + (nsize - old) > Z_Lua::memory_ceiling) return nullptr;
  void* out = std::realloc(ptr, nsize);
  if (!out) return nullptr;
  bounds->used = bounds->used - old + nsize;
  if (bounds->used > bounds->peak) bounds->peak = bounds->used;
  return out;
}

int bounded_panic(lua_State* L) {
  const char* text = lua_type(L, -1) == LUA_TSTRING ? lua_tostring(L, -1) : "(error object is not a string)";
  std::fprintf(stderr, "LUA error: unprotected error: %s\n", text);
  return 0;  // Lua aborts
}

void spend(lua_State* L, long long instructions);

void count_hook(lua_State* L, lua_Debug*) {
  Lua_Bounds* bounds = bounds_of(L);
  if (bounds && !bounds->timed_out && bounds->past_time_ceiling()) {
    bounds->timed_out = true;
    bounds->left = -1;
  }
  spend(L, hook_step);
}

// Takes instructions from the budget; past it (or on a quit signal) every further instruction
// fails, so a file cannot catch the error and carry on looping.
void spend(lua_State* L, long long instructions) {
  Lua_Bounds* bounds = bounds_of(L);
  if (!bounds) return;
  bounds->left -= instructions;
  if (quit_signal_received()) bounds->quit = true;
  if (bounds->left >= 0 && !bounds->quit) return;
  lua_sethook(L, count_hook, LUA_MASKCOUNT, 1);
  luaL_error(L, bounds->quit        ? "stopped by a quit signal"
                : bounds->timed_out ? "time ceiling exceeded"
                                    : "instruction budget exceeded");
}

std::string bound_text(const Lua_Bounds& bounds, int status) {
  if (bounds.quit) return "stopped by a quit signal";
  if (bounds.timed_out) return "time ceiling of " + std::to_string(Z_Lua::time_ceiling_ms / 1000) + " seconds exceeded";
  if (bounds.left < 0)
    return "instruction budget of " + std::to_string(Z_Lua::instruction_budget / 1'000'000) + " million exceeded";
  if (status == LUA_ERRMEM) return "memory ceiling of " + std::to_string(Z_Lua::memory_ceiling >> 20) + " MiB exceeded";
  return {};
}
}  // namespace

Z_Lua::Z_Lua() : bounds_(std::make_unique<Lua_Bounds>()) {
  state_ = lua_newstate(bounded_alloc, bounds_.get());
  if (state_) {
    lua_atpanic(state_, bounded_panic);
    bounds_of(state_) = bounds_.get();
    lua_sethook(state_, count_hook, LUA_MASKCOUNT, hook_step);
  }
}

Z_Lua::Z_Lua(lua_State* state) : bounds_(std::make_unique<Lua_Bounds>()), state_(state) {
  if (state_) {
    bounds_of(state_) = bounds_.get();
    lua_sethook(state_, count_hook, LUA_MASKCOUNT, hook_step);
  }
}

void Z_Lua::charge_instructions(lua_State* L, long long count) { spend(L, count); }

long long Z_Lua::instructions_used() const {
  const long long used = instruction_budget - bounds_->left;
  return used > instruction_budget ? instruction_budget : used;
}
size_t Z_Lua::memory_used() const { return bounds_->used; }
size_t Z_Lua::memory_peak() const { return bounds_->peak; }

int Z_Lua::bounded_call(int args, int results, const std::string& what) {
  bounds_->enter();
  int status = lua_pcall(state_, args, results, 0);
  bounds_->leave();
  if (status != LUA_OK) {
    const std::string bound = bound_text(*bounds_, status);
    if (!bound.empty()) {
      lua_pop(state_, 1);
      const std::string text = what + ": " + bound;
      lua_pushlstring(state_, text.data(), text.size());
    }
  }
  return status;
}

int Z_Lua::load_text_file(const std::string& path) {
  std::string bytes;
  const File_Read read = read_regular_file(path, max_file_bytes, bytes);
  if (read != File_Read::ok) {
    const std::string text = std::string(read == File_Read::too_large ? "cannot read " : "cannot open ") + path + ": " +
                             file_read_reason(read);
    lua_pushlstring(state_, text.data(), text.size());
    return LUA_ERRFILE;
  }
  // As the stock file loader: a byte-order mark and a first line starting with '#' are skipped
  // (the line break stays, so line numbers hold).
  size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  if (start < bytes.size() && bytes[start] == '#') {
    const size_t eol = bytes.find('\n', start);
    start = eol == std::string::npos ? bytes.size() : eol;
  }
  const std::string chunk_name = "@" + path;
  bounds_->enter();
  int status = luaL_loadbufferx(state_, bytes.data() + start, bytes.size() - start, chunk_name.c_str(), "t");
  bounds_->leave();
  if (status == LUA_ERRMEM) {
    lua_pop(state_, 1);
    const std::string text = path + ": " + bound_text(*bounds_, status);
    lua_pushlstring(state_, text.data(), text.size());
  }
  return status;
}

void Z_Lua::find_module(const char* name) {
  std::string relative = name;
  std::replace(relative.begin(), relative.end(), '.', '/');
  std::string tried;
  std::vector<std::string> folders;
  if (!active_set_folder_.empty()) folders.push_back(active_set_folder_ + "def/");
  folders.push_back(lua_library_folder);
  for (const auto& folder : folders) {
    const std::string path = folder + relative + ".lua";
    const File_Read read = read_regular_file(path, max_file_bytes, module_bytes_);
    if (read == File_Read::ok) {
      module_path_ = path;
      module_chunk_name_ = "@" + path;
      return;
    }
    if (read != File_Read::missing) {
      module_error_ = "module '" + std::string(name) + "': file '" + path + "' " + file_read_reason(read);
      return;
    }
    tried += "\n\tno file '" + path + "'";
  }
  module_error_ = "module '" + std::string(name) + "' not found:" + tried;
}

int Z_Lua::require_module(lua_State* L) {
  size_t length = 0;
  const char* name = luaL_checklstring(L, 1, &length);
  if (!module_name_ok(name, length))
    return luaL_error(L, "module name '%s' may hold only letters, digits, '_' and '.' between dots", name);
  lua_settop(L, 1);
  lua_getfield(L, LUA_REGISTRYINDEX, LUA_LOADED_TABLE);  // 2
  lua_pushvalue(L, 1);
  if (lua_rawget(L, 2) != LUA_TNIL && lua_toboolean(L, 3)) return 1;
  lua_settop(L, 2);
  // The search keeps its texts in members: a Lua error unwinds with longjmp, past any local object.
  module_error_.clear();
  module_path_.clear();
  module_bytes_.clear();
  find_module(name);
  if (!module_error_.empty()) return luaL_error(L, "%s", module_error_.c_str());
  lua_pushstring(L, module_path_.c_str());  // 3
  bounds_->enter();
  const int status = luaL_loadbufferx(L, module_bytes_.data(), module_bytes_.size(), module_chunk_name_.c_str(), "t");
  bounds_->leave();
  module_bytes_.clear();
  module_bytes_.shrink_to_fit();
  if (status != LUA_OK)
    return luaL_error(L, "error loading module '%s' from file '%s':\n\t%s", name, lua_tostring(L, 3),
                      lua_tostring(L, -1));
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 3);
  lua_call(L, 2, 1);  // 4: the module's value
  if (lua_isnil(L, 4)) {
    lua_pop(L, 1);
    lua_pushboolean(L, 1);
  }
  lua_pushvalue(L, 1);
  lua_pushvalue(L, 4);
  lua_rawset(L, 2);
  lua_pushvalue(L, 3);
  return 2;
}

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
  lua_pushlightuserdata(state_, this);
  if (bounded_call(1, 0, "libraries") != LUA_OK) return fail(registry);
  sandboxed_ = true;
  return true;
}

bool Z_Lua::run_file(const std::string& path, Z_Atom_System& registry) {
  if (load_text_file(path) != LUA_OK) return fail(registry);
  if (bounded_call(0, LUA_MULTRET, path) != LUA_OK) return fail(registry);
  lua_settop(state_, 0);
  return true;
}

bool Z_Lua::run_chunk(const char* text, Z_Atom_System& registry) {
  if (luaL_loadbufferx(state_, text, std::strlen(text), text, "t") != LUA_OK) return fail(registry);
  if (bounded_call(0, LUA_MULTRET, text) != LUA_OK) return fail(registry);
  lua_settop(state_, 0);
  return true;
}

bool Z_Lua::begin_mode(const std::string& mode, const std::string& folder, Z_Atom_System& registry) {
  lua_settop(state_, 0);
  lua_pushcfunction(state_, begin_mode_fn);
  lua_pushlstring(state_, mode.data(), mode.size());
  lua_pushlstring(state_, folder.data(), folder.size());
  if (bounded_call(2, 0, mode) != LUA_OK) return fail(registry);
  active_set_folder_ = folder;
  return true;
}

bool Z_Lua::load_def_file(const std::string& file, const std::vector<std::string>& mods, const Z_Def_Sources& sources,
                          Z_Atom_System& registry) {
  if (!open_sandbox(registry)) return false;
  if (!run_file(lua_utils_path, registry)) return false;
  if (!run_file(lua_atoms_path, registry)) return false;
  const std::string& language = sources.language;
  const std::string fallback = fallback_language;
  Z_ASSERT_AS(!mods.empty(), "! mods.empty()");
  for (const auto& mode : mods) {
    Z_ASSERT_AS(!mode.empty(), "! mode.empty()");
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
    active_set_folder_.clear();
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
  if (bounded_call(1, 1, "property") != LUA_OK || lua_isnil(L, -1)) {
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
