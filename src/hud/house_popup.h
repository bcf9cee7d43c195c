// The house window's stand-in: a flat panel that names the house it shows, pulses the house's tint
// while open and redraws its picture when the house changes level.
#pragma once

#include <cstdint>

#include "game/popup.h"

class House;

class House_Popup : public Popup {
 public:
  explicit House_Popup(House* house);
  ~House_Popup() override;

  Building* source() const override;
  void draw() override;
  // The house rose or fell a level: the window's picture follows.
  void refresh_picture() override;

  House* house_ = nullptr;
  // The level whose picture is shown, and how often it was redrawn.
  int32_t shown_level_ = -1;
  int32_t picture_refreshes_ = 0;
};
