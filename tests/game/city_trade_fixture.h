// Three foreign cities with a request, a demand and a warehouse kind that counts its goods, for the
// tests of the cities' trade and of the notices the map shows for them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "buildings/warehouse.h"
#include "defs/a_build_all.h"
#include "defs/a_city.h"
#include "defs/a_demand.h"
#include "defs/a_event.h"
#include "defs/a_goods_all.h"
#include "defs/a_map.h"
#include "defs/a_mission.h"
#include "defs/a_prestige.h"
#include "defs/a_request.h"
#include "defs/a_resident.h"
#include "game/game.h"
#include "game/map_fixture.h"

// A warehouse that holds counted goods and keeps the game's totals as a real one does.
class Counted_Store : public Warehouse {
 public:
  using Warehouse::Warehouse;
  bool available_storage_take(int32_t goods) override { return stock_[goods] > 0; }
  int32_t takeable_units(int32_t goods) override { return stock_[goods]; }
  void alloc_reserve_out(int32_t) override {}
  int32_t free_reserve_out(int32_t) override { return 0; }
  void take(int32_t goods, int32_t) override {
    stock_[goods] -= 1;
    tscene()->game_.warehouses_goods_[static_cast<size_t>(goods)] -= 1;
  }
  void put(int32_t goods, int32_t n) {
    stock_[goods] += n;
    tscene()->game_.warehouses_goods_[static_cast<size_t>(goods)] += n;
  }
  std::map<int32_t, int32_t> stock_;
};

class City_Trade_Fixture : public Map_Test {
 protected:
  void SetUp() override {
    Map_Test::SetUp();
    Game_Data& data = *game_data_;
    fish_ = add<A_Goods>("base::fish");
    wheat_->name_key_ = "wheat_name";
    fish_->name_key_ = "fish_name";
    data.all_goods_ = {wheat_, fish_};
    data.goods_only_count_ = 2;
    for (size_t i = 0; i < data.all_goods_.size(); ++i) data.all_goods_[i]->goods_id_ = static_cast<int32_t>(i);
    nobles_ = add<A_Resident>("base::nobles");
    data.all_residents_ = {people_, nobles_};
    people_->resident_id_ = 0;
    nobles_->resident_id_ = 1;

    news_ = add<A_Event>("base::news");
    lapse_ = add<A_Event>("base::lapse");
    // Three cities: the first buys wheat and fish and sells fish, the others have no slots.
    harbour_ = add<A_City>("base::harbour");
    harbour_->name_key_ = "harbour_name";
    harbour_->export_goods_ = {wheat_, fish_};
    harbour_->export_limits_ = {10, 20};
    harbour_->export_prices_ = {200, 50};
    harbour_->import_goods_ = {fish_};
    harbour_->import_limits_ = {8};
    harbour_->import_prices_ = {100};
    harbour_->open_trade_goods_ = {fish_, wheat_};
    harbour_->open_trade_count_ = {50, 4};
    hill_ = add<A_City>("base::hill");
    hill_->name_key_ = "hill_name";
    isle_ = add<A_City>("base::isle");
    isle_->name_key_ = "isle_name";
    trade_ = add<A_Map>("base::trade");
    trade_->cities_ = {harbour_, hill_, isle_};
    mission_->map_ = trade_;

    prestige_ = add<A_Prestige>("base::prestige");
    mission_->prestige_ = prestige_;
    ask_ = add<A_Request>("base::ask");
    ask_->request_goods_ = {wheat_};
    ask_->amount_ = 5;
    ask_->amount_tolerance_ = 2;
    ask_->frequency_ = 3;
    ask_->frequency_tolerance_ = 1;
    ask_->time_limit_ = 2;
    ask_->event_ = news_;
    ask_->event_failed_ = lapse_;
    need_ = add<A_Demand>("base::need");
    need_->demand_goods_ = wheat_;
    need_->demand_amount_ = 6;
    need_->delay_ = 2;
    need_->duration_ = 3;
    need_->event_ = news_;
    need_->event_failed_ = lapse_;
    store_kind_ = building_kind<A_Build_Warehouse>("base::store");
    activate({grid_, surface_, harbour_, hill_, isle_, trade_, prestige_, ask_, need_, news_, lapse_, store_kind_});
  }

  // A mission map (not the editor's) of the fixture's mission.
  Game& mission_map() {
    map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, false, 0.0f);
    map_->init_empty({10, 10}, {}, {}, {});
    return map_->game_;
  }

  Counted_Store& store() {
    Game& game = map_->game_;
    auto* s = new Counted_Store(-1, store_kind_, {2, 2}, 0);
    game.warehouses_[s->id_] = s;
    game.buildings_[s->id_] = s;
    return *s;
  }

  // The next request falls due at this tick.
  void request_due(Game& game) const {
    game.next_request_ = ask_;
    game.next_request_year_ = game.year_;
    game.next_request_tick_ = game.day_;
  }

  A_Goods* fish_ = nullptr;
  A_Resident* nobles_ = nullptr;
  A_Event* news_ = nullptr;
  A_Event* lapse_ = nullptr;
  A_City* harbour_ = nullptr;
  A_City* hill_ = nullptr;
  A_City* isle_ = nullptr;
  A_Map* trade_ = nullptr;
  A_Prestige* prestige_ = nullptr;
  A_Request* ask_ = nullptr;
  A_Demand* need_ = nullptr;
  A_Build_Warehouse* store_kind_ = nullptr;
};
