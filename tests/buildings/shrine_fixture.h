// An editor map with a small economy of hand-made records: three goods and one service, one kind
// of resident, production and service job kinds, a 2 x 2 shrine kind storing the goods, roads and
// houses. Shrines are placed on the manhattan grid around an origin like the walker tests do.
#pragma once

#include <string>
#include <vector>

#include "buildings/building_fixture.h"
#include "buildings/hero.h"
#include "buildings/hero_service.h"
#include "buildings/house.h"
#include "buildings/service_man.h"
#include "buildings/shrine.h"
#include "sets/game_data.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_house_level.h"
#include "defs/a_resident.h"
#include "defs/a_walker.h"
#include "game/game.h"
#include "core/tiles_geometry_impl.h"

// SetUp leaves an empty map with all kinds active and nobody living there. A test places roads,
// shrines and houses, installs heroes, sets the population with people() and then runs tick(),
// which also checks the stores.
class Shrine_Test : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    Game_Data& data = *game_data_;
    flour_ = add<A_Goods>("base::flour");
    bread_ = add<A_Goods>("base::bread");
    faith_ = add<A_Service>("base::faith");
    // The position in this list becomes the goods_id_: wheat 0, flour 1, bread 2, faith 3. The
    // service has to come last, because goods_only_count_ = 3 covers the first three entries as
    // goods.
    data.all_goods_ = {wheat_, flour_, bread_, faith_};
    data.goods_only_count_ = 3;
    for (size_t i = 0; i < data.all_goods_.size(); ++i) data.all_goods_[i]->goods_id_ = static_cast<int32_t>(i);
    data.all_residents_ = {people_};
    people_->resident_id_ = 0;

    walker_ = add<A_Walker>("base::carrier");
    walker_->masque_ = surface_->masque_;
    walker_->offsets_ = {{10, 40}, {12, 42}, {14, 44}, {16, 46}};
    walker_->speed_ = 1.0f;

    // The jobs form a chain: the miller uses the digger's wheat, and the baker uses wheat and
    // flour. Of the service jobs, the priest consumes nothing, the seller hands out the bread it
    // consumes, and the preacher consumes bread to provide faith.
    digger_ = job<A_Hero_Production>("base::digger", 6);
    digger_->product_ = wheat_;
    miller_ = job<A_Hero_Production>("base::miller", 6);
    miller_->product_ = flour_;
    miller_->consumption_ = {wheat_};
    baker_ = job<A_Hero_Production>("base::baker", 4);
    baker_->product_ = bread_;
    baker_->consumption_ = {wheat_, flour_};
    priest_ = job<A_Hero_Service>("base::priest", 2);
    priest_->provide_ = faith_;
    priest_->walker_ = walker_;
    seller_ = job<A_Hero_Service>("base::seller", 2);
    seller_->provide_ = bread_;
    seller_->consumption_ = bread_;
    seller_->walker_ = walker_;
    preacher_ = job<A_Hero_Service>("base::preacher", 2);
    preacher_->provide_ = faith_;
    preacher_->consumption_ = bread_;
    preacher_->walker_ = walker_;

    road_ = kind<A_Build_Path>("base::road");
    // Houses of one level that asks for nothing: the tests say what each house takes.
    plain_ = add<A_House_Level>("base::plain");
    plain_->masque_ = plain_->masque_SE_ = plain_->masque_SW_ = plain_->masque_NW_ = surface_->masque_;
    hut_ = kind<A_Build_House>("base::hut");
    hut_->capacity_ = 2.0f;
    hut_->levels_ = {plain_};
    villa_ = kind<A_Build_House>("base::villa", {2, 2});
    villa_->capacity_ = 2.0f;
    villa_->levels_ = {plain_};
    // The shrine kind stores wheat, flour and bread, so it is made after those records exist.
    temple_ = shrine_kind("base::temple");
    // A kind that a test adds later is not in this list and needs an activation of its own.
    activate({grid_, surface_, wheat_, flour_, bread_, faith_, people_, walker_, digger_, miller_, baker_, priest_,
              seller_, preacher_, road_, plain_, hut_, villa_, temple_});
    new_map({20, 30});
  }
  void TearDown() override {
    // Walkers let go of their tiles while the map still exists. A test may have ended its map
    // already, hence the check.
    if (map_)
      for (auto& [id, w] : map_->game_.walkers_) w->clear_current_tiles();
    Building_Test::TearDown();
  }

  template <class T>
  T* job(const std::string& name, int32_t employees) {
    T* k = add<T>(name);
    k->resident_ = people_;
    k->employees_ = employees;
    return k;
  }
  A_Build_Shrine* shrine_kind(const std::string& name) {
    A_Build_Shrine* k = kind<A_Build_Shrine>(name, {2, 2});
    k->max_heroes_ = 4;
    k->no_work_masque_ = k->no_work_masque_SE_ = k->no_work_masque_SW_ = k->no_work_masque_NW_ = surface_->masque_;
    // The lists run in step, and the ids must agree with the order of all_goods_ above. Since the
    // stored goods are 0, 1 and 2, a place in the store and a goods id are the same number here.
    k->storage_goods_ = {wheat_, flour_, bread_};
    k->storage_capacity_ = {10, 10, 10};
    k->storage_goods_ids_ = {0, 1, 2};
    k->capacity_by_goods_ = {10, 10, 10};
    return k;
  }

  // The offset is added in manhattan coordinates, where steps along i and j are uniform, and then
  // turned back into a map position; at(0, 0) is the origin itself.
  static Z_Point at(int32_t i, int32_t j) { return from_manhattan_pos(to_manhattan_pos(origin) + Z_Point{i, j}); }
  Building* put(A_Build_All* atom, Z_Point p) {
    Building* b = map_->build(atom, p, 0, -1);
    // ASSERT_NE can't be used in a function that returns a value. After a failed build the null
    // pointer is therefore passed on, and the caller must not count on a building.
    EXPECT_NE(b, nullptr);
    return b;
  }
  void roads(Z_Point from, int32_t direction, int32_t count) {
    // Counting from 0 puts the first road on the start tile itself.
    for (int32_t k = 0; k < count; ++k) put(road_, tile_walk(from, direction, k));
  }
  void unbuild(Z_Point p) { map_->remove_building(map_->tile_at(p)->building_, false); }
  // A 2 x 2 shrine covering at(i - 1 .. i, j - 1 .. j).
  Shrine* shrine(Z_Point p, A_Build_Shrine* kind = nullptr) {
    return static_cast<Shrine*>(put(kind ? kind : temple_, p));
  }
  template <class T = Hero>
  T* install(Shrine* s, int32_t slot, A_Hero_All* kind) {
    Hero* hero = s->make_hero(kind);
    s->set_hero(slot, hero);
    // The cast is unchecked: T has to fit the hero that the given kind makes.
    return static_cast<T*>(hero);
  }
  // A house that takes every goods and holds the given stock of each.
  House* house(Z_Point p, A_Build_House* kind = nullptr, float stock = 0.0f) {
    auto* h = static_cast<House*>(put(kind ? kind : hut_, p));
    // Four entries match the four records in all_goods_. The mask 0xf has bits 0 to 3 set, one per
    // entry, and must say the same as accepted_goods_; a fifth goods would need all three lines
    // changed.
    h->storage_.assign(4, stock);
    h->accepted_goods_.assign(4, 1);
    h->accepted_mask_ = 0xf;
    return h;
  }
  void people(int32_t n) { map_->game_.population_[0] = n; }
  Game& game() { return map_->game_; }

  // Ticks of the game, checking the store of every shrine after each.
  void tick(int32_t n = 1) {
    for (int32_t i = 0; i < n; ++i) {
      game().update();
      // Checking after each tick shows a broken store in the tick that broke it, not at the end of
      // the test.
      for (const auto& [id, s] : game().shrines_) expect_store_sound(*s);
    }
  }
  // Goods promised to someone must be in the store, and goods on their way must still fit. With
  // room for 10 and 6 held, up to 6 may be reserved to go out and up to 4 to come in.
  static void expect_store_sound(const Shrine& s) {
    for (size_t g = 0; g < s.storage_.size(); ++g) {
      EXPECT_GE(s.storage_[g] - s.storage_reserve_out_[g], 0) << "goods " << g;
      EXPECT_LE(s.storage_[g] + s.storage_reserve_in_[g], s.storage_capacity_[g]) << "goods " << g;
    }
  }

  static constexpr Z_Point origin{8, 8};
  A_Goods* flour_ = nullptr;
  A_Goods* bread_ = nullptr;
  A_Service* faith_ = nullptr;
  A_Walker* walker_ = nullptr;
  A_Hero_Production* digger_ = nullptr;
  A_Hero_Production* miller_ = nullptr;
  A_Hero_Production* baker_ = nullptr;
  A_Hero_Service* priest_ = nullptr;
  A_Hero_Service* seller_ = nullptr;
  A_Hero_Service* preacher_ = nullptr;
  A_Build_Path* road_ = nullptr;
  A_House_Level* plain_ = nullptr;
  A_Build_House* hut_ = nullptr;
  A_Build_House* villa_ = nullptr;
  A_Build_Shrine* temple_ = nullptr;
};
