// The site store's window: one row per goods the store can hold, spread over the map's number of
// columns, each with its stock, its maximum and the buttons that change it, and its accept flag.
#pragma once

#include <cstdint>
#include <vector>

#include "game/popup.h"

class Mn_Warehouse;

class Mn_Warehouse_Popup : public Popup {
 public:
  struct Number_Row {
    int32_t goods = -1;
    Z_Ui_Text_Item* stock = nullptr;
    Z_Ui_Text_Item* maximum = nullptr;
  };
  struct Bar_Row {
    int32_t goods = -1;
    Z_Ui_Item* column = nullptr;
    Z_Ui_Item* bar = nullptr;
  };
  struct Accept_Row {
    int32_t goods = -1;
    Z_Button* button = nullptr;
  };

  // The goods of positive capacity over `columns` columns (at least one).
  Mn_Warehouse_Popup(Mn_Warehouse* store, int32_t columns);
  ~Mn_Warehouse_Popup() override;

  // The pulse, then the stock and maximum of every row.
  void update() override;
  Building* source() const override;

  void build_column(int32_t column, int32_t columns, const std::vector<int32_t>& goods);
  // A refused goods loses its bar, greys its stock and shows the inactive check.
  void refresh_row(int32_t goods);

  // First value 0 plus, 1 minus: the map rebuilds the window with one column more or fewer.
  void on_column_button(Z_Button_Action& action);
  // First value the goods: flips its accept flag; walkers are not told.
  void on_accept_button(Z_Button_Action& action);
  // First value the goods, second 1 up or 0 down, by the amount the held modifier keys give.
  void on_max_button(Z_Button_Action& action);

  Mn_Warehouse* mn_warehouse_ = nullptr;
  std::vector<Number_Row> number_rows_;
  std::vector<Bar_Row> bar_rows_;
  std::vector<Accept_Row> accept_buttons_;
  // The column items, left to right, for the tests' measurements.
  std::vector<Z_Ui_Item*> columns_;
};
