// The baked harbour scenario: the sea in the map's corner with its two sea ends, a quay trading
// through the warehouse behind it, a fishery, and a high bridge over a channel of sea. The map
// starts without an error line, ships can reach every berth and pass under the bridge, and the
// map reads back to the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base_set_fixture.h"
#include "buildings/port.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "defs/a_build_all.h"
#include "defs/a_city.h"
#include "defs/a_goods_all.h"
#include "game/navy_cache.h"
#include "game/tile.h"
#include "core/tiles_geometry_impl.h"
#include "support/test_home.h"

namespace {
class Harbour_Map : public Base_Set_Test {
 protected:
  Tile_Scene* open() {
    const Lines logged = step({"preview_map base::mission.scenario.harbour city"});
    EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
    return map();
  }
  std::string saved(const std::string& name) {
    step({"save " + name});
    return vm_test::read_file(whale_->local_device_->save_directory_path() + name + ".zsf");
  }
  static int32_t goods_id(const std::string& name) {
    const auto& all = Game_Data::instance_->all_goods_;
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] && all[i]->name() == name) return static_cast<int32_t>(i);
    return -1;
  }
  static Building* only(Tile_Scene& map, const std::string& kind) {
    Building* found = nullptr;
    for (const auto& [id, b] : map.game_.buildings_)
      if (b->atom_->name() == kind) {
        EXPECT_EQ(found, nullptr) << "two of " << kind;
        found = b;
      }
    return found;
  }
  // Whether a ship finds a way between the two tiles.
  static bool reachable(Tile_Scene& map, Z_Point from, Z_Point to) {
    std::vector<Z_Point> route;
    int32_t length = -1;
    map.navy_cache_.search_route(from, to, route, length);
    return length > 0;
  }
};
}  // namespace

TEST_F(Harbour_Map, the_quay_trades_through_its_warehouse_and_ships_reach_every_berth) {
  Tile_Scene* map = open();
  ASSERT_NE(map, nullptr);
  ASSERT_EQ(map->game_.ports_.size(), 1u);
  Port* quay = map->game_.ports_.begin()->second;
  ASSERT_EQ(quay->atom_->name(), "base::port.quay");
  Building* store = only(*map, "base::warehouse.store");
  ASSERT_NE(store, nullptr);
  ASSERT_EQ(quay->warehouses_.size(), 1u);
  EXPECT_EQ(static_cast<Building*>(quay->warehouses_[0]), store);
  // Stone is switched off at the quay; everything else trades.
  const int32_t stone = goods_id("base::goods.stone");
  ASSERT_GE(stone, 0);
  for (size_t g = 0; g < quay->trade_goods_.size(); ++g)
    EXPECT_EQ(quay->trade_goods_[g], static_cast<int32_t>(g) != stone) << g;
  // Harbourtown's ships may come.
  const auto harbourtown = std::find_if(map->game_.cities_.begin(), map->game_.cities_.end(),
                                        [](const City& c) { return c.atom_->name() == "base::city.harbourtown"; });
  ASSERT_NE(harbourtown, map->game_.cities_.end());
  EXPECT_TRUE(harbourtown->opened_);
  EXPECT_NE(harbourtown->atom_->trade_ship_, nullptr);

  // Two sea ends, both on open water; the other two unset.
  EXPECT_EQ(map->navy_ends_[0], Z_Point(34, 1));
  EXPECT_EQ(map->navy_ends_[1], Z_Point(39, 6));
  EXPECT_EQ(map->navy_ends_[2], Z_Point(-1, -1));
  for (int k = 0; k < 2; ++k) EXPECT_TRUE(navy_water_tile(map->navy_ends_[k])) << k;

  // Every berth of the quay and the fishery lies on open water, and their ships reach them.
  auto* fishery = dynamic_cast<Shrine_Anchorage*>(only(*map, "base::shrine.fishery"));
  ASSERT_NE(fishery, nullptr);
  EXPECT_EQ(quay->anchorage_.slot_count(), 2);
  EXPECT_EQ(fishery->anchorage_.slot_count(), 1);
  for (const Anchorage* anchorage : {&quay->anchorage_, &fishery->anchorage_}) {
    const Building& b = *anchorage->building_;
    const Z_Point enter = anchorage->anchor_data_->enter_tile(b.pos_, b.rotation_);
    EXPECT_TRUE(navy_water_tile(enter)) << b.atom_->name();
    EXPECT_TRUE(reachable(*map, map->navy_ends_[0], enter)) << b.atom_->name();
    for (int32_t slot = 0; slot < anchorage->slot_count(); ++slot)
      EXPECT_TRUE(navy_water_tile(anchorage->anchor_data_->anchor_tile(b.pos_, b.rotation_, static_cast<size_t>(slot))))
          << b.atom_->name() << " " << slot;
  }

  // The channel's inland end is reached only under the bridge's middle tile.
  Building* span = only(*map, "base::bridge.center");
  ASSERT_NE(span, nullptr);
  const Z_Point inland = from_manhattan_pos({40, -6});
  std::vector<Z_Point> route;
  int32_t length = -1;
  map->navy_cache_.search_route(map->navy_ends_[1], inland, route, length);
  ASSERT_GT(length, 0);
  const Z_Point middle = from_manhattan_pos({40, -12});
  EXPECT_EQ(map->tile_at(middle)->building_, span);
  EXPECT_NE(std::find(route.begin(), route.end(), middle), route.end());
  for (const Z_Point side : {from_manhattan_pos({39, -12}), from_manhattan_pos({41, -12})})
    EXPECT_EQ(std::find(route.begin(), route.end(), side), route.end());
}

TEST_F(Harbour_Map, the_map_reads_back_to_the_same_bytes) {
  Tile_Scene* map = open();
  ASSERT_NE(map, nullptr);
  map->game_.set_paused(false);
  for (int32_t i = 0; i < 3; ++i) map->tick();
  const std::string first = saved("one");
  lines();
  step({"load one"});
  ASSERT_NE(this->map(), nullptr);
  for (const auto& line : lines()) EXPECT_EQ(line.find("Cannot"), std::string::npos) << line;
  ASSERT_EQ(this->map()->game_.ports_.size(), 1u);
  EXPECT_EQ(this->map()->game_.ports_.begin()->second->warehouses_.size(), 1u);
  const std::string second = saved("two");
  expect_same_but_the_time(first, second);
}

TEST_F(Harbour_Map, the_saved_camera_stands_over_the_land_behind_the_quay) {
  Tile_Scene* map = open();
  ASSERT_NE(map, nullptr);
  // The baker centres tile (22, 15) across a 1920 pixel screen; the map keeps that column and holds
  // the top of the view inside its frame.
  const Z_Point centre = grid_to_scene({22, 15}) + Z_Point{52, 26};
  EXPECT_EQ(map->offset_.x, centre.x - 960);
  EXPECT_LE(map->offset_.y, centre.y);
}
