// Houses on a play map: the 30-tick cycle of visits, consumption, rising and falling with the
// grace countdown, residents sent away, the information mark and the alerts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "buildings/house_fixture.h"

namespace {
class Houses : public House_Test {};
}  // namespace

TEST_F(Houses, sixty_one_houses_are_each_visited_once_per_cycle_in_id_order) {
  city(false, {40, 40});
  std::vector<House*> all;
  for (int32_t y = 4; y < 36 && all.size() < 61; y += 2)
    for (int32_t x = 2; x < 38 && all.size() < 61; x += 3) all.push_back(house({x, y}));
  ASSERT_EQ(all.size(), 61u);
  Game& game = map_->game_;
  game.house_last_nomads_ = 1 << 30;
  for (House* h : all) stock(h, wheat_) = 10000.0f;

  // Visits show as consumption: 5 points each.
  auto visited = [&](std::vector<float>& before) {
    std::vector<size_t> out;
    for (size_t i = 0; i < all.size(); ++i) {
      if (stock(all[i], wheat_) != before[i]) out.push_back(i);
      before[i] = stock(all[i], wheat_);
    }
    return out;
  };
  std::vector<float> before(all.size());
  visited(before);
  for (int32_t cycle = 0; cycle < 2; ++cycle) {
    EXPECT_EQ(game.running_frame_counter_ % 30, 0);
    for (int32_t t = 0; t < 30; ++t) {
      tick();
      const std::vector<size_t> now = visited(before);
      if (t < 20) {
        EXPECT_EQ(now, (std::vector<size_t>{size_t(3 * t), size_t(3 * t + 1), size_t(3 * t + 2)})) << t;
      } else if (t == 20) {
        EXPECT_EQ(now, std::vector<size_t>{60}) << t;
      } else {
        EXPECT_TRUE(now.empty()) << t;
      }
    }
    EXPECT_EQ(game.house_quota_, 3);
  }

  // Erasing a house restarts the cycle at the first house at once.
  tick(5);
  visited(before);
  map_->remove_building(all[30], false);
  all.erase(all.begin() + 30);
  before.erase(before.begin() + 30);
  tick();
  EXPECT_EQ(visited(before), (std::vector<size_t>{0, 1}));
}

TEST_F(Houses, consumption_six_takes_five_points_and_counts_the_units_it_passes) {
  city();
  House* h = house(at(0, -1));
  Game& game = map_->game_;
  game.house_last_nomads_ = 1 << 30;
  stock(h, wheat_) = 100.0f;
  const int32_t w = wheat_->id();
  for (int32_t visit = 1; visit <= 20; ++visit) {
    h->visit();
    EXPECT_EQ(stock(h, wheat_), 100.0f - 5.0f * static_cast<float>(visit)) << visit;
    EXPECT_EQ(game.stats_consumption_[static_cast<size_t>(w)], visit < 20 ? 1 : 2) << visit;
  }
  h->visit();
  EXPECT_EQ(stock(h, wheat_), 0.0f);
  EXPECT_EQ(game.stats_consumption_[static_cast<size_t>(w)], 2);
}

TEST_F(Houses, an_empty_goods_of_the_level_makes_the_house_fall_unless_the_next_level_lists_it) {
  city();
  House* h = house(at(0, -1));
  map_->game_.house_last_nomads_ = 1 << 30;
  raise(h, 1);
  // Bread is needed by level 1 and listed again by level 2: empty, it does no harm.
  stock(h, bread_) = 0.0f;
  stock(h, music_) = 0.0f;
  EXPECT_FALSE(h->evolve());
  EXPECT_EQ(h->current_level_id_, 1);
  // Without bread on the next level the empty stock brings the house down.
  levels_[2]->stock_ = {wheat_, music_};
  h->recompute_accepted_goods();
  EXPECT_TRUE(h->evolve());
  EXPECT_EQ(h->current_level_id_, 0);
  levels_[2]->stock_ = {wheat_, bread_, music_};
}

TEST_F(Houses, the_grace_countdown_follows_the_limits) {
  city();
  House* h = house(at(0, -1));
  Game& game = map_->game_;
  game.house_last_nomads_ = 1 << 30;
  levels_[1]->max_pollution_ = 1.0f;
  levels_[2]->max_pollution_ = 1.0f;
  raise(h, 2);

  // Pollution equal to the limit passes; a passing visit shows no grace bar.
  h->pollution_ = 1.0f;
  EXPECT_FALSE(h->evolve());
  EXPECT_EQ(h->downgrade_counter_, -1);
  EXPECT_EQ(h->downgrade_progress(), -1.0f);

  // Failing from the first visit on: down on the 8th failing visit, again on the 15th.
  h->pollution_ = 5.0f;
  for (int32_t visit = 1; visit <= 15; ++visit) {
    h->evolve();
    const int32_t expected = visit < 8 ? 2 : visit < 15 ? 1 : 0;
    EXPECT_EQ(h->current_level_id_, expected) << visit;
    if (visit < 8) {
      EXPECT_GE(h->downgrade_progress(), 0.0f) << visit;
      EXPECT_NE(h->pollamen_alert_, nullptr) << visit;
    }
    game.running_frame_counter_ += 30;
  }
  // Level 0 has no limits: the alert is gone and no countdown runs.
  EXPECT_EQ(h->pollamen_alert_, nullptr);
  EXPECT_EQ(h->downgrade_progress(), -1.0f);
}

TEST_F(Houses, the_countdown_falls_on_the_eighth_failing_visit_or_the_ninth_of_a_new_house_even_late_in_a_long_game) {
  struct Row {
    int32_t start;
    int32_t counter;
    int32_t falls_on;
  };
  for (const Row& row : {Row{0, -1, 8}, Row{0, 0, 9}, Row{300000000, -1, 8}, Row{300000000, 0, 9},
                         Row{2147480000, -1, 8}, Row{2147480000, 0, 9}}) {
    city();
    Game& game = map_->game_;
    game.running_frame_counter_ = row.start;
    levels_[1]->min_amenity_ = 3.0f;
    levels_[2]->min_amenity_ = 3.0f;
    House* h = house(at(0, -1));
    EXPECT_EQ(h->downgrade_counter_, 0);
    raise(h, 1);
    h->downgrade_counter_ = row.counter;
    h->amenity_ = 1.0f;
    int32_t fell_on = 0;
    for (int32_t visit = 1; visit <= 12 && fell_on == 0; ++visit) {
      h->evolve();
      if (h->current_level_id_ == 0) fell_on = visit;
      if (game.running_frame_counter_ < std::numeric_limits<int32_t>::max() - 30) game.running_frame_counter_ += 30;
    }
    EXPECT_EQ(fell_on, row.falls_on) << row.start << " " << row.counter;
    levels_[1]->min_amenity_ = -1.0f;
    levels_[2]->min_amenity_ = -1.0f;
    end_map();
  }
}

TEST_F(Houses, falling_below_the_occupants_sends_the_excess_away_with_one_walker_and_a_rare_notice) {
  city();
  road(6);
  House* h = house(at(3, -1));
  Game& game = map_->game_;
  raise(h, 1);
  ASSERT_EQ(h->capacity_, 15);
  h->occupants_ = 15;
  game.add_population(15, people_->id());
  levels_[1]->max_pollution_ = 1.0f;
  h->pollution_ = 5.0f;
  h->downgrade_counter_ = 1;  // the last failing visit allowed
  game.running_frame_counter_ = 5000;
  EXPECT_TRUE(h->evolve());
  EXPECT_EQ(h->current_level_id_, 0);
  EXPECT_EQ(h->occupants_, 12);
  EXPECT_EQ(game.population(people_->id()), 12);
  EXPECT_EQ(game.total_population_, 12);
  std::vector<Nomad*> gone = nomads();
  ASSERT_EQ(gone.size(), 1u);
  EXPECT_EQ(gone[0]->stage_, Nomad::STAGE_OUT);
  EXPECT_EQ(gone[0]->atom_, leaving_);
  EXPECT_EQ(gone[0]->end_, at(0, 0));
  EXPECT_TRUE(gone[0]->can_be_freed());
  EXPECT_EQ(notices(1), 1);
  EXPECT_EQ(game.last_leaving_tick_, 5000);

  // The next departure within 3600 ticks shows nothing; one after more than 3600 does.
  for (const auto& [frame, shown] : std::vector<std::pair<int32_t, int32_t>>{{8600, 1}, {12201, 2}}) {
    raise(h, 1);
    h->occupants_ = 15;
    game.add_population(3, people_->id());
    game.running_frame_counter_ = frame;
    h->level_down();
    EXPECT_EQ(notices(1), shown) << frame;
    EXPECT_EQ(game.last_leaving_tick_, frame);
  }
  levels_[1]->max_pollution_ = -1.0f;
}

TEST_F(Houses, the_editor_shows_no_leaving_notice) {
  city(true);
  road(6);
  House* h = house(at(3, -1));
  raise(h, 1);
  h->occupants_ = 15;
  map_->game_.add_population(15, people_->id());
  h->level_down();
  EXPECT_EQ(h->occupants_, 12);
  EXPECT_EQ(notices(1), 0);
  EXPECT_EQ(map_->game_.last_leaving_tick_, -1);
}

TEST_F(Houses, services_have_their_own_stock_slot_and_the_mark_reads_the_stock) {
  city();
  House* h = house(at(0, -1));
  const size_t all = Game_Data::instance_->all_goods_.size();
  ASSERT_GT(static_cast<size_t>(music_->id()), static_cast<size_t>(Game_Data::instance_->goods_only_count_) - 1);
  EXPECT_EQ(h->storage_.size(), all);
  EXPECT_EQ(h->accepted_goods_.size(), all);
  raise(h, 1);
  // Level 2 is the next level: its service is accepted and stored in its own slot.
  EXPECT_EQ(h->accepted_goods_only_, (std::vector<int32_t>{wheat_->id(), bread_->id(), music_->id()}));
  stock(h, music_) = 130.0f;
  EXPECT_EQ(h->info_mark(music_->id()), 4);  // 130 of 400 points, rounded up to tenths
  stock(h, wheat_) = 0.0f;
  EXPECT_EQ(h->info_mark(wheat_->id()), 0);
  stock(h, wheat_) = 5000.0f;
  EXPECT_EQ(h->info_mark(wheat_->id()), 10);
  levels_[2]->stock_ = {wheat_, bread_};
  h->recompute_accepted_goods();
  EXPECT_EQ(h->info_mark(music_->id()), 11);
  levels_[2]->stock_ = {wheat_, bread_, music_};
  // A kind without stock room shows an empty mark for what it takes.
  hut_->capacity_ = 0.0f;
  EXPECT_EQ(h->info_mark(wheat_->id()), 0);
  hut_->capacity_ = 4.0f;
}

TEST_F(Houses, a_house_away_from_the_road_shows_the_road_alert_and_loses_it_when_one_is_laid) {
  city();
  House* h = house(at(0, -1));
  EXPECT_NE(h->path_alert_, nullptr);
  EXPECT_EQ(h->pollamen_alert_, nullptr);
  // A road laid beside it clears the alert; taking the road away brings it back.
  Building* lane = map_->build(road_, at(0, 0), 0, -1);
  ASSERT_NE(lane, nullptr);
  EXPECT_EQ(h->path_alert_, nullptr);
  map_->remove_building(lane, false);
  EXPECT_NE(h->path_alert_, nullptr);
  // A road at a corner only is no access.
  map_->build(road_, at(1, 0), 0, -1);
  EXPECT_NE(h->path_alert_, nullptr);
  // Removing the house takes its alerts with it.
  map_->remove_building(h, false);
  House* next = house(at(0, -1));
  EXPECT_NE(next->path_alert_, nullptr);
}

TEST_F(Houses, the_house_index_counts_levels_and_averages_them_per_resident) {
  city();
  House* a = house(at(0, -1));
  House* b = house(at(2, -1));
  house(at(4, -1));
  raise(a, 2);
  raise(b, 1);
  Game& game = map_->game_;
  EXPECT_EQ(game.houses_at_level(levels_[0]), 1);
  EXPECT_EQ(game.houses_at_level(levels_[1]), 1);
  EXPECT_EQ(game.houses_at_level(levels_[2]), 1);
  // (1 + 2 + 3) / 3 houses / 3 levels.
  EXPECT_FLOAT_EQ(game.house_level_factors(people_), 6.0f / 3.0f / 3.0f);
  EXPECT_EQ(game.house_level_factors(nullptr), 0.0f);
  map_->remove_building(a, false);
  game.index_houses();
  EXPECT_EQ(game.houses_at_level(levels_[2]), 0);
  EXPECT_FLOAT_EQ(game.house_level_factors(people_), 3.0f / 2.0f / 3.0f);
}

TEST_F(Houses, rising_a_level_counts_the_next_levels_needs_in_the_capacity_figures) {
  city();
  House* h = house(at(0, -1));
  Game& game = map_->game_;
  const auto max = [&](const A_Goods_All* g) { return game.stats_max_consumption_[static_cast<size_t>(g->id())]; };
  // Built in play: wheat and bread (level 0 and the next level) at twice the consumption.
  EXPECT_EQ(max(wheat_), 12);
  EXPECT_EQ(max(bread_), 12);
  EXPECT_EQ(max(music_), 0);
  raise(h, 1);
  EXPECT_EQ(max(wheat_), 24);
  EXPECT_EQ(max(bread_), 24);
  EXPECT_EQ(max(music_), 12);
  h->level_down();
  EXPECT_EQ(max(music_), 0);
  map_->remove_building(h, false);
  EXPECT_EQ(max(wheat_), 0);
  EXPECT_EQ(max(bread_), 0);
}
