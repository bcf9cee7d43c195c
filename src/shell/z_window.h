// The window: display, event queue, 60 Hz timer, the top and bottom scene slots and the program's
// only loop. Each event first lets the application run its queued commands and scene switch, then
// goes to Dear ImGui, then to the top scene; a frame is drawn after a timer tick once the queue is
// empty, so a burst of input is handled completely before the next draw.
#pragma once

#include <allegro5/allegro.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>

#include "core/z_point.h"
#include "media/z_ui_window.h"
#include "shell/imgui_event_feed.h"

class Z_Scene;

// The display settings, read from the configuration variables by the application.
struct Window_Settings {
  int windowed = 0;
  int vsync = 1;
  std::string resolution = "unspec";
  // Stores a detected size back into the resolution setting, so it is saved.
  std::function<void(const std::string&)> store_resolution;
  // The configuration folder; imgui.ini is kept there.
  std::string config_path;
};

// What the loop needs of the application; every hook may be empty.
struct Window_Hooks {
  std::function<void()> before_event;                   // queued commands, then the scene switch
  std::function<bool()> quit_requested;                 // the "exit" command was run
  std::function<void()> draw_console;                   // the console window, after the scene
  std::function<void(ALLEGRO_EVENT*)> stream_finished;  // an audio stream has ended
  std::function<void(int)> set_audio_mode;              // the music of a scene put on top
  std::function<bool()> may_confine_mouse;              // a map runs without its escape menu
};

// What handling one event asks of the loop.
enum class Window_Event_Result { handled, timer, close };

// Held-code values: keys are below 227, mouse buttons are 227 + button (the left one is 228).
constexpr int mouse_code_base = 227;
// Presses closer together than this at one pixel make a double click.
constexpr double double_click_seconds = 0.5;

// Seconds between frames when the loop must keep the pace itself: vertical sync was asked for and
// the display's option (ALLEGRO_VSYNC: 1 on, 2 off, 0 unknown) does not confirm it, so a flip
// returns at once. The display's refresh rate sets the pace, 60 Hz when it reports none. 0 when the
// flip keeps the pace or none was asked for.
double paced_frame_period(bool sync_wanted, int sync_option, int refresh_rate);

// The 64 one-character texts that typed text may consist of.
const std::set<std::string>& name_chars();
// The UTF-8 form of a code point; empty below 1 and above 0x10FFFF.
std::string encode_utf8(int code_point);

class Z_Window : public Z_Ui_Window {
 public:
  Z_Window();
  ~Z_Window() override;
  Z_Window(const Z_Window&) = delete;
  Z_Window& operator=(const Z_Window&) = delete;

  bool init(const Window_Settings& settings);
  void shutdown();
  // Runs the loop until "exit", a quit signal or the display is closed.
  void run();

  Z_Scene* get_scene() const override { return scene_.get(); }
  Z_Scene* get_bottom_scene() const override { return bottom_scene_.get(); }
  void set_scene(std::unique_ptr<Z_Scene> scene);
  void set_bottom_scene(std::unique_ptr<Z_Scene> scene);
  void destroy_scene();
  void destroy_bottom_scene();
  // Takes a scene out of its slot without resetting it (to move it to the other slot).
  std::unique_ptr<Z_Scene> release_scene();
  std::unique_ptr<Z_Scene> release_bottom_scene();

  // Hands the fraction to the scene on top (the loading screen shows it).
  void set_loading_progress(float fraction);
  // Empties the queue; only Dear ImGui and the audio player see what was in it, and a close of
  // the window asks the game to quit (see core/z_quit_signal.h).
  void drain_events();
  // Confines the mouse to the display and lets it go again; nothing without a display or where the
  // windowing system refuses.
  void grab_mouse() override;
  void release_mouse() override;

  // One event through the event table; the loop calls it after the commands, the scene switch and
  // Dear ImGui have had their turn.
  Window_Event_Result handle_event(const ALLEGRO_EVENT& event);
  // One frame: Dear ImGui frame, scene update, clear, scene draw, console window, flip.
  void draw_frame();

  void clear_held_codes() { held_codes_.clear(); }
  const std::unordered_set<int>& held_codes() const override { return held_codes_; }

  // The pointer on the display; the last mouse event's position when no mouse is installed.
  Z_Point mouse_position() const override;
  Z_Point display_size() const { return display_size_; }
  ALLEGRO_DISPLAY* display() const override { return display_; }
  ALLEGRO_EVENT_QUEUE* event_queue() const { return event_queue_; }
  const std::string& imgui_ini_path() const { return imgui_ini_path_; }

  Window_Hooks hooks_;

 private:
  bool init_imgui();
  // Waits out the rest of the frame's period when the loop keeps the pace.
  void keep_pace();
  static void delete_in_slot(std::unique_ptr<Z_Scene>& slot);

  ALLEGRO_DISPLAY* display_ = nullptr;
  ALLEGRO_EVENT_QUEUE* event_queue_ = nullptr;
  ALLEGRO_TIMER* timer_ = nullptr;
  double last_press_time_ = 0.0;
  Z_Point last_press_pos_{-1, -1};
  std::unique_ptr<Z_Scene> scene_;
  std::unique_ptr<Z_Scene> bottom_scene_;
  Z_Point display_size_{-1, -1};
  std::unordered_set<int> held_codes_;
  std::string imgui_ini_path_;
  // The pointer position of the last mouse event, for the held reports when no mouse is installed.
  Z_Point last_mouse_pos_{0, 0};
  bool imgui_ready_ = false;
  // See paced_frame_period; the time the next frame may begin.
  double frame_period_ = 0.0;
  double next_frame_time_ = 0.0;
  // Dear ImGui's events: a quick click or key press on a slow frame still reaches the console.
  Imgui_Event_Feed imgui_feed_;
};
