// The guide's state rows read the map's real warehouses and shrines: their settings and quotas,
// their jobs with their checkpoints, and their stores. And a house's window moves on the page
// that waits for it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/hero.h"
#include "buildings/shrine_fixture.h"
#include "buildings/warehouse.h"
#include "defs/a_guide.h"
#include "game/guide_manager.h"

namespace {

class Guide_Facts_Map : public Shrine_Test {
 protected:
  void SetUp() override {
    Shrine_Test::SetUp();
    Game_Data& data = *game_data_;
    // The goods the guide's rows name, in the places of the fixture's three goods.
    g_wheat_ = add<A_Goods>("base::goods.wheat");
    g_milk_ = add<A_Goods>("base::goods.milk");
    g_bread_ = add<A_Goods>("base::goods.bread");
    data.all_goods_ = {g_wheat_, g_milk_, g_bread_, faith_};
    for (size_t i = 0; i < data.all_goods_.size(); ++i) data.all_goods_[i]->goods_id_ = static_cast<int32_t>(i);
    bread_seller_ = job<A_Hero_Service>("base::hero.service.bread", 2);
    milk_seller_ = job<A_Hero_Service>("base::hero.service.milk", 2);
    for (A_Hero_Service* k : {bread_seller_, milk_seller_}) {
      k->provide_ = faith_;
      k->walker_ = walker_;
    }
    store_ = kind<A_Build_Warehouse>("base::store", {2, 2});
    store_->positions_ = {{10, 20}, {30, 22}, {50, 24}, {70, 26}};
    store_->positions_SE_ = store_->positions_SW_ = store_->positions_NW_ = store_->positions_;
    activate({grid_, surface_, g_wheat_, g_milk_, g_bread_, faith_, people_, walker_, bread_seller_, milk_seller_,
              road_, plain_, hut_, villa_, temple_, store_});
    store_->capacity_by_goods_ = {8, 8, 8};
    end_map();
    new_map({40, 44});
    people(1000);
    Guide_Manager::facts_ = Guide_Manager::map_facts;
  }
  void TearDown() override {
    if (map_) map_->guide_manager_.delete_markers();
    Shrine_Test::TearDown();
  }

  // The map follows a guide of two pages, the first waiting on the trigger.
  Guide_Manager& follow(const std::string& trigger) {
    A_Guide* g = add<A_Guide>("::guide.facts." + std::to_string(++guides_));
    g->steps_ = {{{"tx", "page"}, {"co", trigger}}, {{"tx", "page"}, {"co", "continue"}}};
    Guide_Manager& m = map_->guide_manager_;
    m.atom_ = g;
    m.step_ = 0;
    m.counter_ = 0;
    m.finished_ = false;
    m.positions_.clear();
    m.tiles_.clear();
    return m;
  }
  // Whether the trigger's page is met by the map as it stands.
  bool met(const std::string& trigger) {
    Guide_Manager& m = follow(trigger);
    m.update();
    return m.step_ == 1;
  }
  Warehouse* warehouse(Z_Point p) { return static_cast<Warehouse*>(put(store_, p)); }

  A_Goods* g_wheat_ = nullptr;
  A_Goods* g_milk_ = nullptr;
  A_Goods* g_bread_ = nullptr;
  A_Hero_Service* bread_seller_ = nullptr;
  A_Hero_Service* milk_seller_ = nullptr;
  A_Build_Warehouse* store_ = nullptr;
  int guides_ = 0;
  static constexpr int32_t wheat = 0, milk = 1, bread = 2;
};

}  // namespace

TEST_F(Guide_Facts_Map, the_facts_are_the_warehouses_and_shrines_of_the_map_in_id_order) {
  Warehouse* a = warehouse(at(6, 0));
  Warehouse* b = warehouse(at(6, 4));
  Shrine* s = shrine(at(0, 0));
  Hero* seller = install(s, 0, bread_seller_);
  seller->checkpoints_ = {at(3, 3)};
  s->storage_[bread] = 2;
  a->local_[milk] = 3;
  b->quota_[wheat] = 16;

  const Guide_Facts facts = Guide_Manager::map_facts();
  ASSERT_EQ(facts.warehouses.size(), 2u);
  EXPECT_EQ(facts.warehouses[0].local, a->local_);
  EXPECT_EQ(facts.warehouses[1].quota, b->quota_);
  ASSERT_EQ(facts.shrines.size(), 1u);
  EXPECT_EQ(facts.shrines[0].id, s->id_);
  EXPECT_EQ(facts.shrines[0].anchor, s->pos_);
  ASSERT_EQ(facts.shrines[0].jobs.size(), 1u);
  EXPECT_EQ(facts.shrines[0].jobs[0].kind, "base::hero.service.bread");
  EXPECT_EQ(facts.shrines[0].jobs[0].checkpoints, std::vector<Z_Point>{at(3, 3)});
  EXPECT_EQ(facts.shrines[0].storage, s->storage_);
}

TEST_F(Guide_Facts_Map, the_shrine_rows_advance_on_real_jobs_and_stores) {
  Shrine* s = shrine(at(0, 0));
  install(s, 0, bread_seller_);
  EXPECT_FALSE(met("service_milk_bread"));
  install(s, 1, milk_seller_);
  EXPECT_TRUE(met("service_milk_bread"));

  EXPECT_FALSE(met("1bread_1milk"));
  s->storage_[bread] = 1;
  EXPECT_FALSE(met("1bread_1milk"));
  s->storage_[milk] = 1;
  EXPECT_TRUE(met("1bread_1milk"));
}

TEST_F(Guide_Facts_Map, the_warehouse_rows_advance_on_real_settings_and_quotas) {
  Warehouse* a = warehouse(at(6, 0));
  EXPECT_FALSE(met("ware_wheat_milk"));
  EXPECT_FALSE(met("ware_capacity"));
  // Keeping wheat and milk, giving out everything else.
  a->local_.assign(a->local_.size(), 3);
  a->local_[wheat] = 0;
  a->local_[milk] = 0;
  EXPECT_TRUE(met("ware_wheat_milk"));
  a->quota_[wheat] = 28;
  a->quota_[milk] = 8;
  EXPECT_TRUE(met("ware_capacity"));

  // Two warehouses, each keeping one of the first two goods and giving out the other.
  Warehouse* b = warehouse(at(6, 6));
  a->local_[wheat] = 0;
  a->local_[milk] = 3;
  EXPECT_FALSE(met("ware_config_1"));
  b->local_[wheat] = 3;
  b->local_[milk] = 0;
  EXPECT_TRUE(met("ware_config_1"));
  warehouse(at(12, 0));
  EXPECT_FALSE(met("ware_config_1")) << "three warehouses";
}

TEST_F(Guide_Facts_Map, the_checkpoints_row_follows_the_real_jobs_circuits) {
  Shrine* s = shrine(at(0, 0));
  roads(at(-1, 1), 2, 10);
  house(at(4, 2));
  Hero* b = install(s, 0, bread_seller_);
  Hero* m = install(s, 1, milk_seller_);
  EXPECT_FALSE(met("checkpoints")) << "no checkpoints yet";
  b->checkpoints_ = {at(8, 1)};
  m->checkpoints_ = {at(8, 1)};
  EXPECT_TRUE(met("checkpoints"));
  m->checkpoints_.clear();
  EXPECT_FALSE(met("checkpoints"));
}
