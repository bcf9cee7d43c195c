// The briefing of a mission, or of a campaign's epilogue (no mission). Until its texts exist it
// shows a flat screen: Enter starts the mission's map, or for an epilogue opens the credits with
// it; Escape goes back to the main menu.
#pragma once

#include "hud/goal_rows.h"
#include "media/z_scene.h"

class A_Description_Epilogue;
class A_Mission;

class Menu_Mission_Scene : public Z_Scene, public Goal_Rows {
 public:
  Menu_Mission_Scene(Z_Point size, A_Mission* mission, A_Description_Epilogue* description);

  void draw() override;
  bool on_key_down(Z_Key_Record& rec) override;

  A_Mission* mission() const { return mission_; }
  A_Description_Epilogue* description() const { return description_; }

 private:
  A_Mission* mission_;
  A_Description_Epilogue* description_;
};
