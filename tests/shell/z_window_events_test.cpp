// The window's event table without a display: synthetic events go through handle_event and a
// recording scene shows which scene operations they became.
#include <allegro5/allegro_audio.h>
#include <gtest/gtest.h>

#include "media/z_scene.h"
#include "menus/menu_loading_scene.h"
#include "core/z_var.h"
#include "shell/z_window.h"

namespace {
using Calls = std::vector<std::string>;

// Feeds hand-built Allegro events to a window and compares the strings its scene logged with the
// expected list. The fixture puts a recording scene in the window before each test. Every input
// handler of that scene appends one line to a log the test owns, so the order of the lines is the
// order in which the window made the calls. The later tests cover the two scene slots and the free
// functions for encoding text, parsing a resolution and pacing frames, which need no events at
// all.
struct Recording_Scene : Z_Scene {
  explicit Recording_Scene(Calls* log, int mode = -1) : Z_Scene({800, 600}), calls(log), mode(mode) {}
  std::string mouse(const char* what, const Z_Mouse_Record& r) {
    return std::string(what) + " " + std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.third) +
           " " + std::to_string(r.fourth);
  }
  bool on_mouse_move(Z_Mouse_Record& r) override { return add(mouse("move", r)); }
  bool on_mouse_wheel(Z_Mouse_Record& r) override { return add(mouse("wheel", r)); }
  bool on_mouse_double_click(Z_Mouse_Record& r) override { return add(mouse("double", r)); }
  bool on_mouse_held(Z_Mouse_Record& r) override { return add(mouse("held", r)); }
  bool on_mouse_up(Z_Mouse_Record& r) override { return add(mouse("up", r)); }
  bool on_mouse_down(Z_Mouse_Record& r) override { return add(mouse("down", r)); }
  bool on_key_held(Z_Key_Record& r) override { return add("key held " + std::to_string(r.code)); }
  bool on_key_up(Z_Key_Record& r) override { return add("key up " + std::to_string(r.code)); }
  bool on_key_down(Z_Key_Record& r) override { return add("key down " + std::to_string(r.code)); }
  bool on_char(Z_Text_Record& r) override {
    return add("char '" + r.text + "' " + std::to_string(r.code_point) + (r.refused ? " refused" : ""));
  }
  // Logged before the base class clears up, so a scene destroyed through the window leaves a
  // "reset" line in the log.
  void reset() override {
    add("reset");
    Z_Scene::reset();
  }
  int audio_mode() override { return mode; }
  bool add(const std::string& s) {
    calls->push_back(s);
    return true;
  }
  // Not owned. The log must outlive the scene, because reset() still writes to it while the scene
  // is being destroyed.
  Calls* calls;
  int mode;
};

ALLEGRO_EVENT key(int type, int code, int unichar = 0) {
  ALLEGRO_EVENT e{};
  e.type = static_cast<ALLEGRO_EVENT_TYPE>(type);
  e.keyboard.keycode = code;
  e.keyboard.unichar = unichar;
  return e;
}

// The timestamp is in seconds and is chosen by the test, so double-click timing does not depend on
// a real clock.
ALLEGRO_EVENT button(int type, int x, int y, unsigned b, double t) {
  ALLEGRO_EVENT e{};
  e.type = static_cast<ALLEGRO_EVENT_TYPE>(type);
  e.mouse.x = x;
  e.mouse.y = y;
  e.mouse.button = b;
  e.mouse.timestamp = t;
  return e;
}

ALLEGRO_EVENT axes(int x, int y, int dx, int dy, int dz, int dw) {
  ALLEGRO_EVENT e{};
  e.type = ALLEGRO_EVENT_MOUSE_AXES;
  e.mouse.x = x;
  e.mouse.y = y;
  e.mouse.dx = dx;
  e.mouse.dy = dy;
  e.mouse.dz = dz;
  e.mouse.dw = dw;
  return e;
}

ALLEGRO_EVENT plain(int type) {
  ALLEGRO_EVENT e{};
  e.type = static_cast<ALLEGRO_EVENT_TYPE>(type);
  return e;
}

struct Window_Events : ::testing::Test {
  void SetUp() override { window.set_scene(std::make_unique<Recording_Scene>(&calls)); }
  // The scene has to go here: members are destroyed in reverse order, so `calls` dies before
  // `window`, and a scene left in the window would log its reset into a dead vector.
  void TearDown() override { window.destroy_scene(); }
  void click(int x, int y, unsigned b, double t) {
    window.handle_event(button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, x, y, b, t));
    window.handle_event(button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, x, y, b, t + 0.05));
  }
  Z_Window window;
  Calls calls;
};
}  // namespace

TEST_F(Window_Events, double_click_needs_one_pixel_within_half_a_second) {
  struct Case {
    const char* name;
    // Measured from the first press to the second press, not from the release, which click() sends
    // 0.05 s after its press. The limit is exclusive: 0.5 s is already too late.
    double gap;
    int dx;
    bool doubled;
  };
  const Case cases[] = {
      {"0.4 s at one pixel", 0.4, 0, true},
      {"0.5 s at one pixel", 0.5, 0, false},
      {"0.4 s one pixel apart", 0.4, 1, false},
  };
  double t = 100.0;
  for (const Case& c : cases) {
    calls.clear();
    t += 10.0;  // far from the previous case
    click(50, 60, 1, t);
    click(50 + c.dx, 60, 1, t + c.gap);
    // Button 1 shows up as code 228. The double click comes in addition to the second press, after
    // its "down" and before its "up".
    Calls want = {"down 50,60 228 0", "up 50,60 228 0", "down " + std::to_string(50 + c.dx) + ",60 228 0"};
    if (c.doubled) want.push_back("double 50,60 228 0");
    want.push_back("up " + std::to_string(50 + c.dx) + ",60 228 0");
    EXPECT_EQ(calls, want) << c.name;
  }
}

// The buttons of the two presses need not match: button 2 at 5.0 and button 1 at 5.3 are 0.3 s
// apart on one pixel, and the double click carries the code of the second press.
TEST_F(Window_Events, right_then_left_press_is_a_left_double_click) {
  click(10, 10, 2, 5.0);
  calls.clear();
  window.handle_event(button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 10, 10, 1, 5.3));
  EXPECT_EQ(calls, (Calls{"down 10,10 228 0", "double 10,10 228 0"}));
}

TEST_F(Window_Events, typed_text_passes_the_name_filter) {
  struct Case {
    int code_point;
    const char* reaches;  // null: no scene call
  };
  // A printable character outside the name set reaches the scene marked refused, so that the box
  // can say why it took nothing; control characters do not reach it.
  const Case cases[] = {
      {'a', "char 'a' 97"},
      {'Z', "char 'Z' 90"},
      {'7', "char '7' 55"},
      {'_', "char '_' 95"},
      {'-', "char '-' 45"},
      {8, "char '' 8"},
      {0xE9, "char '\xC3\xA9' 233 refused"},
      {' ', "char ' ' 32 refused"},
      {'.', "char '.' 46 refused"},
      {'\\', "char '\\' 92 refused"},
      {'/', "char '/' 47 refused"},
      {0x20AC, "char '\xE2\x82\xAC' 8364 refused"},
      {13, nullptr},
      {27, nullptr},
      {127, nullptr},
      {-1, nullptr},
  };
  for (const Case& c : cases) {
    calls.clear();
    // The key code is the same in every case, so the outcome depends on the character alone.
    window.handle_event(key(ALLEGRO_EVENT_KEY_CHAR, ALLEGRO_KEY_A, c.code_point));
    // The null check comes first because a std::string must not be built from a null pointer.
    EXPECT_EQ(calls, c.reaches ? Calls{c.reaches} : Calls{}) << c.code_point;
  }
  // 64 agrees with 26 lower-case letters, 26 capitals, 10 digits, '_' and '-'. Backspace (8) gets
  // through without being a printable character, and with empty text.
  EXPECT_EQ(name_chars().size(), 64u);
}

TEST(Window_Text, utf8_encoding) {
  EXPECT_EQ(encode_utf8('A'), "A");
  // Two bytes: 0xE9 splits into the upper bits 3 and the lower six bits 0x29, giving 0xC0 + 3 =
  // 0xC3 and 0x80 + 0x29 = 0xA9.
  EXPECT_EQ(encode_utf8(0xE9), "\xC3\xA9");
  EXPECT_EQ(encode_utf8(0x20AC), "\xE2\x82\xAC");
  EXPECT_EQ(encode_utf8(0x1F600), "\xF0\x9F\x98\x80");
  EXPECT_EQ(encode_utf8(0x10FFFF), "\xF4\x8F\xBF\xBF");
  // Zero and anything above 0x10FFFF, the last Unicode code point, give an empty string rather
  // than a substitute character.
  EXPECT_EQ(encode_utf8(0), "");
  EXPECT_EQ(encode_utf8(0x110000), "");
}

// Movement is looked at first, so the wheel step of the first event is dropped. The last two
// numbers of a record are dx and dy for a move, but dz and dw for a wheel.
TEST_F(Window_Events, axes_event_is_a_move_else_a_wheel) {
  window.handle_event(axes(5, 6, 2, 0, 1, 0));   // move and wheel: a move only
  window.handle_event(axes(5, 6, 0, 0, -1, 2));  // wheel only
  window.handle_event(axes(5, 6, 0, 0, 0, 0));   // nothing changed
  EXPECT_EQ(calls, (Calls{"move 5,6 2 0", "wheel 5,6 -1 2"}));
}

TEST_F(Window_Events, the_window_never_hands_on_a_pointer_warp_as_motion) {
  ALLEGRO_EVENT warp{};
  warp.type = ALLEGRO_EVENT_MOUSE_WARPED;
  warp.mouse.x = 300;
  warp.mouse.y = 200;
  // The deltas are not zero, so a window that treated the warp like an axes event would log a move
  // and fail here.
  warp.mouse.dx = -40;
  warp.mouse.dy = 25;
  window.handle_event(warp);
  EXPECT_EQ(calls, Calls{});
}

TEST_F(Window_Events, amount_multiplier_follows_ctrl_and_shift) {
  struct Case {
    std::vector<int> held;
    int multiplier;
  };
  // Ctrl wins over shift: with both held the result is 10, neither 100 nor 1000.
  const Case cases[] = {
      {{}, 1},
      {{ALLEGRO_KEY_LSHIFT}, 100},
      {{ALLEGRO_KEY_RSHIFT}, 100},
      {{ALLEGRO_KEY_LCTRL}, 10},
      {{ALLEGRO_KEY_RCTRL}, 10},
      {{ALLEGRO_KEY_LSHIFT, ALLEGRO_KEY_RCTRL}, 10},
      {{ALLEGRO_KEY_A}, 1},
  };
  for (const Case& c : cases) {
    // No case sends key releases, so without this the keys of earlier cases would still count as
    // held.
    window.clear_held_codes();
    for (int k : c.held) window.handle_event(key(ALLEGRO_EVENT_KEY_DOWN, k));
    EXPECT_EQ(amount_multiplier(window), c.multiplier) << c.held.size();
  }
  window.handle_event(key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_A));
  EXPECT_EQ(amount_multiplier(window), 1);
}

TEST_F(Window_Events, held_codes_repeat_on_the_timer_until_switch_out) {
  window.handle_event(key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_W));
  window.handle_event(button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 30, 40, 1, 1.0));
  EXPECT_TRUE(window.is_key_held(ALLEGRO_KEY_W));
  // Mouse buttons share the set of held codes with the keys.
  EXPECT_TRUE(window.is_key_held(228));
  calls.clear();
  EXPECT_EQ(window.handle_event(plain(ALLEGRO_EVENT_TIMER)), Window_Event_Result::timer);
  // Sorted because the order in which held codes repeat is not part of the check.
  std::sort(calls.begin(), calls.end());
  EXPECT_EQ(calls, (Calls{"held 30,40 228 0", "key held " + std::to_string(ALLEGRO_KEY_W)}));

  window.handle_event(plain(ALLEGRO_EVENT_DISPLAY_SWITCH_OUT));
  EXPECT_TRUE(window.held_codes().empty());
  calls.clear();
  window.handle_event(plain(ALLEGRO_EVENT_TIMER));
  EXPECT_TRUE(calls.empty());

  // Returning needs a new press; switching in clears as well.
  window.handle_event(key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_W));
  window.handle_event(plain(ALLEGRO_EVENT_DISPLAY_SWITCH_IN));
  EXPECT_TRUE(window.held_codes().empty());
}

TEST_F(Window_Events, releases_close_and_unknown_events) {
  window.handle_event(key(ALLEGRO_EVENT_KEY_DOWN, ALLEGRO_KEY_ESCAPE));
  window.handle_event(key(ALLEGRO_EVENT_KEY_UP, ALLEGRO_KEY_ESCAPE));
  window.handle_event(button(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1, 2, 3, 1.0));
  window.handle_event(button(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 1, 2, 3, 1.1));
  EXPECT_TRUE(window.held_codes().empty());
  // Button 3 comes out as 230, two above the 228 of button 1.
  EXPECT_EQ(calls.back(), "up 1,2 230 0");
  EXPECT_EQ(window.handle_event(plain(ALLEGRO_EVENT_DISPLAY_CLOSE)), Window_Event_Result::close);
  calls.clear();
  // An event type the window has no use for still returns `handled`, and no scene call is made.
  EXPECT_EQ(window.handle_event(plain(ALLEGRO_EVENT_JOYSTICK_AXIS)), Window_Event_Result::handled);
  EXPECT_TRUE(calls.empty());
}

TEST_F(Window_Events, stream_end_goes_to_the_audio_hook) {
  int ended = 0;
  window.hooks_.stream_finished = [&](ALLEGRO_EVENT* e) { ended += e->type == ALLEGRO_EVENT_AUDIO_STREAM_FINISHED; };
  window.handle_event(plain(ALLEGRO_EVENT_AUDIO_STREAM_FINISHED));
  EXPECT_EQ(ended, 1);
}

TEST(Window_Scenes, slots_check_their_state) {
  Calls calls;
  Z_Window window;
  std::vector<int> modes;
  window.hooks_.set_audio_mode = [&](int m) { modes.push_back(m); };
  EXPECT_THROW(window.destroy_scene(), std::runtime_error);
  EXPECT_THROW(window.destroy_bottom_scene(), std::runtime_error);
  EXPECT_THROW(window.set_loading_progress(0.5f), std::runtime_error);

  window.set_scene(std::make_unique<Recording_Scene>(&calls, 0));
  // The refused scene must leave no trace: its audio mode of -1 is missing from `modes` below, and
  // its deletion adds no "reset" to the log.
  EXPECT_THROW(window.set_scene(std::make_unique<Recording_Scene>(&calls)), std::runtime_error);
  // release_scene() hands over ownership without a reset, so a scene can move to the bottom slot
  // intact. The move sets no audio mode either; only the two successful set_scene() calls do.
  window.set_bottom_scene(window.release_scene());
  EXPECT_EQ(window.get_scene(), nullptr);
  EXPECT_THROW(window.set_bottom_scene(std::make_unique<Recording_Scene>(&calls)), std::runtime_error);
  window.set_scene(std::make_unique<Recording_Scene>(&calls, 1));
  EXPECT_EQ(modes, (std::vector<int>{0, 1}));

  // A scene is reset before it is deleted.
  window.destroy_scene();
  window.destroy_bottom_scene();
  EXPECT_EQ(calls, (Calls{"reset", "reset"}));
  window.shutdown();  // nothing was opened; both slots are empty
}

TEST(Window_Scenes, shutdown_requires_empty_slots) {
  Calls calls;  // outlives the window, whose destructor resets the scene
  Z_Window window;
  window.set_scene(std::make_unique<Recording_Scene>(&calls));
  EXPECT_THROW(window.shutdown(), std::runtime_error);
}  // the destructor still resets and deletes the scene

TEST(Window_Scenes, loading_progress_reaches_the_loading_screen) {
  Z_Window window;
  window.set_scene(std::make_unique<Menu_Loading_Scene>(Z_Point{640, 480}, false));
  window.set_loading_progress(0.25f);
  auto* loading = dynamic_cast<Menu_Loading_Scene*>(window.get_scene());
  // The cast gives null for any other scene type, and the assertion leaves the test before the
  // pointer is used.
  ASSERT_NE(loading, nullptr);
  EXPECT_FLOAT_EQ(loading->last_progress(), 0.25f);
  window.destroy_scene();
}

TEST(Window_Settings, parse_resolution) {
  struct Case {
    const char* text;
    Z_Point size;
  };
  // A size of {-1, -1} means the text was refused. Each side must be above zero and at most 16384.
  // Trailing text after the second number is ignored, as in "800x600abc", yet a third number, as
  // in "1x2x3", refuses the whole text. A blank before the 'x' refuses it too.
  const Case cases[] = {
      {"1024x768", {1024, 768}},
      {"1920x1080x", {1920, 1080}},
      {"800x600abc", {800, 600}},
      {"+800x600", {800, 600}},
      {"1920 x 1080", {-1, -1}},
      {"1920x", {-1, -1}},
      {"0x768", {-1, -1}},
      {"1024x-5", {-1, -1}},
      {"axb", {-1, -1}},
      {"unspec", {-1, -1}},
      {"", {-1, -1}},
      {"99999999999x5", {-1, -1}},
      {"1x2x3", {-1, -1}},
      {"16384x16384", {16384, 16384}},
      {"32767x32767", {-1, -1}},
      {"16385x768", {-1, -1}},
      {"1024x16385", {-1, -1}},
  };
  for (const Case& c : cases) EXPECT_EQ(parse_resolution(c.text), c.size) << c.text;
}

TEST(Window_Scenes, a_scene_keeps_its_slot_while_it_is_deleted) {
  // Items a scene owns outside its lists (as the map keeps its windows) find it when they die.
  struct Slot_Probe : Z_Scene {
    Slot_Probe(const Z_Window* w, bool* f) : Z_Scene({800, 600}), window(w), filled(f) {}
    // The window must clear its slot only after the delete has finished. std::unique_ptr::reset()
    // nulls the pointer before it deletes, so destroying the scene with that alone would make this
    // comparison false.
    ~Slot_Probe() override { *filled = window->get_scene() == this || window->get_bottom_scene() == this; }
    const Z_Window* window;
    bool* filled;
  };
  Z_Window window;
  bool filled = false;
  window.set_scene(std::make_unique<Slot_Probe>(&window, &filled));
  window.destroy_scene();
  EXPECT_TRUE(filled);
  EXPECT_EQ(window.get_scene(), nullptr);

  // Cleared so that the result from the upper slot cannot pass for that of the bottom slot.
  filled = false;
  window.set_bottom_scene(std::make_unique<Slot_Probe>(&window, &filled));
  window.destroy_bottom_scene();
  EXPECT_TRUE(filled);
  EXPECT_EQ(window.get_bottom_scene(), nullptr);
}

// Where the display does not confirm vertical sync a flip returns at once and the loop would draw
// as fast as it can; when sync was asked for, the loop keeps to the refresh rate itself.
TEST(Window_Pace, frames_are_paced_only_when_sync_is_wanted_and_not_confirmed) {
  struct Case {
    const char* what;
    bool wanted;
    int option;  // ALLEGRO_VSYNC as the display reports it
    int refresh;
    double period;
  };
  // A period of 0 means no pacing by the loop. Otherwise it is one second divided by the refresh
  // rate, and a reported rate of 0 counts as 60, which also avoids dividing by zero.
  const Case cases[] = {{"confirmed", true, 1, 60, 0.0},
                        {"not wanted", false, 2, 60, 0.0},
                        {"refused at 60 Hz", true, 2, 60, 1.0 / 60.0},
                        {"unknown at 144 Hz", true, 0, 144, 1.0 / 144.0},
                        {"no refresh rate reported", true, 0, 0, 1.0 / 60.0}};
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(paced_frame_period(c.wanted, c.option, c.refresh), c.period) << c.what;
}
