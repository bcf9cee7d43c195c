// The Lua state of the definition readers: the sandbox, the environment of each file, running the
// library scripts and the content sets' files, and the raw reads of global tables and record
// bookkeeping. Every C-side read of a value a file may have given a metatable is a raw read or runs
// inside a protected call, so a file can make a read fail but never bring the program down.
#include "data/z_lua.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <lua.hpp>
#include <unordered_map>

#include "data/z_atom_system.h"
#include "core/z_file_read.h"
#include "data/z_lua_patterns.h"
#include "core/z_check.h"
#include "core/z_quit_signal.h"

static_assert(LUA_NOREF == -2, "z_lua.h starts its references at LUA_NOREF");

// What a file has used. The ceiling applies while Lua code runs or compiles inside our protected
// calls; the program's own small reads between them (a name, a number as text) must not fail
// outside a protected call, where Lua could only abort.
struct Lua_Bounds {
  // Bytes allocated less bytes freed while this file's reader was the current one. The collector
  // may free another file's garbage during this file's run, so the count can go below zero.
  long long used = 0;
  long long peak = 0;
  int running = 0;
  long long left = Z_Lua::instruction_budget;
  bool quit = false;
  // Time spent inside our calls, for the time ceiling: string work done in C (comparing or
  // upper-casing texts of tens of megabytes) costs one instruction however long it takes.
  std::chrono::steady_clock::duration ran{};
  std::chrono::steady_clock::time_point started{};
  bool timed_out = false;
  // Bytes copied out of the file's values by the reads after it ran; past the copy ceiling every
  // further read fails.
  size_t copied = 0;
  bool copies_over = false;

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

// A file as the file system describes it. An unchanged description means unchanged text, unless
// the file was written in the second before it was read: file times tick coarsely, so a second
// write in the same tick can leave the description as it was. Such a reading is not trusted.
struct File_Stamp {
  bool valid = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};
  bool settled = false;

  static File_Stamp of(const std::string& path) {
    File_Stamp stamp;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return stamp;
    stamp.valid = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modified = st.st_mtim;
    stamp.changed = st.st_ctim;
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    stamp.settled = std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec) + 1 < now.tv_sec;
    return stamp;
  }
  bool same(const File_Stamp& o) const {
    return valid && o.valid && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

// A Lua state and what its readers share: the libraries, opened once into a template of globals
// that no file ever sees (each file gets copies), and the compiled forms of our own scripts.
//
// The shared scripts (library scripts, language files, the program's own small chunks and property
// accessors) are compiled once behind a first line of "local _ENV = ...;" and run with the globals
// of the file as their argument, so every run, and every function a run defines, works on that
// file's globals and on nothing else.
struct Lua_Host {
  lua_State* L = nullptr;
  // The bounds charged for what runs now, and the reader the string metatable leads to.
  Lua_Bounds* current = nullptr;
  const Z_Lua* active = nullptr;
  bool ready = false;
  int template_ref = LUA_NOREF;
  int stock_load_ref = LUA_NOREF;
  int string_meta_ref = LUA_NOREF;
  struct Script {
    std::string source;
    int ref = LUA_NOREF;
    // The file when it was last read; a settled, unchanged file is not read again.
    File_Stamp stamp;
  };
  std::unordered_map<std::string, Script> scripts;
  // Compiled chunks by their text: the program's own assignments and the property accessors.
  std::unordered_map<std::string, int> snippets;

  Lua_Host() = default;
  Lua_Host(const Lua_Host&) = delete;
  Lua_Host& operator=(const Lua_Host&) = delete;
  ~Lua_Host() {
    if (L) lua_close(L);
  }
};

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

// Base `load` with the mode forced to text: a definition file never loads a binary chunk. A chunk
// without an explicit environment runs in the globals of the file that loaded it (upvalue 2), not in
// the state's own globals, which no file may reach.
int text_only_load(lua_State* L) {
  int n = lua_gettop(L);
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_pushvalue(L, 1);
  if (n >= 2)
    lua_pushvalue(L, 2);
  else
    lua_pushnil(L);
  lua_pushliteral(L, "t");
  if (n >= 4)  // an explicit environment, even nil, must stay explicit
    lua_pushvalue(L, 4);
  else
    lua_pushvalue(L, lua_upvalueindex(2));
  lua_call(L, 4, LUA_MULTRET);
  return lua_gettop(L) - n;
}

// Where a Lua state keeps its host: the state's extra space, which every thread of the state shares.
Lua_Host*& host_of(lua_State* L) { return *static_cast<Lua_Host**>(lua_getextraspace(L)); }

Lua_Bounds* bounds_of(lua_State* L) {
  Lua_Host* host = host_of(L);
  return host ? host->current : nullptr;
}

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

// Whether the running file has met a bound: its instruction budget, the time ceiling (which
// spends the budget) or a quit signal. Past it every instruction raises the bound's error again.
bool bound_met(lua_State* L) {
  const Lua_Bounds* bounds = bounds_of(L);
  return bounds && (bounds->left < 0 || bounds->quit);
}

// `pcall` and `xpcall` catch a file's own errors but never a bound: once the file has met one, the
// error goes on to the reader's own call, and no message handler of the file sees it. Lua runs a
// message handler for an error the instruction hook raised with every hook switched off, so no
// bound could end a handler that loops there; and a file that caught the bound's error in its
// last call would end as if it had finished.
int bounded_pcall(lua_State* L) {
  luaL_checkany(L, 1);
  lua_pushboolean(L, 1);
  lua_insert(L, 1);
  if (lua_pcall(L, lua_gettop(L) - 2, LUA_MULTRET, 0) == LUA_OK) return lua_gettop(L);
  if (bound_met(L)) return lua_error(L);
  lua_pushboolean(L, 0);
  lua_insert(L, -2);
  return 2;
}

// The message handler `xpcall` installs: the file's own handler (upvalue 1), skipped for a bound.
int gated_message_handler(lua_State* L) {
  if (bound_met(L)) return 1;
  lua_pushvalue(L, lua_upvalueindex(1));
  lua_insert(L, 1);
  lua_call(L, lua_gettop(L) - 1, 1);
  return 1;
}

int bounded_xpcall(lua_State* L) {
  const int n = lua_gettop(L);
  luaL_checktype(L, 2, LUA_TFUNCTION);
  lua_pushvalue(L, 2);
  lua_pushcclosure(L, gated_message_handler, 1);
  lua_replace(L, 2);
  // (function, handler, true, function, arguments...)
  lua_pushboolean(L, 1);
  lua_pushvalue(L, 1);
  lua_rotate(L, 3, 2);
  if (lua_pcall(L, n - 2, LUA_MULTRET, 2) == LUA_OK) return lua_gettop(L) - 2;
  if (bound_met(L)) return lua_error(L);
  lua_pushboolean(L, 0);
  lua_insert(L, -2);
  return 2;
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

// What a file's globals hold besides `_G`, `load` and `require`.
constexpr const char* template_globals[] = {
    "assert",        "collectgarbage", "error",        "getmetatable",  "ipairs",       "next",   "pairs",
    "pcall",         "print",          "rawequal",     "rawget",        "rawlen",       "rawset", "select",
    "setmetatable",  "tonumber",       "tostring",     "type",          "xpcall",       "warn",   "_VERSION",
    LUA_LOADLIBNAME, LUA_TABLIBNAME,   LUA_STRLIBNAME, LUA_MATHLIBNAME, LUA_UTF8LIBNAME};

// Opens the allowed libraries into the state's globals, trims them and returns the template every
// file's globals are copied from, the stock `load` and the string metatable. Runs
// protected, once per state.
int open_sandbox_libs(lua_State* L) {
  lua_settop(L, 0);
  luaL_requiref(L, LUA_GNAME, luaopen_base, 1);
  luaL_requiref(L, LUA_LOADLIBNAME, luaopen_package, 1);
  luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
  luaL_requiref(L, LUA_STRLIBNAME, luaopen_string, 1);
  luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
  luaL_requiref(L, LUA_UTF8LIBNAME, luaopen_utf8, 1);
  lua_settop(L, 0);

  // The pattern functions count their work against the budget.
  lua_getglobal(L, LUA_STRLIBNAME);
  install_lua_patterns(L);
  lua_settop(L, 0);

  lua_pushnil(L);
  lua_setglobal(L, "dofile");
  lua_pushnil(L);
  lua_setglobal(L, "loadfile");
  lua_getglobal(L, "setmetatable");
  lua_pushcclosure(L, guarded_setmetatable, 1);
  lua_setglobal(L, "setmetatable");
  lua_pushcfunction(L, bounded_pcall);
  lua_setglobal(L, "pcall");
  lua_pushcfunction(L, bounded_xpcall);
  lua_setglobal(L, "xpcall");

  // `package.path` stays for the scripts to read; the search itself never looks at it.
  lua_getglobal(L, LUA_LOADLIBNAME);  // 1: package
  lua_pushliteral(L, "");
  lua_setfield(L, 1, "path");
  for (const char* field : {"cpath", "loadlib", "searchpath", "preload", "searchers"}) {
    lua_pushnil(L);
    lua_setfield(L, 1, field);
  }
  lua_settop(L, 0);

  // 1: the template, the allowed globals by name, so that nothing else a state's globals might
  // hold (a test opening the stock libraries, say) reaches a file. `load` and `require` are each
  // file's own.
  lua_newtable(L);
  lua_pushglobaltable(L);  // 2
  for (const char* name : template_globals) {
    lua_getfield(L, 2, name);
    lua_setfield(L, 1, name);
  }
  lua_getfield(L, 2, "load");  // 3
  lua_remove(L, 2);            // 2: the stock load
  // 3: the string metatable: besides __index, the arithmetic that turns texts into numbers.
  lua_pushliteral(L, "");
  if (!lua_getmetatable(L, -1)) lua_newtable(L);
  lua_remove(L, -2);
  return 3;
}

// A shallow copy of the table at idx, pushed.
void push_copy(lua_State* L, int idx) {
  idx = lua_absindex(L, idx);
  lua_createtable(L, 0, 32);
  lua_pushnil(L);
  while (lua_next(L, idx)) {
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, -4);
  }
}

// A file's globals: (template, stock load, owner, string metatable) -> (globals, loaded modules,
// the file's string metatable, a copy whose __index is the file's string library).
// Library tables are copied, so a file that changes string, table, math, utf8 or package changes
// its own copies; `package.loaded` lists the copies as `require` gives them. The random generator
// of math is the state's, so it gets a fresh seed for every file, as a fresh state would.
int make_environment(lua_State* L) {
  lua_insert(L, 1);           // 1: the string metatable, 2: template, 3: stock load, 4: owner
  lua_createtable(L, 0, 64);  // 5: the globals
  lua_pushnil(L);
  while (lua_next(L, 2)) {
    if (lua_type(L, -1) == LUA_TTABLE) {
      push_copy(L, -1);
      lua_remove(L, -2);
    }
    lua_pushvalue(L, -2);
    lua_insert(L, -2);
    lua_rawset(L, 5);
  }
  lua_pushvalue(L, 5);
  lua_setfield(L, 5, LUA_GNAME);
  lua_pushvalue(L, 3);
  lua_pushvalue(L, 5);
  lua_pushcclosure(L, text_only_load, 2);
  lua_setfield(L, 5, "load");
  lua_pushvalue(L, 4);
  lua_pushcclosure(L, sandbox_require, 1);
  lua_setfield(L, 5, "require");

  lua_createtable(L, 0, 8);  // 6: the loaded modules
  for (const char* name :
       {LUA_GNAME, LUA_LOADLIBNAME, LUA_TABLIBNAME, LUA_STRLIBNAME, LUA_MATHLIBNAME, LUA_UTF8LIBNAME}) {
    lua_getfield(L, 5, name);
    lua_setfield(L, 6, name);
  }
  lua_getfield(L, 5, LUA_LOADLIBNAME);
  lua_pushvalue(L, 6);
  lua_setfield(L, -2, "loaded");
  lua_pop(L, 1);

  push_copy(L, 1);  // 7: the string metatable
  lua_getfield(L, 5, LUA_STRLIBNAME);
  lua_setfield(L, 7, "__index");

  lua_getfield(L, 5, LUA_MATHLIBNAME);
  lua_getfield(L, -1, "randomseed");
  lua_call(L, 0, 0);
  lua_pop(L, 1);
  return 3;
}

// Enters one content set: its name, the saved search path and the set's "def/?.lua" entry. The
// name and folder arrive as values, so any character in them is just a character. (mode, folder,
// the file's globals)
int begin_mode_fn(lua_State* L) {
  lua_pushvalue(L, 1);
  lua_setfield(L, 3, "atom_active_mode");
  lua_getfield(L, 3, LUA_LOADLIBNAME);  // 4
  lua_getfield(L, 4, "path");           // 5
  lua_pushvalue(L, 5);
  lua_setfield(L, 3, "atom_active_mode_default_path");
  lua_pushliteral(L, ";");
  lua_pushvalue(L, 2);
  lua_pushliteral(L, "def/?.lua");
  lua_concat(L, 4);
  lua_setfield(L, 4, "path");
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

// Sets the globals of the function on top of the stack to the registry value ref.
void set_globals(lua_State* L, int ref) {
  lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
  if (!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);
}

// A shared chunk reads its globals from its argument; its own upvalue leads nowhere.
constexpr const char* shared_prefix = "local _ENV = ...; ";
void clear_globals(lua_State* L) {
  lua_pushnil(L);
  if (!lua_setupvalue(L, -2, 1)) lua_pop(L, 1);
}

constexpr int hook_step = 1000;
// A file that held more than this is collected with its reader, so that its garbage does not wait
// for the next file's allocations.
constexpr long long collect_after_bytes = 4ll << 20;

void* bounded_alloc(void* ud, void* ptr, size_t osize, size_t nsize) {
  Lua_Bounds* bounds = static_cast<Lua_Host*>(ud)->current;
  const long long old = ptr ? static_cast<long long>(osize) : 0;
  if (nsize == 0) {
    std::free(ptr);
    if (bounds) bounds->used -= old;
    return nullptr;
  }
  const long long grow = static_cast<long long>(nsize) - old;
  if (grow > 0 && bounds && bounds->running > 0 && bounds->used + grow > static_cast<long long>(Z_Lua::memory_ceiling))
    return nullptr;
  void* out = std::realloc(ptr, nsize);
  if (!out) return nullptr;
  if (bounds) {
    bounds->used += grow;
    if (bounds->used > bounds->peak) bounds->peak = bounds->used;
  }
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

// The thread's shared host. A state that could not be made is tried again by the next reader.
std::shared_ptr<Lua_Host> shared_host() {
  thread_local std::shared_ptr<Lua_Host> host;
  if (!host || !host->L) {
    host = std::make_shared<Lua_Host>();
    host->L = lua_newstate(bounded_alloc, host.get());
    if (host->L) {
      lua_atpanic(host->L, bounded_panic);
      host_of(host->L) = host.get();
    }
  }
  return host;
}
}  // namespace

Z_Lua::Z_Lua() : host_(shared_host()), bounds_(std::make_unique<Lua_Bounds>()), state_(host_->L) {}

Z_Lua::Z_Lua(lua_State* state)
    : host_(std::make_shared<Lua_Host>()), bounds_(std::make_unique<Lua_Bounds>()), state_(state) {
  host_->L = state;
  if (state_) {
    host_of(state_) = host_.get();
    host_->current = bounds_.get();
    lua_sethook(state_, count_hook, LUA_MASKCOUNT, hook_step);
  }
}

void Z_Lua::charge_instructions(lua_State* L, long long count) { spend(L, count); }

bool Z_Lua::charge_copy(lua_State* L, size_t bytes) {
  Lua_Bounds* bounds = bounds_of(L);
  if (!bounds) return true;
  if (bounds->copies_over) return false;
  if (bytes > copy_ceiling - bounds->copied) {
    bounds->copies_over = true;
    return false;
  }
  bounds->copied += bytes;
  return true;
}

bool Z_Lua::copy_text(lua_State* L, int idx, std::string& out) {
  // Converted on a copy, so that a key being walked is never converted in place.
  lua_pushvalue(L, idx);
  size_t length = 0;
  const char* s = lua_tolstring(L, -1, &length);
  // Charged at Lua's length, before any byte is touched: the copy ends at the first NUL, but
  // finding it would already read the whole text.
  if (!charge_copy(L, length + sizeof(std::string))) {
    lua_pop(L, 1);
    return false;
  }
  out.assign(s ? s : "");
  lua_pop(L, 1);
  return true;
}

bool Z_Lua::copies_exceeded() const { return bounds_->copies_over; }

std::string Z_Lua::copy_bound_error() const {
  return "LUA error: " + last_file_ + ": memory ceiling of " + std::to_string(copy_ceiling >> 20) +
         " MiB exceeded by the values read out of it";
}

size_t Z_Lua::bytes_copied() const { return bounds_->copied; }

long long Z_Lua::instructions_used() const {
  const long long used = instruction_budget - bounds_->left;
  return used > instruction_budget ? instruction_budget : used;
}
size_t Z_Lua::memory_used() const { return bounds_->used > 0 ? static_cast<size_t>(bounds_->used) : 0; }
size_t Z_Lua::memory_peak() const { return bounds_->peak > 0 ? static_cast<size_t>(bounds_->peak) : 0; }

void Z_Lua::activate() {
  host_->current = bounds_.get();
  // A budget that ran out left a hook on every instruction; this file starts with its own.
  lua_sethook(state_, count_hook, LUA_MASKCOUNT, hook_step);
  if (host_->active == this || env_ref_ == LUA_NOREF) return;
  lua_State* L = state_;
  lua_pushliteral(L, "");
  lua_rawgeti(L, LUA_REGISTRYINDEX, string_meta_ref_);
  lua_setmetatable(L, -2);
  lua_pop(L, 1);
  host_->active = this;
}

int Z_Lua::bounded_call(int args, int results, const std::string& what) {
  activate();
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

int Z_Lua::compile_text(const std::string& bytes, const std::string& path, bool shared) {
  const std::string chunk_name = "@" + path;
  // As the stock file loader: a byte-order mark and a first line starting with '#' are skipped
  // (the line break stays, so line numbers hold).
  size_t start = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
  if (start < bytes.size() && bytes[start] == '#') {
    const size_t eol = bytes.find('\n', start);
    start = eol == std::string::npos ? bytes.size() : eol;
  }
  activate();
  bounds_->enter();
  int status = LUA_OK;
  if (shared) {
    // On the first line, so that line numbers hold; everything the file holds is in its scope.
    const std::string text = shared_prefix + bytes.substr(start);
    status = luaL_loadbufferx(state_, text.data(), text.size(), chunk_name.c_str(), "t");
  } else {
    status = luaL_loadbufferx(state_, bytes.data() + start, bytes.size() - start, chunk_name.c_str(), "t");
  }
  bounds_->leave();
  if (status == LUA_OK && shared) clear_globals(state_);
  if (status == LUA_ERRMEM) {
    lua_pop(state_, 1);
    const std::string text = path + ": " + bound_text(*bounds_, status);
    lua_pushlstring(state_, text.data(), text.size());
  }
  return status;
}

// Our own library scripts and the content sets' language files run in every file's environment.
// Each is compiled once and the compiled chunk is run again for every file, with the file's globals
// as its argument, while the file still holds the text it came from, so an edited file (a mod, a
// reload) is compiled afresh.
int Z_Lua::load_text_file(const std::string& path, bool shared) {
  File_Stamp stamp;
  if (shared) {
    const auto known = host_->scripts.find(path);
    stamp = File_Stamp::of(path);
    if (known != host_->scripts.end() && known->second.ref != LUA_NOREF && known->second.stamp.settled &&
        known->second.stamp.same(stamp)) {
      lua_rawgeti(state_, LUA_REGISTRYINDEX, known->second.ref);
      return LUA_OK;
    }
  }
  std::string bytes;
  const File_Read read = read_regular_file(path, max_file_bytes, bytes);
  if (read != File_Read::ok) {
    const std::string text = std::string(read == File_Read::too_large ? "cannot read " : "cannot open ") + path + ": " +
                             file_read_reason(read);
    lua_pushlstring(state_, text.data(), text.size());
    return LUA_ERRFILE;
  }
  if (!shared) {
    const int status = compile_text(bytes, path);
    if (status == LUA_OK) set_globals(state_, env_ref_);
    return status;
  }
  Lua_Host::Script& script = host_->scripts[path];
  if (script.ref != LUA_NOREF && script.source == bytes) {
    script.stamp = stamp;
    lua_rawgeti(state_, LUA_REGISTRYINDEX, script.ref);
    return LUA_OK;
  }
  const int status = compile_text(bytes, path, true);
  if (status != LUA_OK) return status;
  luaL_unref(state_, LUA_REGISTRYINDEX, script.ref);
  lua_pushvalue(state_, -1);
  script.ref = luaL_ref(state_, LUA_REGISTRYINDEX);
  script.source = std::move(bytes);
  script.stamp = stamp;
  return LUA_OK;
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
  lua_rawgeti(L, LUA_REGISTRYINDEX, loaded_ref_);  // 2: this file's loaded modules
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
  set_globals(L, env_ref_);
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

void Z_Lua::release_environment() {
  if (!state_) return;
  lua_State* L = state_;
  if (host_->active == this) host_->active = nullptr;
  for (int* ref : {&env_ref_, &loaded_ref_, &string_meta_ref_}) {
    luaL_unref(L, LUA_REGISTRYINDEX, *ref);
    *ref = LUA_NOREF;
  }
}

Z_Lua::~Z_Lua() {
  if (!state_) return;
  release_environment();
  if (host_->current == bounds_.get()) host_->current = nullptr;
  if (bounds_->peak > collect_after_bytes) lua_gc(state_, LUA_GCCOLLECT);
  state_ = nullptr;
}

void Z_Lua::push_environment() {
  if (!state_) return;
  if (env_ref_ == LUA_NOREF)
    lua_pushnil(state_);
  else
    lua_rawgeti(state_, LUA_REGISTRYINDEX, env_ref_);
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
  lua_State* L = state_;
  lua_settop(L, 0);
  release_environment();
  if (!host_->ready) {
    lua_pushcfunction(L, open_sandbox_libs);
    if (bounded_call(0, 3, "libraries") != LUA_OK) return fail(registry);
    host_->string_meta_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    host_->stock_load_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    host_->template_ref = luaL_ref(L, LUA_REGISTRYINDEX);
    host_->ready = true;
  }
  // Whatever the last file did to the collector stays with it.
  lua_gc(L, LUA_GCRESTART);
  lua_gc(L, LUA_GCINC, 200, 100, 13);
  lua_pushcfunction(L, make_environment);
  lua_rawgeti(L, LUA_REGISTRYINDEX, host_->template_ref);
  lua_rawgeti(L, LUA_REGISTRYINDEX, host_->stock_load_ref);
  lua_pushlightuserdata(L, this);
  lua_rawgeti(L, LUA_REGISTRYINDEX, host_->string_meta_ref);
  if (bounded_call(4, 3, "libraries") != LUA_OK) return fail(registry);
  string_meta_ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
  loaded_ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
  env_ref_ = luaL_ref(L, LUA_REGISTRYINDEX);
  host_->active = nullptr;
  return true;
}

bool Z_Lua::run_file(const std::string& path, Z_Atom_System& registry, bool shared) {
  if (!shared) last_file_ = path;
  if (load_text_file(path, shared) != LUA_OK) return fail(registry);
  if (shared) lua_rawgeti(state_, LUA_REGISTRYINDEX, env_ref_);
  if (bounded_call(shared ? 1 : 0, LUA_MULTRET, path) != LUA_OK) return fail(registry);
  lua_settop(state_, 0);
  return true;
}

bool Z_Lua::run_chunk(const char* text, Z_Atom_System& registry) {
  auto it = host_->snippets.find(text);
  if (it == host_->snippets.end()) {
    const std::string chunk = shared_prefix + std::string(text);
    if (luaL_loadbufferx(state_, chunk.data(), chunk.size(), text, "t") != LUA_OK) return fail(registry);
    clear_globals(state_);
    it = host_->snippets.emplace(text, luaL_ref(state_, LUA_REGISTRYINDEX)).first;
  }
  lua_rawgeti(state_, LUA_REGISTRYINDEX, it->second);
  lua_rawgeti(state_, LUA_REGISTRYINDEX, env_ref_);
  if (bounded_call(1, LUA_MULTRET, text) != LUA_OK) return fail(registry);
  lua_settop(state_, 0);
  return true;
}

bool Z_Lua::begin_mode(const std::string& mode, const std::string& folder, Z_Atom_System& registry) {
  lua_settop(state_, 0);
  lua_pushcfunction(state_, begin_mode_fn);
  lua_pushlstring(state_, mode.data(), mode.size());
  lua_pushlstring(state_, folder.data(), folder.size());
  lua_rawgeti(state_, LUA_REGISTRYINDEX, env_ref_);
  if (bounded_call(3, 0, mode) != LUA_OK) return fail(registry);
  active_set_folder_ = folder;
  return true;
}

bool Z_Lua::load_def_file(const std::string& file, const std::vector<std::string>& mods, const Z_Def_Sources& sources,
                          Z_Atom_System& registry) {
  if (!open_sandbox(registry)) return false;
  if (!run_file(lua_utils_path, registry, true)) return false;
  if (!run_file(lua_atoms_path, registry, true)) return false;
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
    if (language != fallback && file_exists(fallback_file) && !run_file(fallback_file, registry, true)) return false;
    if (!run_chunk("atom_primary_lang = true", registry)) return false;
    const std::string language_file = folder + "locale/" + language + ".lua";
    if (safe_language(language) && file_exists(language_file) && !run_file(language_file, registry, true)) return false;
    if (!run_file(folder + file, registry)) return false;
    active_set_folder_.clear();
    if (!run_chunk("package.path = atom_active_mode_default_path", registry)) return false;
  }
  return true;
}

bool Z_Lua::load_file(const std::string& path, Z_Atom_System& registry) {
  if (!open_sandbox(registry)) return false;
  if (!run_file(lua_utils_path, registry, true)) return false;
  if (!run_file(lua_atoms_path, registry, true)) return false;
  if (!run_chunk("atom_active_mode = ''", registry)) return false;
  return run_file(path, registry);
}

std::vector<std::string> Z_Lua::get_string_table(const std::string& global) {
  if (!state_ || env_ref_ == LUA_NOREF) return {""};
  if (bounds_->copies_over) return {};
  lua_State* L = state_;
  host_->current = bounds_.get();
  lua_settop(L, 0);
  // Read raw, without any metamethod the file set on its globals.
  lua_rawgeti(L, LUA_REGISTRYINDEX, env_ref_);
  lua_pushlstring(L, global.data(), global.size());
  lua_rawget(L, 1);
  lua_remove(L, 1);
  if (lua_isnil(L, 1)) {
    lua_settop(L, 0);
    return {""};
  }
  std::vector<std::string> out;
  bool ok = lua_istable(L, 1);
  if (ok) {
    lua_pushnil(L);
    while (lua_next(L, 1)) {
      std::string text;
      if (!lua_isstring(L, -1) || !copy_text(L, -1, text)) {
        ok = false;
        break;
      }
      out.push_back(std::move(text));
      lua_pop(L, 1);
    }
  }
  lua_settop(L, 0);
  // The caller asks the reader whether the copies passed their ceiling.
  if (bounds_->copies_over) return {};
  if (!ok) return {"", ""};
  return out;
}

bool Z_Lua::push_value(const std::string& atom, const std::string& suffix) {
  if (!state_ || env_ref_ == LUA_NOREF || bounds_->copies_over) return false;
  lua_State* L = state_;
  lua_settop(L, 0);
  // Only the suffix, written in our own code, is source text; the record name is an argument.
  const std::string chunk = "local _ENV, __n = ...; return atom_data[__n]" + suffix;
  auto it = host_->snippets.find(chunk);
  if (it == host_->snippets.end()) {
    int ref = LUA_NOREF;
    if (luaL_loadbufferx(L, chunk.data(), chunk.size(), "=property", "t") == LUA_OK) {
      clear_globals(L);
      ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    lua_settop(L, 0);
    it = host_->snippets.emplace(chunk, ref).first;
  }
  if (it->second == LUA_NOREF) return false;
  lua_rawgeti(L, LUA_REGISTRYINDEX, it->second);
  lua_rawgeti(L, LUA_REGISTRYINDEX, env_ref_);
  lua_pushlstring(L, atom.data(), atom.size());
  if (bounded_call(2, 1, "property") != LUA_OK || lua_isnil(L, -1)) {
    lua_settop(L, 0);
    return false;
  }
  return true;
}

// A read that passed the copy ceiling got nothing usable, whatever it had read before.
Prop_Status Z_Lua::done(Prop_Status status) {
  if (state_) lua_settop(state_, 0);
  return bounds_->copies_over ? PS_missing : status;
}

Prop_Status Z_Lua::get_keys(const std::string& atom, std::vector<std::string>& out) {
  out.clear();
  if (!push_value(atom, "")) return done(PS_missing);
  lua_State* L = state_;
  if (!lua_istable(L, 1)) return done(PS_missing);
  lua_pushnil(L);
  while (lua_next(L, 1)) {
    // A key that is not a text cannot name a property; the whole list is unusable then.
    std::string key;
    if (!lua_isstring(L, -2) || !copy_text(L, -2, key)) {
      out.clear();
      return done(PS_missing);
    }
    out.push_back(std::move(key));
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
    std::pair<std::string, std::string> entry;
    if (!copy_text(L, -2, entry.first) || !copy_text(L, -1, entry.second)) return done(PS_missing);
    out.push_back(std::move(entry));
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
    std::string key;
    if (!copy_text(L, -2, key) || !charge_copy(L, sizeof(out.back().second))) return done(PS_missing);
    out.emplace_back(std::move(key), std::vector<std::string>{});
    int inner = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, inner)) {
      if (!lua_isstring(L, -1)) return done(PS_wrong_format);
      std::string mode;
      if (!copy_text(L, -1, mode)) return done(PS_missing);
      out.back().second.push_back(std::move(mode));
      lua_pop(L, 1);
    }
    lua_pop(L, 1);
  }
  return done(PS_ok);
}
