// The site store of a monument under construction: a partner of the shrines' transport that takes
// the goods its kind lists up to a maximum the player sets, pays the monument's steps and takes its
// refunds back; it gives nothing to transport or caravans.
#pragma once

#include <string>
#include <vector>

#include "buildings/building.h"

class A_Build_Mn_Warehouse;
class Game;

class Mn_Warehouse : public Building {
 public:
  Mn_Warehouse(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation);
  ~Mn_Warehouse() override;

  void save(Z_Stream& stream) override;
  // Refuses (through the record's refusal line) counts other than the goods count, negative stock
  // or reservations and maxima outside 0 .. capacity; the map checks the rest against its walkers.
  void load(Z_Stream& stream, std::vector<Load_Ref>& refs) override;
  bool test_equal(const Building& other) const override;
  void draw(Span span) override { draw_sprite(span, tint_); }
  void rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn) override;
  Popup* create_popup() override;

  // Announced to the shrines and taken back; a removed store unlinks its monument.
  void on_add() override;
  void on_remove() override;
  bool available_storage_take(int32_t goods) override { return stock(goods) > 0; }
  // Transport only ever brings goods here; nothing is fetched.
  bool can_take(int32_t) override { return false; }
  // The monument's payment takes a unit; the shrines hear when that left room for one unit.
  void take(int32_t goods, int32_t place) override;
  bool available_storage_store(int32_t goods) override { return room(goods) > 0; }
  bool can_store(int32_t goods) override;
  void alloc_reserve_in(int32_t goods) override;
  int32_t free_reserve_in(int32_t goods) override;
  void store(int32_t goods, int32_t place) override;
  // A delivery called off: the shrines hear when that left room for exactly one unit.
  void after_store(int32_t goods, int32_t place) override;
  bool below_target(int32_t goods) override { return stock(goods) < maximum(goods); }
  bool gives_to_caravan(int32_t) override { return false; }
  bool takes_from_caravan(int32_t goods) override { return maximum(goods) > 0; }
  int32_t transport_id() override { return transport_id_; }
  bool is_storage() const override { return true; }

  // The maximum buttons: the new maximum stays within 0 .. capacity; a store that was full and now
  // has room tells the shrines.
  void change_max(int32_t goods, int32_t delta);
  // A refund's room: the kind's capacity, not the maximum, bounds it.
  bool mn_available_store(int32_t goods);
  void mn_store(int32_t goods);

  A_Build_Mn_Warehouse* store_atom() const;
  // The kind's capacity of a goods; 0 for goods it does not list.
  int32_t capacity(int32_t goods) const;
  int32_t maximum(int32_t goods) const { return at(storage_max_, goods); }
  int32_t stock(int32_t goods) const { return at(storage_, goods); }
  int32_t reserved(int32_t goods) const { return at(storage_reserve_in_, goods); }
  // Free room under the maximum; negative after the maximum was lowered or a refund filled past it.
  int32_t room(int32_t goods) const { return maximum(goods) - reserved(goods) - stock(goods); }

  int32_t transport_id_ = -1;
  std::vector<int32_t> storage_;
  std::vector<int32_t> storage_max_;
  std::vector<int32_t> storage_reserve_in_;
  std::vector<bool> allowed_;
  Z_Scene_Item* alert_ = nullptr;
  double created_time_ = 0.0;

 private:
  static int32_t at(const std::vector<int32_t>& table, int32_t goods) {
    return goods >= 0 && static_cast<size_t>(goods) < table.size() ? table[static_cast<size_t>(goods)] : 0;
  }
  int32_t& entry(std::vector<int32_t>& table, int32_t goods);
  // One unit of room left: the store is offered to transport planning again.
  void notice_room(int32_t goods);
};

// What in the site stores' records cannot have come from play: reservations that differ from the
// transport walkers on their way to the store, or stock and reservations above the capacity.
// Empty when all is well.
std::string mn_warehouse_record_fault(const Game& game);
