// Dear ImGui's event feed: a press and its release never reach it within one frame, and the events
// keep their order.
#include "shell/imgui_event_feed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Zeroes the whole event before setting the type and button. The button is filled in for motion
// and timer events too, which does no harm because Feed_Log::name reads it for presses and
// releases alone.
ALLEGRO_EVENT mouse(ALLEGRO_EVENT_TYPE type, unsigned button = 1) {
  ALLEGRO_EVENT e{};
  e.type = type;
  e.mouse.button = button;
  return e;
}
ALLEGRO_EVENT key(ALLEGRO_EVENT_TYPE type, int code) {
  ALLEGRO_EVENT e{};
  e.type = type;
  e.keyboard.keycode = code;
  return e;
}

// Names what reaches the other side, frame by frame ("|" after each frame).
struct Feed_Log {
  std::string seen;
  // The callback captures this, so a Feed_Log must stay where it was built: a copy would still
  // write to the first one's text. It runs inside feed() for an event passed on at once, and
  // inside frame_done() for one that was held.
  Imgui_Event_Feed feed{[this](ALLEGRO_EVENT& e) { seen += name(e) + " "; }};
  static std::string name(const ALLEGRO_EVENT& e) {
    switch (e.type) {
      case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
        return "down" + std::to_string(e.mouse.button);
      case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
        return "up" + std::to_string(e.mouse.button);
      case ALLEGRO_EVENT_MOUSE_AXES:
        return "move";
      case ALLEGRO_EVENT_KEY_DOWN:
        return "keydown" + std::to_string(e.keyboard.keycode);
      case ALLEGRO_EVENT_KEY_UP:
        return "keyup" + std::to_string(e.keyboard.keycode);
      case ALLEGRO_EVENT_KEY_CHAR:
        return "char";
      default:
        return "other";
    }
  }
  // The bar goes in before frame_done(), because that call hands on the held events. A quick click
  // thus reads "down1 | up1": the release belongs to the frame after the bar.
  void frame() {
    seen += "| ";
    feed.frame_done();
  }
};
}  // namespace

TEST(Imgui_Event_Feed, a_release_meeting_its_press_in_one_frame_waits_for_the_next_with_what_follows) {
  struct Case {
    const char* what;
    std::vector<ALLEGRO_EVENT> events;  // all within one frame
    // Each frame adds "| ", so every expected text has three bars and ends in a space. In the
    // double click the first frame_done() lets out up1 and down1, but the second up1 now meets a
    // press of that same frame and waits for another: "down1 | up1 down1 | up1 | ".
    const char* seen;                   // over that frame and the two after
  };
  const Case cases[] = {
      {"a quick click", {mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN), mouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP)},
       "down1 | up1 | | "},
      {"a quick click, then the pointer moves",
       {mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN), mouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP), mouse(ALLEGRO_EVENT_MOUSE_AXES)},
       "down1 | up1 move | | "},
      {"a double click",
       {mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN), mouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP),
        mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN), mouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP)},
       "down1 | up1 down1 | up1 | "},
      {"a typed letter", {key(ALLEGRO_EVENT_KEY_DOWN, 1), key(ALLEGRO_EVENT_KEY_CHAR, 1), key(ALLEGRO_EVENT_KEY_UP, 1)},
       "keydown1 char | keyup1 | | "},
      {"two keys overlapping",
       {key(ALLEGRO_EVENT_KEY_DOWN, 1), key(ALLEGRO_EVENT_KEY_DOWN, 2), key(ALLEGRO_EVENT_KEY_UP, 2),
        key(ALLEGRO_EVENT_KEY_UP, 1)},
       "keydown1 keydown2 | keyup2 keyup1 | | "},
      {"a release of a press from an earlier frame", {mouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 2)}, "up2 | | | "},
      {"another button's release goes on", {mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN, 1), mouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP, 2)},
       "down1 up2 | | | "},
      {"what is not input is never held", {mouse(ALLEGRO_EVENT_MOUSE_BUTTON_DOWN), mouse(ALLEGRO_EVENT_MOUSE_BUTTON_UP),
                                           mouse(ALLEGRO_EVENT_TIMER)},
       "down1 other | up1 | | "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Feed_Log log;
    // Copies each event, as the table is const and the callback takes a mutable reference.
    for (ALLEGRO_EVENT e : c.events) log.feed.feed(e);
    log.frame();
    log.frame();
    log.frame();
    EXPECT_EQ(log.seen, c.seen);
    // The text alone would not show an event still held after the third frame.
    EXPECT_EQ(log.feed.waiting(), 0u);
  }
}
