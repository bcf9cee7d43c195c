// The port window's stand-in: no pictures yet, but it does to the port what the real window's
// switches do: each goods' trade switch flips the port's trade bit, and the range switch shows or
// hides the outline of the port's warehouse range with the warehouses in it tinted.
#pragma once

#include <cstdint>
#include <set>
#include <vector>

#include "game/popup.h"

class Port;
class Tile_Scene;
class Z_Scene_Item;

class Port_Popup : public Popup {
 public:
  // The goods of the content spread over `columns` columns (at least one); the range starts hidden.
  Port_Popup(Port* port, int32_t columns);
  ~Port_Popup() override;

  Building* source() const override;
  // The port gets its plain colour back, and the range goes with the window.
  void clear_highlight() override;
  // The remembered warehouses follow the turned map, and a shown range is laid again around the
  // port's new place.
  void on_map_rotated(const std::vector<Z_Point>& table, int32_t width) override;

  // The trade switch of a goods: flips the port's bit for it.
  void toggle_goods(int32_t goods);
  // The range switch: shown when hidden, hidden when shown.
  void on_range_toggle();
  void show_range();
  void hide_range();
  bool range_shown() const { return range_shown_; }
  // Asks the map for one column more (true) or fewer; the map rebuilds the window between ticks.
  void change_columns(bool more);

  // The units of the goods in the warehouses the port trades through, and the quotas of those of
  // them that keep the goods for local use.
  int32_t stock(int32_t goods) const;
  int32_t quota(int32_t goods) const;

  Port* port_ = nullptr;
  int32_t columns_ = 1;
  int32_t rows_per_column_ = 0;
  Z_Point size_;
  // The outline handed to the map (the map owns it) and the anchors of the tinted warehouses, as
  // tile indices of the map.
  std::vector<Z_Scene_Item*> range_items_;
  std::set<int32_t> range_tiles_;

 private:
  bool range_shown_ = false;
  // The map the outline was handed to.
  Tile_Scene* scene_ = nullptr;
};
