// The loading screen: shown on top while a scene is built beneath it, it draws the progress of
// long loads itself (the loop is blocked meanwhile) and hands over to the scene below when done.
#pragma once

#include <chrono>

#include "media/z_scene.h"

class Menu_Loading_Scene : public Z_Scene {
 public:
  Menu_Loading_Scene(Z_Point size, bool waits);
  ~Menu_Loading_Scene() override;

  void update() override;
  void draw() override;
  bool on_key_down(Z_Key_Record& rec) override;
  bool on_mouse_down(Z_Mouse_Record& rec) override;

  // Redraws and shows the screen at once when the fraction grew by 0.1 or more since the last
  // redraw; loaders call it while the loop is blocked.
  void update_progress(float fraction);

  float progress() const { return progress_; }
  int redraws() const { return redraws_; }

 private:
  void finish();

  bool waits_;
  float progress_ = 0.0f;
  float drawn_progress_ = 0.0f;
  int redraws_ = 0;
  std::chrono::steady_clock::time_point created_;
};
