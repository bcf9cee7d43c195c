// A warehouse on the map: goods kept in a fixed number of storage places, each holding one goods at
// a time, with counts of units promised to walkers on their way in and out, so that many walkers
// can plan against one building without overfilling it or emptying it twice. Per goods the player
// sets whether local transport uses it, whether caravans trade here and how much it aims to hold.
#pragma once

#include <allegro5/color.h>

#include <string>
#include <utility>
#include <vector>

#include "buildings/building.h"

class A_Build_Warehouse;
class Game;

class Warehouse : public Building {
 public:
  // A storage place: the goods id it holds (kept after it empties) and a count.
  using Place = std::pair<int32_t, int32_t>;
  // A filled place's picture: the goods' storage texture and where it stands in the scene.
  struct Storage_Sprite {
    int32_t texture_ = -1;
    Z_Point position_;
    bool operator==(const Storage_Sprite&) const = default;
  };

  Warehouse(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation);
  ~Warehouse() override;

  void save(Z_Stream& stream) override;
  void load(Z_Stream& stream, std::vector<Load_Ref>& refs) override;
  bool test_equal(const Building& other) const override;
  void draw(Span span) override;
  void rotate(const std::vector<Z_Point>& remap, int32_t old_width, int32_t turn) override;
  Popup* create_popup() override;
  void on_add() override;
  void on_remove() override;

  bool available_storage_take(int32_t goods) override;
  bool can_take(int32_t goods) override;
  // The units of the goods held and not yet promised to a walker: what takes could remove now.
  virtual int32_t takeable_units(int32_t goods);
  void alloc_reserve_out(int32_t goods) override;
  int32_t free_reserve_out(int32_t goods) override;
  void take(int32_t goods, int32_t place) override;
  void after_take(int32_t goods, int32_t place) override;
  bool available_storage_store(int32_t goods) override;
  bool can_store(int32_t goods) override;
  void alloc_reserve_in(int32_t goods) override;
  int32_t free_reserve_in(int32_t goods) override;
  void store(int32_t goods, int32_t place) override;
  void after_store(int32_t goods, int32_t place) override;
  bool below_target(int32_t goods) override;
  bool gives_to_caravan(int32_t goods) override { return setting(caravan_, goods) == 2; }
  bool takes_from_caravan(int32_t goods) override { return setting(caravan_, goods) == 1; }
  int32_t transport_id() override { return transport_id_; }
  bool is_storage() const override { return true; }

  // Rebuilds the pictures of the filled places for the current rotation.
  void update_storage_textures();
  // Empties the warehouse and fills it again with the listed goods ids and, drawn from the game's
  // generator, other goods until `kinds` goods take part where the content has as many.
  void fill_all(const std::vector<int32_t>& goods, int32_t kinds);

  A_Build_Warehouse* warehouse_atom() const;
  // What one place holds of a goods at most; 0 for goods it does not keep or ids outside the table.
  int32_t max_storage(int32_t goods) const;
  int32_t place_count() const { return static_cast<int32_t>(storage_.size()); }

  // Road alert shown while no road touches the warehouse.
  Z_Scene_Item* alert_ = nullptr;
  int32_t transport_id_ = -1;
  std::vector<Place> storage_;
  std::vector<Place> storage_reserve_in_;
  std::vector<Place> storage_reserve_out_;
  std::vector<int32_t> goods_count_;
  std::vector<int32_t> quota_;
  // 0 receives and gives, 1 gives nothing, 2 receives nothing, 3 neither.
  std::vector<int32_t> local_;
  // 0 no caravan trade, 1 caravans unload here, 2 caravans load here.
  std::vector<int32_t> caravan_;
  std::vector<Storage_Sprite> storage_sprites_;

 private:
  static int32_t setting(const std::vector<int32_t>& table, int32_t goods);
  void notify(int32_t type);
  // The notices after a unit left place p or a promised arrival was called off: room for exactly
  // one more, and an emptied place that any goods may now use.
  void notify_room(int32_t goods, int32_t place);
  bool can_receive(size_t place, int32_t goods) const;
};

// Why a read map's warehouses cannot be right, as the field a refusal names; empty when they are.
// Checked once the whole map is read: sizes against the content, places against the place rules,
// the game's totals against the sum of the stock, reservations against the walkers on their way.
std::string warehouse_record_fault(const Game& game);
