// A map of open water with hand-made ship kinds: a port and a fishing shrine with berths in every
// rotation, warehouses for the port to trade through, a trade city with one export and one import
// slot, and a probe ship that sails whatever route a test gives it.
#pragma once

#include <string>
#include <vector>

#include "buildings/anchorage.h"
#include "buildings/building_fixture.h"
#include "buildings/port.h"
#include "buildings/ship.h"
#include "buildings/ship_fishing.h"
#include "buildings/ship_trade.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "support/berths.h"
#include "defs/a_city.h"
#include "defs/a_goods_all.h"
#include "defs/a_ship_all.h"
#include "game/game.h"
#include "core/tiles_geometry_impl.h"

// Sails the route it is given, to the anchorage it is given; lies there `rest` ticks.
class Probe_Ship : public Ship {
 public:
  Probe_Ship(A_Ship_All* atom, std::vector<Z_Point> route, int32_t anchorage_id)
      : Ship(-1, atom), route_(std::move(route)), anchorage_id_(anchorage_id) {}
  bool choose_target() override {
    if (legs_ == 0) return false;
    --legs_;
    target_.path_ = route_;
    target_.path_[0] = pos_;
    target_.anchorage_id_ = anchorage_id_;
    return true;
  }
  bool at_anchorage(Anchorage* anchorage) override {
    anchorage->increment_slot(slot_);
    return anchorage->slots_[static_cast<size_t>(slot_)] > rest_;
  }
  bool at_target() override { return true; }

  std::vector<Z_Point> route_;
  int32_t anchorage_id_ = -1;
  int32_t legs_ = 1;
  int32_t rest_ = 1000000;
};

class Ship_Test : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    Game_Data& data = *game_data_;
    other_grid_->is_water_ = true;
    other_grid_->supported_subsoils_ = "g";
    cloth_ = add<A_Goods>("base::cloth");
    data.all_goods_ = {wheat_, cloth_};
    data.goods_only_count_ = 2;
    for (size_t i = 0; i < data.all_goods_.size(); ++i) data.all_goods_[i]->goods_id_ = static_cast<int32_t>(i);
    for (A_Goods* goods : {wheat_, cloth_})
      for (int n = 1; n <= 8; ++n)
        goods->storage_textures_.push_back(
            data.add_mode_zoom_texture(goods->name() + "/" + std::to_string(n), {20 + 2 * n, 10 + n}));

    sea_skin_ = skin("base::skin.sea");
    berth_skin_ = skin("base::skin.berth");
    fishing_skin_ = skin("base::skin.fishing", true);
    trader_ = add<A_Ship_Trade>("base::ship.trade");
    trader_->skin_sea_ = sea_skin_;
    trader_->skin_anchorage_ = berth_skin_;
    trader_->speed_ = 0.25f;
    trader_->speed_tolerance_ = 0.0f;
    trader_->anchorage_time_ = 5;
    fisher_ = add<A_Ship_Fishing>("base::ship.fish");
    fisher_->skin_sea_ = sea_skin_;
    fisher_->skin_anchorage_ = berth_skin_;
    fisher_->skin_fishing_ = fishing_skin_;
    fisher_->speed_ = 0.25f;
    fisher_->speed_tolerance_ = 0.0f;
    fisher_->sea_time_ = 3;
    fisher_->anchorage_time_ = 4;
    fisher_->fishing_range_ = 3;

    // Berths one step towards SE of the building, the second two steps; ships come to the tile
    // three steps that way.
    port_kind_ = kind<A_Build_Port>("base::harbour");
    port_kind_->warehouse_range_ = 3;
    jetty_kind_ = kind<A_Build_Shrine_Anchorage>("base::jetty");
    jetty_kind_->ship_ = fisher_;
    for (AI_Anchorage* berths : {static_cast<AI_Anchorage*>(port_kind_), static_cast<AI_Anchorage*>(jetty_kind_)})
      vm_test::two_berths(*berths, {{3, 4}, {5, 6}});
    store_kind_ = kind<A_Build_Warehouse>("base::store");
    store_kind_->positions_ = {{10, 20}, {30, 22}, {50, 24}, {70, 26}};
    store_kind_->positions_SE_ = store_kind_->positions_SW_ = store_kind_->positions_NW_ = store_kind_->positions_;

    town_ = add<A_City>("base::town");
    town_->export_goods_ = {wheat_};
    town_->export_limits_ = {100};
    town_->export_prices_ = {10};
    town_->import_goods_ = {cloth_};
    town_->import_limits_ = {100};
    town_->import_prices_ = {20};
    town_->trade_ship_ = trader_;
    town_->trade_direction_ = 1;

    kinds_ = {grid_, other_grid_, surface_, wheat_, cloth_, sea_skin_, berth_skin_, fishing_skin_, trader_, fisher_,
              port_kind_, jetty_kind_, store_kind_, town_};
    activate_kinds({});
  }
  // The fixture's records and these.
  void activate_kinds(const std::vector<Z_Atom*>& more) {
    std::vector<Z_Atom*> all = kinds_;
    all.insert(all.end(), more.begin(), more.end());
    activate(all);
    store_kind_->capacity_by_goods_ = {8, 8};
  }

  A_Ship_Skin* skin(const std::string& name, bool own_masques = false) {
    A_Ship_Skin* s = add<A_Ship_Skin>(name);
    int32_t* masques[] = {&s->masque_north_east_, &s->masque_east_, &s->masque_south_east_, &s->masque_south_,
                          &s->masque_south_west_, &s->masque_west_, &s->masque_north_west_, &s->masque_north_};
    for (int32_t d = 0; d < 8; ++d)
      *masques[d] = own_masques
                        ? game_data_->make_built_in_surface_masque(name + "/" + std::to_string(d)).masque
                        : surface_->masque_;
    s->offsets_.clear();
    for (int32_t d = 0; d < 8; ++d) s->offsets_.push_back({d, 2 * d});
    return s;
  }

  // A sea of the given size, in play or in the editor.
  Tile_Scene& sea(Z_Point size = {16, 24}, bool play = false) {
    if (play)
      new_play_map(size);
    else
      new_map(size);
    for (int32_t x = 0; x < map_->grid_x_; ++x)
      for (int32_t y = 0; y < map_->grid_y_; ++y) map_->set_grid({x, y}, other_grid_);
    map_->game_.update();
    return *map_;
  }
  // Tiles counted along the two edge axes from the middle of the map.
  static Z_Point at(int32_t i, int32_t j) { return from_manhattan_pos(to_manhattan_pos(origin) + Z_Point{i, j}); }
  // A straight line of n + 1 tiles from the tile in the direction.
  static std::vector<Z_Point> line(Z_Point from, int32_t direction, int32_t n) {
    std::vector<Z_Point> route{from};
    for (int32_t k = 0; k < n; ++k) route.push_back(tile_step(route.back(), direction));
    return route;
  }

  Port* port(Z_Point p) { return static_cast<Port*>(map_->build(port_kind_, p, 0, -1)); }
  Shrine_Anchorage* jetty(Z_Point p) { return static_cast<Shrine_Anchorage*>(map_->build(jetty_kind_, p, 0, -1)); }
  Warehouse* store(Z_Point p) {
    auto* w = static_cast<Warehouse*>(map_->build(store_kind_, p, 0, -1));
    return w;
  }
  static void put(Warehouse& w, int32_t goods, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      w.alloc_reserve_in(goods);
      w.store(goods, w.free_reserve_in(goods));
    }
  }
  static Z_Point enter_tile(const Anchorage& a) { return a.anchor_data_->enter_tile(a.building_->pos_, a.building_->rotation_); }
  static Z_Point berth_tile(const Anchorage& a, size_t slot) {
    return a.anchor_data_->anchor_tile(a.building_->pos_, a.building_->rotation_, slot);
  }

  // Enters a ship in the game and starts it.
  template <class S>
  S* launch(S* ship, Z_Point start, Z_Point offset = {0, 0}) {
    map_->game_.ships_[ship->id_] = ship;
    ship->next_path_step(start, offset);
    return ship;
  }
  // The game's city of the town, opened, with limits for every slot.
  City& town_city() {
    Game& game = map_->game_;
    if (game.cities_.empty()) game.cities_.emplace_back(0, town_);
    City& city = game.cities_[0];
    city.opened_ = true;
    // Through the adviser's path, so that the game's trade capacities follow.
    city.change_export_limit(0, 100 - city.export_limits_[0]);
    city.change_import_limit(0, 100 - city.import_limits_[0]);
    return city;
  }
  Ship_Trade* trade_ship(Z_Point start) {
    town_city();
    return launch(new Ship_Trade(map_->game_.max_ship_id_, trader_, start, 0), start);
  }
  void ticks(int32_t n) {
    for (int32_t k = 0; k < n; ++k) map_->game_.update();
  }


  static constexpr Z_Point origin{8, 12};
  std::vector<Z_Atom*> kinds_;
  A_Goods* cloth_ = nullptr;
  A_Ship_Skin* sea_skin_ = nullptr;
  A_Ship_Skin* berth_skin_ = nullptr;
  A_Ship_Skin* fishing_skin_ = nullptr;
  A_Ship_Trade* trader_ = nullptr;
  A_Ship_Fishing* fisher_ = nullptr;
  A_Build_Port* port_kind_ = nullptr;
  A_Build_Shrine_Anchorage* jetty_kind_ = nullptr;
  A_Build_Warehouse* store_kind_ = nullptr;
  A_City* town_ = nullptr;
};
