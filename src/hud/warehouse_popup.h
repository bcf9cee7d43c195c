// The warehouse window's stand-in: no pictures yet, but every setting it offers works on the
// warehouse as the real window's buttons will, so the map and the tests can drive it.
#pragma once

#include <cstdint>
#include <vector>

#include "game/popup.h"

class Warehouse;

class Warehouse_Popup : public Popup {
 public:
  // The goods the warehouse keeps, spread over `columns` columns (at least one).
  Warehouse_Popup(Warehouse* warehouse, int32_t columns);

  Building* source() const override;

  // Local use of a goods on (0) or off (3); the shrines hear that the warehouse changed.
  void set_local(int32_t goods, bool on);
  // No caravan trade (0), import (1) or export (2).
  void set_caravan(int32_t goods, int32_t setting);
  // One place's worth up (true) or down, within 0 and the whole warehouse; only a raise is
  // announced, since only it can let walkers bring more.
  void step_quota(int32_t goods, bool up);
  // Throws away every unit of the goods not promised to a walker on its way.
  void empty_goods(int32_t goods);
  // Asks the map for one column more (true) or fewer; the map rebuilds the window between ticks.
  void change_columns(bool more);

  Warehouse* warehouse_ = nullptr;
  // The goods ids shown, one row each, in ascending order.
  std::vector<int32_t> goods_;
  int32_t columns_ = 1;
  int32_t rows_per_column_ = 0;
  Z_Point size_;
};
