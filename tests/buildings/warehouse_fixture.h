// A map with a warehouse kind that keeps wood by eights, stone by ones and no cloth, with its place
// positions and pictures, for the warehouse's tests and the console commands that fill and empty it.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "buildings/building_fixture.h"
#include "buildings/warehouse.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "sets/game_data.h"

class Warehouses : public Building_Test {
 protected:
  using Notice = std::pair<int32_t, int32_t>;
  using Places = std::vector<Warehouse::Place>;

  void SetUp() override {
    Building_Test::SetUp();
    wood_ = add<A_Goods>("base::wood");
    stone_ = add<A_Goods>("base::stone");
    cloth_ = add<A_Goods>("base::cloth");
    water_ = add<A_Service>("base::water");
    road_ = kind<A_Build_Path>("base::road");
    store_ = kind<A_Build_Warehouse>("base::store", {2, 2});
    store_->positions_ = {{10, 20}, {30, 22}, {50, 24}, {70, 26}};
    store_->positions_SE_ = {{11, 5}, {31, 5}, {51, 5}, {71, 5}};
    store_->positions_SW_ = store_->positions_;
    store_->positions_NW_ = store_->positions_SE_;
    activate({grid_, surface_, wood_, stone_, cloth_, water_, road_, store_});
    Game_Data& data = *game_data_;
    data.all_goods_ = {wood_, stone_, cloth_, water_};
    data.goods_only_count_ = 3;
    for (size_t i = 0; i < data.all_goods_.size(); ++i) data.all_goods_[i]->goods_id_ = static_cast<int32_t>(i);
    // Wood up to 8 a place, stone 1, cloth not kept.
    store_->capacity_by_goods_ = {8, 1, 0};
    for (int n = 1; n <= 8; ++n)
      wood_->storage_textures_.push_back(data.add_mode_zoom_texture("wood/" + std::to_string(n), {20 + 2 * n, 10 + n}));
    stone_->storage_textures_.push_back(data.add_mode_zoom_texture("stone/1", {16, 12}));
  }

  Warehouse* new_store(Z_Point at = {5, 10}, int32_t rotation = 0) {
    if (!map_) new_map({16, 24});
    auto* store = static_cast<Warehouse*>(map_->build(store_, at, rotation, -1));
    map_->game_.transport_listener_ = [this](int32_t type, int32_t id, Building*) { notices_.emplace_back(type, id); };
    return store;
  }
  // Puts n units of a goods into a place as a delivery would.
  static void put(Warehouse& store, int32_t goods, int32_t place, int32_t n) {
    for (int32_t i = 0; i < n; ++i) store.store(goods, place);
  }
  std::vector<Notice> take_notices() { return std::exchange(notices_, {}); }

  Warehouse& only_store() {
    EXPECT_EQ(map_->game_.warehouses_.size(), 1u);
    return *map_->game_.warehouses_.begin()->second;
  }

  A_Goods* wood_ = nullptr;
  A_Goods* stone_ = nullptr;
  A_Goods* cloth_ = nullptr;
  A_Service* water_ = nullptr;
  A_Build_Path* road_ = nullptr;
  A_Build_Warehouse* store_ = nullptr;
  std::vector<Notice> notices_;
  const int32_t wood = 0, stone = 1, cloth = 2;
};
