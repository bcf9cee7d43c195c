// The mod manager screen. Until its mod lists exist it shows a flat screen; Escape goes back to
// the main menu.
#pragma once

#include "media/z_scene.h"

class Menu_Mod_Manager : public Z_Scene {
 public:
  explicit Menu_Mod_Manager(Z_Point size);

  // Builds the lists of found and active mods.
  void init();
  void draw() override;
  bool on_key_down(Z_Key_Record& rec) override;

  bool initialised() const { return initialised_; }

 private:
  bool initialised_ = false;
};
