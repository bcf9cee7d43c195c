// The warehouse window's settings on its warehouse: the quota by places, and emptying a goods.
#include "buildings/warehouse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "buildings/warehouse_fixture.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "core/tiles_geometry_impl.h"
#include "game/transport_event.h"
#include "hud/warehouse_popup.h"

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
