// The intro. Until its pictures exist it ends on its first update or at any key or click, and
// then tells the application, which brings the main menu and loads the rules content.
#pragma once

#include "media/z_scene.h"

class Menu_Intro : public Z_Scene {
 public:
  explicit Menu_Intro(Z_Point size);

  void update() override;
  void draw() override;
  bool on_key_down(Z_Key_Record& rec) override;
  bool on_mouse_down(Z_Mouse_Record& rec) override;

  bool ended() const { return ended_; }

 private:
  void end();

  bool ended_ = false;
};
