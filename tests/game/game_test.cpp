// The game state of a running map: what its start takes from the content, the transport ids, the
// city lookups and prices, and the clearing of a map.
#include "game/game.h"

#include <gtest/gtest.h>

#include <functional>

#include "buildings/building.h"
#include "buildings/walker.h"
#include "defs/a_build_all.h"
#include "defs/a_city.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_map.h"
#include "defs/a_spread.h"
#include "core/geometry_test_util.h"
#include "map_fixture.h"
#include "core/z_var.h"

namespace {
// A walker still held by something when the map is cleared.
class Busy_Walker : public Walker {
 public:
  using Walker::Walker;
  // Replaces the walker's own answer with a switch held by the test, so clearing can be made to
  // fail first and then succeed on the same object.
  bool can_be_freed() const override { return free_; }
  bool free_ = false;
};

// SetUp() only fills the content; start() activates it and makes the map. A test can therefore
// change cities or the mission before calling start(), and must end one map before starting
// another.
class Game_State : public Map_Test {
 protected:
  void SetUp() override {
    Map_Test::SetUp();
    Game_Data& data = *game_data_;
    fish_ = add<A_Goods>("base::fish");
    water_ = add<A_Service>("base::water");
    data.all_goods_ = {wheat_, fish_, water_};
    // Ids are positions in all_goods_: wheat 0, fish 1, water 2. The two real goods come first, so
    // an id below goods_only_count_ is a goods and water lies beyond it.
    data.goods_only_count_ = 2;
    for (size_t i = 0; i < data.all_goods_.size(); ++i) data.all_goods_[i]->goods_id_ = static_cast<int32_t>(i);

    harbour_ = add<A_City>("base::harbour");
    harbour_->export_goods_ = {wheat_, fish_};
    // Limits and prices are matched to goods by position: the harbour exports fish, at index 1, up
    // to 50 at a base price of 12.
    harbour_->export_limits_ = {100, 50};
    harbour_->export_prices_ = {10, 12};
    harbour_->import_goods_ = {fish_};
    harbour_->import_limits_ = {20};
    harbour_->import_prices_ = {15};
    hill_ = add<A_City>("base::hill");
    trade_ = add<A_Map>("base::trade");
    // The order matters: a city's id is its place in this list, so the harbour, which has the
    // trade figures, is city 1.
    trade_->cities_ = {hill_, harbour_};
    mission_->map_ = trade_;

    well_ = add<A_Hero_Service>("base::well");
    well_->provide_ = water_;
    well_->consumption_ = wheat_;
    spring_ = add<A_Hero_Service>("base::spring");
    spring_->provide_ = water_;
    spring_->consumption_ = fish_;
    seller_ = add<A_Hero_Service>("base::seller");
    seller_->provide_ = fish_;
    seller_->consumption_ = wheat_;

    for (const char* name : {"base::hut", "base::post", "base::shed"}) {
      A_Build_Passive* kind = add<A_Build_Passive>(name);
      kind->size_ = {2, 1};
      kind->masques_ = {surface_->masque_, surface_->masque_, surface_->masque_, surface_->masque_};
      buildings_.push_back(kind);
    }
    // The first and third kinds get a context menu texture and the second does not, so the start
    // has one to leave out.
    static_cast<A_Build_All*>(buildings_[0])->context_menu_texture_ = 3;
    static_cast<A_Build_All*>(buildings_[2])->context_menu_texture_ = 5;
  }

  Tile_Scene& start() {
    // The well goes in before the spring; with both providing water, this order decides which of
    // them sets the service's input.
    std::vector<Z_Atom*> active{grid_, surface_, well_, spring_, seller_};
    active.insert(active.end(), buildings_.begin(), buildings_.end());
    activate(active);
    return new_map({10, 10});
  }

  A_Goods* fish_ = nullptr;
  A_Service* water_ = nullptr;
  A_City* harbour_ = nullptr;
  A_City* hill_ = nullptr;
  A_Map* trade_ = nullptr;
  A_Hero_Service* well_ = nullptr;
  A_Hero_Service* spring_ = nullptr;
  A_Hero_Service* seller_ = nullptr;
  std::vector<Z_Atom*> buildings_;
};
}  // namespace

TEST_F(Game_State, the_start_takes_cities_services_and_context_buildings_from_the_content) {
  // Drops whatever was logged during setup, so the comparison further down sees only the lines of
  // the start.
  lines();
  Game& game = start().game_;
  ASSERT_EQ(game.cities_.size(), 2u);
  EXPECT_EQ(game.cities_[0].atom_, hill_);
  EXPECT_EQ(game.cities_[1].atom_, harbour_);
  EXPECT_EQ(game.cities_[1].id_, 1);
  EXPECT_EQ(&game.city(1), &game.cities_[1]);
  EXPECT_EQ(failed_check_code([&] { game.city(2); }), "idx < cities_.size()");

  // Two wells of one service: the later one wins, after the line; a goods provider is no service.
  EXPECT_EQ(lines(), (Lines{"[Game::init] Stats services dependecies conflict on [base::water]"}));
  // Indexed by goods id. Only water, id 2, has an input: 1 is fish, which the spring consumes,
  // where the well would have left 0 for wheat. The seller provides fish, so fish stays at -1.
  EXPECT_EQ(game.service_inputs_, (std::vector<int32_t>{-1, -1, 1}));

  EXPECT_EQ(game.context_buildings_, (std::vector<A_Build_All*>{static_cast<A_Build_All*>(buildings_[0]),
                                                                static_cast<A_Build_All*>(buildings_[2])}));
  // Warehouses count only the two goods, while the statistics also have a slot for the service.
  EXPECT_EQ(game.warehouses_goods_.size(), 2u);
  EXPECT_EQ(game.stats_max_export_.size(), 3u);
  EXPECT_EQ(game.revenue_, (std::vector<int32_t>{0, 0, 0, 0}));
  EXPECT_FALSE(game.paused_);
}

TEST_F(Game_State, a_map_without_cities_has_none) {
  trade_->cities_.clear();
  EXPECT_TRUE(start().game_.cities_.empty());
  // Covers the other way to have no cities: a mission with no map at all, instead of a map with an
  // empty list.
  mission_->map_ = nullptr;
  end_map();
  EXPECT_TRUE(start().game_.cities_.empty());
}

TEST_F(Game_State, a_new_game_starts_paused_when_asked) {
  v_start_paused.set("1");
  EXPECT_TRUE(start().game_.paused_);
  // The variable outlives this test, so it is put back for the tests that expect an unpaused
  // start.
  v_start_paused.set("0");
}

TEST_F(Game_State, city_prices_follow_the_moods_and_the_difficulty) {
  Game& game = start().game_;
  City& city = game.city(1);
  EXPECT_EQ(city.export_price(0), 9);
  EXPECT_EQ(city.import_price(0), 16);
  EXPECT_EQ(city.tier_, 2);
  city.request_mood_ = 10.0f;
  city.prestige_mood_ = 5.0f;
  city.trade_mood_ = 12.9f;
  // These are the city's own limits, not those of its atom. The zero keeps fish out of the balance
  // below, which then needs only the first export and the single import.
  city.export_limits_ = {10, 0};
  city.import_limits_ = {2};
  // Factors, tier and balance are worked out here, so the moods and limits have to be set before
  // the call.
  city.recompute_prices();
  EXPECT_FLOAT_EQ(city.import_factor_, 1.046f);
  EXPECT_FLOAT_EQ(city.export_factor_, 0.954f);
  EXPECT_EQ(city.tier_, 3);
  EXPECT_EQ(city.balance_, city.export_price(0) * 10 - city.import_price(0) * 2);
  // Difficulty is applied when a price is asked for, so no new recompute is needed. At 0.2 exports
  // gain a tenth and imports lose one: 12 * 0.954 * 1.1 = 12.59 gives 12, and 15 * 1.046 * 0.9 =
  // 14.12 gives 14.
  game.difficulty_ = 0.2f;
  EXPECT_EQ(city.export_price(1), static_cast<int32_t>(12.0f * 0.954f * 1.1f));
  EXPECT_EQ(city.import_price(0), static_cast<int32_t>(15.0f * 1.046f * 0.9f));

  struct Row {
    const char* check;
    std::function<void()> call;
  };
  const Row rows[] = {
      {"idx < atom_->export_goods_.size()", [&] { city.export_goods(2); }},
      {"idx < export_current_.size()", [&] { city.export_current(2); }},
      {"idx < export_limits_.size()", [&] { city.export_limit(2); }},
      {"idx < atom_->export_prices_.size()", [&] { city.export_price(2); }},
      {"idx < atom_->import_goods_.size()", [&] { city.import_goods(1); }},
      {"idx < import_current_.size()", [&] { city.import_current(1); }},
      {"idx < import_limits_.size()", [&] { city.import_limit(1); }},
      {"idx < atom_->import_prices_.size()", [&] { city.import_price(1); }},
  };
  // Each index is the first one past the end: 2 for the two exports, 1 for the single import.
  for (const Row& row : rows) EXPECT_EQ(failed_check_code(row.call), row.check);
  // The argument is a position in the city's list and the result a goods id; fish is second among
  // the exports and first among the imports, yet both give 1.
  EXPECT_EQ(city.export_goods(1), 1);
  EXPECT_EQ(city.import_goods(0), 1);
}

TEST_F(Game_State, a_released_transport_id_is_the_next_one_handed_out) {
  Game& game = start().game_;
  int a = 0, b = 0, c = 0;
  // The addresses merely serve as distinct pointers to compare. They must never be dereferenced,
  // as no building lies behind them.
  auto* pa = reinterpret_cast<Building*>(&a);
  auto* pb = reinterpret_cast<Building*>(&b);
  auto* pc = reinterpret_cast<Building*>(&c);
  EXPECT_EQ(game.alloc_transport_id(pa), 0);
  EXPECT_EQ(game.alloc_transport_id(pb), 1);
  EXPECT_EQ(game.alloc_transport_id(pc), 2);
  game.free_transport_id(2);
  game.free_transport_id(0);
  // Released ids come back last in, first out: 0 was freed after 2, so it goes first, then 2, and
  // only then the new id 3. One building may hold several ids, as pb ends with 1 and 3.
  EXPECT_EQ(game.alloc_transport_id(pc), 0);
  EXPECT_EQ(game.alloc_transport_id(pa), 2);
  EXPECT_EQ(game.alloc_transport_id(pb), 3);
  EXPECT_EQ(game.fast_trans_id2building_, (std::vector<Building*>{pc, pb, pa, pb}));
}

TEST_F(Game_State, clearing_a_map_with_a_busy_walker_is_a_failed_check) {
  Game& game = start().game_;
  auto* walker = new Busy_Walker(game.max_walker_id_, nullptr, WC_nomad);
  game.walkers_[walker->id_] = walker;
  EXPECT_EQ(game.max_walker_id_, 2);
  EXPECT_EQ(failed_check_code([&] { game.clear(); }), "walker->can_be_freed()");
  // The failed check leaves the clearing half done, with the flag still set.
  EXPECT_TRUE(game.clearing_);
  // Lets the walker go before the map is ended, so that it no longer holds up the clearing.
  walker->free_ = true;
  end_map();
}

TEST_F(Game_State, clearing_removes_every_building_and_walker) {
  Game& game = start().game_;
  auto* building = new Building(-1, static_cast<A_Build_All*>(buildings_[1]), {2, 2}, 1);
  game.buildings_[building->id_] = building;
  // A building is filed both in the common table and in the table of its kind; clearing has to
  // empty the two together.
  game.passives_[building->id_] = reinterpret_cast<Passive*>(building);
  auto* walker = new Walker(game.max_walker_id_, nullptr, WC_nomad);
  walker->delete_flag_ = true;
  game.walkers_[walker->id_] = walker;
  game.clear();
  EXPECT_TRUE(game.buildings_.empty());
  EXPECT_TRUE(game.passives_.empty());
  EXPECT_TRUE(game.walkers_.empty());
}

TEST_F(Game_State, unregistering_an_unknown_kind_or_id_is_a_failed_check) {
  Game& game = start().game_;
  A_Build_Agro* agro = add<A_Build_Agro>("base::agro");
  agro->masques_ = {surface_->masque_, surface_->masque_, surface_->masque_, surface_->masque_};
  Building odd(-1, agro, {2, 2}, 0);
  // This building is not registered either, yet the kind is what gets reported: the kind is
  // checked before the id.
  EXPECT_EQ(failed_check_code([&] { game.unregister_building(&odd); }), "Wrong building type.");
  Building lost(-1, static_cast<A_Build_All*>(buildings_[1]), {2, 2}, 0);
  EXPECT_EQ(failed_check_code([&] { game.unregister_building(&lost); }), "Wrong building id");
}

TEST_F(Game_State, unregistering_a_polluting_shrine_leaves_the_shrine_order_and_asks_for_a_recompute) {
  Game& game = start().game_;
  A_Build_Shrine* kiln = add<A_Build_Shrine>("base::kiln");
  kiln->size_ = {1, 1};
  kiln->masques_ = {surface_->masque_, surface_->masque_, surface_->masque_, surface_->masque_};
  // Having a pollution spread is what makes the removal ask for a recompute.
  kiln->pollution_ = add<A_Spread>("base::smoke");
  auto* first = new Building(-1, kiln, {2, 2}, 0);
  auto* second = new Building(-1, kiln, {4, 2}, 0);
  for (Building* b : {first, second}) {
    game.buildings_[b->id_] = b;
    game.shrines_[b->id_] = reinterpret_cast<Shrine*>(b);
    game.caravan_shrines_[b->id_] = reinterpret_cast<Shrine*>(b);
  }
  // Only the second shrine enters the order, so the first can later show the failure.
  game.sorted_shrines_ = {reinterpret_cast<Shrine*>(second)};
  game.unregister_building(second);
  EXPECT_TRUE(game.pollution_pending_);
  EXPECT_TRUE(game.sorted_shrines_.empty());
  EXPECT_EQ(game.caravan_shrines_.count(second->id_), 0u);
  EXPECT_EQ(game.buildings_.count(second->id_), 0u);
  // Unregistering only takes the building out of the game's tables; the object still belongs to
  // the caller.
  delete second;
  // A shrine missing from the order is a failed check.
  EXPECT_EQ(failed_check_code([&] { game.unregister_building(first); }), "it != sorted_shrines_.end()");
  // Puts the first shrine into the order, so that a later removal finds it there.
  game.sorted_shrines_ = {reinterpret_cast<Shrine*>(first)};
}
