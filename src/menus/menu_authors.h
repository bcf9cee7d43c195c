// The credits, shown after a campaign's epilogue (with its description) or from the menus (with
// none). Until their texts exist they show a flat screen; Escape goes back to the main menu.
#pragma once

#include "media/z_scene.h"

class A_Description_Epilogue;

class Menu_Authors : public Z_Scene {
 public:
  Menu_Authors(Z_Point size, A_Description_Epilogue* epilogue);

  // Builds the credit lines.
  void init();
  void draw() override;
  bool on_key_down(Z_Key_Record& rec) override;

  A_Description_Epilogue* epilogue() const { return epilogue_; }
  bool initialised() const { return initialised_; }

 private:
  A_Description_Epilogue* epilogue_;
  bool initialised_ = false;
};
