// Events: one dialog the game shows over the map (a picture, a title, a text and its buttons) with
// the numbers the kind of event under which it is shown reads.
#pragma once

#include <string>
#include <vector>

#include "data/z_atom.h"

class A_Event : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_event;
  A_Event(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Event() override;
  bool load(Z_Lua& lua) override;

  // Full path of the picture.
  std::string image_;
  // Text keys; the title is empty when the event has none.
  std::string title_;
  std::string text_;
  std::vector<std::string> buttons_;
  // A money event's button adds the first number to the player's money.
  std::vector<int32_t> params_;
};
