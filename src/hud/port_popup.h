// The port window: every material goods in columns of rows with the units in the warehouses the
// port trades through, their quotas and the port's trade switch; below them the trade-map button
// and the range switch, which outlines the port's warehouse range and tints the warehouses in it.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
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

  // The pulse, then the numbers of every row.
  void update() override;
  Building* source() const override;
  // The port gets its plain colour back, and the range goes with the window.
  void clear_highlight() override;
  // The remembered warehouses follow the turned map, and a shown range is laid again around the
  // port's new place.
  void on_map_rotated(const std::vector<Z_Point>& table, int32_t width) override;

  // Builds one column of a window of that many columns.
  void build(int32_t column, int32_t columns, int32_t goods_count);
  // The port's trade flag of the goods shown on its row: bar, switch and stock colour.
  void show_goods_row(int32_t goods);
  void show_range();
  void hide_range();
  bool range_shown() const { return !range_items_.empty(); }

  // Plus (event value 0) or minus: the map rebuilds the window with one column more or fewer.
  void on_column_button(Z_Button_Action& action);
  // The trade switch of the goods in the event value.
  void toggle_goods(Z_Button_Action& action);
  // The adviser at the trade overview of every city.
  void open_trade_map(Z_Button_Action& action);
  // Key 1 hides the range, any other key shows it.
  void on_range_toggle(Z_Button_Action& action);

  // The units of the goods in the warehouses the port trades through, and the quotas of those of
  // them that keep the goods for local use.
  int32_t stock(int32_t goods) const;
  int32_t quota(int32_t goods) const;

  Port* port_ = nullptr;
  int32_t columns_ = 1;
  // The outline handed to the map (the map owns it) and the anchors of the tinted warehouses, as
  // tile indices of the map.
  std::vector<Z_Scene_Item*> range_items_;
  std::set<int32_t> range_tiles_;
  Z_Button* range_button_ = nullptr;
  // Per goods: {stock, quota}, {column item, goods bar} and the trade switch.
  std::vector<std::pair<Z_Ui_Text_Item*, Z_Ui_Text_Item*>> number_texts_;
  std::vector<std::pair<Z_Ui_Item*, Z_Ui_Item*>> goods_bars_;
  std::vector<Z_Button*> trade_buttons_;

 private:
  // The map the outline was handed to.
  Tile_Scene* scene_ = nullptr;
};
