// The map's top bar: goods counters, speed label, information-layer and adviser buttons. A flat
// stand-in until the real bar exists; the map calls its operations already.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hud/hud_panel.h"

class HUD_Top : public Hud_Panel {
 public:
  explicit HUD_Top(Z_Point screen_size);

  // Once per tick, after the game's update.
  virtual void update() {}
  // The goods counters for these goods ids; none gives the default goods.
  void build_goods_header(const std::vector<int32_t>& goods) { goods_ = goods; }
  // "0x" while the game is paused, else the speed level and "x".
  void update_speed_label();
  // The speed buttons: the level up (+1) or down (-1) within 1-3, as the speed keys do; the guide's
  // page about these buttons counts each press.
  void press_speed_button(int32_t step);
  // The layer buttons: at most one of a goods layer, pollution and amenity is on. A goods counter
  // switched on turns the ground layers off and shows its goods; the pollution or amenity button
  // switched on turns every other layer button off.
  void toggle_goods_layer(int32_t goods, bool on);
  void toggle_pollution(bool on);
  void toggle_amenity(bool on);
  // Switches off whichever layer is shown (the map's cancel key).
  void reset_layer_buttons();
  void update_adviser_buttons() {}
  // A left release on the goods-picker button, as the goods picker key sends it. The picker
  // window comes with the real bar; until then the button only shows whether it is pressed.
  void click_goods_picker() { goods_picker_open_ = !goods_picker_open_; }
  // A left release on the goods counter at that place in the header, as the goods keys send it:
  // it shows or hides that goods' layer. A place beyond the shown counters does nothing.
  void click_goods_counter(int32_t index);

  // The goods ids shown, saved with the map.
  std::vector<int32_t> goods_;
  std::string speed_label_;
  // The pressed layer buttons: the goods id of the pressed goods counter (-1 none), and the two
  // ground layer buttons.
  int32_t goods_button_ = -1;
  bool pollution_button_ = false;
  bool amenity_button_ = false;
  bool goods_picker_open_ = false;
};
