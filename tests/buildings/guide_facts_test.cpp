// The guide's state rows read the map's real warehouses and shrines: their settings and quotas,
// their jobs with their checkpoints, and their stores.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/hero.h"
#include "buildings/shrine_fixture.h"
#include "buildings/warehouse.h"
#include "defs/a_guide.h"
#include "game/guide_manager.h"
#include "guide_facts_fixture.h"

// The facts are filled over those of the last tick: nothing of a longer earlier list is left.
TEST_F(Guide_Facts_Map, the_facts_are_the_warehouses_and_shrines_of_the_map_in_id_order) {
  Warehouse* a = warehouse(at(6, 0));
  Warehouse* b = warehouse(at(6, 4));
  Shrine* s = shrine(at(0, 0));
  Hero* seller = install(s, 0, bread_seller_);
  seller->checkpoints_ = {at(3, 3)};
  s->storage_[bread] = 2;
  a->local_[milk] = 3;
  b->quota_[wheat] = 16;

  Guide_Facts facts;
  facts.warehouses.resize(3, {{1, 2, 3}, {4}});
  facts.shrines.resize(2, {7, "base::old.shrine", {1, 1}, {{"base::old.kind", {at(9, 9), at(8, 8)}}, {"base::other", {}}}, {5}, 3});
  Guide_Manager::map_facts(facts);
  ASSERT_EQ(facts.warehouses.size(), 2u);
  EXPECT_EQ(facts.warehouses[0].local, a->local_);
  EXPECT_EQ(facts.warehouses[1].quota, b->quota_);
  ASSERT_EQ(facts.shrines.size(), 1u);
  EXPECT_EQ(facts.shrines[0].id, s->id_);
  EXPECT_EQ(facts.shrines[0].kind, s->get_atom()->name());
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
