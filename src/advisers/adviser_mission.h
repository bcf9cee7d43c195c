// The adviser's objectives page: the running mission and the earlier missions of its campaign,
// latest first; the chosen mission's objectives, map and description, with the current values
// beside the targets of the running one.
#pragma once

#include <vector>

#include "advisers/adviser_panels.h"

class A_Mission;
class Z_Ui_Text_Item;

class Adviser_Mission : public Adviser_Panels {
 public:
  explicit Adviser_Mission(int tab);

  void refresh() override;
  void on_open() override;

  int entry_count() const override { return static_cast<int>(missions_.size()); }
  std::string entry_title(int i) const override;
  const Z_Font_Style* entry_style(int i, int look) const override;
  void build_page(int i) override;
  // Always the running mission, whatever the atom.
  int init2button(const Z_Atom*) const override { return 0; }

  std::vector<const A_Mission*> missions_;
  Z_Ui_Item* page_ = nullptr;
  int shown_index_ = -1;
  Z_Ui_Text_Item* population_value_ = nullptr;
  Z_Ui_Text_Item* money_value_ = nullptr;
  Z_Ui_Text_Item* prestige_value_ = nullptr;
  std::vector<Z_Ui_Text_Item*> goods_values_;
  std::vector<Z_Ui_Text_Item*> level_values_;
  std::vector<Z_Ui_Text_Item*> monument_values_;
};
