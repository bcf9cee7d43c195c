// The base of every scene: the window hands it input as operations and asks it for one update and
// one draw per frame. The scene owns the UI items on the screen and the scene items in the world,
// runs the fixed-step simulation clock, decides which item gets each mouse event, turns keys into
// bound signals, and keeps the keyboard focus, the dragged item and the hover tooltip.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "media/z_item.h"
#include "core/z_point.h"

class Z_Scene;
class Z_Scene_Item;
class Z_Tooltip_Item;
class Z_Audio_Player;
class Z_Signals;
class Z_Ui_Window;

// What the toolkit reaches of the application. The window registers itself when its display
// opens, the audio player when it is made, and the application hands over the key bindings; tests
// replace the clock, the pointer and the sound output.
struct Z_Ui_Services {
  Z_Ui_Window* window = nullptr;
  Z_Audio_Player* audio_player = nullptr;
  // The key bindings the scenes turn keys into signals with; without them keys fire no signal.
  const Z_Signals* signals = nullptr;
  // Seconds of a steady clock; al_get_time when empty.
  std::function<double()> clock;
  // The pointer on the display; the window's when empty.
  std::function<Z_Point()> mouse_position;
  // Interface sounds in place of the audio player's play_sample (for tests).
  std::function<void(const Z_Sample*, int)> play_sample;
  // Moves the pointer (for tests); the window's display pointer when empty.
  std::function<void(Z_Point)> warp_mouse;
};
extern Z_Ui_Services ui_services;

// Sets the window whose scenes the items tell when they die, and points the warp variable's
// clock reset at its top scene (null clears both).
void set_ui_window(Z_Ui_Window* window);
double ui_now();
Z_Point ui_mouse_position();
// Moves the pointer; the windowing library reports the move as a warp, never as motion. Nothing
// happens without a display or where the system refuses to move the pointer.
void ui_warp_mouse(Z_Point p);
// The window's top and bottom scene, or null.
Z_Scene* ui_top_scene();
Z_Scene* ui_bottom_scene();
// An interface sound through the audio player, with the top scene's tick count as its repeat id.
void play_ui_sample(const Z_Sample* sample);

class Z_Scene {
 public:
  explicit Z_Scene(Z_Point size);
  virtual ~Z_Scene();
  Z_Scene(const Z_Scene&) = delete;
  Z_Scene& operator=(const Z_Scene&) = delete;

  virtual void reset();
  virtual void draw();
  virtual void update();
  virtual void tick() {}
  virtual bool is_game_scene() { return false; }
  // -1 keeps the current music, 0 asks for menu music, 1 for game music.
  virtual int audio_mode() { return -1; }
  virtual bool on_mouse_move(Z_Mouse_Record& rec);
  virtual bool on_mouse_wheel(Z_Mouse_Record& rec);
  virtual bool on_mouse_double_click(Z_Mouse_Record& rec);
  virtual bool on_mouse_held(Z_Mouse_Record& rec);
  virtual bool on_mouse_up(Z_Mouse_Record& rec);
  virtual bool on_mouse_down(Z_Mouse_Record& rec);
  virtual bool on_signal_held(int& signal);
  virtual bool on_signal_up(int& signal);
  virtual bool on_signal_down(int& signal);
  virtual bool on_key_held(Z_Key_Record& rec);
  virtual bool on_key_up(Z_Key_Record& rec);
  virtual bool on_key_down(Z_Key_Record& rec);
  virtual bool on_char(Z_Text_Record& rec);
  // The world point under a screen point; the map scales and shifts it by its camera.
  virtual Z_Point screen_to_world(Z_Point p) { return p; }
  // A loader's progress, from 0 to 1, while the scene is on top; only the loading screen shows it.
  virtual void update_progress(float /*fraction*/) {}

  Z_Ui_Item* add_ui_item(std::unique_ptr<Z_Ui_Item> item);
  template <class T>
  T* add_ui_item_as(std::unique_ptr<T> item) {
    T* raw = item.get();
    add_ui_item(std::move(item));
    return raw;
  }
  Z_Scene_Item* add_scene_item(std::unique_ptr<Z_Scene_Item> item);
  // Takes the item out of its list at once; it is destroyed when the current input handling
  // returns (at once outside any). No focus, drag or tooltip reference to it survives.
  void remove_ui_item(Z_Ui_Item* item);
  void delete_scene_item(Z_Scene_Item* item);
  // Told by every dying item: drops the scene's references to it.
  void forget_item(Z_Item* item);
  // The same for an item and everything inside it, when it is taken out of the tree.
  void forget_tree(Z_Ui_Item* item);
  // The focus moves to the item when the current mouse-up dispatch ends.
  void request_focus(Z_Ui_Item* item);
  // Sends a move of the delta at the current pointer, so that hover states follow moved content.
  void refresh_hover(Z_Point delta);
  // {dynamic signal, fixed signal} of the key with the held modifier; 0 is no signal.
  std::pair<int, int> key_signals(int key);
  // The signals a key was pressed with, kept until its release: Ctrl let go before Z still ends
  // Ctrl+Z, not the bare Z.
  std::pair<int, int> pressed_key_signals(int key, bool released);
  void find_tooltip_source(Z_Point p);
  void update_tooltip();

  Z_Point size() const { return size_; }
  // No cursor at all: neither the scene's image nor the system's (a full-screen picture).
  void hide_cursor() {
    cursor_ = nullptr;
    system_cursor_hidden_ = true;
  }
  const Z_Flat_Texture* cursor() const { return cursor_; }
  bool system_cursor_hidden() const { return system_cursor_hidden_; }
  const std::vector<std::unique_ptr<Z_Ui_Item>>& ui_items() const { return ui_items_; }
  const std::vector<std::unique_ptr<Z_Scene_Item>>& scene_items() const { return scene_items_; }
  Z_Ui_Item* dragged_item() const { return dragged_item_; }
  Z_Ui_Item* focused_item() const { return focused_item_; }
  Z_Item* tooltip_source() const { return tooltip_source_; }
  Z_Tooltip_Item* tooltip_item() const { return tooltip_item_; }
  const std::vector<Z_Ui_Item*>& pending_removals() const { return pending_removals_; }

  // The per-frame services every scene update drives (the platform pump, the audio player, the
  // mod upload poll); set by the application.
  static std::function<void()> frame_services_;

  // Ticks run so far; -1 makes the next update count again from the current time. Whoever
  // changes the speed factor or level sets it to -1.
  int tick_counter_ = -1;
  float speed_factor_ = 1.0f;
  int speed_level_ = 1;
  bool ui_hidden_ = false;

 protected:
  // The fixed-step clock: as many ticks as the time asks for, at most 10 a frame.
  void run_clock();
  // Offers a mouse record to the top-level items under the point, topmost first.
  bool offer_to_items(bool (Z_Ui_Item::*op)(Z_Mouse_Record&), Z_Mouse_Record& rec);
  // Takes a top-level item out of the list by the removal rule and clears every reference to it
  // and to the items inside it; the caller decides when it dies.
  std::unique_ptr<Z_Ui_Item> detach_ui_item(Z_Ui_Item* item);
  void drop_refs(Z_Item* item);
  void remove_tooltip_now();
  bool has_ui_item(const Z_Ui_Item* item) const;

  Z_Point size_;
  std::vector<std::unique_ptr<Z_Scene_Item>> scene_items_;
  std::vector<std::unique_ptr<Z_Ui_Item>> ui_items_;
  std::vector<Z_Ui_Item*> pending_removals_;
  bool closing_ = false;
  Z_Ui_Item* dragged_item_ = nullptr;
  std::map<int, std::pair<int, int>> pressed_keys_;
  Z_Ui_Item* focused_item_ = nullptr;
  Z_Ui_Item* focused_item_pending_ = nullptr;
  Z_Item* tooltip_source_ = nullptr;
  Z_Tooltip_Item* tooltip_item_ = nullptr;
  double tooltip_time_ = 0.0;
  const Z_Flat_Texture* cursor_ = nullptr;
  bool system_cursor_hidden_ = false;
  // Where tick 0 of the count lies; it moves only when the count would leave the int range.
  double clock_origin_ = 0.0;
};

// Seconds the pointer must rest on a source before its tooltip shows.
inline constexpr double tooltip_delay = 0.5;
// Ticks one frame may run at most; the rest follow in later frames.
inline constexpr int max_ticks_per_frame = 10;
