// Caravans: unloading and loading at a stop one unit every second tick, passing stops that do not
// trade the goods, the rest between trips, stores demolished under a caravan, a first stop without
// a way, the import/export sign, a clone that follows the trips, and records that cannot be right.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "buildings/caravan_man.h"
#include "buildings/hero_caravan.h"
#include "buildings/mn_warehouse.h"
#include "buildings/warehouse.h"
#include "catalogues/a_ui_texture.h"
#include "shrine_fixture.h"

namespace {
// Drives caravan jobs of a shrine between two stores, either by calling wait() on a walker placed
// at a stop or by ticking the whole map through real trips. route() lays out the shrine, road and
// stores and gets the job working; standing() then swaps its walker for one that has just arrived.
// Goods move between a store's counts and the job's goods_in_hand_, so the load belongs to the job
// and outlives a walker. Tests that run several cases replace the map between them, and those that
// read a saved map look their objects up again.
class Caravans : public Shrine_Test {
 protected:
  void SetUp() override {
    Shrine_Test::SetUp();
    store_kind_ = kind<A_Build_Warehouse>("base::store", {2, 2});
    store_kind_->positions_ = {{10, 20}, {30, 22}, {50, 24}, {70, 26}};
    store_kind_->positions_SE_ = store_kind_->positions_SW_ = store_kind_->positions_NW_ = store_kind_->positions_;
    store_kind_->capacity_by_goods_ = {8, 8, 8};
    Game_Data& data = *game_data_;
    for (A_Goods* goods : {wheat_, flour_, bread_})
      for (int n = 1; n <= 8; ++n)
        goods->storage_textures_.push_back(
            data.add_mode_zoom_texture(goods->name() + "/" + std::to_string(n), {20 + 2 * n, 10 + n}));
    caravan_ = add<A_Hero_Caravan>("base::caravan");
    caravan_->resident_ = people_;
    caravan_->employees_ = 1;
    // set_goods and goods_atom_ use positions in this list, so 0 is wheat, 1 is flour and 2 is
    // already out of range.
    caravan_->goods_ = {wheat_, flour_};
    caravan_->walkers_ = {walker_, walker_};
    activate({grid_, surface_, wheat_, flour_, bread_, faith_, people_, walker_, road_, temple_, store_kind_,
              caravan_});
    temple_->allowed_heroes_ = {caravan_};
    // The base fixture has a map running by now; it is replaced so that the test map starts from
    // the definitions as completed here.
    end_map();
    new_map({20, 30});
  }

  // Plain pointers into the current map. They must not be used once the map has been ended or
  // another one read.
  struct Route {
    Shrine* shrine;
    Hero_Caravan* job;
    Warehouse* first;
    Warehouse* second;
  };
  // A shrine at at(1, 1), a road along j = 2 from i = 1 to i = 10, and two stores beside the road
  // at at(4..5, 3..4) and at(8..9, 3..4); the job carries wheat through both.
  Route route(bool with_road = true) {
    people(100);
    Shrine* s = shrine(at(1, 1));
    if (with_road) roads(at(1, 2), 2, 10);
    auto* first = static_cast<Warehouse*>(put(store_kind_, at(5, 4)));
    auto* second = static_cast<Warehouse*>(put(store_kind_, at(9, 4)));
    auto* job = install<Hero_Caravan>(s, 0, caravan_);
    job->set_goods(0);
    // Stops are kept as the store's anchor tile for its rotation. Another tile of the same
    // footprint is refused when a record is read.
    job->checkpoints_ = {tile_anchor_for_rotation(*first), tile_anchor_for_rotation(*second)};
    // Goods and stops are set before the notification, and the tick after it is what brings the
    // job to work. That same tick sends out a walker when there is a way to the first stop.
    job->notify_shrine(true);
    tick();
    EXPECT_TRUE(job->working_);
    return {s, job, first, second};
  }
  // A caravan of the job standing at its stop `stage`, as on its arrival there.
  Caravan_Man* standing(Hero_Caravan* job, int32_t stage) {
    // The walker the job sent on its own is called back first.
    if (job->caravan_man_) job->walker_returned();
    auto* man = new Caravan_Man(game().max_walker_id_, walker_);
    man->hero_ = job;
    man->base_ = job->shrine_;
    man->stage_ = stage;
    // With the timer at 2 the very first wait() is already a counted one, which the tick tables of
    // the tests rely on.
    man->load_timer_ = 2;
    man->pos_ = job->checkpoints_[static_cast<size_t>(stage)];
    man->wait_flag_ = true;
    // The walker has to be known on both sides: the job reaches it through caravan_man_, and the
    // game holds it in walkers_ under its id.
    job->caravan_man_ = man;
    game().walkers_[man->id_] = man;
    return man;
  }
  // Puts in n units one at a time through the storage protocol: reserve, release the reservation,
  // then store with the value that release returned. Going this way instead of writing
  // goods_count_ keeps the game's warehouses_goods_ in step, which the ledger test compares with
  // the stores' own counts.
  static void fill(Warehouse& store, int32_t goods, int32_t n) {
    for (int32_t i = 0; i < n; ++i) {
      store.alloc_reserve_in(goods);
      store.store(goods, store.free_reserve_in(goods));
    }
  }


  A_Build_Warehouse* store_kind_ = nullptr;
  A_Hero_Caravan* caravan_ = nullptr;
};
}  // namespace

// ---- At a stop ----

TEST_F(Caravans, unloading_moves_a_unit_every_second_tick_and_leaves_at_the_quota) {
  Route r = route();
  // A setting of 1 lets the store take the goods from caravans, 2 lets it give them, and 0 means
  // no caravan trade in them.
  r.first->caravan_[0] = 1;
  r.first->quota_[0] = 2;
  r.job->goods_in_hand_ = 3;
  Caravan_Man* man = standing(r.job, 0);
  // Calls 1 and 3 move a unit each, so 3 in hand becomes 2 and then 1. Call 5 is the next counted
  // one, finds the quota of 2 reached and leaves with the last unit still in hand.
  const std::vector<bool> left = {false, false, false, false, true};
  const std::vector<int32_t> in_hand = {2, 2, 1, 1, 1};
  for (size_t t = 0; t < left.size(); ++t) {
    SCOPED_TRACE(t);
    EXPECT_EQ(man->wait(), left[t]);
    EXPECT_EQ(r.job->goods_in_hand_, in_hand[t]);
  }
  EXPECT_EQ(r.first->goods_count_[0], 2);
  EXPECT_EQ(man->stage_, 1);
  EXPECT_FALSE(man->wait_flag_);
}

TEST_F(Caravans, a_stop_that_cannot_move_anything_is_left_on_the_first_counted_tick) {
  struct Row {
    const char* name;
    int32_t setting;
    int32_t in_hand;
    int32_t stored;
  };
  // A full caravan at a store that gives; a store that does not trade the goods by caravan.
  for (const Row& row : {Row{"full at an exporter", 2, 20, 5}, Row{"no caravan trade", 0, 3, 5}}) {
    SCOPED_TRACE(row.name);
    Route r = route();
    fill(*r.first, 0, row.stored);
    r.first->caravan_[0] = row.setting;
    // A load of 20 is the most a caravan carries; the record test further down has 21 refused.
    r.job->goods_in_hand_ = row.in_hand;
    Caravan_Man* man = standing(r.job, 0);
    EXPECT_TRUE(man->wait());
    EXPECT_EQ(r.job->goods_in_hand_, row.in_hand);
    EXPECT_EQ(r.first->goods_count_[0], row.stored);
    EXPECT_EQ(man->stage_, 1);
    r.job->release();
    // The next row puts its shrine and stores on the same tiles, so it needs an empty map.
    end_map();
    new_map({20, 30});
  }
}

TEST_F(Caravans, loading_takes_a_unit_every_second_tick_while_the_store_gives) {
  Route r = route();
  fill(*r.first, 0, 2);
  r.first->caravan_[0] = 2;
  Caravan_Man* man = standing(r.job, 0);
  // Calls 1 and 3 take the two units; call 5 finds the store empty and sends the caravan on.
  for (bool expected : {false, false, false, false, true}) EXPECT_EQ(man->wait(), expected);
  EXPECT_EQ(r.job->goods_in_hand_, 2);
  EXPECT_EQ(r.first->goods_count_[0], 0);
  // The game-wide count must fall together with the store's own, since loaded goods no longer lie
  // in any warehouse.
  EXPECT_EQ(game().warehouses_goods_[0], 0);
}

TEST_F(Caravans, a_site_store_takes_from_caravans_and_never_gives_to_them) {
  auto* site_kind = add<A_Build_Mn_Warehouse>("base::site");
  site_kind->size_ = {2, 2};
  site_kind->masques_ = {surface_->masque_, surface_->masque_, surface_->masque_, surface_->masque_};
  site_kind->subsoil_.assign(9, 'g');
  site_kind->capacity_by_goods_ = {9, 9, 9};
  // The layout of route() is repeated by hand because the first stop has to be a site store here,
  // on the same tiles.
  people(100);
  Shrine* s = shrine(at(1, 1));
  roads(at(1, 2), 2, 10);
  auto* site = static_cast<Mn_Warehouse*>(put(site_kind, at(5, 4)));
  auto* store = static_cast<Warehouse*>(put(store_kind_, at(9, 4)));
  auto* job = install<Hero_Caravan>(s, 0, caravan_);
  job->set_goods(0);
  job->checkpoints_ = {tile_anchor_for_rotation(*site), tile_anchor_for_rotation(*store)};
  job->notify_shrine(true);
  tick();
  EXPECT_FALSE(job->checkpoint_refuses(job->checkpoints_[0])) << "it takes the goods";

  // An empty caravan at a site store holding the goods: nothing is loaded, it moves on at once.
  site->storage_ = {6, 0, 0};
  Caravan_Man* man = standing(job, 0);
  EXPECT_TRUE(man->wait());
  EXPECT_EQ(job->goods_in_hand_, 0);
  EXPECT_EQ(site->storage_[0], 6);
  EXPECT_EQ(man->stage_, 1);

  // Over whole trips it only ever receives.
  if (job->caravan_man_) job->walker_returned();
  site->storage_ = {0, 0, 0};
  store->caravan_[0] = 2;
  fill(*store, 0, 5);
  // The stops are turned round, so that the caravan loads at the warehouse first and then reaches
  // the site store with goods in hand.
  job->checkpoints_ = {tile_anchor_for_rotation(*store), tile_anchor_for_rotation(*site)};
  job->notify_shrine(true);
  // Raised after each tick to the amount just seen, so even a single unit taken out and brought
  // back later would fail: after 3, a reading of 2 is below the mark.
  int32_t least = site->storage_[0];
  for (int32_t i = 0; i < 3000; ++i) {
    tick();
    ASSERT_GE(site->storage_[0], least) << "tick " << i;
    least = site->storage_[0];
  }
  EXPECT_EQ(site->storage_[0], 5);
  EXPECT_EQ(store->goods_count_[0], 0);
}

// ---- Trips ----

TEST_F(Caravans, a_trip_runs_through_the_stops_and_the_next_starts_on_the_sixteenth_tick) {
  Route r = route();
  fill(*r.first, 0, 4);
  r.first->caravan_[0] = 2;
  r.second->caravan_[0] = 1;
  // Out on the first tick of work.
  ASSERT_NE(r.job->caravan_man_, nullptr);
  int32_t ticks = 0;
  // The limit keeps a caravan that never comes home from hanging the test; the assertion after the
  // loop then reports it.
  while (r.job->caravan_man_ && ticks < 5000) {
    tick();
    ++ticks;
  }
  ASSERT_EQ(r.job->caravan_man_, nullptr);
  EXPECT_EQ(r.first->goods_count_[0], 0);
  EXPECT_EQ(r.second->goods_count_[0], 4);
  EXPECT_EQ(r.job->goods_in_hand_, 0);
  // The tick on which the walker came home is the first of the sixteen.
  for (int i = 2; i < 16; ++i) {
    tick();
    EXPECT_EQ(r.job->caravan_man_, nullptr) << i;
  }
  tick();
  EXPECT_NE(r.job->caravan_man_, nullptr);
}

TEST_F(Caravans, a_first_stop_without_a_way_leaves_no_walker_behind) {
  Route r = route(false);
  // Counted after route() has ticked once, so a first failed departure is already behind it. A
  // walker left over from any later attempt would make the number grow.
  const size_t before = game().walkers_.size();
  for (int i = 0; i < 1000; ++i) tick();
  EXPECT_EQ(game().walkers_.size(), before);
  EXPECT_EQ(r.job->caravan_man_, nullptr);
}

TEST_F(Caravans, demolishing_a_stop_erases_it_and_calls_the_caravan_back_with_its_load) {
  for (int32_t stage : {0, 1}) {
    SCOPED_TRACE(stage);
    Route r = route();
    r.job->goods_in_hand_ = 7;
    Caravan_Man* man = standing(r.job, stage);
    // The other stop: index 1 when stage is 0, index 0 when it is 1. It is copied before the
    // demolition because erasing an entry shifts the list.
    const Z_Point kept = r.job->checkpoints_[1 - static_cast<size_t>(stage)];
    unbuild(r.job->checkpoints_[static_cast<size_t>(stage)]);
    EXPECT_EQ(r.job->checkpoints_, std::vector<Z_Point>{kept});
    EXPECT_EQ(r.job->caravan_man_, nullptr);
    // The walker can still be read here because it is only marked for deletion and no tick has run
    // since.
    EXPECT_TRUE(man->delete_flag_);
    // The load stays with the job, so calling the walker back loses nothing.
    EXPECT_EQ(r.job->goods_in_hand_, 7);
    end_map();
    new_map({20, 30});
  }
}

TEST_F(Caravans, demolishing_the_last_stop_calls_the_caravan_back_and_sends_nobody) {
  Route r = route();
  unbuild(r.job->checkpoints_[1]);
  // Losing a stop called the first caravan back, so the job may have to rest before it sends
  // another to the stop that remains. Forty ticks are well over the sixteen of a rest.
  for (int i = 0; i < 40 && !r.job->caravan_man_; ++i) tick();
  Caravan_Man* man = r.job->caravan_man_;
  ASSERT_NE(man, nullptr);
  // A stop named by another tile of the store's footprint goes too.
  r.job->checkpoints_[0] = at(4, 4);
  ASSERT_EQ(map_->tile_at(r.job->checkpoints_[0])->building_, r.first);
  unbuild(r.first->pos_);
  EXPECT_TRUE(r.job->checkpoints_.empty());
  EXPECT_TRUE(man->delete_flag_);
  // Longer than a rest, so a job that still wanted to send somebody would have done so by now.
  tick(40);
  EXPECT_EQ(r.job->caravan_man_, nullptr);
  EXPECT_EQ(r.job->status_key(), catalogue::LT_caravan_no_route);
}

TEST_F(Caravans, the_import_export_sign_shows_for_a_stop_that_does_not_trade_the_goods) {
  Game_Data& data = *game_data_;
  A_Ui_Texture* images = add<A_Ui_Texture>("test_images");
  // Taken before the push_back below, so it is the index that the new masque will get.
  images->alert_imex = static_cast<int>(data.ui_masques_.size());
  Ui_Masque masque;
  masque.size = {20, 30};
  data.ui_masques_.push_back(masque);
  data.ui_texture_atom_ = images;
  Route r = route();
  constexpr uint32_t imex = 1u << 5;
  r.shrine->update_status_flags(SAK_imex);
  // Neither store has a caravan setting yet, so the stops do not trade wheat and the sign's bit is
  // up. It goes once one store gives and the other takes.
  EXPECT_EQ(r.shrine->shown_alerts() & imex, imex);
  r.first->caravan_[0] = 2;
  r.second->caravan_[0] = 1;
  r.shrine->update_status_flags(SAK_imex);
  EXPECT_EQ(r.shrine->shown_alerts() & imex, 0u);
  data.ui_texture_atom_ = nullptr;
}

// ---- Records ----

TEST_F(Caravans, a_clone_follows_the_trips_and_a_standing_caravan_keeps_its_timer) {
  Route r = route();
  fill(*r.first, 0, 6);
  r.first->caravan_[0] = 2;
  r.second->caravan_[0] = 1;
  tick(30);
  lines();
  map_->clone();
  const Lines cloned = lines();
  EXPECT_NE(std::find(cloned.begin(), cloned.end(), "Cloning successful."), cloned.end());
  // The clone is compared after every tick, through stops where the caravan stands and counts.
  int32_t standing_ticks = 0;
  for (int i = 0; i < 600; ++i) {
    map_->tick();
    if (r.job->caravan_man_ && r.job->caravan_man_->wait_flag_) ++standing_ticks;
  }
  // Makes sure that the comparison really covered standing caravans. Six units at one every second
  // tick keep a caravan at a stop for more than ten ticks.
  EXPECT_GT(standing_ticks, 10);
  EXPECT_EQ(r.second->goods_count_[0], 6);
  // Comparisons open each logged difference with TE, so one such line means that the clone has
  // drifted from the map.
  for (const std::string& line : lines()) EXPECT_EQ(line.find("TE"), std::string::npos) << line;
}

TEST_F(Caravans, a_record_that_cannot_be_right_is_refused_with_its_field) {
  struct Row {
    const char* name;
    std::function<void(Route&)> spoil;
    const char* line;
  };
  // Each spoiled field is written into a running map, which is then saved. Values that can be
  // judged from the record itself fail in load, while a stop needs the buildings and fails in
  // link. With two stops, stages 0 and 1 lead to them and 2 leads home, so 3 is past the end. A
  // job may have no goods, but then it cannot have a walker. The lowest 32-bit value is written as
  // a subtraction because its digits alone do not fit an int.
  const std::vector<Row> rows = {
      {"too much in hand", [](Route& r) { r.job->goods_in_hand_ = 21; },
       "[Hero_Caravan::load] Bad record field: goods_in_hand_."},
      {"negative load", [](Route& r) { r.job->goods_in_hand_ = -1; },
       "[Hero_Caravan::load] Bad record field: goods_in_hand_."},
      {"rest past its length", [](Route& r) { r.job->rest_timer_ = -2147483647 - 1; },
       "[Hero_Caravan::load] Bad record field: rest_timer_."},
      {"negative load timer", [](Route& r) { r.job->caravan_man_->load_timer_ = -5; },
       "[Caravan_Man::load] Bad record field: load_timer_."},
      {"goods outside the kind's list", [](Route& r) { r.job->goods_atom_ = 2; },
       "[Hero_Caravan::load] Bad record field: goods_atom_."},
      {"stop on a tile without a store", [](Route& r) { r.job->checkpoints_[0] = at(3, 8); },
       "[Hero_Caravan::link] Bad record field: checkpoints_."},
      {"stop on a store's other tile",
       [](Route& r) { r.job->checkpoints_[0] = at(4, 4); },
       "[Hero_Caravan::link] Bad record field: checkpoints_."},
      {"walker past the way home",
       [](Route& r) { r.job->caravan_man_->stage_ = 3; }, "[Caravan_Man::load] Bad record field: stage_."},
      {"walker of a job without goods", [](Route& r) { r.job->goods_atom_ = -1; },
       "[Caravan_Man::load] Bad record field: job goods."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Route r = route();
    row.spoil(r);
    const std::string bytes = save_map();
    // Comes after the save, so the bytes still hold the spoiled field.
    r.job->release();
    lines();
    EXPECT_FALSE(read_map(bytes, true));
    const Lines logged = lines();
    EXPECT_NE(std::find(logged.begin(), logged.end(), row.line), logged.end()) << ::testing::PrintToString(logged);
    new_map({20, 30});
  }
}

TEST_F(Caravans, a_standing_caravan_read_back_moves_its_units_on_the_same_ticks) {
  Route r = route();
  fill(*r.first, 0, 6);
  r.first->caravan_[0] = 2;
  // Stops in the middle of loading, with one of the six units in hand, so that the saved timer
  // decides when the next unit moves.
  for (int i = 0; i < 500 && !(r.job->caravan_man_ && r.job->caravan_man_->wait_flag_ && r.job->goods_in_hand_ == 1);
       ++i)
    tick();
  ASSERT_TRUE(r.job->caravan_man_ && r.job->caravan_man_->wait_flag_);
  const std::string bytes = save_map();
  // Looks the job up in the current game on each call, because after read_map the pointers in r
  // belong to the map that was replaced. A missing job shows as -1.
  auto in_hand_over = [this](int32_t ticks) {
    Hero_Caravan* job = nullptr;
    for (const auto& [id, s] : game().shrines_)
      if (!s->heroes_.empty() && s->heroes_[0]) job = static_cast<Hero_Caravan*>(s->heroes_[0]);
    std::vector<int32_t> seen;
    for (int32_t i = 0; i < ticks; ++i) {
      tick();
      seen.push_back(job ? job->goods_in_hand_ : -1);
    }
    return seen;
  };
  // The map runs on for twelve ticks after the save; reading the bytes takes it back to the same
  // starting point for the second run.
  const std::vector<int32_t> before = in_hand_over(12);
  ASSERT_TRUE(read_map(bytes, true));
  EXPECT_EQ(in_hand_over(12), before);
  // Two runs in which nothing moved would also be equal, so the load has to change within the
  // twelve ticks.
  EXPECT_NE(before.front(), before.back());
}

// Caravans only: two jobs carry wheat and flour from a store that gives to one that takes, through
// 100,000 ticks, the map saved and read into a fresh scene every 5,000 ticks (and once while a
// caravan carries a load). Stored units plus the loads in hand never change.
TEST_F(Caravans, the_goods_ledger_counting_loads_in_hand_holds_over_a_long_run_with_saves) {
  Route r = route();
  auto* second = install<Hero_Caravan>(r.shrine, 1, caravan_);
  second->set_goods(1);
  second->checkpoints_ = r.job->checkpoints_;
  second->notify_shrine(true);
  fill(*r.first, 0, 16);
  fill(*r.first, 1, 8);
  fill(*r.second, 1, 3);
  for (int32_t g : {0, 1}) {
    r.first->caravan_[static_cast<size_t>(g)] = 2;
    r.second->caravan_[static_cast<size_t>(g)] = 1;
  }
  // Gathers the jobs afresh each time, since reading a map replaces them. Places in heroes_ can be
  // empty, and the kind is checked before the cast.
  auto jobs = [this] {
    std::vector<Hero_Caravan*> out;
    for (const auto& [id, s] : game().shrines_)
      for (Hero* h : s->heroes_)
        if (h && h->get_atom() == caravan_) out.push_back(static_cast<Hero_Caravan*>(h));
    return out;
  };
  // Adds up one goods over warehouses, shrine storage and loads in hand, and checks on the way
  // that the game's own warehouse count matches the stores. The test for goods_atom_ comes first
  // because a job may have no goods.
  auto total = [&](int32_t g) {
    int32_t units = game().warehouses_goods_[static_cast<size_t>(g)];
    int32_t stocked = 0;
    for (const auto& [id, w] : game().warehouses_) stocked += w->goods_count_[static_cast<size_t>(g)];
    EXPECT_EQ(units, stocked);
    for (const auto& [id, s] : game().shrines_) units += s->storage_[static_cast<size_t>(g)];
    for (Hero_Caravan* job : jobs())
      if (job->goods_atom_ >= 0 && job->goods_atom() == g) units += job->goods_in_hand_;
    return units;
  };
  // Saves, reads back and saves again; equal bytes show that the round trip neither lost nor
  // changed anything that is written.
  auto reread = [&](int32_t round) {
    const std::string first = save_map();
    for (auto& [id, w] : game().walkers_) w->clear_current_tiles();
    ASSERT_TRUE(read_map(first, true)) << round;
    ASSERT_EQ(save_map(), first) << round;
  };
  const int32_t before[2] = {total(0), total(1)};
  bool saved_with_load = false;
  // An ASSERT inside a lambda leaves only that lambda, so the loops ask HasFailure to stop after a
  // failed reread.
  for (int32_t round = 0; round < 20 && !HasFailure(); ++round) {
    for (int32_t i = 0; i < 5000 && !HasFailure(); ++i) {
      tick();
      for (int32_t g : {0, 1}) ASSERT_EQ(total(g), before[g]) << "round " << round << " tick " << i;
      if (saved_with_load) continue;
      for (Hero_Caravan* job : jobs())
        if (job->caravan_man_ && job->goods_in_hand_ > 0) saved_with_load = true;
      // Done after the loop over the jobs, because reading the map replaces the very objects it
      // walks through. Round -1 marks this extra save in a failure message.
      if (saved_with_load) reread(-1);
    }
    reread(round);
  }
  EXPECT_TRUE(saved_with_load);
  // The loads did arrive.
  Warehouse* to = nullptr;
  // The receiving store is found by its setting, as r.second went with the first reread.
  for (const auto& [id, w] : game().warehouses_)
    if (w->caravan_[0] == 1) to = w;
  ASSERT_NE(to, nullptr);
  EXPECT_EQ(to->goods_count_[0], 16);
  // The 3 flour it began with and the 8 brought from the other store.
  EXPECT_EQ(to->goods_count_[1], 11);
}

TEST_F(Caravans, a_road_cut_on_the_route_ends_it_there_and_shows_the_changed_route_after_the_next_tick) {
  // Cut between the shrine and the first stop, and between the two stops.
  for (const int32_t i : {3, 7}) {
    SCOPED_TRACE(i);
    Route r = route();
    const std::vector<Z_Point> whole = r.job->route_;
    EXPECT_TRUE(r.job->route_up_to_date());
    EXPECT_EQ(r.shrine->alert_route_changed_, nullptr);
    unbuild(at(i, 2));
    tick();
    EXPECT_FALSE(r.job->route_up_to_date());
    EXPECT_NE(r.shrine->alert_route_changed_, nullptr);
    // What is left is the way up to the leg that has none, and nothing after it.
    const std::vector<Z_Point> left = r.job->compute_route();
    // Has to hold before std::equal, which reads as many elements of whole as left has.
    ASSERT_LT(left.size(), whole.size());
    EXPECT_TRUE(std::equal(left.begin(), left.end(), whole.begin()));
    // A cut at 3 already breaks the leg to the first stop, so no part of the way remains. A cut at
    // 7 leaves that leg standing.
    if (i == 3) EXPECT_TRUE(left.empty());
    end_map();
    new_map({20, 30});
  }
}
