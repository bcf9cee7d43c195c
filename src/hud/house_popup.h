// The house window: the level ladder of the house kind, one row per level with its check mark,
// stocked goods and limits, and above it the current level's shield, the residents against the
// room of this level and the next, the house's pollution and amenity, and the downgrade bar; at
// its foot, why the house holds no more people than it does (house_status).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "game/popup.h"

class House;
class Z_Ui_Icon_Item;
class Z_Ui_Masque_Item;
class Z_Ui_Scaled_Item;

// Why the house holds no more people: room left (newcomers are on their way along the roads), full
// while the next level waits for goods, services, amenity or less pollution (named), full and about
// to rise, or full at its highest level.
std::string house_status(const House& house);

class House_Popup : public Popup {
 public:
  explicit House_Popup(House* house);
  ~House_Popup() override;

  // Once per tick: the pulse, then every number, colour, icon, stripe and the bar.
  void update() override;
  Building* source() const override;
  // The house rose or fell a level: the rows, the shield and the title follow.
  void refresh_picture() override;

  // Drops every row and builds one per level of the house kind again.
  void rebuild_for_atom();
  // Builds the row of level i and appends its entries to the per-row lists.
  void rebuild(int32_t i);

  House* house_ = nullptr;
  Z_Ui_Icon_Item* picture_ = nullptr;
  Z_Ui_Text_Item* occupants_text_ = nullptr;
  Z_Ui_Text_Item* capacity_text_ = nullptr;
  Z_Ui_Text_Item* next_capacity_text_ = nullptr;
  Z_Ui_Text_Item* pollution_text_ = nullptr;
  Z_Ui_Text_Item* amenity_text_ = nullptr;
  // The line at the window's foot that says why the house holds no more people.
  Z_Ui_Text_Item* status_text_ = nullptr;
  std::vector<Z_Ui_Item*> rows_;
  std::vector<std::vector<Z_Ui_Icon_Item*>> goods_icons_;
  std::vector<std::vector<Z_Ui_Text_Item*>> stock_texts_;
  std::vector<std::pair<Z_Ui_Text_Item*, Z_Ui_Text_Item*>> limit_texts_;
  Z_Ui_Item* bar_frame_ = nullptr;
  Z_Ui_Scaled_Item* bar_ = nullptr;
  std::vector<std::pair<Z_Ui_Masque_Item*, Z_Ui_Masque_Item*>> stripes_;
  int32_t goods_x0_ = 0;
  int32_t goods_step_ = 0;

 private:
  // The level the rows were built for; the shield it shows.
  int32_t built_level_ = -1;
  const Z_Flat_Texture* shown_shield_ = nullptr;
};
