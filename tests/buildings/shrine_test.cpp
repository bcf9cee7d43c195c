// Shrines with their jobs: hiring by priority and the redistribution of the population, the
// production cycle, stopping, the capacity statistics, status texts, alert signs, the goods-layer
// marks, the store with its roles and reservations, and the shrine's record.
#include "buildings/shrine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "buildings/shrine_fixture.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "media/z_masque_var.h"
#include "data/z_stream_memory.h"
#include "core/geometry_test_util.h"
#include "media/z_item_scene.h"
#include "core/z_var.h"

namespace {
// Drives shrines through the fixture's small map and reads the results from the game's and the
// shrine's own fields. A typical test sets the population with people(), places a shrine, puts
// jobs into numbered slots with install(), then redistributes by hand or lets tick() run. The
// order matters, because a job only works once enough people are free for all its workers. The
// expected numbers rest on the fixture's jobs: a digger or a miller takes 6 workers and a baker 4.
// Kinds, goods and game data are shared by the shrines of a test, so a change to a kind reaches
// every shrine of that kind.
class Shrines : public Shrine_Test {};

// Saves into a stream in memory and returns the raw bytes, so a test can search the record or feed
// it to load().
std::string record_of(Shrine& s) {
  Z_Stream_Memory out;
  out.open_write();
  s.save(out);
  out.close();
  return out.bytes();
}
}  // namespace

// ---- Employees ----

TEST_F(Shrines, the_population_staffs_whole_jobs_in_priority_order) {
  people(10);
  Shrine* s = shrine(at(1, 1));
  Hero* a = install(s, 0, digger_);
  Hero* b = install(s, 1, miller_);
  Hero* c = install(s, 2, baker_);
  // The digger takes 6 of the 10 people. The miller's 6 no longer fit into the remaining 4, but
  // the baker's 4 do, so a job that is too big is passed over and does not end the hiring.
  game().redistribute_employees();
  EXPECT_TRUE(a->working_);
  EXPECT_FALSE(b->working_);
  EXPECT_TRUE(c->working_);
  EXPECT_EQ(game().employees_[0], 10);
  // The need counts the idle miller too: 6 + 6 + 4 = 16.
  EXPECT_EQ(game().need_employees_[0], 16);
}

TEST_F(Shrines, shrines_of_a_lower_employment_index_hire_first) {
  A_Build_Shrine* first = shrine_kind("base::first");
  first->employment_index_ = 1;
  activate({grid_, surface_, people_, digger_, road_, temple_, first});
  people(6);
  // The shrine that should lose is built and staffed first, so building order alone would give the
  // opposite result. Six people are enough for one digger only.
  Shrine* late = shrine(at(1, 1));
  Shrine* early = shrine(at(5, 1), first);
  Hero* a = install(late, 0, digger_);
  Hero* b = install(early, 0, digger_);
  game().redistribute_employees();
  EXPECT_FALSE(a->working_);
  EXPECT_TRUE(b->working_);
}

TEST_F(Shrines, a_stopped_shrine_loses_its_workers_and_needs_none) {
  people(20);
  Shrine* s = shrine(at(1, 1));
  Hero* a = install(s, 0, digger_);
  // Stopping comes before the redistribution, which then has 20 people for 6 places and still
  // counts neither workers nor need for this shrine.
  s->set_stopped(true);
  game().redistribute_employees();
  EXPECT_FALSE(a->working_);
  EXPECT_EQ(game().employees_[0], 0);
  EXPECT_EQ(game().need_employees_[0], 0);
}

TEST_F(Shrines, releasing_while_a_job_is_short_changes_nothing_and_asks_for_a_redistribution) {
  // The counters are set by hand to a shortage: 4 employed where 10 are needed. Freed workers may
  // be wanted by another job, so the counters stay and only the pending flag is raised.
  game().population_[0] = 4;
  game().employees_[0] = 4;
  game().need_employees_[0] = 10;
  game().employees_pending_ = false;
  game().release_employees(4, 0);
  EXPECT_EQ(game().employees_[0], 4);
  EXPECT_EQ(game().need_employees_[0], 10);
  EXPECT_TRUE(game().employees_pending_);
  // With every need met both go down.
  game().need_employees_[0] = 4;
  game().employees_pending_ = false;
  game().release_employees(4, 0);
  EXPECT_EQ(game().employees_[0], 0);
  EXPECT_EQ(game().need_employees_[0], 0);
  EXPECT_FALSE(game().employees_pending_);
}

TEST_F(Shrines, the_difficulty_cuts_the_workers_a_job_needs) {
  A_Hero_Production* five = job<A_Hero_Production>("base::five", 5);
  game().difficulty_ = 0.25f;
  // A quarter off 5 leaves 3.75, and the expected 3 shows that the part worker is dropped, not
  // rounded up to 4.
  EXPECT_EQ(hero_workers(five), 3);
  game().difficulty_ = 0.0f;
  EXPECT_EQ(hero_workers(five), 5);
}

TEST_F(Shrines, a_job_filled_while_the_population_is_short_idles_and_the_next_tick_shows_the_alert) {
  people(2);
  Shrine* s = shrine(at(1, 1));
  roads(at(1, 2), 2, 3);
  // Cleared first so that the flag seen after install() can only come from install() itself.
  game().employees_pending_ = false;
  Hero* a = install(s, 0, digger_);
  EXPECT_FALSE(a->working_);
  EXPECT_TRUE(game().employees_pending_);
  // Filling the slot only asks for a redistribution; the sign is still absent until a tick has
  // carried it out.
  EXPECT_EQ(s->alert_employees_, nullptr);
  tick();
  EXPECT_FALSE(a->working_);
  EXPECT_NE(s->alert_employees_, nullptr);
  people(6);
  // The test raises the flag itself so that the next tick shares out the larger population.
  game().employees_pending_ = true;
  tick();
  EXPECT_TRUE(a->working_);
  EXPECT_EQ(s->alert_employees_, nullptr);
}

// ---- Production ----

TEST_F(Shrines, a_job_without_inputs_stores_one_unit_every_801_ticks) {
  people(6);
  Shrine* s = shrine(at(1, 1));
  install(s, 0, digger_);
  int32_t ticks = 0;
  // The limit of 2000 ends the loop when nothing is ever stored, so a broken cycle fails the check
  // below instead of hanging.
  while (s->storage_[0] == 0 && ticks < 2000) {
    tick();
    ++ticks;
  }
  EXPECT_EQ(ticks, 801);
  EXPECT_EQ(game().stats_production_[0], 1);
  // A second full run shows that the period holds from one unit to the next, not just for the
  // first.
  tick(801);
  EXPECT_EQ(s->storage_[0], 2);
}

TEST_F(Shrines, with_one_of_two_inputs_missing_nothing_is_taken) {
  people(4);
  Shrine* s = shrine(at(1, 1));
  auto* baker = install<Hero_Production>(s, 0, baker_);
  // Goods 0 and 1 are the baker's inputs. Only one is present, and it must stay in the store until
  // both can be taken together.
  s->storage_[0] = 1;
  tick(5);
  EXPECT_EQ(s->storage_[0], 1);
  EXPECT_EQ(baker->progress_, 0.0f);
  EXPECT_EQ(baker->status_key(), catalogue::LT_production_no_resources);
  s->storage_[1] = 1;
  tick();
  EXPECT_EQ(s->storage_[0], 0);
  EXPECT_EQ(s->storage_[1], 0);
  EXPECT_EQ(game().stats_consumption_[0], 1);
  EXPECT_EQ(game().stats_consumption_[1], 1);
  // Taking the inputs and the first step of progress happen in the same tick.
  EXPECT_FLOAT_EQ(baker->progress_, PRODUCTION_STEP);
  EXPECT_EQ(baker->status_key(), catalogue::LT_production_working);
}

TEST_F(Shrines, a_finished_unit_waits_for_room_and_is_stored_on_the_first_tick_with_room) {
  people(6);
  Shrine* s = shrine(at(1, 1));
  auto* digger = install<Hero_Production>(s, 0, digger_);
  // Ten units fill the store for goods 0, so the unit about to be finished has nowhere to go.
  s->storage_[0] = 10;
  digger->progress_ = 0.999f;
  tick(5);
  // Progress stays at or above 1 while the unit waits; resetting it here would lose the unit.
  EXPECT_GE(digger->progress_, 1.0f);
  EXPECT_EQ(digger->status_key(), catalogue::LT_production_full_storage);
  EXPECT_EQ(s->storage_[0], 10);
  s->take(0, 0);
  tick();
  // The count is 10 again because take() left 9 and the waiting unit filled the gap. Progress then
  // starts over from zero.
  EXPECT_EQ(s->storage_[0], 10);
  EXPECT_EQ(digger->progress_, 0.0f);
}

TEST_F(Shrines, producers_without_inputs_start_spread_over_their_cycle_by_slot) {
  // The jobs come from the kind here, so they are already in slots 2 and 3 when the shrine is
  // placed. The even slot starts in the first half of the cycle and the odd one in the second.
  temple_->initial_heroes_ = {nullptr, nullptr, digger_, digger_};
  people(12);
  for (int round = 0; round < 8; ++round) {
    // Eight shrines in two rows of four, 3 tiles apart, give the start values several chances to
    // leave their range.
    Shrine* s = shrine(at(1 + 3 * (round % 4), 1 + 3 * (round / 4)));
    const float even = static_cast<Hero_Production*>(s->hero(2))->progress_;
    const float odd = static_cast<Hero_Production*>(s->hero(3))->progress_;
    EXPECT_GE(even, 0.0f);
    EXPECT_LE(even, 0.45f + 1e-6f);
    EXPECT_GE(odd, 0.5f);
    EXPECT_LE(odd, 0.95f + 1e-6f);
    // Start values are multiples of 0.05: times 20 they are whole numbers, with 0.45 giving 9.
    EXPECT_NEAR(std::round(even * 20.0f), even * 20.0f, 1e-4f);
    // Two diggers need 12 workers, so the population grows by that much ahead of the next shrine.
    people(game().population_[0] + 12);
  }
}

// ---- Stopping, statistics and layers ----

TEST_F(Shrines, stopping_twice_is_a_failed_check) {
  Shrine* s = shrine(at(1, 1));
  // A new shrine is running, so setting it to running again trips the check. Callers must compare
  // with the current state before they call.
  EXPECT_EQ(failed_check_code([&] { s->set_stopped(false); }), "value != stopped_");
}

TEST_F(Shrines, a_kind_without_pollution_shows_on_no_layer) {
  Shrine* s = shrine(at(1, 1));
  EXPECT_FALSE(s->has_info_layer(static_cast<int32_t>(Info_Layer::pollution)));
  EXPECT_FALSE(s->has_info_layer(static_cast<int32_t>(Info_Layer::amenity)));
}

// ---- Status texts ----

TEST_F(Shrines, every_status_gives_the_pair_made_from_its_own_key) {
  // Each pair carries the key it is made from, so a lookup by place would show a wrong one.
  A_Locale* locale = add<A_Locale>("test_locale");
  for (size_t i = 0; i < catalogue::status_label_sources.size(); ++i)
    locale->status_labels_[i] = {catalogue::locale_text_keys[catalogue::status_label_sources[i]], "short"};
  game_data_->locale_ = locale;

  people(100);
  Shrine* s = shrine(at(1, 1));
  roads(at(1, 2), 2, 4);
  auto* baker = install<Hero_Production>(s, 0, baker_);
  auto* seller = install<Hero_Service>(s, 1, seller_);
  struct Row {
    const char* name;
    std::function<void()> set_up;
    Hero* hero;
    catalogue::Locale_Text key;
  };
  // The rows run in order and build on each other: the full store of goods 2 set for the baker is
  // emptied for the seller, then given 3 units, and the last row sends the seller out from that
  // state.
  const Row rows[] = {
      {"no inputs", [] {}, baker, catalogue::LT_production_no_resources},
      {"working", [&] { baker->progress_ = 0.5f; }, baker, catalogue::LT_production_working},
      {"full",
       [&] {
         baker->progress_ = 1.0f;
         s->storage_[2] = 10;
       },
       baker, catalogue::LT_production_full_storage},
      {"no route", [] {}, seller, catalogue::LT_service_no_route},
      {"no resources",
       [&] {
         s->storage_[2] = 0;
         seller->checkpoints_ = {at(3, 2)};
       },
       seller, catalogue::LT_service_no_resources},
      {"resting", [&] { s->storage_[2] = 3; }, seller, catalogue::LT_service_resting},
      {"distributing", [&] { seller->update(); }, seller, catalogue::LT_service_distributing},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.set_up();
    EXPECT_EQ(row.hero->status_key(), row.key);
    EXPECT_EQ(row.hero->status_text().full, catalogue::locale_text_keys[row.key]);
  }
  // No farmer is installed here, so these keys are looked up directly.
  for (const catalogue::Locale_Text key :
       {catalogue::LT_farmer_sowning, catalogue::LT_farmer_harvesting, catalogue::LT_farmer_waiting})
    EXPECT_EQ(status_label(key).full, catalogue::locale_text_keys[key]);
  seller->release();
  game_data_->locale_ = nullptr;
}

// ---- Alerts and marks ----

TEST_F(Shrines, a_service_job_without_checkpoints_shows_the_missing_route) {
  people(10);
  Shrine* s = shrine(at(1, 1));
  install(s, 0, priest_);
  EXPECT_NE(s->alert_route_missing_, nullptr);
  s->hero(0)->checkpoints_.push_back(at(1, 2));
  // Writing to checkpoints_ directly tells the shrine nothing; this call makes it look at the
  // route again and drop the sign.
  s->hero(0)->notify_shrine(true);
  EXPECT_EQ(s->alert_route_missing_, nullptr);
}

TEST_F(Shrines, shown_signs_lie_side_by_side_in_their_order) {
  Game_Data& data = *game_data_;
  A_Ui_Texture* images = add<A_Ui_Texture>("test_images");
  // The order of this table is the order of the sign rows, so entry i belongs to bit i of
  // shown_alerts().
  int A_Ui_Texture::*const signs[] = {&A_Ui_Texture::alert_path,   &A_Ui_Texture::alert_employees,
                                      &A_Ui_Texture::alert_route_changed, &A_Ui_Texture::alert_route_missing,
                                      &A_Ui_Texture::alert_agros,  &A_Ui_Texture::alert_imex,
                                      &A_Ui_Texture::alert_stopped};
  for (int i = 0; i < 7; ++i) {
    // The index is taken before the push, so it names the picture added just below. Every sign
    // gets its own size, from 20 by 30 for the first to 32 by 36 for the last, which lets the
    // position checks tell them apart.
    images->*signs[i] = static_cast<int>(data.ui_masques_.size());
    Ui_Masque masque;
    masque.size = {20 + 2 * i, 30 + i};
    data.ui_masques_.push_back(masque);
  }
  data.ui_texture_atom_ = images;
  people(0);
  Shrine* s = shrine(at(1, 1));
  install(s, 0, priest_);
  s->set_stopped(true);
  s->update_status_flags(SAK_all);
  // No road, a missing route and the stop are shown; employees are not asked for while stopped.
  EXPECT_EQ(s->shown_alerts(), (1u << 0) | (1u << 3) | (1u << 6));
  std::vector<Z_Scene_Item*> shown;
  for (int32_t row = 0; row < 7; ++row)
    if (*s->alert_slot(row)) shown.push_back(*s->alert_slot(row));
  ASSERT_EQ(shown.size(), 3u);
  for (size_t i = 1; i < shown.size(); ++i) {
    EXPECT_LT(shown[i - 1]->position_.x, shown[i]->position_.x);
    EXPECT_EQ(shown[i - 1]->position_.y, shown[i]->position_.y);
    EXPECT_LT(shown[i - 1]->layer_, shown[i]->layer_);
  }
  // The row is centred over the footprint, its top the height of the tallest sign above the
  // building's top.
  const int32_t width = 20 + 26 + 32;
  // Starting from extremes, the loop finds the footprint's box in scene coordinates. A tile's x is
  // its left edge, hence the added tile_width on the right.
  int32_t left = 1 << 30, right = -(1 << 30), top = 1 << 30;
  for (const Z_Point tile : footprint_tiles(s->size_, s->pos_)) {
    left = std::min(left, grid_to_scene(tile).x);
    right = std::max(right, grid_to_scene(tile).x + tile_width);
    top = std::min(top, grid_to_scene(tile).y);
  }
  EXPECT_EQ(shown[0]->position_.x, (left + right) / 2 - width / 2);
  // Scene y grows downwards, so the smaller value is the higher one, be it the footprint or the
  // building's picture. Sign 6 is the tallest shown, at 30 + 6 = 36.
  EXPECT_EQ(shown[0]->position_.y, std::min(top, s->form_.position_.y) - 36);
  // Each step equals the width of the sign before it, 20 and then 26, so hidden signs leave no
  // gap.
  EXPECT_EQ(shown[1]->position_.x, shown[0]->position_.x + 20);
  EXPECT_EQ(shown[2]->position_.x, shown[1]->position_.x + 26);
  // The shrine goes first, while the images its signs were made from are still set.
  map_->remove_building(s, false);
  data.ui_texture_atom_ = nullptr;
}

TEST_F(Shrines, the_goods_layer_marks_fill_consumption_production_and_services) {
  people(100);
  Shrine* producer = shrine(at(1, 1));
  install(producer, 0, digger_);
  producer->storage_[0] = 5;
  Shrine* consumer = shrine(at(5, 1));
  install(consumer, 0, miller_);
  // Capacity belongs to the single shrine, so 2 of 8 makes this one a quarter full while the
  // producer holds 5 of 10.
  consumer->storage_capacity_[0] = 8;
  consumer->storage_[0] = 2;
  Shrine* church = shrine(at(9, 1));
  install(church, 0, priest_);
  Shrine* market = shrine(at(13, 1));
  install(market, 0, preacher_);
  market->storage_[2] = 10;

  EXPECT_EQ(producer->info_texture_index(0), 16);
  EXPECT_EQ(consumer->info_texture_index(0), 3);
  EXPECT_EQ(church->info_texture_index(3), 32);
  EXPECT_EQ(market->info_texture_index(3), 32);
  // 33 marks goods that the shrine's job neither uses nor provides.
  EXPECT_EQ(church->info_texture_index(1), 33);
  EXPECT_EQ(producer->info_texture_index(2), 33);
}

// ---- Storage ----

TEST_F(Shrines, consumed_goods_are_imported_and_the_rest_exported) {
  people(100);
  Shrine* s = shrine(at(1, 1));
  install(s, 0, miller_);
  EXPECT_EQ(s->import_goods_, (std::vector<int32_t>{0}));
  // Goods 2 has no part in the miller's work and is still exported: whatever is not consumed may
  // be taken away.
  EXPECT_EQ(s->export_goods_, (std::vector<int32_t>{1, 2}));
  s->storage_[0] = 3;
  s->storage_[1] = 3;
  // Both goods have 3 units and room for more, so the refusals here come from the role and not
  // from the stock.
  EXPECT_FALSE(s->can_take(0));
  EXPECT_TRUE(s->can_store(0));
  EXPECT_TRUE(s->can_take(1));
  EXPECT_FALSE(s->can_store(1));

  // A stop closes the way in for consumed goods, while exports can still be fetched.
  s->set_stopped(true);
  EXPECT_FALSE(s->can_store(0));
  EXPECT_TRUE(s->can_take(1));
}

TEST_F(Shrines, reservations_keep_units_and_places_for_the_walkers) {
  Shrine* s = shrine(at(1, 1));
  s->storage_[1] = 9;
  // A reserved place counts as filled: 9 units and 1 reservation reach the capacity of 10.
  s->alloc_reserve_in(1);
  EXPECT_FALSE(s->available_storage_store(1));
  EXPECT_EQ(failed_check_code([&] { s->alloc_reserve_in(1); }), "available_storage_store(goods)");
  // The walker's own place is given back just before the delivery, otherwise the store would still
  // count as full.
  EXPECT_EQ(s->free_reserve_in(1), 0);
  s->store(1, 0);
  EXPECT_EQ(s->storage_[1], 10);
  for (int i = 0; i < 10; ++i) s->alloc_reserve_out(1);
  EXPECT_FALSE(s->available_storage_take(1));
  EXPECT_EQ(failed_check_code([&] { s->alloc_reserve_out(1); }), "available_storage_take(goods)");
  // The 0 returned is not the number of reservations left, as 9 are still found below.
  EXPECT_EQ(s->free_reserve_out(1), 0);
  // Ten units against 9 reservations leave exactly one free to take.
  s->take(1, 0);
  EXPECT_EQ(s->storage_[1], 9);
  EXPECT_EQ(s->storage_reserve_out_[1], 9);
  expect_store_sound(*s);
  EXPECT_EQ(failed_check_code([&] { s->free_reserve_in(1); }), "storage_reserve_in_[goods] > 0");
}

TEST_F(Shrines, a_service_without_input_is_its_own_source) {
  people(100);
  Shrine* s = shrine(at(1, 1));
  install(s, 0, priest_);
  install(s, 1, seller_);
  EXPECT_EQ(s->service_source_[3], 3);
  EXPECT_EQ(s->service_source_[2], 2);
  // -1 stands for a service that no job here provides; emptying slot 1 brings service 2 back to
  // it.
  EXPECT_EQ(s->service_source_[0], -1);
  s->set_hero(1, nullptr);
  EXPECT_EQ(s->service_source_[2], -1);
}

// ---- Record ----

TEST_F(Shrines, an_empty_middle_slot_is_written_as_no_job_and_reads_back_equal) {
  // Raised on the kind before the shrine is built, to give it a slot 2 with an empty slot 1 in
  // between.
  temple_->max_heroes_ = 3;
  people(100);
  Shrine* s = shrine(at(1, 1));
  install(s, 0, digger_);
  auto* priest = install<Hero_Service>(s, 2, priest_);
  priest->checkpoints_ = {at(1, 3), at(2, 4)};
  s->storage_ = {3, 1, 0};
  static_cast<Hero_Production*>(s->hero(0))->progress_ = 0.25f;
  const std::string bytes = record_of(*s);
  const size_t digger = bytes.find("base::digger");
  const size_t none = bytes.find("__NO_HERO__");
  const size_t service = bytes.find("base::priest");
  // A missing marker would give npos, the largest size_t, and the first comparison below would
  // pass by mistake.
  ASSERT_NE(none, std::string::npos);
  EXPECT_LT(digger, none);
  EXPECT_LT(none, service);

  Shrine* copy = shrine(at(5, 1));
  Z_Stream_Memory in;
  in.bytes() = bytes;
  in.open_read();
  std::vector<Load_Ref> refs;
  copy->load(in, refs);
  EXPECT_FALSE(in.failed());
  EXPECT_TRUE(refs.empty());
  // The copy stands on its own tile with its own id, and both would count as differences. They are
  // borrowed from the original for the comparison and put back afterwards, so that the copy again
  // matches its place on the map.
  const int32_t id = copy->id_;
  const Z_Point pos = copy->pos_;
  copy->id_ = s->id_;
  copy->pos_ = s->pos_;
  lines();
  EXPECT_TRUE(s->test_equal(*copy)) << ::testing::PrintToString(lines());
  copy->id_ = id;
  copy->pos_ = pos;
}
