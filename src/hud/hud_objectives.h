// The objectives panel in the upper right corner: one row per target of the running mission,
// the current value against the target, lit once it is reached. The top bar owns it.
#pragma once

#include <memory>
#include <vector>

#include "media/z_item_advanced.h"
#include "media/z_item_button.h"

class HUD_Objectives : public Z_Ui_Item, public Z_Action_Listener {
 public:
  // Builds the rows of the running mission on a screen of the size; a map without a mission, or
  // a mission without targets, gives the frame and the title alone.
  explicit HUD_Objectives(Z_Point screen_size);
  ~HUD_Objectives() override;
  // The panel's top at scale 1: below the top bar's strip and its lower edge (36 + 12), so that
  // the title plate stands clear of the bar.
  static constexpr float panel_top = 48.0f;

  // Brings every counter up to the game: colour 2 once its value reaches the target, else 1; a
  // counter whose value and colour are unchanged is not drawn again.
  void update();

  // The counters of the rows, borrowed from the panel's own items; null or empty for a target
  // the mission does not set.
  Z_Ui_Text_Item* population_text_ = nullptr;
  Z_Ui_Text_Item* money_text_ = nullptr;
  Z_Ui_Text_Item* prestige_text_ = nullptr;
  std::vector<Z_Ui_Text_Item*> goods_texts_;
  std::vector<Z_Ui_Text_Item*> level_texts_;
  std::vector<Z_Ui_Text_Item*> monument_texts_;
};

std::unique_ptr<HUD_Objectives> make_hud_objectives(Z_Point screen_size);
