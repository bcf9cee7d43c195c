// The window's events on their way to Dear ImGui, which reads buttons and keys as states once a
// frame: a press and its release handed over between two frames would never be seen as a click.
#pragma once

#include <allegro5/allegro.h>

#include <functional>
#include <utility>
#include <vector>

class Imgui_Event_Feed {
 public:
  // Where the events go on (the ImGui backend's event handler in the game).
  explicit Imgui_Event_Feed(std::function<void(ALLEGRO_EVENT&)> forward) : forward_(std::move(forward)) {}

  // Hands the event on, unless it releases a button or key whose press was handed on since the
  // last frame: that release, and every input event after it, waits for the next frame, so the
  // order stays as it came.
  void feed(ALLEGRO_EVENT& event);
  // After a frame has read the states: what waited goes on, as far as the same rule lets it.
  void frame_done();
  // The events waiting for the next frame.
  size_t waiting() const { return waiting_.size(); }

 private:
  static bool is_input(const ALLEGRO_EVENT& event);
  bool releases_fresh_press(const ALLEGRO_EVENT& event) const;

  std::function<void(ALLEGRO_EVENT&)> forward_;
  std::vector<ALLEGRO_EVENT> waiting_;
  // Mouse buttons and key codes pressed since the last frame.
  std::vector<int> fresh_buttons_;
  std::vector<int> fresh_keys_;
};
