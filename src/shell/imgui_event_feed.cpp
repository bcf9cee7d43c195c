// Dear ImGui's event feed: releases that would meet their press within one frame wait a frame.
#include "shell/imgui_event_feed.h"

#include <algorithm>

namespace {
// Input events pass through feed, which forwards them at once or parks them in waiting_;
// frame_done then empties the lists of fresh presses and feeds the parked events again. Both rely
// on frame_done running after each frame: without it a release would stay parked and hold back the
// input behind it.
bool contains(const std::vector<int>& list, int value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}
}  // namespace

bool Imgui_Event_Feed::is_input(const ALLEGRO_EVENT& event) {
  switch (event.type) {
    case ALLEGRO_EVENT_MOUSE_AXES:
    case ALLEGRO_EVENT_MOUSE_BUTTON_DOWN:
    case ALLEGRO_EVENT_MOUSE_BUTTON_UP:
    case ALLEGRO_EVENT_MOUSE_LEAVE_DISPLAY:
    case ALLEGRO_EVENT_KEY_DOWN:
    case ALLEGRO_EVENT_KEY_UP:
    case ALLEGRO_EVENT_KEY_CHAR:
    case ALLEGRO_EVENT_TOUCH_BEGIN:
    case ALLEGRO_EVENT_TOUCH_END:
    case ALLEGRO_EVENT_TOUCH_MOVE:
    case ALLEGRO_EVENT_TOUCH_CANCEL:
      return true;
    default:
      return false;
  }
}

bool Imgui_Event_Feed::releases_fresh_press(const ALLEGRO_EVENT& event) const {
  if (event.type == ALLEGRO_EVENT_MOUSE_BUTTON_UP) return contains(fresh_buttons_, static_cast<int>(event.mouse.button));
  if (event.type == ALLEGRO_EVENT_KEY_UP) return contains(fresh_keys_, event.keyboard.keycode);
  return false;
}

void Imgui_Event_Feed::feed(ALLEGRO_EVENT& event) {
  // Once one event waits, later input queues behind it, while events that is_input does not list
  // still go straight on.
  if (is_input(event) && (!waiting_.empty() || releases_fresh_press(event))) {
    waiting_.push_back(event);
    return;
  }
  if (event.type == ALLEGRO_EVENT_MOUSE_BUTTON_DOWN) fresh_buttons_.push_back(static_cast<int>(event.mouse.button));
  if (event.type == ALLEGRO_EVENT_KEY_DOWN) fresh_keys_.push_back(event.keyboard.keycode);
  if (forward_) forward_(event);
}

void Imgui_Event_Feed::frame_done() {
  fresh_buttons_.clear();
  fresh_keys_.clear();
  // The queue is moved out first because feed may fill waiting_ again. After down, up, down, up of
  // one button within a frame, this pass forwards the first up and the second down, and the last
  // up waits another frame.
  std::vector<ALLEGRO_EVENT> held = std::move(waiting_);
  waiting_.clear();
  for (ALLEGRO_EVENT& event : held) feed(event);
}
