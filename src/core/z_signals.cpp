// Key and signal tables, default and fixed bindings, and controls.ini.
#include "core/z_signals.h"

#include <allegro5/keycodes.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_file_write.h"
#include "core/z_point.h"
#include "core/z_settings_text.h"

namespace {
// signal_name returns this by reference for an unknown signal, so it has to outlive the call.
const std::string empty_text;

// The names of the bindable keys, in table order.
struct Key_Name {
  const char* name;
  int key;
};

// Builds the list that init registers. The names are also the key texts of controls.ini, so a
// renamed key makes parse refuse files that use the old name.
std::vector<Key_Name> key_names() {
  std::vector<Key_Name> keys;
  static const char* const letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                        "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
  // Adding i works because the key codes of a block are consecutive: "A" is 1 and "Z" is 1 + 25 =
  // 26.
  for (int i = 0; i < 26; ++i) keys.push_back({letters[i], ALLEGRO_KEY_A + i});
  static const char* const digits[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
  // Starts at "1" (code 28) and ends at "9" (code 36); the 0 of the main row has no name here and
  // so cannot be bound.
  for (int i = 0; i < 9; ++i) keys.push_back({digits[i], ALLEGRO_KEY_1 + i});
  static const char* const pad[] = {"Num 0", "Num 1", "Num 2", "Num 3", "Num 4",
                                    "Num 5", "Num 6", "Num 7", "Num 8", "Num 9"};
  for (int i = 0; i < 10; ++i) keys.push_back({pad[i], ALLEGRO_KEY_PAD_0 + i});
  static const char* const fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
  for (int i = 0; i < 12; ++i) keys.push_back({fkeys[i], ALLEGRO_KEY_F1 + i});
  // Keys whose codes do not follow a simple run. Escape and both Enter keys are left out on
  // purpose of the table's rule: a key without a name is not allowed as a dynamic binding, and
  // init gives those three fixed signals.
  const Key_Name rest[] = {
      {"~", ALLEGRO_KEY_TILDE},
      {"-", ALLEGRO_KEY_MINUS},
      {"=", ALLEGRO_KEY_EQUALS},
      {"Backspace", ALLEGRO_KEY_BACKSPACE},
      {"Tab", ALLEGRO_KEY_TAB},
      {"(", ALLEGRO_KEY_OPENBRACE},
      {")", ALLEGRO_KEY_CLOSEBRACE},
      {";", ALLEGRO_KEY_SEMICOLON},
      {"\"", ALLEGRO_KEY_QUOTE},
      {"\\", ALLEGRO_KEY_BACKSLASH},
      {",", ALLEGRO_KEY_COMMA},
      {".", ALLEGRO_KEY_FULLSTOP},
      {"/", ALLEGRO_KEY_SLASH},
      {"Space", ALLEGRO_KEY_SPACE},
      {"Insert", ALLEGRO_KEY_INSERT},
      {"Delete", ALLEGRO_KEY_DELETE},
      {"Home", ALLEGRO_KEY_HOME},
      {"End", ALLEGRO_KEY_END},
      {"PgUp", ALLEGRO_KEY_PGUP},
      {"PgDo", ALLEGRO_KEY_PGDN},
      {"Left", ALLEGRO_KEY_LEFT},
      {"Right", ALLEGRO_KEY_RIGHT},
      {"Up", ALLEGRO_KEY_UP},
      {"Down", ALLEGRO_KEY_DOWN},
      {"Num /", ALLEGRO_KEY_PAD_SLASH},
      {"Num *", ALLEGRO_KEY_PAD_ASTERISK},
      {"Num -", ALLEGRO_KEY_PAD_MINUS},
      {"Num +", ALLEGRO_KEY_PAD_PLUS},
      {"Num Del", ALLEGRO_KEY_PAD_DELETE},
      {"L Shift", ALLEGRO_KEY_LSHIFT},
      {"R Shift", ALLEGRO_KEY_RSHIFT},
      {"L Ctrl", ALLEGRO_KEY_LCTRL},
      {"R Ctrl", ALLEGRO_KEY_RCTRL},
      {"Alt", ALLEGRO_KEY_ALT},
      {"Alt Gr", ALLEGRO_KEY_ALTGR},
  };
  keys.insert(keys.end(), std::begin(rest), std::end(rest));
  return keys;
}

// The controls.ini file and the saved games of other installs depend on these numbers.
static_assert(ALLEGRO_KEY_A == 1 && ALLEGRO_KEY_1 == 28 && ALLEGRO_KEY_PAD_0 == 37 && ALLEGRO_KEY_F1 == 47);
// The runs counted up in key_names must end before these codes: F12 is 47 + 11 = 58, just below
// Escape at 59.
static_assert(ALLEGRO_KEY_ESCAPE == 59 && ALLEGRO_KEY_TILDE == 60 && ALLEGRO_KEY_ENTER == 67);
static_assert(ALLEGRO_KEY_QUOTE == 69 && ALLEGRO_KEY_COMMA == 72 && ALLEGRO_KEY_INSERT == 76);
static_assert(ALLEGRO_KEY_LEFT == 82 && ALLEGRO_KEY_PAD_SLASH == 86 && ALLEGRO_KEY_PAD_ENTER == 91);
static_assert(ALLEGRO_KEY_LSHIFT == 215 && ALLEGRO_KEY_ALTGR == 220);

// The position decides the signal: index i names the signal with value i + 1, so "move_left" at
// index 0 is 1 and "unclone" at index 45 is 46. The order must match the Signal enumeration.
const char* const signal_names[] = {
    "move_left",     "move_right", "move_up",        "move_down",      "rotate_left",  "rotate_right", "pause",
    "speed_up_hold", "speed_up",   "speed_down",     "adv_objectives", "adv_tutorial", "adv_tree",     "adv_map",
    "adv_stats",     "adv_city",   "rotate_tool",    "reset_zoom",     "goods_picker", "goods_1",      "goods_2",
    "goods_3",       "goods_4",    "goods_5",        "goods_6",        "goods_7",      "goods_8",      "goods_9",
    "quicksave",     "quickload",  "all_screenshot", "grid_fill",      "menu_remove",  "menu_1",       "menu_2",
    "menu_3",        "menu_4",     "menu_5",         "menu_6",         "undo",         "redo",         "esc",
    "enter",         "tile_info",  "clone",          "unclone",
};
// Catches a name or signal added on one side only. It compares just the count, so two swapped
// names would still pass.
static_assert(std::size(signal_names) == static_cast<size_t>(Signal::unclone));

// The empty test comes first because back() on an empty string is undefined.
bool ends_with_quote(const std::string& s) { return !s.empty() && s.back() == '"'; }
}  // namespace

// Fills both directions together. Names and codes must each be unique, or the two maps would stop
// being inverses of each other.
void Z_Signals::add_key_name(const std::string& name, int key) {
  Z_ASSERT(name2key_.find(name) == name2key_.end());
  Z_ASSERT(key2name_.find(key) == key2name_.end());
  name2key_[name] = key;
  key2name_[key] = name;
}

void Z_Signals::add_signal_name(const std::string& name, Signal signal) {
  Z_ASSERT(name2signal_.find(name) == name2signal_.end());
  Z_ASSERT(signal2name_.find(signal) == signal2name_.end());
  name2signal_[name] = signal;
  signal2name_[signal] = name;
}

// The first call for a signal fills its first slot, the second call its second slot. With "Left"
// (82) and then "A" (1), move_left goes from {82, -1} to {82, 1}. A third default for one signal
// breaks the assertion below.
void Z_Signals::add_default(Signal signal, int key) {
  auto it2 = key2dynamic_.find(key);
  Z_ASSERT(it2 == key2dynamic_.end());
  auto it = dynamic2key_.find(signal);
  if (it == dynamic2key_.end()) {
    dynamic2key_[signal] = {key, -1};
  } else {
    Z_ASSERT(not_nil(it->second.first));
    Z_ASSERT(is_nil(it->second.second));
    it->second.second = key;
  }
  key2dynamic_[key] = signal;
}

// A signal may own several fixed combinations, but a pair of key and modifier belongs to one
// signal. A modifier of -1 stands for none.
void Z_Signals::add_fixed(Signal signal, int key, int modifier) {
  auto it = key2fixed_.find({key, modifier});
  Z_ASSERT(it == key2fixed_.end());
  key2fixed_[{key, modifier}] = signal;
}

// The order matters: names first, since the defaults are looked up by name, then default and fixed
// bindings, then the copy of the defaults, and the file last. It is meant to run once per object,
// as the name tables refuse duplicates.
bool Z_Signals::init(const std::string& controls_path) {
  for (const auto& k : key_names()) add_key_name(k.name, k.key);
  for (size_t i = 0; i < std::size(signal_names); ++i) add_signal_name(signal_names[i], static_cast<Signal>(i + 1));

  const std::pair<Signal, const char*> defaults[] = {
      {Signal::move_left, "Left"},     {Signal::move_left, "A"},    {Signal::move_right, "Right"},
      {Signal::move_right, "D"},       {Signal::move_up, "Up"},     {Signal::move_up, "W"},
      {Signal::move_down, "Down"},     {Signal::move_down, "S"},    {Signal::rotate_left, "F"},
      {Signal::rotate_right, "G"},     {Signal::pause, "Q"},        {Signal::pause, "Space"},
      {Signal::speed_up_hold, "E"},    {Signal::speed_up, "Num +"}, {Signal::speed_down, "Num -"},
      {Signal::adv_tutorial, "F1"},    {Signal::adv_map, "F4"},     {Signal::adv_stats, "F3"},
      {Signal::adv_city, "F2"},        {Signal::rotate_tool, "R"},  {Signal::reset_zoom, "L Shift"},
      {Signal::goods_picker, "~"},     {Signal::goods_1, "1"},      {Signal::goods_2, "2"},
      {Signal::goods_3, "3"},          {Signal::goods_4, "4"},      {Signal::goods_5, "5"},
      {Signal::goods_6, "6"},          {Signal::goods_7, "7"},      {Signal::goods_8, "8"},
      {Signal::goods_9, "9"},          {Signal::quicksave, "F5"},   {Signal::quickload, "F9"},
      {Signal::all_screenshot, "F10"}, {Signal::grid_fill, "T"},    {Signal::menu_remove, "Z"},
      {Signal::menu_1, "X"},           {Signal::menu_2, "C"},       {Signal::menu_3, "V"},
      {Signal::menu_4, "B"},           {Signal::menu_5, "N"},       {Signal::menu_6, "M"},
  };
  // at() throws for a name that is missing from key_names, so a misspelt default shows up at
  // start-up.
  for (const auto& [signal, name] : defaults) add_default(signal, name2key_.at(name));

  // Fixed bindings live in their own map, so Z can be menu_remove as a dynamic key and undo
  // together with Ctrl. The left and right Ctrl keys need an entry each because the lookup matches
  // the modifier exactly.
  add_fixed(Signal::undo, ALLEGRO_KEY_Z, ALLEGRO_KEY_LCTRL);
  add_fixed(Signal::undo, ALLEGRO_KEY_Z, ALLEGRO_KEY_RCTRL);
  add_fixed(Signal::redo, ALLEGRO_KEY_Y, ALLEGRO_KEY_LCTRL);
  add_fixed(Signal::redo, ALLEGRO_KEY_Y, ALLEGRO_KEY_RCTRL);
  add_fixed(Signal::esc, ALLEGRO_KEY_ESCAPE, -1);
  add_fixed(Signal::enter, ALLEGRO_KEY_ENTER, -1);
  add_fixed(Signal::enter, ALLEGRO_KEY_PAD_ENTER, -1);

  // Copied before load, so that restore_defaults brings back the built-in bindings and not those
  // of the player's file.
  default_dynamic2key_ = dynamic2key_;
  default_key2dynamic_ = key2dynamic_;
  load(controls_path);
  return true;
}

Signal Z_Signals::get_dynamic(int key) const {
  auto it = key2dynamic_.find(key);
  return it == key2dynamic_.end() ? Signal::none : it->second;
}

Signal Z_Signals::get_fixed(int key, int modifier) const {
  auto it = key2fixed_.find({key, modifier});
  return it == key2fixed_.end() ? Signal::none : it->second;
}

// A signal without an entry and one whose two slots were cleared both give {-1, -1}, so callers
// need not tell them apart.
Z_Signals::Key_Pair Z_Signals::keys_of(Signal signal) const {
  auto it = dynamic2key_.find(signal);
  return it == dynamic2key_.end() ? Key_Pair{-1, -1} : it->second;
}

// The key must be free: a caller that moves a key from another signal has to clear that binding
// first.
void Z_Signals::bind(Signal signal, bool second, int key) {
  Z_ASSERT(get_dynamic(key) == Signal::none);
  auto it = dynamic2key_.find(signal);
  if (it == dynamic2key_.end()) {
    dynamic2key_[signal] = second ? Key_Pair{-1, key} : Key_Pair{key, -1};
  } else {
    int& slot = second ? it->second.second : it->second.first;
    // The replaced key must leave the reverse map, or it would still trigger the signal. Rebinding
    // the second slot of pause from "Space" to "P" erases Space and leaves Q and P.
    if (not_nil(slot)) key2dynamic_.erase(slot);
    slot = key;
  }
  key2dynamic_[key] = signal;
}

void Z_Signals::clear(Signal signal, bool second) {
  auto it = dynamic2key_.find(signal);
  if (it == dynamic2key_.end()) return;
  int& slot = second ? it->second.second : it->second.first;
  if (is_nil(slot)) return;
  key2dynamic_.erase(slot);
  // The entry stays in the map even when both slots are now -1; file_text writes no line for it.
  slot = -1;
}

// Expects a key from the table, unlike signal_name, which accepts unknown values. Test with
// is_key_allowed first; -1 has no name either.
const std::string& Z_Signals::key_name(int key) const {
  auto it = key2name_.find(key);
  Z_ASSERT(it != key2name_.end());
  return it->second;
}

bool Z_Signals::is_key_allowed(int key) const { return key2name_.find(key) != key2name_.end(); }

Signal Z_Signals::signal_of(const std::string& name) const {
  auto it = name2signal_.find(name);
  return it == name2signal_.end() ? Signal::none : it->second;
}

const std::string& Z_Signals::signal_name(Signal signal) const {
  auto it = signal2name_.find(signal);
  return it == signal2name_.end() ? empty_text : it->second;
}

// Both maps are saved and restored as a pair, since each describes the same bindings from its own
// side.
void Z_Signals::backup() {
  backup_dynamic2key_ = dynamic2key_;
  backup_key2dynamic_ = key2dynamic_;
}

void Z_Signals::restore_backup() {
  dynamic2key_ = backup_dynamic2key_;
  key2dynamic_ = backup_key2dynamic_;
}

// Changes the bindings in memory only; the file follows at the next save.
void Z_Signals::restore_defaults() {
  dynamic2key_ = default_dynamic2key_;
  key2dynamic_ = default_key2dynamic_;
}

// Writes the format that parse reads, one line for each bound slot. With its default keys pause
// gives the lines pause "Q" and pause S "Space", where the bare S marks the second slot.
std::string Z_Signals::file_text() const {
  std::vector<std::tuple<Signal, int, int>> records;
  for (const auto& [signal, keys] : dynamic2key_) records.emplace_back(signal, keys.first, keys.second);
  // Sorting by signal value makes the text independent of the map's own order, so equal bindings
  // give equal files.
  std::sort(records.begin(), records.end());
  std::string out;
  for (const auto& [signal, key_a, key_b] : records) {
    Z_ASSERT(signal2name_.find(signal) != signal2name_.end());
    Z_ASSERT(is_nil(key_a) || is_key_allowed(key_a));
    Z_ASSERT(is_nil(key_b) || is_key_allowed(key_b));
    const std::string& name = signal2name_.at(signal);
    if (not_nil(key_a)) out += name + " \"" + key_name(key_a) + "\"\n";
    if (not_nil(key_b)) out += name + " S \"" + key_name(key_b) + "\"\n";
  }
  return out;
}

bool Z_Signals::save(const std::string& path) {
  if (!may_save_) {
    z_warning() << "Settings file [" << path << "] was not read in this run; it is kept as it is.";
    return false;
  }
  return write_file_replacing(path, file_text(), "Z_Signals::save");
}

// Fills the caller's maps and stops at the first bad record, leaving them half filled, so they
// must be discarded when it returns false. Both are expected to be empty at the start.
bool Z_Signals::parse(const std::string& bytes, Dynamic_Map& dynamic, Key_Map& keys) const {
  for (const auto& words : settings_text::word_lines(bytes)) {
    size_t next = 0;
    // Gives an empty text past the end of the line, so a short line fails the checks below and
    // reads nothing out of range. A lone "pause" ends up with a key part of one blank, which is
    // refused as too short.
    auto word = [&]() -> std::string { return next < words.size() ? words[next++] : std::string(); };

    std::string signal_name = word();
    if (signal_name.empty()) continue;
    std::string key_part = word();
    // No clash with the S key, which appears in quotes as "S".
    bool second = key_part == "S";
    if (second) key_part = word();
    // Key names of two words ("Num 1", "L Shift") were split at their blank.
    if (!ends_with_quote(key_part)) key_part += " " + word();

    // Logged before the checks, so the record that causes an error stands just above it in the
    // log.
    z_message() << signal_name + (second ? "(S)" : "") + ": " + key_part;

    if (key_part.size() < 2 || key_part.front() != '"' || !ends_with_quote(key_part)) {
      z_error() << "Cannot parse control config. Restoring default controls.";
      return false;
    }
    // Only the outer quotes are cut, so the quote key, written as three quotes in a row, gives a
    // single quote.
    std::string key_text = key_part.substr(1, key_part.size() - 2);
    auto signal_it = name2signal_.find(signal_name);
    if (signal_it == name2signal_.end()) {
      z_error() << "Unknown signal name [" << signal_name << "]. Restoring default controls.";
      return false;
    }
    auto key_it = name2key_.find(key_text);
    if (key_it == name2key_.end()) {
      z_error() << "Unknown key name [" << key_text << "]. Restoring default controls.";
      return false;
    }
    // One key may trigger one signal only; a second use would overwrite the first in the reverse
    // map.
    if (keys.find(key_it->second) != keys.end()) {
      z_error() << "Key [" << key_text << "] already assigned. Restoring default controls.";
      return false;
    }
    auto entry = dynamic.find(signal_it->second);
    if (entry == dynamic.end()) {
      dynamic[signal_it->second] = second ? Key_Pair{-1, key_it->second} : Key_Pair{key_it->second, -1};
    } else {
      int& slot = second ? entry->second.second : entry->second.first;
      // The same slot given twice for a signal is an error, while its first and second slot may
      // come in either order.
      if (not_nil(slot)) {
        z_error() << "Signal [" << signal_name << "] already assigned. Restoring default controls.";
        return false;
      }
      slot = key_it->second;
    }
    keys[key_it->second] = signal_it->second;
  }
  return true;
}

void Z_Signals::load(const std::string& path) {
  std::string bytes;
  auto result = settings_text::read_file(path, bytes);
  // An unreadable file is kept for the player; a missing one is created at shut-down.
  may_save_ = result != settings_text::File_Read::unreadable;
  // The bindings set by init stay in force when there is nothing to read.
  if (result != settings_text::File_Read::ok) return;

  // Parsed into fresh maps, so a refused file leaves the current bindings untouched. An accepted
  // file replaces them whole: a signal it does not mention has no key afterwards, which is how
  // cleared bindings survive a restart.
  Dynamic_Map dynamic;
  Key_Map keys;
  if (parse(bytes, dynamic, keys)) {
    dynamic2key_ = std::move(dynamic);
    key2dynamic_ = std::move(keys);
    return;
  }
  // The defaults will replace the file at shut-down; keep the player's bindings beside it.
  write_file_replacing(path + ".bad", bytes, "Z_Signals::load");
}
