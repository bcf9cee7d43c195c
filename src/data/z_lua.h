// The Lua definition reader: one sandboxed environment per definition file. It runs the library
// scripts, the content sets' language and definition files, and then answers typed property reads
// for the records the file defines. Definition files come from mods too, so the environment gets
// only the base, table, string, math and utf8 libraries, a require limited to Lua text files on the
// search path set here, and names from outside reach Lua as values, never as source text.
//
// The readers of a thread share one Lua state, so that the libraries are opened and our own scripts
// compiled once; each file still runs in a table of globals of its own, with its own copies of the
// library tables, its own string metatable and its own budget and memory ceiling, so that nothing a
// file sets reaches another file.
#pragma once

#include <allegro5/color.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/z_point.h"

struct lua_State;
class Z_Atom_System;
struct Lua_Bounds;
struct Lua_Host;

// The result of every property read.
enum Prop_Status : int32_t {
  PS_ok = 0,
  PS_missing = 1,       // the expression failed to compile or run, or gave nil
  PS_wrong_format = 2,  // wrong type or shape
  PS_wrong_range = 3,   // right shape, value out of range
};

// A frame range: the frames start..end of a file name pattern.
struct Lua_Frame_Range {
  int32_t end = 0;
  int32_t start = 0;
  std::string filename;
};

// One layer of a sprite masque: a frame range of a pattern, optionally cut into sub-rectangles
// (four ints each, in the order written).
struct Lua_Masque_Layer {
  std::vector<std::vector<int32_t>> rects;
  int32_t end = 0;
  int32_t start = 0;
  std::string filename;
};

// A text style: font file, size and three colours (slot 0 normal, 1 and 2 alternatives).
struct Lua_Font_Record {
  ALLEGRO_COLOR colours[3] = {};
  int32_t size = 0;
  std::string file;
};

// What a definition-file run needs from outside: the folder of each content set (ending in "/")
// and the chosen language. The content singleton fills it from its set map and settings.
struct Z_Def_Sources {
  std::map<std::string, std::string> mode_paths;
  std::string language = "english";
  // Non-zero makes the definition loaders list texts without a translation.
  bool locale_verbose = false;
};

class Z_Lua {
 public:
  // Where the two library scripts live, relative to the working folder.
  static constexpr const char* lua_utils_path = "../../data/lua/lua_utils.lua";
  static constexpr const char* lua_atoms_path = "../../data/lua/lua_atoms.lua";
  static constexpr const char* fallback_language = "english";
  // The folder `require` searches after the running content set's "def/" folder.
  static constexpr const char* lua_library_folder = "../../data/lua/";

  // What one state may use, over everything it runs: its files, chunks and property reads. A file
  // that goes beyond either fails like a broken one. Our own largest definition file needs well
  // under a tenth of each.
  static constexpr long long instruction_budget = 50'000'000;
  static constexpr size_t memory_ceiling = size_t{64} << 20;
  // The values a reader copies out of a file count against a ceiling of the same size: Lua keeps
  // one string (or table) however many places name it, while every copy here is one of its own, so
  // a list of thousands of references to one long text would otherwise fill memory.
  static constexpr size_t copy_ceiling = memory_ceiling;
  // Running time over everything the state runs, for the work that no instruction count sees.
  // Tests shorten it.
  static inline long long time_ceiling_ms = 10'000;
  // A Lua file larger than this is refused before it is read.
  static constexpr size_t max_file_bytes = size_t{16} << 20;

  // A reader on the thread's shared state.
  Z_Lua();
  // A reader on a state of its own, which it takes ownership of; a null state makes every run fail.
  explicit Z_Lua(lua_State* state);
  virtual ~Z_Lua();
  Z_Lua(const Z_Lua&) = delete;
  Z_Lua& operator=(const Z_Lua&) = delete;

  // Runs the library scripts and every content set's copy of a definition file ("def/x.lua"),
  // each after the set's language files. Reports a Lua failure through the registry.
  bool load_def_file(const std::string& file, const std::vector<std::string>& mods, const Z_Def_Sources& sources,
                     Z_Atom_System& registry);
  // Runs the library scripts and one plain file (tutorials, guides, languages, mod descriptors).
  bool load_file(const std::string& path, Z_Atom_System& registry);

  // "LUA error: " and the error value on top of the stack, which is popped.
  std::string pop_error();

  // The values of a global table of texts. A missing global gives one empty text, a global that is
  // not such a table gives two.
  std::vector<std::string> get_string_table(const std::string& global);

  // The keys of a record's table, the set that last wrote each property and, for list properties,
  // the set that last wrote each element.
  Prop_Status get_keys(const std::string& atom, std::vector<std::string>& out);
  Prop_Status get_last(const std::string& atom, std::vector<std::pair<std::string, std::string>>& out);
  Prop_Status get_last_array(const std::string& atom,
                             std::vector<std::pair<std::string, std::vector<std::string>>>& out);

  // Typed getters: (full record name, property path, output). The path follows
  // "atom_data[name]." directly, so it may be a key or a longer suffix ("masque[1]"). They never
  // report anything; single values are written only on PS_ok (get_positive_int also on
  // PS_wrong_range), lists are emptied first and keep what was read before a failure.
  bool exists(const std::string& atom, const std::string& path);
  Prop_Status get_bool(const std::string& atom, const std::string& path, bool& out);
  Prop_Status get_int(const std::string& atom, const std::string& path, int32_t& out);
  Prop_Status get_positive_int(const std::string& atom, const std::string& path, int32_t& out);
  Prop_Status get_float(const std::string& atom, const std::string& path, float& out);
  Prop_Status get_string(const std::string& atom, const std::string& path, std::string& out);
  Prop_Status get_int_pair(const std::string& atom, const std::string& path, Z_Point& out);
  Prop_Status get_positive_int_pair(const std::string& atom, const std::string& path, Z_Point& out);
  Prop_Status get_int_list(const std::string& atom, const std::string& path, std::vector<int32_t>& out);
  Prop_Status get_positive_int_list(const std::string& atom, const std::string& path, std::vector<int32_t>& out);
  Prop_Status get_float_list(const std::string& atom, const std::string& path, std::vector<float>& out);
  Prop_Status get_bool_list(const std::string& atom, const std::string& path, std::vector<bool>& out);
  Prop_Status get_bool_lists(const std::string& atom, const std::string& path, std::vector<std::vector<bool>>& out);
  Prop_Status get_string_list(const std::string& atom, const std::string& path, std::vector<std::string>& out);
  Prop_Status get_string_lists(const std::string& atom, const std::string& path,
                               std::vector<std::vector<std::string>>& out);
  Prop_Status get_int_pair_list(const std::string& atom, const std::string& path, std::vector<Z_Point>& out);
  Prop_Status get_int_pair_lists(const std::string& atom, const std::string& path,
                                 std::vector<std::vector<Z_Point>>& out);
  Prop_Status get_string_pair_list(const std::string& atom, const std::string& path,
                                   std::vector<std::pair<std::string, std::string>>& out);
  Prop_Status get_string_pair_lists(const std::string& atom, const std::string& path,
                                    std::vector<std::vector<std::pair<std::string, std::string>>>& out);
  Prop_Status get_record_list(const std::string& atom, const std::string& path, std::vector<Lua_Masque_Layer>& out);
  Prop_Status get_record_lists(const std::string& atom, const std::string& path,
                               std::vector<std::vector<Lua_Masque_Layer>>& out);
  Prop_Status get_pattern_range(const std::string& atom, const std::string& path, Lua_Frame_Range& out);
  Prop_Status get_font_record(const std::string& atom, const std::string& path, Lua_Font_Record& out);
  Prop_Status get_colour(const std::string& atom, const std::string& path, ALLEGRO_COLOR& out);
  Prop_Status get_colour_list(const std::string& atom, const std::string& path, std::vector<ALLEGRO_COLOR>& out);

  lua_State* state() const { return state_; }
  // Pushes the table the last file's globals live in (nil before any run).
  void push_environment();
  // Charges work done in C for a file (the text pattern functions) to the budget of the state
  // running it. Past the budget, or on a quit signal, it raises the error the instruction hook
  // raises; that unwinds with longjmp, so call it only where no C++ object waits for its destructor.
  static void charge_instructions(lua_State* L, long long count);
  // Takes bytes about to be copied out of the running file's values from its copy ceiling; false
  // once the copies pass it, and from then on every read of the file fails as missing.
  static bool charge_copy(lua_State* L, size_t bytes);
  // The text of the value at idx (ending at its first NUL byte), charged as above before it is
  // copied; false, with out untouched, when the ceiling refuses it.
  static bool copy_text(lua_State* L, int idx, std::string& out);
  // Whether this reader's copies passed the ceiling, and the error line naming the file and the
  // bound, as a file that goes beyond its memory ceiling while it runs gets.
  bool copies_exceeded() const;
  std::string copy_bound_error() const;
  // Bytes copied out so far (measurements and tests).
  size_t bytes_copied() const;
  // Instructions run and bytes held so far (measurements and tests).
  long long instructions_used() const;
  size_t memory_used() const;
  size_t memory_peak() const;

 private:
  bool open_sandbox(Z_Atom_System& registry);
  // shared: the file is one every environment runs (library scripts, language files), compiled once
  // and reused while the file's text is unchanged.
  bool run_file(const std::string& path, Z_Atom_System& registry, bool shared = false);
  bool run_chunk(const char* text, Z_Atom_System& registry);
  bool begin_mode(const std::string& mode, const std::string& folder, Z_Atom_System& registry);
  bool fail(Z_Atom_System& registry);
  // lua_pcall with the bounds enforced; a run past the memory ceiling leaves an error naming it.
  int bounded_call(int args, int results, const std::string& what);
  // Loads a Lua text file read through a bounded, non-blocking read, running in this reader's
  // environment, or (shared) the host's compiled form of it.
  int load_text_file(const std::string& path, bool shared = false);
  // Compiles a file's text as the stock file loader would; the chunk or the error on top. A shared
  // chunk takes the globals it runs in as its argument.
  int compile_text(const std::string& bytes, const std::string& path, bool shared = false);
  // Points the shared scripts' globals, the string metatable and the bounds at this reader.
  void activate();
  // Drops the environment of the last run.
  void release_environment();

 public:
  // Finds and runs a module for `require`: the running set's "def/" folder first, then the
  // library folder. Called from inside a protected call.
  int require_module(lua_State* L);

 private:
  // Evaluates atom_data[atom] followed by the suffix in protected mode and leaves the value on top
  // of the stack; false (stack emptied) when the expression fails or gives nil.
  bool push_value(const std::string& atom, const std::string& suffix);
  bool push_property(const std::string& atom, const std::string& path) { return push_value(atom, "." + path); }
  // Empties the stack and passes the status through.
  Prop_Status done(Prop_Status status);

  std::shared_ptr<Lua_Host> host_;
  std::unique_ptr<Lua_Bounds> bounds_;
  lua_State* state_ = nullptr;
  // Registry references (LUA_NOREF, -2, when unset): the file's globals, its table of loaded
  // modules and its string metatable.
  int env_ref_ = -2;
  int loaded_ref_ = -2;
  int string_meta_ref_ = -2;
  // The module search's results; members, since a Lua error unwinds past local objects.
  void find_module(const char* name);
  std::string module_error_;
  std::string module_path_;
  std::string module_chunk_name_;
  std::string module_bytes_;
  // The running content set's folder, held here so that nothing a file does to `package` moves it.
  std::string active_set_folder_;
  // The definition or plain file run last, named by the copy ceiling's error line.
  std::string last_file_;
};
