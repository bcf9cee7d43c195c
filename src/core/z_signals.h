// Input bindings: the names of the keys that may be bound, the named signals, the rebindable
// (dynamic) bindings with two key slots per signal, the built-in fixed bindings with an optional
// modifier, and controls.ini. Keys are Allegro key codes; -1 is an empty slot or no modifier.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>

enum class Signal : int32_t {
  none = 0,
  move_left,
  move_right,
  move_up,
  move_down,
  rotate_left,
  rotate_right,
  pause,
  speed_up_hold,
  speed_up,
  speed_down,
  adv_objectives,
  adv_tutorial,
  adv_tree,
  adv_map,
  adv_stats,
  adv_city,
  rotate_tool,
  reset_zoom,
  goods_picker,
  goods_1,
  goods_2,
  goods_3,
  goods_4,
  goods_5,
  goods_6,
  goods_7,
  goods_8,
  goods_9,
  quicksave,
  quickload,
  all_screenshot,
  grid_fill,
  menu_remove,
  menu_1,
  menu_2,
  menu_3,
  menu_4,
  menu_5,
  menu_6,
  undo,
  redo,
  esc,
  enter,
  tile_info,
  clone,
  unclone,
};

// Mouse buttons share the key-code space: button b is code b + 227 (the left button is 228).
constexpr int mouse_button_code(int button) { return button + 227; }

class Z_Signals {
 public:
  using Key_Pair = std::pair<int, int>;

  struct Pair_Hash {
    size_t operator()(const Key_Pair& p) const {
      return std::hash<int64_t>()((static_cast<int64_t>(p.first) << 32) ^ static_cast<uint32_t>(p.second));
    }
  };
  struct Signal_Hash {
    size_t operator()(Signal s) const { return std::hash<int32_t>()(static_cast<int32_t>(s)); }
  };
  using Dynamic_Map = std::unordered_map<Signal, Key_Pair, Signal_Hash>;
  using Key_Map = std::unordered_map<int, Signal>;

  // Enters the names, the default and the fixed bindings, then reads controls.ini at the path.
  // Always true.
  bool init(const std::string& controls_path);

  // The signal a key is bound to dynamically (modifiers play no part), or Signal::none.
  Signal get_dynamic(int key) const;
  // The fixed binding of a key with the held modifier key (-1 for none), or Signal::none.
  Signal get_fixed(int key, int modifier) const;
  // The signal's (first, second) keys; (-1, -1) when it has no entry.
  Key_Pair keys_of(Signal signal) const;
  // Binds an unbound key to a slot (false: first, true: second); the slot's old key is unbound.
  void bind(Signal signal, bool second, int key);
  // Empties a slot.
  void clear(Signal signal, bool second);

  // Names of keys; a key is allowed (may be bound) exactly when it has a name.
  const std::string& key_name(int key) const;
  bool is_key_allowed(int key) const;
  // Names of signals; Signal::none for an unknown name, "" for an unnamed signal.
  Signal signal_of(const std::string& name) const;
  const std::string& signal_name(Signal signal) const;

  // The settings screen's copies: taken when it opens, put back on cancel, defaults on request.
  void backup();
  void restore_backup();
  void restore_defaults();

  // Reads controls.ini. A file with an error is kept beside it as "<path>.bad" and the defaults stay.
  void load(const std::string& path);
  // Writes controls.ini: one line per bound slot, sorted by signal. A file that existed but could not
  // be read at start-up (or a run that never read it) is left as it is.
  bool save(const std::string& path);
  // The bytes save writes.
  std::string file_text() const;
  bool may_save() const { return may_save_; }

  const Dynamic_Map& dynamic2key() const { return dynamic2key_; }
  const Key_Map& key2dynamic() const { return key2dynamic_; }

 private:
  void add_key_name(const std::string& name, int key);
  void add_signal_name(const std::string& name, Signal signal);
  void add_default(Signal signal, int key);
  void add_fixed(Signal signal, int key, int modifier);
  // Parses the file's bytes into the working maps; false after the first error (logged).
  bool parse(const std::string& bytes, Dynamic_Map& dynamic, Key_Map& keys) const;

  Dynamic_Map dynamic2key_;
  Key_Map key2dynamic_;
  std::unordered_map<Key_Pair, Signal, Pair_Hash> key2fixed_;
  Dynamic_Map default_dynamic2key_;
  Key_Map default_key2dynamic_;
  Dynamic_Map backup_dynamic2key_;
  Key_Map backup_key2dynamic_;
  std::unordered_map<std::string, int> name2key_;
  std::unordered_map<int, std::string> key2name_;
  std::unordered_map<std::string, Signal> name2signal_;
  std::unordered_map<Signal, std::string, Signal_Hash> signal2name_;
  bool may_save_ = false;
};
