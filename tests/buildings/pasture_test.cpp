// Pastures and their shepherds: the shrine's hand-out of watered pastures, the shepherd's steady
// production into the store, and the shepherd's record with its refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "buildings/agro.h"
#include "buildings/hero_shepherd.h"
#include "buildings/shrine_fixture.h"
#include "defs/a_pasture_herd.h"
#include "game/tile.h"
#include "game/z_randomizer.h"

namespace {
// Tests how a shrine shares its pastures among shepherds, how shepherds turn them into goods, and
// how the herds on them move. Pastures are placed wet or dry and attached to a fold; the fold's
// update or distribute_pastures then hands them out, and a shepherd produces at a rate that
// follows from what it holds. Tests step a shepherd, the shrine, the game or the map, depending on
// how much should run. Several save the map, some after spoiling live objects, and check that it
// reads back unchanged or is refused.
class Pasture_Test : public Shrine_Test {
 protected:
  void SetUp() override {
    Shrine_Test::SetUp();
    cow_ = add<A_Pasture_Animal>("base::herd_cow");
    cow_->masque_idle_up_ = surface_->masque_;
    cow_->masque_walk_ = surface_->masque_;
    // The calf gets a resting picture but no walking one, which is what keeps it from walking in
    // the herd tests.
    calf_ = add<A_Pasture_Animal>("base::herd_calf");
    calf_->masque_idle_up_ = surface_->masque_;
    herd_ = add<A_Pasture_Herd>("base::herd_cows");
    herd_->animals_ = {cow_, calf_};
    herd_->animal_offsets_ = {{10, 10}, {30, 12}};
    // A mean per pasture, not a whole number: the fraction carries over from pasture to pasture,
    // so four of them share six animals.
    herd_->animal_count_ = 1.5f;
    herd_->movement_speed_ = 0.05f;
    herd_->movement_period_ = 40;
    herd_->idle_period_ = 30;
    meadow_ = pasture_kind("base::pasture_meadow", {wheat_});
    meadow_->herd_ = herd_;
    heath_ = pasture_kind("base::pasture_heath", {flour_});
    shepherd_ = job<A_Hero_Shepherd>("base::shepherd", 2);
    // The idler asks for far more people than the 1000 a fresh map is given, so it can be
    // installed but does not work.
    idler_ = job<A_Hero_Shepherd>("base::idler", 100000);
    fold_ = shrine_kind("base::fold");
    activate({grid_, surface_, wheat_, flour_, bread_, faith_, people_, walker_, digger_, miller_, baker_, priest_,
              seller_, preacher_, road_, plain_, hut_, villa_, temple_, cow_, calf_, herd_, meadow_, heath_, shepherd_, idler_, fold_});
    fresh_map();
  }
  // Ends the running map before making a new one, so a test can call it between rows. Pointers to
  // buildings and shepherds of the earlier map must not be used afterwards.
  void fresh_map() {
    if (map_) end_map();
    new_map({30, 60});
    people(1000);
  }
  A_Build_Pasture* pasture_kind(const std::string& name, const std::vector<A_Goods*>& products) {
    auto* k = kind<A_Build_Pasture>(name);
    k->products_ = products;
    return k;
  }
  Pasture* pasture(Z_Point p, Shrine* owner, A_Build_Pasture* k = nullptr, bool wet = true) {
    // The water is set on the four grid corners and on the tile before the pasture is put there,
    // so the ground is already wet or dry when the pasture is placed. Without an owner it belongs
    // to no shrine and is not handed out.
    for (int32_t c = 0; c < 4; ++c) map_->grid_at(tile_grid_corner(p, c)).current_water_ = wet ? 1 : 0;
    tile(p).water_ = wet ? 1 : 0;
    auto* f = static_cast<Pasture*>(put(k ? k : meadow_, p));
    if (owner) owner->attach_agro(f);
    return f;
  }
  Shrine* fold() { return shrine(origin, fold_); }
  Hero_Shepherd* shepherd(Shrine* s, int32_t slot = 0, A_Hero_Shepherd* k = nullptr) {
    return install<Hero_Shepherd>(s, slot, k ? k : shepherd_);
  }
  // Pastures beside the fold, four to a column.
  static Z_Point plot(int32_t k) { return at(1 + k / 4, -2 + k % 4); }
  // Ticks until the shepherd stores a unit of entry 0.
  static int32_t ticks_per_unit(Hero_Shepherd& s, Shrine& shrine, int32_t goods) {
    const int32_t before = shrine.storage_[static_cast<size_t>(goods)];
    int32_t n = 0;
    // The limit ends the loop for a shepherd that never stores anything; the caller then sees
    // 100000 instead of a hang.
    while (shrine.storage_[static_cast<size_t>(goods)] == before && n < 100000) {
      s.update();
      ++n;
    }
    return n;
  }
  // The float additions of the rate that reach 1.
  static int32_t additions(float rate) {
    float progress = 0.0f;
    int32_t n = 0;
    while (progress < 1.0f) {
      progress = progress + rate;
      ++n;
    }
    return n;
  }


  A_Pasture_Animal* cow_ = nullptr;
  A_Pasture_Animal* calf_ = nullptr;
  A_Pasture_Herd* herd_ = nullptr;
  A_Build_Pasture* meadow_ = nullptr;
  A_Build_Pasture* heath_ = nullptr;
  A_Hero_Shepherd* shepherd_ = nullptr;
  A_Hero_Shepherd* idler_ = nullptr;
  A_Build_Shrine* fold_ = nullptr;
};

// The rate grows with the number of pastures: one needs about 7200 ticks for a unit, 18 need 7200
// / 18 = 400. The exact count comes from repeating the float sum, while the wider bounds tie the
// rate to these figures.
TEST_F(Pasture_Test, a_shepherd_makes_a_unit_in_the_ticks_its_rate_needs) {
  for (const int32_t count : {1, 18}) {
    fresh_map();
    Shrine* s = fold();
    Hero_Shepherd* keeper = shepherd(s);
    for (int32_t k = 0; k < count; ++k) pasture(plot(k), s);
    s->distribute_pastures();
    ASSERT_EQ(keeper->pastures_.size(), static_cast<size_t>(count));
    EXPECT_EQ(keeper->production_[0].goods_, 0);
    // A goods of -1 marks an unused entry, as meadows yield a single goods.
    EXPECT_EQ(keeper->production_[1].goods_, -1);
    const int32_t ticks = ticks_per_unit(*keeper, *s, 0);
    EXPECT_EQ(ticks, additions(keeper->production_[0].rate_)) << count;
    EXPECT_NEAR(ticks, count == 1 ? 7200 : 400, count == 1 ? 40 : 2) << count;
    EXPECT_EQ(game().stats_production_[0], 1);
  }
}

TEST_F(Pasture_Test, the_lower_goods_id_takes_the_first_entry) {
  Shrine* s = fold();
  Hero_Shepherd* keeper = shepherd(s);
  // The heath comes first and yields goods 1, yet the meadow's goods 0 must end up in entry 0.
  // Entries are ordered by goods id, not by arrival.
  keeper->add_pasture(pasture(plot(0), s, heath_));
  keeper->add_pasture(pasture(plot(1), s, meadow_));
  EXPECT_EQ(keeper->production_[0].goods_, 0);
  EXPECT_EQ(keeper->production_[1].goods_, 1);
  // Sixteen more pastures bring the shepherd to 18, the most it can hold.
  for (int32_t k = 2; k < 18; ++k) keeper->add_pasture(pasture(plot(k), s));
  // A 19th is a programming error: the hand-out never gives more.
  try {
    keeper->add_pasture(pasture(plot(18), s));
    // Reached only if the call returns normally. The message of the exception is checked too, so
    // that an unrelated runtime_error does not pass for the expected one.
    ADD_FAILURE() << "taken";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("pastures_.size() < AGRO_COUNT"), std::string::npos) << e.what();
  }
}

TEST_F(Pasture_Test, a_full_store_holds_the_unit_until_there_is_room) {
  Shrine* s = fold();
  Hero_Shepherd* keeper = shepherd(s);
  pasture(plot(0), s);
  s->distribute_pastures();
  s->storage_[0] = s->storage_capacity_[0];
  // One pasture adds about 1 / 7200, or 0.00014, per tick, so a single update carries 0.9999 past
  // 1 and the unit is due while the store is full.
  keeper->production_[0].progress_ = 0.9999f;
  keeper->update();
  EXPECT_EQ(keeper->status_key(), catalogue::LT_shepherd_full_storage);
  EXPECT_FALSE(keeper->update());
  s->storage_[0] -= 1;
  // With one place free, the waiting unit is stored on the next update. Progress then restarts at
  // exactly 0, so nothing gathered during the wait is carried over.
  EXPECT_TRUE(keeper->update());
  EXPECT_EQ(s->storage_[0], s->storage_capacity_[0]);
  EXPECT_EQ(keeper->production_[0].progress_, 0.0f);
  EXPECT_EQ(keeper->status_key(), catalogue::LT_shepherd_working);
}

// With 40 of one kind both shepherds reach 18 and four pastures stay unassigned. With 20 meadows
// and 10 heaths, the first takes 18 meadows; the larger group is then the heaths, so the second
// takes these 10 and the 2 meadows left.
TEST_F(Pasture_Test, the_hand_out_fills_the_shepherd_with_fewest_from_the_largest_group) {
  struct Row {
    const char* name;
    int32_t first_kind, second_kind;
    size_t first, second;
  };
  for (const Row& row : {Row{"one kind", 40, 0, 18, 18}, Row{"two kinds", 20, 10, 18, 12}}) {
    fresh_map();
    Shrine* s = fold();
    Hero_Shepherd* one = shepherd(s, 0);
    Hero_Shepherd* two = shepherd(s, 1);
    Hero_Shepherd* idle = shepherd(s, 2, idler_);
    ASSERT_FALSE(idle->working_);
    for (int32_t k = 0; k < row.first_kind + row.second_kind; ++k)
      pasture(plot(k), s, k < row.first_kind ? meadow_ : heath_);
    // This pasture is dry, so it must go to nobody, even in the second row, where a shepherd still
    // has places free.
    Pasture* dry = pasture(plot(row.first_kind + row.second_kind), s, meadow_, false);
    s->update();
    EXPECT_EQ(one->pastures_.size(), row.first) << row.name;
    EXPECT_EQ(two->pastures_.size(), row.second) << row.name;
    EXPECT_TRUE(idle->pastures_.empty()) << row.name;
    EXPECT_FALSE(one->has_pasture(dry) || two->has_pasture(dry)) << row.name;
    // The update clears the mark once the hand-out is done, so it is not repeated until something
    // sets the mark again.
    EXPECT_FALSE(s->recompute_pastures_);
  }
}

TEST_F(Pasture_Test, a_shepherd_left_without_pastures_makes_nothing) {
  Shrine* s = fold();
  Hero_Shepherd* keeper = shepherd(s);
  Pasture* p = pasture(plot(0), s);
  s->update();
  ASSERT_EQ(keeper->pastures_.size(), 1u);
  // The water goes: the next hand-out leaves the shepherd empty.
  for (int32_t c = 0; c < 4; ++c) map_->grid_at(tile_grid_corner(p->pos_, c)).current_water_ = 0;
  tile(p->pos_).water_ = 0;
  p->set_active(false);
  s->update();
  EXPECT_TRUE(keeper->pastures_.empty());
  EXPECT_EQ(keeper->status_key(), catalogue::LT_shepherd_nothing_to_do);
  // 8000 updates are more than the 7200 or so that one pasture needs for a unit, so a shepherd
  // that kept its old rate would show up in the store.
  for (int32_t i = 0; i < 8000; ++i) keeper->update();
  EXPECT_EQ(s->storage_[0], 0);
}

TEST_F(Pasture_Test, a_removed_pasture_leaves_its_shepherd_at_once) {
  Shrine* s = fold();
  Hero_Shepherd* keeper = shepherd(s);
  for (int32_t k = 0; k < 3; ++k) pasture(plot(k), s);
  s->update();
  ASSERT_EQ(keeper->pastures_.size(), 3u);
  // No shrine update follows the removal, so the shepherd's list must shrink through the removal
  // itself. Otherwise it would point to a deleted pasture, and the save below would write that
  // pasture's id.
  game().paused_ = true;
  Pasture* gone = keeper->pastures_[1];
  unbuild(gone->pos_);
  EXPECT_EQ(keeper->pastures_.size(), 2u);
  const std::string first = save_map();
  ASSERT_TRUE(read_map(first, true)) << ::testing::PrintToString(lines());
  // Reading replaced the map, so the shrine is looked up again instead of using the old pointer.
  Shrine* again = game().shrines_.begin()->second;
  EXPECT_EQ(static_cast<Hero_Shepherd*>(again->heroes_[0])->pastures_.size(), 2u);
  EXPECT_EQ(again->pastures_.size(), 2u);
  EXPECT_EQ(save_map(), first);
}

TEST_F(Pasture_Test, a_clone_with_shepherds_keeps_in_step_for_a_year) {
  Shrine* s = fold();
  shepherd(s, 0);
  shepherd(s, 1);
  // Every third pasture is a heath, which gives 8 heaths and 16 meadows, so the shepherds deal
  // with two goods.
  for (int32_t k = 0; k < 24; ++k) pasture(plot(k), s, k % 3 == 0 ? heath_ : meadow_);
  s->update();
  // Runs for a while first, so that the saved map holds partly made units rather than fresh
  // counters.
  for (int32_t i = 0; i < 500; ++i) s->update();
  ASSERT_TRUE(read_map(save_map(), true)) << ::testing::PrintToString(lines());
  map_->game_.paused_ = false;
  map_->visible_ = {0, 0, map_->tile_x_ - 1, map_->tile_y_ - 1, map_->tile_y_ - 1};
  // Empties the log before cloning. Differences between the map and its clone are logged with the
  // mark "TE:", so after 3600 ticks no such line may be there.
  lines();
  map_->clone();
  EXPECT_TRUE(any_line_has(lines(), "Cloning successful."));
  for (int32_t i = 0; i < 3600; ++i) map_->tick();
  const Lines logged = lines();
  EXPECT_FALSE(any_line_has(logged, "TE:")) << ::testing::PrintToString(logged);
  map_->unclone();
}

// What a herd drew stays drawn: a read map has the same animals where they were, in the same
// poses and with the same countdowns, and draws none anew when play begins.
TEST_F(Pasture_Test, the_herds_are_read_back_as_they_were_and_a_bad_animal_is_refused) {
  Shrine* s = fold();
  shepherd(s);
  for (int32_t k = 0; k < 8; ++k) pasture(plot(k), s);
  s->update();
  for (int32_t i = 0; i < 700; ++i) game().update();
  // Flattens the herds into plain numbers that compare with ==: one row for each pasture with its
  // id and countdown, then one for each animal. Progress is scaled by 1000 to keep three decimals
  // as an integer.
  auto herds = [this] {
    std::vector<std::vector<int32_t>> all;
    for (const auto& [id, building] : game().buildings_) {
      const auto* p = dynamic_cast<const Pasture*>(building);
      if (!p) continue;
      all.push_back({id, p->move_countdown_});
      for (const Grazing_Animal& a : p->animals_)
        all.push_back({a.kind, a.from.x, a.from.y, a.to.x, a.to.y, static_cast<int32_t>(a.progress * 1000.0f), a.facing,
                       a.countdown, a.pose});
    }
    return all;
  };
  const std::vector<std::vector<int32_t>> before = herds();
  // Eight pastures alone give eight rows, so a larger number proves that there are animals to
  // compare.
  ASSERT_GT(before.size(), 8u) << "the pastures hold animals";
  const std::string saved = save_map();
  ASSERT_TRUE(read_map(saved, true)) << ::testing::PrintToString(lines());
  EXPECT_EQ(herds(), before);
  EXPECT_EQ(save_map(), saved);

  for (const auto& [id, building] : game().buildings_) {
    auto* p = dynamic_cast<Pasture*>(building);
    if (!p || p->animals_.empty()) continue;
    // The herd has two animals, numbered 0 and 1, so 7 names none. One spoiled animal must be
    // enough to refuse the whole map.
    p->animals_.front().kind = 7;
    break;
  }
  const std::string spoiled = save_map();
  lines();
  EXPECT_FALSE(read_map(spoiled, true));
  EXPECT_TRUE(any_line_has(lines(), "[Pasture::load] Bad record field: animals_."));
}

TEST_F(Pasture_Test, fences_join_pastures_of_the_same_shrine_only) {
  Shrine* s = fold();
  Shrine* other = shrine(at(12, 12), fold_);
  const Z_Point middle = at(3, 0);
  Pasture* p = pasture(middle, s);
  pasture(tile_step(middle, 0), s);
  pasture(tile_step(middle, 4), other);
  // The neighbours were placed after this pasture, so its fence is worked out again before the
  // frame is read. The one in direction 4 touches it too but belongs to the other fold.
  p->refresh_graphics();
  EXPECT_EQ(p->frame_, 8) << "joined towards direction 0 only";
}

TEST_F(Pasture_Test, herds_share_out_their_animal_count_over_a_run) {
  Shrine* s = fold();
  Hero_Shepherd* keeper = shepherd(s);
  for (int32_t k = 0; k < 4; ++k) pasture(plot(k), s);
  Pasture* dry = pasture(plot(4), s, meadow_, false);
  s->update();
  ASSERT_EQ(keeper->pastures_.size(), 4u);
  std::vector<size_t> counts;
  for (const Pasture* p : keeper->pastures_) counts.push_back(p->animals_.size());
  std::sort(counts.begin(), counts.end());
  // Four pastures at 1.5 animals make six. The counts are sorted because the test does not fix
  // which pastures get the second animal.
  EXPECT_EQ(counts, (std::vector<size_t>{1, 1, 2, 2}));
  EXPECT_TRUE(dry->animals_.empty());
  // Three asked of a herd of two: each animal once.
  Pasture* p = keeper->pastures_.front();
  p->animals_.clear();
  p->random_herd(3);
  ASSERT_EQ(p->animals_.size(), 2u);
  EXPECT_NE(p->animals_[0].kind, p->animals_[1].kind);
  for (const Grazing_Animal& a : p->animals_) {
    // Fresh animals stand still, which a progress of -1 marks. Their countdowns lie between half
    // and one and a half times the idle period of 30, so from 15 to 44.
    EXPECT_EQ(a.progress, -1.0f);
    EXPECT_GE(a.countdown, 15);
    EXPECT_LT(a.countdown, 45);
  }
}

TEST_F(Pasture_Test, animals_walk_only_when_the_herd_moves_and_they_can_walk) {
  Shrine* s = fold();
  shepherd(s);
  for (int32_t k = 0; k < 8; ++k) pasture(plot(k), s);
  s->update();
  int32_t walks = 0;
  for (int32_t i = 0; i < 2000; ++i) {
    game().update();
    for (const auto& [id, p] : game().pastures_)
      for (const Grazing_Animal& a : p->animals_) {
        // Counts each animal once per update while it walks, so the sum measures time spent
        // walking, not the number of walks.
        if (a.progress >= 0.0f) ++walks;
        EXPECT_FALSE(a.progress >= 0.0f && a.kind == 1) << "the calf has no walk";
      }
  }
  EXPECT_GT(walks, 0);
  // A period of 0 switches herd movement off. It is set before the new map's pastures are made, so
  // their countdowns start at -1 and no walk begins.
  herd_->movement_period_ = 0;
  fresh_map();
  s = fold();
  shepherd(s);
  for (int32_t k = 0; k < 8; ++k) pasture(plot(k), s);
  s->update();
  for (int32_t i = 0; i < 500; ++i) game().update();
  for (const auto& [id, p] : game().pastures_) {
    EXPECT_EQ(p->move_countdown_, -1);
    for (const Grazing_Animal& a : p->animals_) EXPECT_EQ(a.progress, -1.0f);
  }
}

// Both neighbours belong to the same shrine and lie on opposite sides of the middle. When they
// hold equally many animals a draw decides; otherwise the emptier one is chosen.
TEST_F(Pasture_Test, a_walk_goes_to_the_neighbour_with_fewer_animals_and_a_draw_picks_among_equals) {
  Shrine* s = fold();
  shepherd(s);
  const Z_Point middle = at(3, 0);
  Pasture* p = pasture(middle, s);
  Pasture* north = pasture(tile_step(middle, 0), s);
  Pasture* south = pasture(tile_step(middle, 4), s);
  s->update();
  const auto resting = [](int32_t kind) {
    Grazing_Animal a;
    a.kind = kind;
    return a;
  };
  // The cow rests in the middle with the calf; `north_calf` puts a calf on the north pasture.
  const auto walk_from_middle = [&](bool north_calf) {
    for (Pasture* q : {p, north, south}) q->animals_.clear();
    p->animals_ = {resting(0), resting(1)};
    if (north_calf) north->animals_ = {resting(1)};
    // A countdown of 1 runs out in the next call, so a single update_animals starts the walk.
    p->move_countdown_ = 1;
    p->update_animals();
    for (Pasture* q : {north, south})
      for (const Grazing_Animal& a : q->animals_)
        if (a.kind == 0 && a.progress >= 0.0f) return q;
    // The cast gives both returns the type Pasture*, which the lambda needs to deduce one return
    // type.
    return static_cast<Pasture*>(nullptr);
  };
  int32_t to_north = 0, to_south = 0;
  for (int32_t trial = 0; trial < 40; ++trial) {
    Pasture* to = walk_from_middle(false);
    ASSERT_NE(to, nullptr);
    (to == north ? to_north : to_south) += 1;
    // The cow is entered on its destination as soon as it sets off and also stays in the list of
    // the pasture it leaves, so the middle still counts two.
    EXPECT_EQ(p->animals_.size(), 2u) << "the walking cow and the calf";
  }
  EXPECT_GT(to_north, 0);
  EXPECT_GT(to_south, 0);
  // The calf makes it one animal in the north against none in the south. No draw is involved, so
  // all ten trials must agree.
  for (int32_t trial = 0; trial < 10; ++trial) EXPECT_EQ(walk_from_middle(true), south);
}

TEST_F(Pasture_Test, a_herd_that_never_changes_pose_still_takes_its_draws) {
  Shrine* s = fold();
  Pasture* p = pasture(plot(0), s);
  // Each run starts from the same seed and returns a copy of the generator, so equal results mean
  // that equally many numbers were drawn. If a still herd skipped its draws, later draws of the
  // game would shift.
  const auto after_a_herd = [&](int32_t idle_period) {
    herd_->idle_period_ = idle_period;
    game().randomizer_.seed(7);
    p->animals_.clear();
    p->random_herd(2);
    return game().randomizer_;
  };
  const Z_Randomizer posing = after_a_herd(30);
  const Z_Randomizer still = after_a_herd(0);
  EXPECT_TRUE(still == posing);
  for (const Grazing_Animal& a : p->animals_) EXPECT_EQ(a.countdown, -1);
  EXPECT_TRUE(after_a_herd(-5) == posing);
  const auto kept = p->animals_;
  // 200 steps are well past the longest countdown of 44 that a posing herd could have drawn, so a
  // pose that can change would have done so.
  for (int32_t i = 0; i < 200; ++i) p->count_down_idle();
  for (size_t k = 0; k < kept.size(); ++k) EXPECT_EQ(p->animals_[k].pose, kept[k].pose);
}

TEST_F(Pasture_Test, removing_the_shrine_removes_its_pastures) {
  Shrine* s = fold();
  shepherd(s);
  for (int32_t k = 0; k < 3; ++k) pasture(plot(k), s);
  s->update();
  unbuild(origin);
  // The pastures must leave both registers, as each holds pointers to them.
  EXPECT_TRUE(game().pastures_.empty());
  EXPECT_TRUE(game().agros_.empty());
}

TEST_F(Pasture_Test, bad_shepherd_records_are_refused) {
  struct Row {
    const char* name;
    std::function<void(Hero_Shepherd&, Hero_Shepherd&, Pasture&)> spoil;
    const char* line;
  };
  // Each row spoils the live shepherds, given as the first, the second and a pasture of another
  // shrine. The pasture rows break the limit of 18, the single entry per pasture or the tie to the
  // own shrine; the others put bad ids or numbers into production_. Goods ids from
  // goods_only_count_ on are services, which a shepherd cannot produce.
  const std::vector<Row> rows = {
      {"more than 18",
       [](Hero_Shepherd& a, Hero_Shepherd&, Pasture&) {
         while (a.pastures_.size() <= 18) a.pastures_.push_back(a.pastures_.front());
       },
       "Bad record field: pastures_."},
      {"repeated id", [](Hero_Shepherd& a, Hero_Shepherd&, Pasture&) { a.pastures_.push_back(a.pastures_.front()); },
       "Bad record field: pastures_."},
      {"pasture of another shrine", [](Hero_Shepherd& a, Hero_Shepherd&, Pasture& other) { a.pastures_.push_back(&other); },
       "Bad record field: pastures_."},
      {"held by two shepherds",
       [](Hero_Shepherd& a, Hero_Shepherd& b, Pasture&) { b.pastures_.push_back(a.pastures_.front()); },
       "Bad record field: pastures_."},
      {"unknown goods", [](Hero_Shepherd& a, Hero_Shepherd&, Pasture&) { a.production_[1].goods_ = 99; },
       "Bad record field: production_."},
      {"a service, not a goods",
       [](Hero_Shepherd& a, Hero_Shepherd&, Pasture&) { a.production_[1].goods_ = Game_Data::instance_->goods_only_count_; },
       "Bad record field: production_."},
      {"rate not finite",
       [](Hero_Shepherd& a, Hero_Shepherd&, Pasture&) { a.production_[0].rate_ = std::numeric_limits<float>::infinity(); },
       "Bad record field: production_."},
      {"progress not finite",
       [](Hero_Shepherd& a, Hero_Shepherd&, Pasture&) {
         // NaN compares false with any number, so a plain test such as progress < 0 does not catch
         // it.
         a.production_[0].progress_ = std::numeric_limits<float>::quiet_NaN();
       },
       "Bad record field: production_."},
  };
  for (const Row& row : rows) {
    fresh_map();
    Shrine* s = fold();
    Hero_Shepherd* a = shepherd(s, 0);
    Hero_Shepherd* b = shepherd(s, 1);
    for (int32_t k = 0; k < 4; ++k) pasture(plot(k), s);
    Shrine* other = shrine(at(12, 12), fold_);
    Pasture* far = pasture(at(14, 12), other);
    // The hand-out must come before spoiling, since several rows read the front of the first
    // shepherd's list, which is empty until then.
    s->update();
    const auto kept_a = a->pastures_;
    const auto kept_b = b->pastures_;
    const auto production = a->production_;
    row.spoil(*a, *b, *far);
    const std::string bad = save_map();
    // Saving writes what it finds, so the bad bytes are already kept. The live shepherds are put
    // back before anything else uses this map or takes it down.
    a->pastures_ = kept_a;
    b->pastures_ = kept_b;
    a->production_ = production;
    lines();
    EXPECT_FALSE(read_map(bad, true)) << row.name;
    EXPECT_TRUE(any_line_has(lines(), row.line)) << row.name;
  }
}
}  // namespace
