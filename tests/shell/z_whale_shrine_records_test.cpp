// Saved maps with a shrine, its jobs and a service walker out: a record that cannot be right is
// refused with one line naming it, the main menu shows, the file stays as it was, and the good save
// still loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "buildings/hero_service.h"
#include "buildings/service_man.h"
#include "buildings/shrine.h"
#include "content_fixture.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_walker.h"
#include "menus/menu_loading_scene.h"
#include "core/tiles_geometry_impl.h"
#include "menus/menu_main_scene.h"
#include "support/test_home.h"

namespace {
// Builds a small set of definitions, plays a shrine until its priest's walker is out, then saves
// that live state with one thing wrong at a time. A case either edits the bytes of the good save
// or changes a field, saves and puts the field back. shrine_ and priest_job_ point into the map
// that city() built last, so city() runs before the first case and again after each refused load.
class Shrine_Records : public Content_Test {
 protected:
  void SetUp() override {
    Content_Test::SetUp();
    Tile_Scene::factory_ = nullptr;
    grid_->supported_subsoils_ = "g";
    faith_ = add<A_Service>("base::faith");
    carrier_ = add<A_Walker>("base::carrier");
    carrier_->masque_ = surface_->masque_;
    carrier_->offsets_ = {{10, 40}, {12, 42}, {14, 44}, {16, 46}};
    carrier_->speed_ = 1.0f;
    digger_ = add<A_Hero_Production>("base::digger");
    digger_->product_ = wheat_;
    priest_ = add<A_Hero_Service>("base::priest");
    priest_->provide_ = faith_;
    priest_->walker_ = carrier_;
    for (A_Hero_All* job : std::initializer_list<A_Hero_All*>{digger_, priest_}) {
      job->resident_ = people_;
      // The jobs ask for no workers, so they can run although city() adds no population.
      job->employees_ = 0;
    }
    road_ = building_kind<A_Build_Path>("base::road");
    temple_ = building_kind<A_Build_Shrine>("base::temple", {2, 2});
    // city() fills slots 0 and 2 of the three, which leaves a gap between the two jobs in the
    // saved record.
    temple_->max_heroes_ = 3;
    temple_->storage_goods_ = {wheat_};
    // Capacities pair with storage_goods_ by index: room for 10 wheat, so a stock of 11 is the
    // smallest that does not fit.
    temple_->storage_capacity_ = {10};
    for (Z_Atom* linked :
         std::initializer_list<Z_Atom*>{faith_, carrier_, digger_, priest_, road_, temple_})
      mission_->links_.insert(linked);
  }

  // An editor map with a shrine whose priest has a walker out and a digger at work.
  Tile_Scene& city() {
    Tile_Scene& map = editor_map();
    // The road covers offsets 1 to 8 in row 2: it passes the shrine at (1, 1) and runs one tile
    // beyond the checkpoint at (7, 2).
    for (int32_t k = 0; k < 8; ++k) map.build(road_, at(1 + k, 2), 0, -1);
    shrine_ = static_cast<Shrine*>(map.build(temple_, at(1, 1), 0, -1));
    EXPECT_TRUE(Tile_Scene::has_road_access(shrine_));
    shrine_->set_hero(0, shrine_->make_hero(digger_));
    priest_job_ = static_cast<Hero_Service*>(shrine_->make_hero(priest_));
    shrine_->set_hero(2, priest_job_);
    // The checkpoint is set before the shrine is notified and the game updated, because that one
    // update has to send the walker out; the cases below use service_man_ without checking it.
    priest_job_->checkpoints_ = {at(7, 2)};
    priest_job_->notify_shrine(true);
    map.game_.update();
    EXPECT_NE(priest_job_->service_man_, nullptr);
    return map;
  }
  // The offset is added in manhattan coordinates, counted from tile (8, 8), and the sum is turned
  // back into a map tile.
  static Z_Point at(int32_t i, int32_t j) {
    return from_manhattan_pos(to_manhattan_pos(Z_Point{8, 8}) + Z_Point{i, j});
  }

  A_Service* faith_ = nullptr;
  A_Walker* carrier_ = nullptr;
  A_Hero_Production* digger_ = nullptr;
  A_Hero_Service* priest_ = nullptr;
  A_Build_Path* road_ = nullptr;
  A_Build_Shrine* temple_ = nullptr;
  Shrine* shrine_ = nullptr;
  Hero_Service* priest_job_ = nullptr;
};

}  // namespace

TEST_F(Shrine_Records, bad_shrine_job_and_walker_records_are_refused_and_the_good_save_still_loads) {
  city();
  const std::string good = save("good");
  struct Case {
    const char* name;
    // Called only inside the loop. The lambdas capture by reference, so they reach the shrine and
    // job of the newest city, not those that stood when the table was built.
    std::function<std::string()> make;
    std::string line;
  };
  // Shared by three cases: a wrong number of stock entries, too much stock, and a promise the
  // stock cannot meet.
  const std::string bad_storage = "[Shrine::load] Bad record field: storage_.";
  const Case cases[] = {
      {"a job kind that is not loaded",
       [&] { return replace_last(good, "base::digger", "base::diggex"); },
       "[Shrine::load] Unknown job: base::diggex"},
      {"a stock count that is not the goods count",
       [&] {
         shrine_->storage_.push_back(0);
         const std::string bytes = save("bad");
         shrine_->storage_.pop_back();
         return bytes;
       },
       bad_storage},
      {"a reservation count that is not the goods count",
       [&] {
         // Too few entries here, where the cases on either side have one too many.
         shrine_->storage_reserve_in_.clear();
         const std::string bytes = save("bad");
         // Rebuilt as zeros rather than from a copy, which relies on nothing being reserved
         // inbound in this city.
         shrine_->storage_reserve_in_.assign(shrine_->storage_.size(), 0);
         return bytes;
       },
       "[Shrine::load] Bad record field: storage_reserve_in_."},
      {"a mark count that is not the goods count",
       [&] {
         shrine_->ready_to_take_.push_back(0);
         const std::string bytes = save("bad");
         shrine_->ready_to_take_.pop_back();
         return bytes;
       },
       "[Shrine::load] Bad record field: ready_to_take_."},
      {"more stock than room",
       [&] {
         shrine_->storage_[0] = 11;
         const std::string bytes = save("bad");
         shrine_->storage_[0] = 0;
         return bytes;
       },
       bad_storage},
      {"a unit promised that is not there",
       [&] {
         // One unit is reserved to go out with no stock behind it. The refusal names storage_, not
         // the reservation field.
         shrine_->storage_reserve_out_[0] = 1;
         const std::string bytes = save("bad");
         shrine_->storage_reserve_out_[0] = 0;
         return bytes;
       },
       bad_storage},
      {"a walker heading for a negative checkpoint",
       [&] {
         priest_job_->service_man_->checkpoint_ = -1;
         const std::string bytes = save("bad");
         priest_job_->service_man_->checkpoint_ = 0;
         return bytes;
       },
       "[Service_Man::load] Bad record field: checkpoint_."},
      {"a job's checkpoint off the map",
       [&] {
         priest_job_->checkpoints_.push_back({500, 500});
         const std::string bytes = save("bad");
         priest_job_->checkpoints_.pop_back();
         return bytes;
       },
       "[Hero::load] Bad record field: checkpoints_."},
      {"a job's route through a tile off the map",
       [&] {
         // Only the last tile is bad, so the whole route has to be checked, not just its start.
         priest_job_->route_.push_back({-3, 2});
         const std::string bytes = save("bad");
         priest_job_->route_.pop_back();
         return bytes;
       },
       "[Hero::load] Bad record field: route_."},
      {"a walker beyond the job's checkpoints",
       [&] {
         // The job has one checkpoint, so 2 lies past the count itself as well as past index 0.
         priest_job_->service_man_->checkpoint_ = 2;
         const std::string bytes = save("bad");
         priest_job_->service_man_->checkpoint_ = 0;
         return bytes;
       },
       "[Service_Man::load] Bad record field: checkpoint_."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = c.make();
    // The job kind case only edits bytes in memory, so the file has to be written here before it
    // can be opened.
    put_save("bad", bytes);
    expect_open_refused("bad", c.line, bytes);
    // Back to the city the next case changes.
    city();
  }
  ASSERT_NE(open_save("good"), nullptr);
  EXPECT_EQ(vm_test::read_file(saves() + "good.zsf"), good);
}
