// The city prestige page of the adviser window: what the residents, the revenue and the finished
// monuments add to the city's prestige, with three pillars drawn against the mission's bound.
#pragma once

#include <array>
#include <vector>

#include "advisers/adviser_tab.h"
#include "media/z_item_button.h"

class Z_Ui_Scroll_Item;
class Z_Ui_Text_Item;

class Adviser_City : public Adviser_Tab, public Z_Action_Listener {
 public:
  explicit Adviser_City(int tab);
  ~Adviser_City() override;

  void refresh() override;
  void on_open() override;
  // Rebuilds pillar k (0 population, 1 revenue, 2 monuments) for the value against the bound.
  void build_bar(int k, float value, int bound);

  struct Bar {
    Z_Ui_Item* item = nullptr;
    int value = -1;
  };

  // One weight per resident kind, by resident id.
  std::vector<float> prestige_factors_;
  Z_Ui_Scroll_Item* scroll_ = nullptr;
  std::vector<Z_Ui_Text_Item*> population_texts_;
  std::vector<Z_Ui_Text_Item*> level_texts_;
  std::vector<Z_Ui_Text_Item*> prestige_texts_;
  Z_Ui_Text_Item* population_total_text_ = nullptr;
  Z_Ui_Text_Item* average_revenue_text_ = nullptr;
  Z_Ui_Text_Item* current_revenue_text_ = nullptr;
  Z_Ui_Text_Item* revenue_prestige_text_ = nullptr;
  std::vector<Z_Button*> monument_checks_;
  std::vector<Z_Ui_Text_Item*> monument_values_;
  // Absent when the mission rewards no monument category.
  Z_Ui_Text_Item* monument_total_text_ = nullptr;
  Z_Ui_Text_Item* total_text_ = nullptr;
  std::array<Bar, 3> bars_{};

 private:
  // The section box between the section's top and bottom, with its value text.
  Z_Ui_Text_Item* add_box(int y_end, int rows);
};
