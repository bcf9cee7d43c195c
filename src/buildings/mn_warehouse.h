// The site store of a monument under construction: a partner of the shrines' transport that takes
// the goods its kind lists, up to the most it holds of each, and gives nothing back to caravans.
#pragma once

#include <vector>

#include "buildings/building.h"

class A_Build_Mn_Warehouse;

class Mn_Warehouse : public Building {
 public:
  Mn_Warehouse(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation);
  ~Mn_Warehouse() override;

  // Drawn with the mark of a range that reaches it.
  void draw(Span span) override { draw_sprite(span, tint_); }

  // Announced to the shrines and taken back, so that their transport planning knows the store.
  void on_add() override;
  void on_remove() override;
  // Transport only ever brings goods here; nothing is fetched.
  bool can_take(int32_t) override { return false; }
  bool available_storage_take(int32_t goods) override { return stock(goods) > 0; }
  // The monument's payment takes a unit; the shrines hear when that left room for one unit.
  void take(int32_t goods, int32_t place) override;
  // A refund's room: the kind's capacity, not the maximum, bounds it.
  bool mn_available_store(int32_t goods);
  void mn_store(int32_t goods);
  int32_t stock(int32_t goods) const {
    return goods >= 0 && static_cast<size_t>(goods) < storage_.size() ? storage_[static_cast<size_t>(goods)] : 0;
  }
  bool available_storage_store(int32_t goods) override;
  bool can_store(int32_t goods) override { return available_storage_store(goods); }
  void alloc_reserve_in(int32_t goods) override;
  int32_t free_reserve_in(int32_t goods) override;
  void store(int32_t goods, int32_t place) override;
  // A delivery called off: the shrines hear when that left room for exactly one unit.
  void after_store(int32_t goods, int32_t place) override;
  bool below_target(int32_t goods) override;
  bool gives_to_caravan(int32_t) override { return false; }
  bool takes_from_caravan(int32_t goods) override { return maximum(goods) > 0; }
  int32_t transport_id() override { return transport_id_; }
  bool is_storage() const override { return true; }
  A_Build_Mn_Warehouse* store_atom() const;
  int32_t maximum(int32_t goods) const;

  int32_t transport_id_ = -1;
  std::vector<int32_t> storage_;
  std::vector<int32_t> storage_reserve_in_;
  Z_Scene_Item* alert_ = nullptr;

 private:
  // The entry of a goods id in a per-goods table, grown on first use; a negative id is refused.
  int32_t& entry(std::vector<int32_t>& table, int32_t goods);
};
