// The warehouse window: one row per goods the warehouse stores, spread over columns, each with its
// stock and quota, quota steps, local use, caravan trade and emptying; a box below sets local use
// or caravan trade for every row at once.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/popup.h"

class Warehouse;

class Warehouse_Popup : public Popup {
 public:
  // The goods the warehouse keeps, spread over `columns` columns (at least one).
  Warehouse_Popup(Warehouse* warehouse, int32_t columns);
  ~Warehouse_Popup() override;

  // The pulse, then the stock and quota of every row.
  void update() override;
  Building* source() const override;

  // A local-use button (key 1 off, then key 0 on) and a caravan button (key 2 none, 1 export,
  // 0 import), showing their first state.
  std::unique_ptr<Z_Button> make_local_button(Z_Point at);
  std::unique_ptr<Z_Button> make_caravan_button(Z_Point at);
  // Builds column i of a window of c columns.
  void build_rows(int32_t column, int32_t columns, const std::vector<int32_t>& goods);
  // The bottom box's buttons follow the rows.
  void sync_header_buttons();
  // A row whose goods is neither used locally nor traded loses its bar and greys its stock.
  void update_row_highlight(int32_t goods);

  // The row buttons (goods id in the event's first value) and the bottom box's.
  void on_local_button(Z_Button_Action& action);
  void on_caravan_button(Z_Button_Action& action);
  // Second value 1 raises the quota by one place's room, 0 lowers it.
  void on_quota_button(Z_Button_Action& action);
  // Plus (first value 0) or minus: the map rebuilds the window with one column more or fewer.
  void on_column_button(Z_Button_Action& action);
  // Throws away every unit of the goods not promised to a walker on its way.
  void on_empty_button(Z_Button_Action& action);
  void on_all_local_button(Z_Button_Action& action);
  void on_all_caravan_button(Z_Button_Action& action);

  struct Number_Labels {
    int32_t goods = -1;
    Z_Ui_Text_Item* stock = nullptr;
    Z_Ui_Text_Item* quota = nullptr;
  };
  struct Row_Items {
    int32_t goods = -1;
    Z_Ui_Item* row = nullptr;
    Z_Ui_Item* bar = nullptr;
  };

  Warehouse* warehouse_ = nullptr;
  std::map<int32_t, Z_Button*> local_buttons_;
  std::map<int32_t, Z_Button*> caravan_buttons_;
  Z_Button* all_local_button_ = nullptr;
  Z_Button* all_caravan_button_ = nullptr;
  std::vector<Number_Labels> number_labels_;
  std::vector<Row_Items> row_items_;
  // The goods ids shown, one row each, in ascending order.
  std::vector<int32_t> goods_;
  int32_t columns_ = 1;
};
