// The window on a real display (Xvfb in the test run): start-up from the settings, a few frames of
// the loop, the quit signal, and a clean shut-down. Skipped when no display is available.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>

#include "../support/gl_driver.h"
#include "../support/log_capture.h"
#include "../support/test_home.h"
#include "media/z_scene.h"
#include "shell/z_console_window.h"
#include "core/z_quit_signal.h"
#include "shell/z_window.h"
#include "shell/z_window_manager.h"

namespace {
struct Counting_Scene : Z_Scene {
  explicit Counting_Scene(Z_Point size) : Z_Scene(size) {}
  void update() override {
    Z_Scene::update();
    ++updates;
  }
  void draw() override { ++draws; }
  int updates = 0;
  int draws = 0;
};

struct Window_Display : ::testing::Test {
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(al_init());
    config = vm_test::make_temp_dir("window");
  }
  Window_Settings settings(const char* resolution) {
    Window_Settings s;
    s.windowed = 1;
    s.vsync = 0;
    s.resolution = resolution;
    s.store_resolution = [this](const std::string& r) { stored = r; };
    s.config_path = config;
    return s;
  }
  vm_test::Log_Capture log;
  std::string config;
  std::string stored;
};
}  // namespace

TEST_F(Window_Display, opens_the_display_runs_frames_and_shuts_down) {
  Z_Window window;
  ASSERT_TRUE(window.init(settings("640x480")));
  ASSERT_NE(window.display(), nullptr);
  vm_test::keep_gl_driver_loaded();
  EXPECT_EQ(window.display_size(), (Z_Point{640, 480}));
  EXPECT_EQ(al_get_display_width(window.display()), 640);
  EXPECT_EQ(al_get_display_height(window.display()), 480);
  EXPECT_TRUE(al_get_display_flags(window.display()) & ALLEGRO_WINDOWED);
  EXPECT_EQ(window.imgui_ini_path(), config + "/imgui.ini");
  EXPECT_TRUE(stored.empty());
  for (const std::string& line : log.lines()) EXPECT_NE(line.substr(0, 2), "2|") << line;

  auto scene = std::make_unique<Counting_Scene>(window.display_size());
  Counting_Scene* counting = scene.get();
  window.set_scene(std::move(scene));
  int events = 0;
  int console_draws = 0;
  // The console window is drawn through Dear ImGui in every frame.
  std::list<Log_Entry> logs = {{"plain", 0}, {"warned", 1}, {"failed", 2}};
  Z_Console history;
  history.submit_input("v_warp 2");
  bool scroll = true;
  Console_Window_State console{&logs, &history, &scroll, {500, 180}, {0, 150}};
  window.hooks_.before_event = [&] { ++events; };
  window.hooks_.draw_console = [&] {
    ++console_draws;
    draw_console_window(console, Console_Window_Actions{});
  };
  window.hooks_.quit_requested = [&] { return counting->updates >= 3; };
  window.run();  // the 60 Hz timer brings the events
  EXPECT_EQ(counting->updates, 3);
  EXPECT_EQ(counting->draws, 3);
  EXPECT_EQ(console_draws, 3);
  EXPECT_FALSE(scroll);
  EXPECT_GE(events, 4);

  window.destroy_scene();
  window.shutdown();
  EXPECT_EQ(window.display(), nullptr);
  EXPECT_FALSE(al_is_keyboard_installed());
  EXPECT_FALSE(al_is_mouse_installed());
  EXPECT_TRUE(vm_test::file_exists(config + "/imgui.ini"));
}

TEST_F(Window_Display, unknown_resolution_uses_the_monitor_and_is_stored) {
  Z_Window window;
  ASSERT_TRUE(window.init(settings("unspec")));
  vm_test::keep_gl_driver_loaded();
  ALLEGRO_MONITOR_INFO m{};
  ASSERT_TRUE(al_get_monitor_info(0, &m));
  const int w = m.x2 - m.x1, h = m.y2 - m.y1;
  EXPECT_EQ(window.display_size(), (Z_Point{w, h}));
  EXPECT_EQ(stored, std::to_string(w) + "x" + std::to_string(h));
  std::vector<std::string> errors;
  for (const std::string& line : log.lines())
    if (line.substr(0, 2) == "2|") errors.push_back(line.substr(2));
  const std::vector<std::string> want = {
      "Unknown or invalid resolution. Trying automatic detection...",
      "Monitor info: x1: " + std::to_string(m.x1) + ", y1: " + std::to_string(m.y1) + ", x2: " + std::to_string(m.x2) +
          ", y2: " + std::to_string(m.y2),
      "Detected resolution: " + std::to_string(w) + "x" + std::to_string(h),
  };
  EXPECT_EQ(errors, want);
  window.shutdown();
}

// The test server runs no window manager: a full-screen start is a frameless window of the size
// asked for at the monitor's corner, the window a full-screen request gives there, without waiting
// for an answer nobody sends.
TEST_F(Window_Display, full_screen_without_a_window_manager_is_a_frameless_window_at_the_corner) {
  if (window_manager_present()) GTEST_SKIP() << "a window manager runs on this display";
  Window_Settings s = settings("640x480");
  s.windowed = 0;
  Z_Window window;
  ASSERT_TRUE(window.init(s));
  vm_test::keep_gl_driver_loaded();
  ASSERT_NE(window.display(), nullptr);
  EXPECT_EQ(window.display_size(), (Z_Point{640, 480}));
  EXPECT_EQ(al_get_display_width(window.display()), 640);
  EXPECT_EQ(al_get_display_height(window.display()), 480);
  EXPECT_TRUE(al_get_display_flags(window.display()) & ALLEGRO_FRAMELESS);
  ALLEGRO_MONITOR_INFO m{};
  ASSERT_TRUE(al_get_monitor_info(0, &m));
  int x = -1, y = -1;
  al_get_window_position(window.display(), &x, &y);
  EXPECT_EQ((Z_Point{x, y}), (Z_Point{m.x1, m.y1}));
  window.shutdown();
}

// While a load drains the queue, a close of the window is the one event that is not dropped: it
// asks the game to quit, so the loop that follows is not entered.
TEST_F(Window_Display, a_close_drained_with_the_input_asks_the_game_to_quit) {
  reset_quit_signal();
  Z_Window window;
  ASSERT_TRUE(window.init(settings("320x200")));
  vm_test::keep_gl_driver_loaded();
  ALLEGRO_EVENT_SOURCE source;
  al_init_user_event_source(&source);
  al_register_event_source(window.event_queue(), &source);
  ALLEGRO_EVENT event{};
  event.type = ALLEGRO_EVENT_KEY_DOWN;
  ASSERT_TRUE(al_emit_user_event(&source, &event, nullptr));
  window.drain_events();
  EXPECT_FALSE(quit_signal_received());
  event.type = ALLEGRO_EVENT_DISPLAY_CLOSE;
  ASSERT_TRUE(al_emit_user_event(&source, &event, nullptr));
  window.drain_events();
  EXPECT_TRUE(quit_signal_received());
  int events = 0;
  window.hooks_.before_event = [&] { ++events; };
  window.run();
  EXPECT_EQ(events, 0);
  reset_quit_signal();
  al_unregister_event_source(window.event_queue(), &source);
  al_destroy_user_event_source(&source);
  window.shutdown();
}

TEST_F(Window_Display, quit_signal_ends_the_loop_at_the_next_event) {
  install_quit_signal_handlers();
  reset_quit_signal();
  Z_Window window;
  ASSERT_TRUE(window.init(settings("320x200")));
  vm_test::keep_gl_driver_loaded();
  int events = 0;
  window.hooks_.before_event = [&] {
    if (++events == 2) std::raise(SIGTERM);
  };
  window.run();
  EXPECT_EQ(events, 2);
  EXPECT_TRUE(quit_signal_received());
  window.run();  // with the flag set the loop is not entered at all
  EXPECT_EQ(events, 2);
  reset_quit_signal();
  // The interface items find the window from its start to its shut-down.
  EXPECT_EQ(ui_services.window, &window);
  window.shutdown();
  EXPECT_EQ(ui_services.window, nullptr);
}
