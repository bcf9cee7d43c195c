// The main menu. Until its buttons exist it shows a flat screen; it already takes the pending
// notice on its first update and asks for menu music.
#pragma once

#include "media/z_scene.h"

class Menu_Main_Scene : public Z_Scene {
 public:
  explicit Menu_Main_Scene(Z_Point size);

  void update() override;
  void draw() override;
  int audio_mode() override { return 0; }

  // The notice taken on the first update (0 none).
  int notice() const { return notice_; }

 private:
  bool first_update_ = true;
  int notice_ = 0;
};
