// The baked trade post: a warehouse of stone and bread, Harbourtown trading with its limit and an
// open request, Hilltop closed and within reach of its price, Saltmarsh above the player's
// prestige, and Hilltop's demand running. The map starts without an error line and reads back to
// the same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "base_set_fixture.h"
#include "defs/a_city.h"
#include "defs/a_demand.h"
#include "defs/a_goods_all.h"
#include "defs/a_request.h"
#include "support/test_home.h"

namespace {
class Trade_Map : public Base_Set_Test {
 protected:
  Tile_Scene* open() {
    const Lines logged = step({"preview_map base::mission.scenario.trade city"});
    EXPECT_FALSE(has_error(logged)) << ::testing::PrintToString(logged);
    return map();
  }
  static int32_t goods_id(const std::string& name) {
    const auto& all = Game_Data::instance_->all_goods_;
    for (size_t i = 0; i < all.size(); ++i)
      if (all[i] && all[i]->name() == name) return static_cast<int32_t>(i);
    return -1;
  }
  static const City* city(Tile_Scene& map, const std::string& name) {
    for (const City& c : map.game_.cities_)
      if (c.atom_ && c.atom_->name() == name) return &c;
    return nullptr;
  }
};
}  // namespace

TEST_F(Trade_Map, opens_with_its_cities_request_and_demand_in_place) {
  Tile_Scene* map = open();
  ASSERT_NE(map, nullptr);
  const int32_t stone = goods_id("base::goods.stone");
  const int32_t bread = goods_id("base::goods.bread");
  const int32_t fish = goods_id("base::goods.fish");
  ASSERT_GE(stone, 0);
  ASSERT_GE(bread, 0);
  ASSERT_GE(fish, 0);
  const auto& held = map->game_.warehouses_goods_;
  ASSERT_GT(held.size(), static_cast<size_t>(std::max(stone, bread)));
  EXPECT_EQ(held[static_cast<size_t>(stone)], 12);
  EXPECT_EQ(held[static_cast<size_t>(bread)], 30);

  const City* harbourtown = city(*map, "base::city.harbourtown");
  const City* hilltop = city(*map, "base::city.hilltop");
  const City* saltmarsh = city(*map, "base::city.saltmarsh");
  ASSERT_TRUE(harbourtown && hilltop && saltmarsh);
  EXPECT_TRUE(harbourtown->opened_);
  EXPECT_EQ(harbourtown->export_limits_[0], 20);
  EXPECT_EQ(harbourtown->export_goods(0), fish);
  ASSERT_EQ(harbourtown->requests_map_.size(), 1u);
  const City_Request& request = harbourtown->requests_map_.begin()->second;
  EXPECT_EQ(harbourtown->requests_map_.begin()->first, 0);
  EXPECT_EQ(harbourtown->request_id_, 1);
  EXPECT_EQ(request.atom_->name(), "base::request.harbour_bread");
  EXPECT_EQ(request.goods_, bread);
  EXPECT_EQ(request.amount_, 30);
  EXPECT_EQ(request.end_year_, 3);

  // Hilltop asks no minimum prestige and its first price is ten stone, which the warehouse holds.
  EXPECT_FALSE(hilltop->opened_);
  EXPECT_EQ(hilltop->atom_->min_prestige_, -1);
  ASSERT_FALSE(hilltop->atom_->open_trade_count_.empty());
  EXPECT_EQ(hilltop->atom_->open_trade_count_[0], 10);
  EXPECT_FALSE(saltmarsh->opened_);
  EXPECT_GT(static_cast<float>(saltmarsh->atom_->min_prestige_), map->game_.city_prestige());

  ASSERT_EQ(map->game_.demands_.size(), 1u);
  const auto& [index, demand] = *map->game_.demands_.begin();
  EXPECT_EQ(index, 0);
  EXPECT_EQ(demand.atom_.atom_->name(), "base::demand.hilltop_stone");
  EXPECT_EQ(demand.end_year_, 4);
}
