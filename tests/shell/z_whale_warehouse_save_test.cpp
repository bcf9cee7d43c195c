// A save whose warehouse record cannot have come from play is refused by the real map: one line
// names the field, the scene is not opened, the main menu shows and the file stays as it was.
#include <gtest/gtest.h>

#include <algorithm>

#include "buildings/warehouse.h"
#include "content_fixture.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "menus/menu_loading_scene.h"
#include "menus/menu_main_scene.h"
#include "support/test_home.h"

namespace {
class Warehouse_Saves : public Content_Test {
 protected:
  void SetUp() override {
    Content_Test::SetUp();
    Tile_Scene::factory_ = nullptr;
    grid_->supported_subsoils_ = "g";
    store_ = building_kind<A_Build_Warehouse>("base::store", {2, 2}, 10);
    store_->positions_ = {{10, 10}, {20, 10}};
    store_->storage_goods_ = {wheat_};
    store_->storage_goods_names_ = {"base::wheat"};
    store_->storage_capacity_ = {4};
    for (int n = 1; n <= 4; ++n)
      wheat_->storage_textures_.push_back(
          whale_->game_data_->add_mode_zoom_texture("pile" + std::to_string(n), {8, 8}));
    mission_->links_.insert(store_);
  }
  A_Build_Warehouse* store_ = nullptr;
};
}  // namespace

TEST_F(Warehouse_Saves, a_stock_that_differs_from_the_game_totals_refuses_the_save) {
  Tile_Scene& map = editor_map();
  store_->positions_SE_ = store_->positions_SW_ = store_->positions_NW_ = store_->positions_;
  auto* store = static_cast<Warehouse*>(map.build(store_, {5, 10}, 0, -1));
  ASSERT_EQ(store->max_storage(wheat_->id()), 4);
  for (int i = 0; i < 3; ++i) store->store(wheat_->id(), 0);
  ASSERT_TRUE(whale_->save_game("kept", device_local));
  std::string bytes = vm_test::read_file(saves() + "kept.zsf");
  // The first place: goods id, then its count of 3.
  const std::string place = le_int(2) + le_int(wheat_->id()) + le_int(3);
  const size_t at = bytes.find(place);
  ASSERT_NE(at, std::string::npos);
  bytes.replace(at + 8, 4, le_int(2));
  put_save("bad", bytes);
  expect_open_refused("bad", "[Warehouse::load] Bad record field: warehouses_goods_.", bytes);
}
