// The warehouse window's settings on its warehouse: the quota by places, and emptying a goods.
#include "buildings/warehouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "buildings/building_fixture.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "core/tiles_geometry_impl.h"
#include "game/transport_event.h"
#include "hud/warehouse_popup.h"

namespace {
using Notice = std::pair<int32_t, int32_t>;
using Places = std::vector<Warehouse::Place>;

class Warehouses : public Building_Test {
 protected:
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
}  // namespace

TEST_F(Warehouses, the_window_steps_the_quota_by_one_place_and_announces_raises) {
  Warehouse& store = *new_store();
  Warehouse_Popup window(&store, 2);
  const int32_t id = store.transport_id();
  EXPECT_EQ(window.goods_, (std::vector<int32_t>{wood, stone}));
  EXPECT_EQ(window.size_, Z_Point(314 * 2 + 15, 37 * 1 + 157));
  EXPECT_EQ(window.source(), &store);

  // Already at the whole room: nothing, no notice.
  window.step_quota(wood, true);
  EXPECT_EQ(store.quota_[wood], 32);
  std::vector<int32_t> seen;
  for (int i = 0; i < 5; ++i) {
    window.step_quota(wood, false);
    seen.push_back(store.quota_[wood]);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{24, 16, 8, 0, 0}));
  EXPECT_TRUE(take_notices().empty());
  window.step_quota(wood, true);
  EXPECT_EQ(store.quota_[wood], 8);
  EXPECT_EQ(take_notices(), (std::vector<Notice>{{TET_goods_consumed, id}}));

  window.set_local(stone, false);
  EXPECT_EQ(store.local_[stone], 3);
  window.set_local(stone, true);
  EXPECT_EQ(store.local_[stone], 0);
  EXPECT_EQ(take_notices(), (std::vector<Notice>{{TET_goods_changed, id}, {TET_goods_changed, id}}));
  window.set_caravan(wood, 2);
  EXPECT_TRUE(store.gives_to_caravan(wood));
  window.set_caravan(wood, 7);
  EXPECT_EQ(store.caravan_[wood], 0);

  const int32_t columns = map_->warehouse_columns_;
  window.change_columns(true);
  EXPECT_EQ(map_->warehouse_columns_, columns + 1);
  EXPECT_TRUE(map_->reopen_popup_requested_);
}

TEST_F(Warehouses, emptying_a_goods_keeps_the_units_promised_to_walkers) {
  Warehouse& store = *new_store();
  put(store, wood, 0, 4);
  put(store, wood, 2, 3);
  store.alloc_reserve_out(wood);
  store.alloc_reserve_out(wood);
  Warehouse_Popup(&store, 1).empty_goods(wood);
  EXPECT_EQ(store.goods_count_[wood], 2);
  EXPECT_EQ(map_->game_.warehouses_goods_[wood], 2);
  EXPECT_FALSE(store.available_storage_take(wood));
  // The promised units are still there for the walkers.
  store.take(wood, store.free_reserve_out(wood));
  store.take(wood, store.free_reserve_out(wood));
  EXPECT_EQ(store.goods_count_[wood], 0);
}
