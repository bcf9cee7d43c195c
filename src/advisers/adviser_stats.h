// The goods statistics page of the adviser window: per goods and service the production,
// consumption, import and export of this year or the last, with how much of each capacity is used.
#pragma once

#include <vector>

#include "advisers/adviser_tab.h"
#include "media/z_item_button.h"

class Z_Ui_Text_Item;

class Adviser_Stats : public Adviser_Tab, public Z_Action_Listener {
 public:
  static constexpr int cells_per_row = 13;

  explicit Adviser_Stats(int tab);
  ~Adviser_Stats() override = default;

  // Fills every row from this year's or last year's statistics, as the year buttons choose.
  void refresh() override;
  void on_open() override;
  // Row r at the year fraction x: amounts and capacities in the order production, consumption
  // (amounts, then capacities), import, export (amounts, then capacities).
  void update_row(int r, float x, int production, int consumption, int max_production, int max_consumption, int import,
                  int export_, int max_import, int max_export);
  // Key 0 chooses last year, key 1 the current year.
  void on_mode_button(Z_Button_Action& action);

  // 13 cells per row, rows in the order of the content's goods and then its services.
  std::vector<Z_Ui_Text_Item*> cells_;
  Z_Button* last_year_button_ = nullptr;
  Z_Button* current_year_button_ = nullptr;

 private:
  int goods_rows_ = 0;
};
