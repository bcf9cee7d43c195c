// The settings screen. Until its controls exist it shows a flat screen; Escape goes back to the
// running map below, or to the main menu when there is none.
#pragma once

#include "media/z_scene.h"

class Menu_Settings : public Z_Scene {
 public:
  explicit Menu_Settings(Z_Point size);

  // Builds the controls from the current settings.
  void init();
  void draw() override;
  bool on_key_down(Z_Key_Record& rec) override;

  bool initialised() const { return initialised_; }

 private:
  bool initialised_ = false;
};
