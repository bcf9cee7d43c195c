// The factory: which kind each definition makes, the ids it hands out and the registries and
// requests each kind enters; taking them out again.
#include <gtest/gtest.h>

#include <functional>

#include "buildings/building_factory.h"
#include "buildings/building_fixture.h"
#include "defs/a_house_level.h"
#include "buildings/building_kinds.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "defs/a_hero_all.h"
#include "defs/a_spread.h"

namespace {
// Makes buildings through create_building, the way that also enters them in the game's registries,
// and checks ids, registries, pending requests and shrine order. Entries are keyed by building id
// in buildings_ and, by kind, in further registries; unregister_building takes them out again but
// leaves the object to the caller, who deletes it afterwards. Definitions are filled in before a
// building is made from them, since employment rank, allowed jobs and pollution blocking decide
// where it is entered.
class Factory : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    activate({grid_, surface_});
    new_map({10, 10});
  }
  // The rotation is fixed at 0. The default id of -1 draws the next number from the game's
  // counter, while any other value is taken as an id read from a map.
  Building* make(A_Build_All* atom, Z_Point pos = {2, 4}, int32_t id = -1) {
    return create_building(atom, pos, 0, map_->game_, id);
  }
};
}  // namespace

TEST_F(Factory, abstract_and_group_kinds_are_no_building_kind) {
  struct Row {
    const char* name;
    Z_Atom* atom;
  };
  const Row rows[] = {{"agro", add<A_Build_Agro>("base::agro")},
                      {"bridge", add<A_Build_Bridge>("base::bridge")},
                      {"all", add<A_Build_All>("base::all")}};
  for (const auto& [name, atom] : rows) {
    EXPECT_EQ(failed_check_code([&] { make(static_cast<A_Build_All*>(atom)); }), "Wrong building type") << name;
    // The refusal must come before anything is entered, or a failed call would leave an entry
    // behind.
    EXPECT_TRUE(map_->game_.buildings_.empty()) << name;
  }
}

TEST_F(Factory, unregistering_an_unknown_kind_or_a_missing_id_fails) {
  Game& game = map_->game_;
  A_Build_Path* road = kind<A_Build_Path>("base::road");
  Building* b = make(road);
  A_Build_All* agro = add<A_Build_Agro>("base::agro");
  // Constructed directly and not through create_building, so it has an id but stands in no
  // registry.
  Building stray(-1, kind<A_Build_Passive>("base::stray"), {3, 3}, 0);
  // Lends the stray a group kind to reach the type check. Its id is missing in both calls, yet the
  // first fails on the type, so the kind is looked at before the id. The second swap gives it back
  // its own definition.
  std::swap(stray.atom_, agro);
  EXPECT_EQ(failed_check_code([&] { game.unregister_building(&stray); }), "Wrong building type.");
  std::swap(stray.atom_, agro);
  EXPECT_EQ(failed_check_code([&] { game.unregister_building(&stray); }), "Wrong building id");
  game.unregister_building(b);
  delete b;
}

TEST_F(Factory, ids_start_at_one_follow_each_other_and_a_read_id_raises_the_counter) {
  A_Build_Path* road = kind<A_Build_Path>("base::road");
  EXPECT_EQ(make(road, {1, 4})->id_, 1);
  EXPECT_EQ(make(road, {2, 4})->id_, 2);
  // A read id of 40 moves the counter to 41, and the next building without an id gets exactly
  // that, leaving the numbers between 3 and 40 unused.
  EXPECT_EQ(make(road, {3, 4}, 40)->id_, 40);
  EXPECT_EQ(map_->game_.max_building_id_, 41);
  EXPECT_EQ(make(road, {4, 4})->id_, 41);
}

TEST_F(Factory, each_kind_lands_in_its_registries_and_raises_its_requests) {
  Game& game = map_->game_;
  A_Spread* block = add<A_Spread>("base::block");
  A_Build_Decor* plain_decor = kind<A_Build_Decor>("base::bench");
  A_Build_Decor* blocking_decor = kind<A_Build_Decor>("base::hedge");
  // The only difference between the two decorations, and what makes one of them ask for a new
  // pollution pass when it is made and when it is removed.
  blocking_decor->pollution_block_ = block;
  struct Row {
    const char* name;
    A_Build_All* atom;
    // Called again for each reading, so that it gives the size at that moment and not the one from
    // when the table was built.
    std::function<size_t()> registry;
    bool water;
    bool pollution;
  };
  // A house kind has at least one level.
  A_Build_House* hut = kind<A_Build_House>("base::hut");
  hut->levels_ = {add<A_House_Level>("base::hut_level")};
  // Kinds that enter two registries fold both sizes into one number, tens for one and units for
  // the other. A market entered in both moves it from 0 to 11, and an entry left behind after
  // removal would keep it above its starting value. Bridge edge and fill share a registry.
  const Row rows[] = {
      {"nature", kind<A_Build_Nature>("base::tree"), [&] { return game.natures_.size(); }, false, false},
      {"nature grid", kind<A_Build_Nature_Grid>("base::reed"), [&] { return game.nature_grids_.size(); }, false, false},
      {"road", kind<A_Build_Path>("base::road"), [&] { return game.paths_.size(); }, false, false},
      {"house", hut, [&] { return game.houses_.size(); }, false, false},
      {"channel", kind<A_Build_Irrig>("base::ditch"), [&] { return game.irrigs_.size(); }, true, false},
      {"channel bridge", kind<A_Build_Irrig_Bridge>("base::ford"),
       [&] { return game.irrig_bridges_.size() * 10 + game.irrigs_.size(); }, true, false},
      {"pump", kind<A_Build_Irrig_Pump>("base::pump"), [&] { return game.pumps_.size(); }, true, false},
      {"shrine", kind<A_Build_Shrine>("base::temple"), [&] { return game.shrines_.size(); }, false, false},
      {"market", kind<A_Build_Market>("base::bazaar"), [&] { return game.markets_.size() * 10 + game.shrines_.size(); },
       false, false},
      {"warehouse", kind<A_Build_Warehouse>("base::store"), [&] { return game.warehouses_.size(); }, false, false},
      {"field", kind<A_Build_Field>("base::wheatfield"), [&] { return game.fields_.size() * 10 + game.agros_.size(); },
       false, false},
      {"pasture", kind<A_Build_Pasture>("base::meadowland"),
       [&] { return game.pastures_.size() * 10 + game.agros_.size(); }, false, false},
      {"port", kind<A_Build_Port>("base::harbour"), [&] { return game.ports_.size(); }, false, false},
      {"anchorage", kind<A_Build_Shrine_Anchorage>("base::jetty"),
       [&] { return game.shrine_anchorages_.size() * 10 + game.shrines_.size(); }, false, false},
      {"site store", kind<A_Build_Mn_Warehouse>("base::site"), [&] { return game.mn_warehouses_.size(); }, false,
       false},
      {"passive", kind<A_Build_Passive>("base::statue"), [&] { return game.passives_.size(); }, false, false},
      {"decoration", plain_decor, [&] { return game.decors_.size(); }, false, false},
      {"blocking decoration", blocking_decor, [&] { return game.decors_.size(); }, false, true},
      {"bridge edge", kind<A_Build_Bridge_Edge>("base::edge"), [&] { return game.low_bridges_.size(); }, false, false},
      {"bridge fill", kind<A_Build_Bridge_Fill>("base::fill"), [&] { return game.low_bridges_.size(); }, false, false},
      {"bridge centre", kind<A_Build_Bridge_Center>("base::span"), [&] { return game.high_bridges_.size(); }, false,
       false},
  };
  for (const Row& row : rows) {
    // The requests stay up until something clears them, so each row starts with both down;
    // otherwise the channel's water request would show in the rows after it.
    game.water_pending_ = false;
    game.pollution_pending_ = false;
    const size_t before = row.registry();
    Building* b = make(row.atom);
    EXPECT_GT(row.registry(), before) << row.name;
    EXPECT_EQ(game.buildings_.at(b->id_), b) << row.name;
    EXPECT_EQ(game.water_pending_, row.water) << row.name;
    EXPECT_EQ(game.pollution_pending_, row.pollution) << row.name;
    const size_t all = game.buildings_.size();
    // Cleared a second time, so that the removal has to raise the same request by itself.
    game.water_pending_ = false;
    game.pollution_pending_ = false;
    game.unregister_building(b);
    // Unregistering only takes the entries out; the object is still the test's to delete.
    delete b;
    EXPECT_EQ(row.registry(), before) << row.name;
    EXPECT_EQ(game.buildings_.size(), all - 1) << row.name;
    EXPECT_EQ(game.water_pending_, row.water) << row.name;
    EXPECT_EQ(game.pollution_pending_, row.pollution) << row.name;
  }
}

// A read map makes its buildings in type order, the running one in building order: shrines of one
// employment rank are employed by building id either way.
TEST_F(Factory, shrines_of_one_employment_rank_stand_in_building_id_order_whatever_order_they_came_in) {
  Game& game = map_->game_;
  A_Build_Shrine* fishery = kind<A_Build_Shrine>("base::fishery");
  fishery->employment_index_ = 3;
  A_Build_Shrine* bakery = kind<A_Build_Shrine>("base::bakery");
  bakery->employment_index_ = 3;
  // Made in the order 9, 4, 6 and expected as 4, 6, 9. Two different definitions share rank 3, so
  // neither the kind nor the time of making settles a tie, only the id.
  Building* later = make(bakery, {1, 4}, 9);
  Building* earlier = make(fishery, {3, 4}, 4);
  Building* middle = make(fishery, {5, 4}, 6);
  EXPECT_EQ(game.sorted_shrines_, (std::vector<Shrine*>{static_cast<Shrine*>(earlier), static_cast<Shrine*>(middle),
                                                        static_cast<Shrine*>(later)}));
}

TEST_F(Factory, shrines_keep_employment_order_and_caravan_shrines_are_noted) {
  Game& game = map_->game_;
  A_Build_Shrine* late = kind<A_Build_Shrine>("base::temple");
  late->employment_index_ = 5;
  A_Build_Shrine* early = kind<A_Build_Shrine>("base::altar");
  early->employment_index_ = 2;
  A_Hero_Caravan* caravan = add<A_Hero_Caravan>("base::caravan");
  A_Build_Shrine* trading = kind<A_Build_Shrine>("base::trading_post");
  trading->employment_index_ = 5;
  trading->allowed_heroes_ = {caravan};

  // The ids are 1, 2 and 3 with ranks 5, 5 and 2. The lower rank comes first, so the third leads,
  // and the tie at 5 is settled by id.
  Building* first = make(late, {1, 4});
  Building* second = make(trading, {2, 4});
  Building* third = make(early, {3, 4});
  EXPECT_EQ(game.sorted_shrines_, (std::vector<Shrine*>{static_cast<Shrine*>(third), static_cast<Shrine*>(first),
                                                        static_cast<Shrine*>(second)}));
  EXPECT_EQ(game.caravan_shrines_.size(), 1u);
  // The entry is keyed by building id and exists because the definition allows a caravan job.
  EXPECT_EQ(game.caravan_shrines_.count(second->id_), 1u);

  // A removed shrine's transport id goes to the next shrine, warehouse or site store.
  const int32_t freed = first->transport_id();
  game.unregister_building(first);
  delete first;
  Building* store = make(kind<A_Build_Warehouse>("base::store"), {5, 4});
  EXPECT_EQ(store->transport_id(), freed);
}
