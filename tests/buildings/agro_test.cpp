// Fields and their farmers: the year's states, the farmer's work and store, the shrine's lists in
// distance order with the capacity they credit, and the field and farmer records.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <cstring>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "buildings/agro.h"
#include "buildings/hero_farmer.h"
#include "buildings/shrine_fixture.h"
#include "data/z_stream_memory.h"
#include "defs/a_field_man.h"
#include "game/tile.h"

namespace {
// Tests build a farm shrine on a small map, put fields and farmers around it, then call their
// updates directly and compare state, links and credited capacity. A farmer picks a field from its
// shrine's list and works it tick by tick, and field and farmer point at each other until the work
// ends or is broken off. Water, month changes and removal act on that shared link, so the tests
// check both ends of it. The record tests save a half-finished harvest, load it again, run it
// beside a clone and spoil it in chosen places.
class Agro_Test : public Shrine_Test {
 protected:
  void SetUp() override {
    Shrine_Test::SetUp();
    sower_ = add<A_Field_Man>("base::sower");
    sower_->masque_ = surface_->masque_;
    wheatfield_ = field_kind("base::wheatfield", wheat_);
    flourfield_ = field_kind("base::flourfield", flour_);
    farmer_ = job<A_Hero_Farmer>("base::farmer", 2);
    farm_ = shrine_kind("base::farm");
    activate({grid_, surface_, wheat_, flour_, bread_, faith_, people_, walker_, digger_, miller_, baker_, priest_,
              seller_, preacher_, road_, plain_, hut_, villa_, temple_, sower_, wheatfield_, flourfield_, farmer_,
              farm_});
    people(1000);
  }

  // Sown in March, growing April to June, harvested in July, resting the rest of the year.
  A_Build_Field* field_kind(const std::string& name, A_Goods* crop) {
    auto* k = kind<A_Build_Field>(name);
    k->crop_ = crop;
    k->sowing_men_ = {sower_};
    k->harvesting_men_ = {sower_};
    for (auto& rotations : k->state_masques_) rotations.fill(surface_->masque_);
    // January is index 0. Value 0 sows, 1 grows, 2 harvests and 3 rests, so index 2 is the sowing
    // in March and index 6 the harvest in July.
    calendar(k, {3, 3, 0, 1, 1, 1, 2, 3, 3, 3, 3, 3});
    return k;
  }
  // The month activities and the length of the run of equal months each stands in.
  static void calendar(A_Build_Field* k, const std::array<int32_t, 12>& months) {
    // The run is counted forwards and then backwards from each month, wrapping round the year.
    // With the default calendar, December finds January and February ahead and August to November
    // behind, which makes 1 + 2 + 4 = 7.
    k->month_activity_ = months;
    for (size_t m = 0; m < 12; ++m) {
      int32_t run = 1;
      for (size_t d = 1; d < 12 && months[(m + d) % 12] == months[m]; ++d) ++run;
      // When all twelve months are equal, the forward loop has already reached 12. The run < 12
      // test keeps the backward loop from counting the same months twice.
      for (size_t d = 1; d < 12 && run < 12 && months[(m + 12 - d) % 12] == months[m]; ++d) ++run;
      k->month_run_length_[m] = run;
    }
  }
  // Water is set before the field is put down, because a field placed on a dry tile starts out
  // droughty. A null owner leaves the field unattached, and a null kind means wheat.
  Field* field(Z_Point p, Shrine* owner, A_Build_Field* k = nullptr, bool wet = true) {
    // Water stands on the tile's four grid corners, where the map reads it from.
    for (int32_t c = 0; c < 4; ++c) map_->grid_at(tile_grid_corner(p, c)).current_water_ = wet ? 1 : 0;
    tile(p).water_ = wet ? 1 : 0;
    auto* f = static_cast<Field*>(put(k ? k : wheatfield_, p));
    if (owner) owner->attach_agro(f);
    return f;
  }
  Shrine* farm() { return shrine(origin, farm_); }
  Hero_Farmer* farmer(Shrine* s, int32_t slot = 0) { return install<Hero_Farmer>(s, slot, farmer_); }
  // A month is 300 days, so July, month 6, starts at day 1800. This moves the date alone; tests
  // that need fields or farmers to react to a change of month call new_month as well.
  void month(int32_t m) { game().day_ = m * 300; }
  // Fields beside the farm, four to a column: plot k lies 1 + k / 4 tiles away.
  static Z_Point plot(int32_t k) { return at(1 + k / 4, -2 + k % 4); }
  // The capacity credited to one goods across the game, kept in an array indexed by goods id. It
  // rises and falls as shrines gain or lose fields, farmers and their running state.
  int32_t capacity(const A_Goods* goods) { return game().stats_max_production_[static_cast<size_t>(goods->id())]; }
  std::vector<int32_t> list_ids(const Shrine& s) {
    std::vector<int32_t> ids;
    for (const Agro_Entry& e : s.fields_) ids.push_back(e.agro_->id_);
    return ids;
  }


  A_Field_Man* sower_ = nullptr;
  A_Build_Field* wheatfield_ = nullptr;
  A_Build_Field* flourfield_ = nullptr;
  A_Hero_Farmer* farmer_ = nullptr;
  A_Build_Shrine* farm_ = nullptr;
};

// ---- Fields ----

TEST_F(Agro_Test, one_sowing_takes_sixteen_ticks_per_month_of_its_season) {
  // Pairs of season length in months and expected ticks. The last row expects 191 and not 12 * 16
  // = 192, so the counts are pinned one by one and not computed in the test.
  const std::vector<std::pair<int32_t, int32_t>> rows = {{1, 16}, {2, 32}, {3, 48}, {4, 64}, {6, 96}, {12, 191}};
  Shrine* s = farm();
  Field* f = field(plot(0), s);
  month(2);
  for (const auto& [length, ticks] : rows) {
    // The run length of March is overwritten directly. The calendar stays as it is, so March is
    // still a sowing month whatever length the row asks for.
    wheatfield_->month_run_length_[2] = length;
    f->state_ = Field::watered;
    f->work_progress_ = 0.0f;
    int32_t n = 0;
    // The value 7 is a marker that a sowing must leave untouched, since work() hands the crop back
    // through this reference.
    int32_t crop = 7;
    while (!f->work(crop) && n < 1000) ++n;
    // The loop counts the calls that returned false, and the call that finished the job is not
    // among them, hence n + 1. A one-month season gives n = 15. The bound of 1000 turns a field
    // that never finishes into a failed check instead of a hang.
    EXPECT_EQ(n + 1, ticks) << length << " months";
    EXPECT_EQ(f->state_, Field::sown);
    EXPECT_EQ(crop, 7) << "a sowing yields nothing";
    EXPECT_EQ(f->work_progress_, 0.0f);
  }
}

TEST_F(Agro_Test, the_month_changes_follow_the_table_of_modes) {
  struct Row {
    int32_t state, ended, begun, after;
    bool changed;
  };
  // Each row gives the state before, the activity that ended, the one that begins, the state after
  // and whether new_month reports a change. A watered field at the end of sowing keeps its state
  // yet reports true, because its unfinished sowing is dropped.
  const std::vector<Row> rows = {
      {Field::watered, AM_sowning, AM_growing, Field::watered, true},
      {Field::sown, AM_sowning, AM_growing, Field::growing, true},
      {Field::growing, AM_growing, AM_harvesting, Field::ripe, true},
      {Field::ripe, AM_harvesting, AM_idle, Field::watered, true},
      {Field::harvested, AM_harvesting, AM_idle, Field::watered, true},
      {Field::droughty, AM_sowning, AM_growing, Field::droughty, false},
      {Field::sown, AM_sowning, AM_sowning, Field::sown, false},
      {Field::growing, AM_growing, AM_growing, Field::growing, false},
      {Field::ripe, AM_growing, AM_harvesting, Field::ripe, false},
      {Field::watered, AM_idle, AM_sowning, Field::watered, false},
  };
  Shrine* s = farm();
  Field* f = field(plot(0), s);
  for (const Row& row : rows) {
    f->state_ = row.state;
    // Progress starts at a value other than zero so that a reset can be told from progress left
    // alone.
    f->work_progress_ = 0.5f;
    EXPECT_EQ(f->new_month(row.ended, row.begun), row.changed) << row.state;
    EXPECT_EQ(f->state_, row.after) << row.state;
    // Progress is cleared just where a job could have been cut short: a watered field being sown
    // or a ripe one being harvested. A sown field turning to growing, or a harvested one turning
    // back to watered, keeps the 0.5.
    const bool reset = row.changed && (row.state == Field::watered || row.state == Field::ripe);
    EXPECT_EQ(f->work_progress_, reset ? 0.0f : 0.5f) << row.state;
  }
}

TEST_F(Agro_Test, at_the_year_end_december_and_january_decide) {
  // Sowing fills November and December here and growing starts in January, so the season changes
  // exactly where the month index wraps from 11 to 0.
  calendar(wheatfield_, {1, 1, 2, 3, 3, 3, 3, 3, 3, 3, 0, 0});
  Shrine* s = farm();
  Field* f = field(plot(0), s);
  f->state_ = Field::sown;
  // The game takes month indexes, while a field's own new_month takes activities. November and
  // December both sow, so this first change leaves the field sown.
  game().new_month(10, 11);
  EXPECT_EQ(f->state_, Field::sown);
  game().new_month(11, 0);
  EXPECT_EQ(f->state_, Field::growing);
}

TEST_F(Agro_Test, water_makes_and_unmakes_a_field) {
  Shrine* s = farm();
  Field* f = field(plot(0), s, nullptr, false);
  EXPECT_EQ(f->state_, Field::droughty);
  f->new_month(AM_sowning, AM_growing);
  EXPECT_EQ(f->state_, Field::droughty) << "no water, no season";
  f->set_active(true);
  EXPECT_EQ(f->state_, Field::watered);
  f->state_ = Field::growing;
  // Activating a field that already has water must not restart it: the growing crop stays, where a
  // droughty field would have become watered.
  f->set_active(true);
  EXPECT_EQ(f->state_, Field::growing);
  f->set_active(false);
  EXPECT_EQ(f->state_, Field::droughty) << "the crop is lost";
}

// ---- Farmers ----

TEST_F(Agro_Test, a_farmer_sows_in_season_and_sleeps_in_a_growing_month) {
  Shrine* s = farm();
  Hero_Farmer* hand = farmer(s);
  EXPECT_FALSE(hand->update()) << "no fields";
  EXPECT_FALSE(hand->active_);
  EXPECT_EQ(hand->status_key(), catalogue::LT_farmer_waiting);
  Field* f = field(plot(0), s);
  EXPECT_TRUE(hand->active_) << "a new field wakes it";
  // The date moves to April without a month change being announced, so the farmer finds out for
  // itself in update(). That call still returns true, unlike the one without fields, although the
  // farmer falls asleep in both.
  month(3);
  EXPECT_TRUE(hand->update());
  EXPECT_FALSE(hand->active_) << "nothing to do in a growing month";
  month(2);
  // Announcing February to March is what wakes the sleeping farmer; setting the date would not do
  // it.
  game().new_month(1, 2);
  EXPECT_TRUE(hand->active_);
  hand->update();
  EXPECT_EQ(hand->field_, f);
  EXPECT_EQ(f->farmer_, hand);
  EXPECT_NE(f->worker_form_.masque_, nullptr) << "a field hand shows";
  EXPECT_EQ(hand->status_key(), catalogue::LT_farmer_sowning);
  // The update before this loop took the field without finishing any work, so a one-month sowing
  // needs 16 more, 17 updates in all.
  for (int32_t i = 0; i < 16; ++i) hand->update();
  EXPECT_EQ(f->state_, Field::sown);
  EXPECT_EQ(hand->field_, nullptr);
  EXPECT_EQ(f->farmer_, nullptr);
  EXPECT_EQ(f->worker_form_.masque_, nullptr);
}

TEST_F(Agro_Test, two_harvests_store_one_unit) {
  Shrine* s = farm();
  Hero_Farmer* hand = farmer(s);
  Field* a = field(plot(0), s);
  Field* b = field(plot(1), s);
  // The states are set by hand because a newly placed wet field starts as watered and would need a
  // whole season to ripen.
  a->state_ = b->state_ = Field::ripe;
  month(6);
  hand->update();
  EXPECT_EQ(hand->field_, a);
  EXPECT_EQ(hand->status_key(), catalogue::LT_farmer_harvesting);
  for (int32_t i = 0; i < 16; ++i) hand->update();
  EXPECT_EQ(a->state_, Field::harvested);
  EXPECT_EQ(hand->field_, b) << "it moves on in the same tick";
  EXPECT_EQ(hand->harvest_count_, 1);
  EXPECT_EQ(s->storage_[0], 0);
  // The second field was taken in the tick that finished the first, so no extra update is spent on
  // choosing it and 16 are enough.
  for (int32_t i = 0; i < 16; ++i) hand->update();
  EXPECT_EQ(s->storage_[0], 1);
  EXPECT_EQ(hand->harvest_count_, 0);
  EXPECT_EQ(game().stats_production_[0], 1);
}

TEST_F(Agro_Test, removing_the_field_in_work_frees_the_farmer) {
  Shrine* s = farm();
  Hero_Farmer* hand = farmer(s);
  Field* f = field(plot(0), s);
  month(2);
  hand->update();
  ASSERT_EQ(hand->field_, f);
  unbuild(plot(0));
  // The field is gone after unbuild, so the farmer must have dropped its pointer by then. The
  // update below would otherwise work on a deleted field.
  EXPECT_EQ(hand->field_, nullptr);
  EXPECT_TRUE(s->fields_.empty());
  EXPECT_FALSE(hand->update());
}

TEST_F(Agro_Test, drought_and_the_season_end_send_the_farmer_away) {
  Shrine* s = farm();
  Hero_Farmer* hand = farmer(s);
  Field* f = field(plot(0), s);
  month(2);
  hand->update();
  // The first update takes the field and the second does a tick of work, so there is progress for
  // the drought to wipe out.
  hand->update();
  f->set_active(false);
  EXPECT_EQ(hand->field_, nullptr);
  EXPECT_EQ(f->work_progress_, 0.0f);
  f->set_active(true);
  // The farmer is woken by hand, so the rest of the test does not depend on whether returning
  // water wakes it.
  hand->active_ = true;
  hand->update();
  hand->update();
  ASSERT_EQ(hand->field_, f);
  // March gives way to April with the sowing unfinished. The field stays watered, loses its
  // progress and lets its farmer go.
  game().new_month(2, 3);
  EXPECT_EQ(f->state_, Field::watered) << "not sown in time";
  EXPECT_EQ(hand->field_, nullptr);
  EXPECT_EQ(f->work_progress_, 0.0f);
}

// A farmer whose every field is dry says that the fields lack water; one watered field makes it
// wait for the season again, and without fields it only waits.
TEST_F(Agro_Test, a_farmer_of_dry_fields_says_they_have_no_water) {
  Shrine* s = farm();
  Hero_Farmer* hand = farmer(s);
  EXPECT_EQ(hand->status_key(), catalogue::LT_farmer_waiting) << "no fields";
  Field* dry = field(plot(0), s, nullptr, false);
  Field* other = field(plot(1), s, nullptr, false);
  // April is a growing month, so a farmer has no work even on wet fields. The two status texts
  // therefore differ by water alone.
  month(3);
  hand->update();
  ASSERT_EQ(dry->state_, Field::droughty);
  ASSERT_EQ(other->state_, Field::droughty);
  EXPECT_EQ(hand->status_key(), catalogue::LT_farmer_no_water);
  other->set_active(true);
  hand->update();
  EXPECT_EQ(hand->status_key(), catalogue::LT_farmer_waiting) << "one watered field waits for its season";
}

// ---- The shrine's lists ----

TEST_F(Agro_Test, fields_at_one_distance_stand_in_id_order) {
  Shrine* s = farm();
  Field* a = field(at(2, -1), nullptr);
  Field* b = field(at(2, 0), nullptr);
  Field* c = field(at(2, 1), nullptr);
  // The nearest field is built last, and the fields are attached out of order below. Neither the
  // order of building nor that of attaching can produce the expected list by chance.
  Field* near = field(at(1, 0), nullptr);
  for (Field* f : {c, a, near, b}) s->attach_agro(f);
  EXPECT_EQ(list_ids(*s), (std::vector<int32_t>{near->id_, a->id_, b->id_, c->id_}));
  EXPECT_EQ(s->fields_[0].distance_, 1);
  EXPECT_EQ(s->fields_[1].distance_, 2);
}

TEST_F(Agro_Test, capacity_follows_the_farmers_blocks) {
  Shrine* s = farm();
  farmer(s);
  std::vector<Field*> fields;
  // Starting at plot 4 leaves the column next to the farm free for a nearer field later on. These
  // 18 fields fill the block of one farmer exactly.
  for (int32_t k = 0; k < 18; ++k) fields.push_back(field(plot(k + 4), s, flourfield_));
  EXPECT_EQ(capacity(flour_), 18);
  field(plot(30), s, wheatfield_);
  EXPECT_EQ(capacity(wheat_), 0) << "beyond the block";
  EXPECT_EQ(capacity(flour_), 18);
  // A field in the free column goes to the front of the list and shifts the others back by one.
  // The block then holds 1 wheat and 17 flour fields, while the last flour field and the far wheat
  // field lie outside it.
  Field* nearer = field(plot(0), s, wheatfield_);
  EXPECT_EQ(s->fields_[0].agro_, nearer);
  EXPECT_EQ(capacity(wheat_), 1);
  EXPECT_EQ(capacity(flour_), 17) << "the field pushed to position 18 drops out";
  // 20 fields; removing one of the first 18 moves the 19th into the block.
  unbuild(nearer->pos_);
  EXPECT_EQ(capacity(wheat_), 0);
  EXPECT_EQ(capacity(flour_), 18);
  // One flour field leaves, 17 remain, and the wheat field at plot 30 rises from position 19 to
  // 18, so its crop is credited for the first time since nearer was removed.
  unbuild(fields[3]->pos_);
  EXPECT_EQ(capacity(flour_), 17) << "the far wheat field moves in";
  EXPECT_EQ(capacity(wheat_), 1);
}

TEST_F(Agro_Test, a_stopped_shrine_credits_nothing) {
  Shrine* s = farm();
  farmer(s);
  // The shrine is stopped before it gets its field, so starting it again must credit a field that
  // was attached in the meantime.
  s->set_stopped(true);
  field(plot(0), s);
  EXPECT_EQ(capacity(wheat_), 0);
  s->set_stopped(false);
  EXPECT_EQ(capacity(wheat_), 1);
}

TEST_F(Agro_Test, the_farmers_rows_count_watered_fields_in_blocks) {
  struct Row {
    int32_t fields, first, second;
  };
  // Blocks hold 18 fields: 25 split into 18 and 7, while 10 leave the second farmer with none.
  for (const Row& row : {Row{25, 18, 7}, Row{10, 10, 0}}) {
    if (map_) end_map();
    new_map({20, 30});
    Shrine* s = farm();
    Hero* one = farmer(s, 0);
    Hero* two = farmer(s, 1);
    for (int32_t k = 0; k < row.fields; ++k) field(plot(k), s);
    // One more field is added dry. With 10 wet fields it falls inside the first farmer's block,
    // yet the count stays 10, which shows that it is left out for lack of water and not for its
    // position.
    field(plot(row.fields), s, nullptr, false);
    EXPECT_EQ(s->farmer_field_count(one), row.first);
    EXPECT_EQ(s->farmer_field_count(two), row.second);
  }
}

TEST_F(Agro_Test, removing_the_shrine_removes_its_fields) {
  Shrine* s = farm();
  farmer(s);
  for (int32_t k = 0; k < 3; ++k) field(plot(k), s);
  // The farm stands on origin. Its fields are destroyed with it, so they must leave both game
  // lists and take their credited capacity along.
  unbuild(origin);
  EXPECT_TRUE(game().fields_.empty());
  EXPECT_TRUE(game().agros_.empty());
  EXPECT_EQ(capacity(wheat_), 0);
}

TEST_F(Agro_Test, a_resized_map_binds_the_fields_to_their_shrine_again) {
  Shrine* s = farm();
  for (int32_t k = 0; k < 3; ++k) field(plot(k), s);
  Resize_Grids grids;
  Resize_Builds builds;
  Resize_Parents parents;
  // Each entry in parents pairs the shrine's position, first, with the field's position, second.
  // That is how a field finds its shrine on a new map, where the old pointers mean nothing.
  map_->fill_resize_lists(grids, builds, parents);
  ASSERT_EQ(parents.size(), 3u);
  // The third field's shrine lies beyond the new map's edge.
  parents[2].first = Z_Grid_Point(1000, 1000);
  const Z_Point lost = {parents[2].second.x, parents[2].second.y};
  end_map();
  map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, true, 0.0f);
  map_->init_empty({20, 30}, grids, builds, parents);
  ASSERT_EQ(game().shrines_.size(), 1u);
  // The shrine is looked up afresh because the one in s went with the old map.
  Shrine* again = game().shrines_.begin()->second;
  ASSERT_EQ(again->fields_.size(), 2u);
  for (const Agro_Entry& e : again->fields_) EXPECT_EQ(static_cast<Agro*>(e.agro_)->shrine_, again);
  // A field whose shrine cannot be found is not built at all, so its tile stays empty.
  EXPECT_EQ(map_->tile_at(lost)->building_, nullptr);
  EXPECT_EQ(game().agros_.size(), 2u);
}

// ---- Records ----

class Agro_Record : public Agro_Test {
 protected:
  // A farm with one farmer harvesting, one field waiting and one sown, in July.
  void grow() {
    Shrine* s = farm();
    Hero_Farmer* hand = farmer(s);
    Field* a = field(plot(0), s);
    Field* b = field(plot(1), s);
    Field* c = field(plot(2), s);
    a->state_ = b->state_ = Field::ripe;
    c->state_ = Field::sown;
    month(6);
    // Of these 20 updates, 1 takes the first field, 16 harvest it and move on to the second, and 3
    // work there. That leaves a harvest count of 1 and a job in progress to save.
    for (int32_t i = 0; i < 20; ++i) hand->update();
    // This value doubles as a landmark: its bytes are searched for in the saved map to find this
    // field's record.
    c->work_progress_ = 0.375f;
  }
  // Encoding through the same stream class as the map gives the exact bytes a record holds,
  // without assuming a byte order.
  static std::string encoded(float marker) {
    Z_Stream_Memory stream;
    stream.open_write();
    stream.write_float(marker);
    stream.close();
    return stream.bytes();
  }
  static std::string encoded(int32_t value) {
    Z_Stream_Memory stream;
    stream.open_write();
    stream.write_int(value);
    stream.close();
    return stream.bytes();
  }
};

TEST_F(Agro_Record, fields_and_farmers_read_back_to_the_same_bytes) {
  grow();
  const std::string first = save_map();
  ASSERT_TRUE(read_map(first, true)) << ::testing::PrintToString(lines());
  Shrine* s = game().shrines_.begin()->second;
  ASSERT_EQ(s->fields_.size(), 3u);
  auto* hand = static_cast<Hero_Farmer*>(s->heroes_[0]);
  ASSERT_NE(hand->field_, nullptr);
  EXPECT_EQ(hand->field_->farmer_, hand);
  EXPECT_EQ(hand->harvest_count_, 1);
  // Saving the loaded map again must give identical bytes, which also catches values that load
  // wrongly without being refused.
  EXPECT_EQ(save_map(), first);
  // The first harvest after loading stores the unit the saved one began.
  for (int32_t i = 0; i < 16; ++i) hand->update();
  EXPECT_EQ(s->storage_[0], 1);
}

TEST_F(Agro_Record, a_clone_keeps_in_step_across_a_year_end) {
  grow();
  ASSERT_TRUE(read_map(save_map(), true));
  map_->game_.paused_ = false;
  map_->visible_ = {0, 0, map_->tile_x_ - 1, map_->tile_y_ - 1, map_->tile_y_ - 1};
  // Reading the lines here clears out earlier messages, so the checks below see what the clone and
  // the ticks report.
  lines();
  map_->clone();
  EXPECT_TRUE(any_line_has(lines(), "Cloning successful."));
  // 3600 is twelve months of 300, so a run that starts in July passes December and a full cycle of
  // sowing, growing and harvest.
  for (int32_t i = 0; i < 3600; ++i) map_->tick();
  EXPECT_FALSE(any_line_has(lines(), "TE:"));
  map_->unclone();
}

// A field or pasture belongs to a shrine: the map baker leaves one without a link off the map (a
// resized map does the same), and writing one that has none is a programming error.
TEST_F(Agro_Record, saving_a_field_without_its_shrine_fails_its_check) {
  Field* stray = field(plot(0), nullptr);
  ASSERT_EQ(stray->shrine_, nullptr);
  // The exception is caught by hand because its text matters too: it has to name shrine_, so that
  // another runtime_error does not pass for this check.
  try {
    save_map();
    ADD_FAILURE() << "saved";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("shrine_"), std::string::npos) << e.what();
  }
  // The check fired before the field was written; a shrine makes the map savable again.
  farm()->attach_agro(stray);
  EXPECT_NO_THROW(save_map());
}

TEST_F(Agro_Record, bad_field_and_farmer_records_are_refused) {
  struct Row {
    const char* name;
    // Takes the fixture and a good save and returns the spoiled bytes. Some rows overwrite bytes
    // in that save, others change the live map and save again.
    std::function<std::string(Agro_Record&, const std::string&)> spoil;
    const char* line;
  };
  // Overwrites bytes that start back bytes before the marker. The replacement has the length of
  // what it covers, so the rest of the record keeps its place. In a field record the shrine id
  // lies 8 bytes before the progress and the state 4 bytes before it.
  const auto patch = [](std::string bytes, const std::string& marker, int32_t back, const std::string& with) {
    const size_t at = bytes.find(marker);
    EXPECT_NE(at, std::string::npos);
    if (at != std::string::npos) bytes.replace(at - static_cast<size_t>(back), with.size(), with);
    return bytes;
  };
  const std::string marker = encoded(0.375f);
  const std::vector<Row> rows = {
      {"negative shrine id", [&](Agro_Record&, const std::string& b) { return patch(b, marker, 8, encoded(-3)); },
       "Bad record field: shrine_."},
      {"shrine id naming no shrine", [&](Agro_Record&, const std::string& b) { return patch(b, marker, 8, encoded(777)); },
       "Bad record field: shrine_."},
      {"state out of range", [&](Agro_Record&, const std::string& b) { return patch(b, marker, 4, encoded(6)); },
       "Bad record field: state_."},
      {"progress not finite",
       [&](Agro_Record&, const std::string& b) {
         // With a distance of 0 the marker itself is replaced, as it is the progress value.
         return patch(b, marker, 0, encoded(std::numeric_limits<float>::quiet_NaN()));
       },
       "Bad record field: work_progress_."},
      {"harvest count 2",
       [this](Agro_Record&, const std::string&) {
         auto* hand = static_cast<Hero_Farmer*>(this->game().shrines_.begin()->second->heroes_[0]);
         hand->harvest_count_ = 2;
         std::string bad = this->save_map();
         // Goes back to the 1 that grow() left, once the bad value is in the bytes.
         hand->harvest_count_ = 1;
         return bad;
       },
       "Bad record field: harvest_count_."},
      {"field named by two farmers",
       [this](Agro_Record&, const std::string&) {
         Shrine* s = this->game().shrines_.begin()->second;
         auto* second = this->farmer(s, 1);
         // Both farmers now name one field, while the field itself can point back to a single
         // farmer.
         second->field_ = static_cast<Hero_Farmer*>(s->heroes_[0])->field_;
         std::string bad = this->save_map();
         second->field_ = nullptr;
         return bad;
       },
       "Bad record field: field_."},
      {"field id naming no field",
       [this](Agro_Record&, const std::string&) {
         auto* hand = static_cast<Hero_Farmer*>(this->game().shrines_.begin()->second->heroes_[0]);
         Field* held = hand->field_;
         // The ghost is a local field that is not placed on the map, so id 500 is written but
         // names nothing there. The farmer gets its real field back before the ghost goes out of
         // scope.
         Field ghost(500, this->wheatfield_, held->pos_, 0);
         hand->field_ = &ghost;
         std::string bad = this->save_map();
         hand->field_ = held;
         return bad;
       },
       "Bad record field: field_."},
  };
  for (const Row& row : rows) {
    // Each row needs a fresh map, since the one before ended in a refused load. The pointer is
    // tested first because such a load may leave no map to end.
    if (map_) end_map();
    new_map({20, 30});
    grow();
    const std::string bad = row.spoil(*this, save_map());
    // Clears the messages gathered while the map was grown and saved, so the line found below
    // comes from the refused load.
    lines();
    EXPECT_FALSE(read_map(bad, true)) << row.name;
    EXPECT_TRUE(any_line_has(lines(), row.line)) << row.name;
  }
}
}  // namespace
