// The load and save screens. Until their save lists exist they show a flat screen; Escape goes
// back to the running map below, or to the main menu when there is none.
#pragma once

#include "media/z_scene.h"

class Menu_Ls_Scene : public Z_Scene {
 public:
  explicit Menu_Ls_Scene(Z_Point size);

  // Builds the save list.
  virtual void init();
  void draw() override;
  bool on_key_down(Z_Key_Record& rec) override;

  bool initialised() const { return initialised_; }

 protected:
  bool initialised_ = false;
};

class Menu_Ls_Load : public Menu_Ls_Scene {
 public:
  explicit Menu_Ls_Load(Z_Point size);
};

class Menu_Ls_Save : public Menu_Ls_Scene {
 public:
  explicit Menu_Ls_Save(Z_Point size);
};
