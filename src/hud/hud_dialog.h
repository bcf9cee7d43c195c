// The yes/no question: a wrapped text over a stretched background with a yes and a no button whose
// handlers the opener chooses. On the map it floats and can be dragged; in a menu it stands at the
// screen's centre over a backdrop that takes every click outside it.
#pragma once

#include <string>

#include "media/z_item_advanced.h"
#include "media/z_item_button.h"

class HUD_Dialog : public Z_Ui_Item_With_Update {
 public:
  static constexpr int layer = 110;
  // Values of the two buttons' action records.
  static constexpr int value_yes = 1;
  static constexpr int value_no = 0;

  // Centred on the position; the listener is borrowed and must outlive the dialog's buttons.
  HUD_Dialog(Z_Point position, const std::string& text, Z_Action_Listener* listener, Z_Action_Handler yes,
             Z_Action_Handler no);

  // The dialog follows nothing from tick to tick.
  void update() override {}

  // The background's size (W, H) as laid out, and the two buttons (for the callers and tests).
  Z_Point size_;
  Z_Button* yes_button_ = nullptr;
  Z_Button* no_button_ = nullptr;
};

class HUD_Dialog_Ui : public Z_Ui_Item {
 public:
  // The question at (w/2, h/2) of a screen of that size, over a backdrop as large as the screen.
  HUD_Dialog_Ui(const std::string& text, Z_Action_Listener* listener, Z_Action_Handler yes, Z_Action_Handler no,
                Z_Point screen_size);

  HUD_Dialog* dialog_ = nullptr;
  Z_Ui_Item* backdrop_ = nullptr;
};
