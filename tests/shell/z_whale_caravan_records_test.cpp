// Saved maps with a caravan out between two warehouses: a caravan job or walker record that cannot
// be right is refused with one line naming it, the main menu shows, the file stays as it was, and
// the good save still loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "buildings/caravan_man.h"
#include "buildings/hero_caravan.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "content_fixture.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_walker.h"
#include "core/tiles_geometry_impl.h"
#include "menus/menu_main_scene.h"
#include "support/test_home.h"

namespace {
// Builds a small city around one working caravan, spoils one field of the live objects, saves, and
// expects the load to refuse the result. SetUp makes the definitions and links them to the
// mission, city() places them on a new editor map and sends the caravan out, and the test walks a
// table of spoiled fields. job_ and first_ point into the map city() made last, so each refused
// load has to be followed by another city() before they are used again.
class Caravan_Records : public Content_Test {
 protected:
  void SetUp() override {
    Content_Test::SetUp();
    Tile_Scene::factory_ = nullptr;
    grid_->supported_subsoils_ = "g";
    carrier_ = add<A_Walker>("base::carrier");
    carrier_->masque_ = surface_->masque_;
    carrier_->offsets_ = {{10, 40}, {12, 42}, {14, 44}, {16, 46}};
    carrier_->speed_ = 0.2f;
    caravan_ = add<A_Hero_Caravan>("base::caravan");
    caravan_->resident_ = people_;
    caravan_->employees_ = 0;
    caravan_->goods_ = {wheat_};
    caravan_->walkers_ = {carrier_};
    road_ = building_kind<A_Build_Path>("base::road");
    serai_ = building_kind<A_Build_Shrine>("base::serai", {2, 2});
    serai_->max_heroes_ = 1;
    serai_->allowed_heroes_ = {caravan_};
    store_ = building_kind<A_Build_Warehouse>("base::store", {2, 2});
    store_->positions_ = {{10, 20}, {30, 22}, {50, 24}, {70, 26}};
    // The same four points serve every facing, so the drawing positions do not depend on how the
    // map is turned.
    store_->positions_SE_ = store_->positions_SW_ = store_->positions_NW_ = store_->positions_;
    store_->capacity_by_goods_ = {8};
    for (Z_Atom* linked : std::initializer_list<Z_Atom*>{carrier_, caravan_, road_, serai_, store_})
      mission_->links_.insert(linked);
  }

  // An editor map with a caravanserai whose caravan is on its way to the first of two warehouses.
  Tile_Scene& city() {
    Tile_Scene& map = editor_map();
    // The road covers (1, 2) to (8, 2). The caravanserai at (1, 1) lies on one side of it and the
    // two stores at (5, 4) and (8, 4) on the other, which gives the caravan a way between them.
    for (int32_t k = 0; k < 8; ++k) map.build(road_, at(1 + k, 2), 0, -1);
    auto* shrine = static_cast<Shrine*>(map.build(serai_, at(1, 1), 0, -1));
    first_ = static_cast<Warehouse*>(map.build(store_, at(5, 4), 0, -1));
    auto* second = static_cast<Warehouse*>(map.build(store_, at(8, 4), 0, -1));
    job_ = static_cast<Hero_Caravan*>(shrine->make_hero(caravan_));
    shrine->set_hero(0, job_);
    job_->set_goods(wheat_->id());
    // A stop has to be the store's anchor tile for the current rotation; the case below that names
    // (4, 4), another tile of the first store, is refused when the save is linked.
    job_->checkpoints_ = {tile_anchor_for_rotation(*first_), tile_anchor_for_rotation(*second)};
    job_->notify_shrine(true);
    map.game_.update();
    // One update is enough to send the walker out. It is checked here because a later case writes
    // through caravan_man_, and with EXPECT because a gtest ASSERT cannot stand in a function that
    // returns a value.
    EXPECT_NE(job_->caravan_man_, nullptr);
    return map;
  }
  static Z_Point at(int32_t i, int32_t j) {
    return from_manhattan_pos(to_manhattan_pos(Z_Point{8, 8}) + Z_Point{i, j});
  }

  A_Walker* carrier_ = nullptr;
  A_Hero_Caravan* caravan_ = nullptr;
  A_Build_Path* road_ = nullptr;
  A_Build_Shrine* serai_ = nullptr;
  A_Build_Warehouse* store_ = nullptr;
  Warehouse* first_ = nullptr;
  Hero_Caravan* job_ = nullptr;
};
}  // namespace

TEST_F(Caravan_Records, bad_caravan_job_and_walker_records_are_refused_and_the_good_save_still_loads) {
  city();
  const std::string good = save("good");
  struct Case {
    const char* name;
    std::function<void()> spoil;
    std::string line;
  };
  // The lambdas reach job_ through the fixture at the time they run, so each one spoils the job of
  // the newest city and not the one that stood when the table was made.
  const Case cases[] = {
      {"a load past the caravan's", [&] { job_->goods_in_hand_ = 21; },
       "[Hero_Caravan::load] Bad record field: goods_in_hand_."},
      {"a goods the kind does not carry", [&] { job_->goods_atom_ = 3; },
       "[Hero_Caravan::load] Bad record field: goods_atom_."},
      {"a stop on another tile of the store", [&] { job_->checkpoints_[0] = at(4, 4); },
       "[Hero_Caravan::link] Bad record field: checkpoints_."},
      {"a walker past the way home", [&] { job_->caravan_man_->stage_ = 3; },
       "[Caravan_Man::load] Bad record field: stage_."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.spoil();
    const std::string bytes = save("bad");
    put_save("bad", bytes);
    expect_open_refused("bad", c.line, bytes);
    city();
  }
  ASSERT_NE(open_save("good"), nullptr);
  // The bytes were kept before the first case, so this also shows that neither the refused loads
  // nor the good one rewrote the file.
  EXPECT_EQ(vm_test::read_file(saves() + "good.zsf"), good);
}
