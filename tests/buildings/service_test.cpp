// Service jobs and their walkers: serving the houses beside each tile, paying from the shrine's
// store, the round through the checkpoints, the rest between walkers, the routes and the records
// that tie a walker to its job.
#include "buildings/service_man.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "buildings/shrine_fixture.h"
#include "data/z_stream_memory.h"
#include "core/geometry_test_util.h"

namespace {
// Tests here drive a walker in one of two ways. Either standing() places one by hand and the test
// calls step() directly, or round_with() sets up a job and tick() lets the job send its own
// walker, found in job->service_man_.
class Service : public Shrine_Test {
 protected:
  // A walker of the job standing on the tile, not moving: step() serves around it.
  Service_Man* standing(Hero_Service* job, Z_Point tile) {
    // The link goes one way: the walker knows its job through hero_, but job->service_man_ is left
    // alone, so the job does not count this walker as the one it sent out.
    auto* man = new Service_Man(game().max_walker_id_, walker_);
    man->hero_ = job;
    man->pos_ = tile;
    // step() still serves with this flag set, but a flagged walker is removed at the next tick, so
    // a test must not tick between placing it and using it.
    man->delete_flag_ = true;
    game().walkers_[man->id_] = man;
    return man;
  }
  struct Round {
    Shrine* shrine;
    Hero_Service* job;
  };
  // A shrine at at(1, 1) with a road along j = 2 from i = 1 to i = 8, and a service job.
  Round round_with(A_Hero_Service* kind, std::vector<Z_Point> checkpoints) {
    people(100);
    Shrine* s = shrine(at(1, 1));
    roads(at(1, 2), 2, 8);
    auto* job = install<Hero_Service>(s, 0, kind);
    // The checkpoints must be in place before notify_shrine(): tests read route_ right after this
    // helper without calling compute_route() themselves, so the route is planned in that call.
    job->checkpoints_ = std::move(checkpoints);
    job->notify_shrine(true);
    return {s, job};
  }
};
}  // namespace

// ---- Serving ----

TEST_F(Service, a_house_gets_a_unit_while_one_more_fits) {
  auto [s, job] = round_with(seller_, {});
  s->storage_[2] = 5;
  struct Row {
    float stock;
    float after;
  };
  // A unit adds 100 and the house holds at most 200 here: 100 + 100 just fits, 101 + 100 = 201
  // does not, so that house is left as it was.
  const Row rows[] = {{100.0f, 200.0f}, {101.0f, 101.0f}, {0.0f, 100.0f}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    House* h = house(at(3, 3 + 2 * static_cast<int32_t>(i)), nullptr, rows[i].stock);
    Service_Man* man = standing(job, tile_step(h->pos_, 0));
    man->step();
    EXPECT_FLOAT_EQ(h->storage_[2], rows[i].after);
  }
  // Two of the three houses took a unit, so 5 - 2 = 3; the refused one cost nothing.
  EXPECT_EQ(s->storage_[2], 3);
}

TEST_F(Service, a_house_that_does_not_take_the_goods_gets_nothing_and_costs_nothing) {
  auto [s, job] = round_with(seller_, {});
  s->storage_[2] = 5;
  House* h = house(at(3, 4));
  h->accepted_goods_[2] = 0;
  // Acceptance is held twice, as an entry per goods and as a bit in the mask (goods 2 is bit value
  // 4). Both are cleared so that they agree.
  h->accepted_mask_ &= ~uint64_t{1u << 2};
  standing(job, tile_step(h->pos_, 0))->step();
  EXPECT_EQ(h->storage_[2], 0.0f);
  EXPECT_EQ(s->storage_[2], 5);
}

TEST_F(Service, a_large_house_beside_two_neighbours_gets_two_units_in_one_step) {
  auto [s, job] = round_with(seller_, {});
  s->storage_[2] = 5;
  // The 2 x 2 house covers at(4..5, 4..5); from at(6, 5) its tiles at(5, 5) and at(5, 4) are
  // neighbours in two directions.
  House* h = house(at(5, 5), villa_);
  Service_Man* man = standing(job, at(6, 5));
  int32_t neighbours = 0;
  for (int32_t d = 0; d < 8; ++d) {
    const Tile* t = map_->tile_at(tile_step(man->pos_, d));
    if (t && t->building_ == h) ++neighbours;
  }
  // Serving goes by neighbouring tile, not by building, so the result depends on this count. The
  // check stops the test if the layout no longer gives two: 2 x 100 = 200 in the house and 5 - 2 =
  // 3 in the store.
  ASSERT_EQ(neighbours, 2);
  man->step();
  EXPECT_FLOAT_EQ(h->storage_[2], 200.0f);
  EXPECT_EQ(s->storage_[2], 3);
}

TEST_F(Service, one_unit_of_input_serves_the_first_house_in_direction_order) {
  auto [s, job] = round_with(preacher_, {});
  s->storage_[2] = 1;
  const Z_Point centre = at(5, 6);
  std::vector<House*> houses;
  // The houses are built in direction order, so houses[0] is the one in direction 2. It uses up
  // the single unit of goods 2 and receives 100 of goods 3, which leaves nothing to pay for
  // directions 4 and 6.
  for (int32_t d : {2, 4, 6}) houses.push_back(house(tile_step(centre, d)));
  standing(job, centre)->step();
  EXPECT_FLOAT_EQ(houses[0]->storage_[3], 100.0f);
  EXPECT_FLOAT_EQ(houses[1]->storage_[3], 0.0f);
  EXPECT_FLOAT_EQ(houses[2]->storage_[3], 0.0f);
  EXPECT_EQ(s->storage_[2], 0);
  // A service paid with goods counts the goods as consumed.
  EXPECT_EQ(game().stats_consumption_[2], 1);
}

TEST_F(Service, a_service_without_input_takes_and_counts_nothing) {
  auto [s, job] = round_with(priest_, {});
  // Every slot is stocked, so a charge against any of them would show in the comparison below.
  s->storage_ = {4, 4, 4};
  House* h = house(at(5, 6));
  standing(job, tile_step(h->pos_, 2))->step();
  EXPECT_FLOAT_EQ(h->storage_[3], 100.0f);
  EXPECT_EQ(s->storage_, (std::vector<int32_t>{4, 4, 4}));
  EXPECT_EQ(game().stats_consumption_, std::vector<int32_t>(4, 0));
}

// ---- The round ----

TEST_F(Service, with_two_checkpoints_the_walker_goes_out_through_both_and_home) {
  auto [s, job] = round_with(priest_, {at(5, 2), at(8, 2)});
  tick();
  ASSERT_NE(job->service_man_, nullptr);
  Service_Man* man = job->service_man_;
  std::vector<Z_Point> ends{man->end_};
  // The limit of 200 ticks makes a walker that never comes home fail the test instead of hanging
  // it.
  for (int32_t i = 0; i < 200 && job->service_man_; ++i) {
    tick();
    // service_man_ is tested again because the tick just made may have ended the walk; man must
    // not be read after that. Only changes of end_ are recorded, giving one entry per leg.
    if (job->service_man_ && !(ends.back() == man->end_)) ends.push_back(man->end_);
  }
  EXPECT_EQ(ends, (std::vector<Z_Point>{at(5, 2), at(8, 2), s->pos_}));
  EXPECT_EQ(job->service_man_, nullptr);
  // The tick of the return already rested once.
  EXPECT_EQ(job->rest_timer_, REST_TICKS - 1);
}

TEST_F(Service, the_next_walker_leaves_on_the_17th_tick_after_one_returned) {
  auto [s, job] = round_with(priest_, {at(3, 2)});
  tick();
  for (int32_t i = 0; i < 200 && job->service_man_; ++i) tick();
  ASSERT_EQ(job->service_man_, nullptr);
  // The tick on which the walker came home counts as the first.
  int32_t ticks = 1;
  // ticks starts at 1 for the tick of the return, so a result of 17 means sixteen more ticks
  // passed.
  while (!job->service_man_ && ticks < 100) {
    tick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 17);
}

TEST_F(Service, an_unreachable_first_checkpoint_sends_nobody) {
  // The first checkpoint lies off the road while the second is on it: the job does not skip ahead
  // to one it could reach.
  auto [s, job] = round_with(priest_, {at(12, 12), at(5, 2)});
  tick(5);
  EXPECT_EQ(job->service_man_, nullptr);
  EXPECT_TRUE(game().walkers_.empty());
}

TEST_F(Service, a_walker_out_keeps_running_when_the_input_runs_out) {
  auto [s, job] = round_with(seller_, {at(8, 2)});
  s->storage_[2] = 1;
  tick();
  ASSERT_NE(job->service_man_, nullptr);
  // No house stands by the road, so the one unit is still in the store; taking it leaves the job
  // without input while its walker is out.
  s->take(2, 0);
  Service_Man* man = job->service_man_;
  tick(2);
  EXPECT_EQ(job->service_man_, man);
  EXPECT_FALSE(man->delete_flag_);
}

TEST_F(Service, removing_the_shrine_deletes_its_walker_at_the_next_tick) {
  auto [s, job] = round_with(priest_, {at(8, 2)});
  tick();
  ASSERT_EQ(game().walkers_.size(), 1u);
  map_->remove_building(s, false);
  // Removal only flags the walker, which stays in walkers_ until the tick. It is looked up there
  // because s and job are not to be used once the building is removed.
  EXPECT_TRUE(game().walkers_.begin()->second->delete_flag_);
  tick();
  EXPECT_TRUE(game().walkers_.empty());
}

// ---- Routes ----

TEST_F(Service, one_checkpoint_plans_two_legs) {
  auto [s, job] = round_with(priest_, {at(5, 2)});
  std::vector<Z_Point> out, back;
  map_->path_cache_.find_path(s->pos_, at(5, 2), s->id_, -1, &out, nullptr, 0);
  map_->path_cache_.find_path(at(5, 2), s->pos_, s->id_, -1, &back, nullptr, 0);
  // Without this, two failed searches would compare equal to an empty route and the test would
  // pass for nothing.
  ASSERT_FALSE(out.empty());
  out.insert(out.end(), back.begin(), back.end());
  EXPECT_EQ(job->compute_route(), out);
  EXPECT_EQ(job->route_, out);
}

TEST_F(Service, no_checkpoints_give_an_empty_route_that_is_up_to_date) {
  auto [s, job] = round_with(priest_, {});
  EXPECT_TRUE(job->compute_route().empty());
  EXPECT_TRUE(job->route_up_to_date());
}

TEST_F(Service, a_road_removed_between_two_checkpoints_makes_the_route_stale) {
  auto [s, job] = round_with(priest_, {at(3, 2), at(7, 2)});
  const std::vector<Z_Point> before = job->route_;
  EXPECT_TRUE(job->route_up_to_date());
  // The tile lies on the only road between the checkpoints at i = 3 and i = 7. The check reports
  // the difference but does not replan, so route_ keeps the old tiles.
  unbuild(at(5, 2));
  EXPECT_FALSE(job->route_up_to_date());
  EXPECT_EQ(job->route_, before);
}
// A read map shows the changed-route alert that its record kept, without searching a route for
// it, and checks the routes at its first tick only when the saved map was still to. An older
// record decides the alert by searching every route as it is read.
TEST_F(Service, the_changed_route_alert_reads_back_as_saved) {
  // shown_read and searched_read are what is expected straight after reading, before any tick; a
  // path cache that is not empty is the sign of a search.
  struct Case {
    const char* name;
    bool road_removed;
    bool ticked;
    int32_t version;
    bool shown_read;
    bool searched_read;
  };
  const Case cases[] = {
      {"the route as planned", false, true, map_record_version, false, false},
      {"a road removed", true, true, map_record_version, true, false},
      {"a road removed and saved before the check", true, false, map_record_version, false, false},
      {"an older record", true, true, partner_reach_record_version, true, true},
  };
  for (const Case& c : cases) {
    end_map();
    new_map({20, 30});
    auto [s, job] = round_with(priest_, {at(3, 2), at(7, 2)});
    // The id is kept because the shrine must be looked up afresh in the map that was read.
    const int32_t id = s->id_;
    // The road goes before the optional tick, as that tick is what raises the alert. Without it
    // the map is saved with the check still to do, and the alert appears only at the first tick
    // after reading.
    if (c.road_removed) unbuild(at(5, 2));
    if (c.ticked) tick();
    ASSERT_TRUE(read_map(save_map(c.version), false, c.version)) << c.name << ::testing::PrintToString(lines());
    const Shrine& read = *game().shrines_.at(id);
    EXPECT_EQ(read.alert_route_changed_ != nullptr, c.shown_read) << c.name;
    EXPECT_EQ(map_->path_cache_.size() != 0, c.searched_read) << c.name;
    tick();
    // After one tick every case agrees: the alert stands exactly when the road was removed,
    // whatever the record held.
    EXPECT_EQ(read.alert_route_changed_ != nullptr, c.road_removed) << c.name;
  }
}


TEST_F(Service, the_comparison_leaves_the_route_out) {
  auto [s, job] = round_with(priest_, {at(5, 2)});
  Hero_Service other(priest_, s);
  other.working_ = job->working_;
  other.checkpoints_ = job->checkpoints_;
  other.route_ = {at(1, 1)};
  EXPECT_TRUE(job->test_equal(other));
  other.rest_timer_ = 3;
  // Reading the lines empties them, so the next comparison's message stands alone. It gives this
  // job's value first, then the other's: 0 and 3.
  lines();
  EXPECT_FALSE(job->test_equal(other));
  EXPECT_EQ(lines(), (std::vector<std::string>{"TE: Hero_Service::rest_timer_ 0 3"}));
}

TEST_F(Service, a_job_read_with_no_walker_holds_none_and_links_nothing) {
  auto [s, job] = round_with(priest_, {at(5, 2)});
  Z_Stream_Memory out;
  out.open_write();
  job->save(out);
  out.close();
  Hero_Service copy(priest_, s);
  Z_Stream_Memory in;
  in.bytes() = out.bytes();
  in.open_read();
  std::vector<Load_Ref> refs;
  EXPECT_TRUE(copy.load(in, refs, 0));
  // load() leaves links to other objects in refs for later; with no walker out when the job was
  // saved, there is none to leave.
  EXPECT_TRUE(refs.empty());
  EXPECT_EQ(copy.service_man_, nullptr);
  EXPECT_EQ(copy.checkpoints_, job->checkpoints_);
  EXPECT_EQ(copy.route_, job->route_);
}

// ---- The walker's record ----

TEST_F(Service, a_walker_record_must_name_a_service_job_of_the_map_and_one_of_its_checkpoints) {
  auto [s, job] = round_with(priest_, {at(5, 2), at(8, 2)});
  // Slot 1 gets a job of another kind, so the slots cover each case: 0 a service job, 1 not one, 2
  // empty, 7 out of range.
  install(s, 1, digger_);
  tick();
  Service_Man* man = job->service_man_;
  ASSERT_NE(man, nullptr);
  Z_Stream_Memory out;
  out.open_write();
  man->save(out);
  out.close();
  const std::string good = out.bytes();
  // The job's part is the last three ints: checkpoint, shrine id, slot.
  const auto with_tail = [&good](int32_t checkpoint, int32_t shrine, int32_t slot) {
    // Three ints of 4 bytes make the 12 bytes cut off; the rest of the record stays good, so a
    // refusal can come only from the new tail.
    std::string bytes = good.substr(0, good.size() - 12);
    for (int32_t v : {checkpoint, shrine, slot}) bytes += std::string(reinterpret_cast<const char*>(&v), 4);
    return bytes;
  };
  struct Row {
    const char* name;
    std::string bytes;
    std::string line;
  };
  // Each bad row spoils one field and keeps the other two valid, which ties the message to its
  // check. With two checkpoints, -1 and 3 are refused; 2 is not tried here.
  const Row rows[] = {
      {"good", good, ""},
      {"negative checkpoint", with_tail(-1, s->id_, 0), "[Service_Man::load] Bad record field: checkpoint_."},
      {"checkpoint beyond the route", with_tail(3, s->id_, 0), "[Service_Man::load] Bad record field: checkpoint_."},
      {"no such shrine", with_tail(0, 999, 0), "[Service_Man::load] Bad record field: shrine."},
      {"empty slot", with_tail(0, s->id_, 2), "[Service_Man::load] Bad record field: job slot."},
      {"slot out of the shrine", with_tail(0, s->id_, 7), "[Service_Man::load] Bad record field: job slot."},
      {"not a service job", with_tail(0, s->id_, 1), "[Service_Man::load] Bad record field: job kind."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Service_Man copy(-1, walker_);
    Z_Stream_Memory in;
    in.bytes() = row.bytes;
    in.open_read();
    lines();
    const bool read = copy.load(in);
    EXPECT_EQ(read, row.line.empty());
    if (!row.line.empty()) {
      EXPECT_EQ(lines(), std::vector<std::string>{row.line});
    }
    // The copy lives for one row only, so it is taken off its tiles before it is destroyed,
    // whether or not the record was accepted.
    copy.clear_current_tiles();
  }
}
