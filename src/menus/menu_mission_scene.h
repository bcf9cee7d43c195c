// The briefing of a mission, or of a campaign's epilogue (no mission): the board with the title,
// the picture in its frame, the objectives and description in a scrolling panel, and the play
// button, which leads through the difficulty and, when the mission has both map files, the map
// choice to the start of the mission; for an epilogue it opens the credits.
#pragma once

#include "hud/goal_rows.h"
#include "media/z_item_button.h"
#include "media/z_scene.h"

class A_Description_Epilogue;
class A_Mission;

class Menu_Mission_Scene : public Z_Scene, public Z_Action_Listener, public Goal_Rows {
 public:
  // Mission mode has the mission and its description; epilogue mode no mission.
  Menu_Mission_Scene(Z_Point size, A_Mission* mission, A_Description_Epilogue* description);
  ~Menu_Mission_Scene() override;

  bool on_signal_up(int& signal) override;
  void on_back(Z_Button_Action& action);
  // The play button: the difficulty step, or the credits for an epilogue.
  void on_difficulty(Z_Button_Action& action);
  // A difficulty button (id -1) or a map button (id 0 empty, 1 city); the value is the
  // difficulty key, 1 easy and 0 normal.
  void on_start(Z_Button_Action& action);
  void show_start_choice(int difficulty_key);

  A_Mission* mission() const { return mission_; }
  A_Description_Epilogue* description() const { return description_; }

  A_Mission* mission_;
  A_Description_Epilogue* description_;
  Z_Ui_Item* board_ = nullptr;
  Z_Button* play_button_ = nullptr;
  Z_Button* easy_button_ = nullptr;
  Z_Button* normal_button_ = nullptr;
  // The map choice's two buttons, null until it is shown.
  Z_Button* empty_button_ = nullptr;
  Z_Button* city_button_ = nullptr;
  // The heading over the difficulty or map choice that is shown, null before the first.
  Z_Ui_Item* choice_title_ = nullptr;
  // What the board gives up of its height on a low display (board_lift).
  int lift_ = 0;

 private:
  Z_Button* add_difficulty_button(Z_Point at, int key);
  Z_Button* add_map_button(Z_Point at, int choice, int key);
  void start(bool city, int difficulty_key);
  // Puts the heading of a choice over its two buttons, in place of the one shown before.
  void show_choice_title(std::string A_Locale::*member);
};
