// The credits: a board over the menu background with a title, a by-line and a row of four
// lines, all interface texts of the current language. The close button or Escape goes back to the
// campaign epilogue the credits came from, or to the settings when there is none.
#pragma once

#include "media/z_item_button.h"
#include "media/z_scene.h"

class A_Description_Epilogue;

class Menu_Authors : public Z_Scene, public Z_Action_Listener {
 public:
  Menu_Authors(Z_Point size, A_Description_Epilogue* epilogue);

  // Builds the items; called once, right after the scene is set on top.
  void init();
  bool on_signal_up(int& signal) override;
  void on_back(Z_Button_Action& action);

  A_Description_Epilogue* epilogue() const { return epilogue_; }
  // The board, the parent of the close button and the texts (null before init or without its
  // picture's record).
  Z_Ui_Item* board() const { return board_; }

 private:
  void go_back();

  A_Description_Epilogue* epilogue_;
  Z_Ui_Item* board_ = nullptr;
};
