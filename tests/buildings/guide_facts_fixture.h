// A map with warehouses, shrines and their jobs that a two-page guide follows, for the tests of the
// guide's state rows and of the page that waits for a house's window.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/hero.h"
#include "buildings/shrine_fixture.h"
#include "buildings/warehouse.h"
#include "defs/a_guide.h"
#include "game/guide_manager.h"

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
