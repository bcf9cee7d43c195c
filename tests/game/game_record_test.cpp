// The game's record: a round trip into a fresh map, the fix-ups that let a save follow changed
// content, the comparison lines, and the refusal of records that cannot be right.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "data/z_stream_memory.h"
#include "defs/a_build_all.h"
#include "defs/a_city.h"
#include "defs/a_demand.h"
#include "defs/a_goods_all.h"
#include "defs/a_map.h"
#include "defs/a_request.h"
#include "defs/a_tutorial.h"
#include "game/game.h"
#include "game/record_io.h"
#include "map_fixture.h"

namespace {
class Game_Record : public Map_Test {
 protected:
  void SetUp() override {
    Map_Test::SetUp();
    Game_Data& data = *game_data_;
    fish_ = add<A_Goods>("base::fish");
    data.all_goods_ = {wheat_, fish_};
    data.goods_only_count_ = 2;
    // Goods are addressed by id in the vectors of the game, so the id has to equal the index:
    // wheat is 0 and fish is 1.
    for (size_t i = 0; i < data.all_goods_.size(); ++i) data.all_goods_[i]->goods_id_ = static_cast<int32_t>(i);
    data.all_residents_ = {people_};

    harbour_ = add<A_City>("base::harbour");
    harbour_->export_goods_ = {wheat_, fish_};
    harbour_->export_prices_ = {10, 12};
    harbour_->export_limits_ = {10, 20};
    harbour_->import_goods_ = {fish_};
    harbour_->import_prices_ = {15};
    harbour_->import_limits_ = {9};
    hill_ = add<A_City>("base::hill");
    trade_ = add<A_Map>("base::trade");
    // The order matters: harbour_ becomes cities_[1], the city that the tests fill and damage,
    // while hill_ at index 0 has no goods at all.
    trade_->cities_ = {hill_, harbour_};
    mission_->map_ = trade_;

    ask_ = add<A_Request>("base::ask");
    need_ = add<A_Demand>("base::need");
    tutorial_ = add<A_Tutorial>("base::tut1");
    hut_ = add<A_Build_House>("base::hut");
    activate({grid_, surface_, harbour_, hill_, trade_, ask_, need_, tutorial_, hut_});
  }

  // A game with something in every part of its record.
  void fill(Game& game) {
    game.population_ = {12};
    game.employees_ = {7};
    game.need_employees_ = {9};
    game.day_ = 1234;
    game.year_ = 3;
    game.money_ = -50;
    game.max_building_id_ = 40;
    game.running_frame_counter_ = 9999;
    game.house_iterator_offset_ = 2;
    game.first_residents_tick_ = 77;
    game.warehouses_goods_ = {5, 6};
    game.read_tutorials_ = {tutorial_};
    game.active_tutorials_ = {tutorial_};
    // Moves the generator away from its starting state, so a record that failed to store it would
    // be noticed.
    for (int i = 0; i < 3; ++i) game.randomizer_();
    City& city = game.cities_[1];
    city.opened_ = true;
    city.export_current_ = {3, 4};
    city.export_limits_ = {10, 20};
    city.import_limits_ = {8};
    city.ship_ticks_ = {100, 2000};
    city.trade_mood_ = 12.5f;
    // The fields are the request, the goods, the amount and the year it ends. The numbers 4 and 7
    // leave gaps on purpose, so that numbering them again on loading can be seen.
    city.requests_map_[4] = {ask_, 1, 30, 5};
    city.requests_map_[7] = {ask_, 0, 20, 6};
    // One above the highest number in use.
    city.request_id_ = 8;
    game.house_records_[{3, 4}] = {1, 2, hut_};
    game.next_request_year_ = 4;
    game.next_request_tick_ = 600;
    game.next_request_ = ask_;
    game.demands_[2] = {{need_}, 5};
    game.revenue_ = {1, 2, 3, 4};
    // The capacities are the sums of the cities' limits.
    game.stats_max_import_ = {0, 8};
    game.stats_max_export_ = {10, 20};
    game.stats_production_ = {1, 2};
  }

  std::string bytes_of(const Game& game) {
    Z_Stream_Memory out;
    out.open_write();
    game.save(out);
    out.close();
    return out.bytes();
  }

  // Reads the bytes into the game of a fresh map.
  bool read(const std::string& bytes) {
    if (map_) end_map();
    new_map({10, 10});
    Z_Stream_Memory in;
    in.bytes() = bytes;
    in.open_read();
    // Empties the captured log, so that a later lines() returns just what load() wrote.
    lines();
    return map_->game_.load(in);
  }

  A_Goods* fish_ = nullptr;
  A_City* harbour_ = nullptr;
  A_City* hill_ = nullptr;
  A_Map* trade_ = nullptr;
  A_Request* ask_ = nullptr;
  A_Demand* need_ = nullptr;
  A_Tutorial* tutorial_ = nullptr;
  A_Build_House* hut_ = nullptr;
};

void replace_once(std::string& bytes, const std::string& from, const std::string& to) {
  // Works on the first occurrence alone, and the new text may have another length. A failed
  // ASSERT_NE leaves this helper but not the test that called it.
  const size_t at = bytes.find(from);
  ASSERT_NE(at, std::string::npos) << from;
  bytes.replace(at, from.size(), to);
}
}  // namespace

TEST_F(Game_Record, a_game_read_back_into_a_fresh_map_compares_equal_and_draws_alike) {
  fill(new_map({10, 10}).game_);
  const std::string bytes = bytes_of(map_->game_);
  // Two scenes have to exist side by side for the comparison. Releasing the first from map_ and
  // clearing the instance lets read() build a second one without ending the first.
  Tile_Scene* first = map_.release();
  Tile_Scene::instance_ = nullptr;

  ASSERT_TRUE(read(bytes));
  Game& copy = map_->game_;
  Tile_Scene* second = map_.get();
  // Code that goes by the static instance has to find the scene whose game is at work, so the
  // instance is switched before the comparison and back before the copy is saved.
  Tile_Scene::instance_ = first;
  EXPECT_TRUE(first->game_.test_equal(copy));
  EXPECT_EQ(lines(), Lines{});
  EXPECT_EQ(copy.cities_[1].trade_mood_, 12.5f);
  EXPECT_EQ(copy.house_records_.at({3, 4}).atom_, hut_);
  EXPECT_EQ(copy.demands_.at(2).atom_.atom_, need_);
  EXPECT_EQ(copy.next_request_, ask_);
  // Writing the read game gives the same bytes.
  Tile_Scene::instance_ = second;
  EXPECT_TRUE(bytes_of(copy) == bytes);
  // Equal draws show that the generator's state came across, not just its seed.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(first->game_.randomizer_(), copy.randomizer_());

  // map_ gave up the first scene with release(), so the test has to reset and delete it.
  first->reset();
  delete first;
  // Leaves the instance on the scene that map_ still owns, which is the one torn down after the
  // test.
  Tile_Scene::instance_ = second;
}

TEST_F(Game_Record, a_difference_logs_the_member_and_both_values) {
  Game& game = new_map({10, 10}).game_;
  Tile_Scene* first = map_.release();
  Tile_Scene::instance_ = nullptr;
  Game& other = new_map({10, 10}).game_;
  game.day_ = 4;
  game.population_ = {1, 2, 3};
  game.cities_[0].opened_ = true;
  lines();
  EXPECT_FALSE(game.test_equal(other));
  const Lines logged = lines();
  // Three members differ, but the city's difference is reported twice: by the City for its member,
  // and by the Game for the entry of cities_ that holds it.
  ASSERT_EQ(logged.size(), 4u);
  EXPECT_EQ(logged[0], "TE: Game::day_ 4 0");
  // A vector is logged with its length in front, so a difference in size shows as well: three
  // classes against the single zero of a fresh game.
  EXPECT_EQ(logged[1], "TE: Game::population_ V(3){ 1, 2, 3, }\\V V(1){ 0, }\\V");
  EXPECT_EQ(logged[2], "TE: City::opened_ 1 0");
  // rfind() with position 0 tests for a prefix, since the rest of this line holds the logged
  // values of the two cities.
  EXPECT_EQ(logged[3].rfind("TE: Game::cities_[0] ", 0), 0u) << logged[3];

  Tile_Scene* second = map_.release();
  Tile_Scene::instance_ = nullptr;
  // Neither scene belongs to map_ any more, so both are ended by hand, with the instance naming
  // the one that is being reset.
  for (Tile_Scene* scene : {first, second}) {
    Tile_Scene::instance_ = scene;
    scene->reset();
    delete scene;
  }
}

TEST_F(Game_Record, requests_are_numbered_again_and_the_next_one_follows) {
  fill(new_map({10, 10}).game_);
  ASSERT_TRUE(read(bytes_of(map_->game_)));
  const City& city = map_->game_.cities_[1];
  ASSERT_EQ(city.requests_map_.size(), 2u);
  // The numbers 4 and 7 become 0 and 1 in their old order, which the amounts show, and the next
  // request will get 2.
  EXPECT_EQ(city.requests_map_.at(0).amount_, 30);
  EXPECT_EQ(city.requests_map_.at(1).amount_, 20);
  EXPECT_EQ(city.request_id_, 2);
}

TEST_F(Game_Record, requests_of_goods_outside_the_content_are_dropped) {
  Game& game = new_map({10, 10}).game_;
  fill(game);
  // With two goods the valid ids are 0 and 1, so -1 and 2 lie just outside on either side. Such
  // requests are dropped without the record being refused.
  game.cities_[1].requests_map_[4].goods_ = -1;
  game.cities_[1].requests_map_[7].goods_ = 2;
  ASSERT_TRUE(read(bytes_of(game)));
  EXPECT_TRUE(map_->game_.cities_[1].requests_map_.empty());
  EXPECT_EQ(map_->game_.cities_[1].request_id_, 0);
}

TEST_F(Game_Record, an_empty_next_request_reads_as_none_scheduled) {
  Game& game = new_map({10, 10}).game_;
  fill(game);
  // fill() had set year 4 and tick 600. Without a request they mean nothing, so both must read
  // back as -1.
  game.next_request_ = nullptr;
  ASSERT_TRUE(read(bytes_of(game)));
  EXPECT_EQ(map_->game_.next_request_year_, -1);
  EXPECT_EQ(map_->game_.next_request_tick_, -1);
}

TEST_F(Game_Record, a_map_that_gained_a_city_keeps_the_stored_ones) {
  fill(new_map({10, 10}).game_);
  // The bytes have to be taken before the city is added, so the record knows two cities and the
  // map three. The stored ones still match the beginning of the new list and are kept, while the
  // added city starts closed.
  const std::string bytes = bytes_of(map_->game_);
  A_City* isle = add<A_City>("base::isle");
  trade_->cities_.push_back(isle);
  ASSERT_TRUE(read(bytes));
  EXPECT_EQ(lines(), Lines{});
  EXPECT_TRUE(map_->game_.cities_[1].opened_);
  EXPECT_FALSE(map_->game_.cities_[2].opened_);
  EXPECT_EQ(map_->game_.stats_max_import_, (std::vector<int32_t>{0, 8}));
}

TEST_F(Game_Record, a_map_that_lost_or_reordered_a_city_starts_trade_afresh) {
  // In the first list the harbour is gone, in the second the two have changed places. Either way
  // the stored cities no longer match the beginning of the map's list.
  for (const std::vector<A_City*>& now : {std::vector<A_City*>{hill_}, std::vector<A_City*>{harbour_, hill_}}) {
    // The previous round changed the list, and fill() needs the harbour at index 1.
    trade_->cities_ = {hill_, harbour_};
    fill(new_map({10, 10}).game_);
    const std::string bytes = bytes_of(map_->game_);
    trade_->cities_ = now;
    ASSERT_TRUE(read(bytes));
    EXPECT_EQ(lines(), Lines{"[Game::load] Loaded cities are not compatible with cities data. Trade is not loaded."});
    // Loading still succeeds. The cities start closed, and the capacities drop to zero because
    // they are sums of limits that were not taken over. The production counts do not depend on the
    // cities and stay.
    for (const City& city : map_->game_.cities_) EXPECT_FALSE(city.opened_);
    EXPECT_EQ(map_->game_.stats_max_import_, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(map_->game_.stats_max_export_, (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(map_->game_.stats_production_, (std::vector<int32_t>{1, 2}));
    end_map();
  }
}

TEST_F(Game_Record, a_record_that_cannot_be_right_is_refused_with_its_field) {
  struct Row {
    const char* name;
    // Changes the game before it is saved, for values that the record can hold but the loader must
    // refuse.
    std::function<void(Game&)> game;
    // Changes the finished bytes, for damage that saving a game could not produce.
    std::function<void(std::string&)> bytes;
    const char* line;
  };
  // Declared outside the rows and captured by value, because the lambdas run later, from the loop.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // The line names the field at which reading stopped. Population counts come first in the record,
  // so replacing the first four bytes damages their count: little-endian, the two rows store
  // 2147483647 and -2. Cutting three bytes off the end hits the last field. The two requests added
  // to the filled two make four, one more than a city may have open.
  const std::vector<Row> rows = {
      {"cut short", nullptr, [](std::string& b) { b.resize(b.size() - 3); },
       "[Game::load] Bad record field: stats_last_max_export_."},
      {"empty", nullptr, [](std::string& b) { b.clear(); }, "[Game::load] Bad record field: population_."},
      {"huge count", nullptr, [](std::string& b) { b.replace(0, 4, std::string("\xff\xff\xff\x7f", 4)); },
       "[Game::load] Bad record field: population_."},
      {"negative count", nullptr, [](std::string& b) { b.replace(0, 4, std::string("\xfe\xff\xff\xff", 4)); },
       "[Game::load] Bad record field: population_."},
      {"day past the year", [](Game& g) { g.day_ = 3600; }, nullptr, "[Game::load] Bad record field: day_."},
      {"negative day", [](Game& g) { g.day_ = -1; }, nullptr, "[Game::load] Bad record field: day_."},
      {"difficulty not finite",
       [nan](Game& g) {
         // While start_pending_ is set, a difficulty is refused for being there at all, as the row
         // before the first tick shows. Clearing the flag makes this row test the value itself.
         g.start_pending_ = false;
         g.difficulty_ = nan;
       },
       nullptr, "[Game::load] Bad record field: difficulty_."},
      {"difficulty of one",
       [](Game& g) {
         g.start_pending_ = false;
         g.difficulty_ = 1.0f;
       },
       nullptr, "[Game::load] Bad record field: difficulty_."},
      {"difficulty far below the normal one",
       [](Game& g) {
         g.start_pending_ = false;
         g.difficulty_ = -3.0e9f;
       },
       nullptr, "[Game::load] Bad record field: difficulty_."},
      {"difficulty past the easy one",
       [](Game& g) {
         g.start_pending_ = false;
         g.difficulty_ = 0.5f;
       },
       nullptr, "[Game::load] Bad record field: difficulty_."},
      {"difficulty before the first tick", [](Game& g) { g.difficulty_ = 0.2f; }, nullptr,
       "[Game::load] Bad record field: difficulty_."},
      {"negative house cycle", [](Game& g) { g.house_iterator_offset_ = -1; }, nullptr,
       "[Game::load] Bad record field: house_iterator_offset_."},
      {"city slots do not fit",
       [](Game& g) {
         // The harbour exports two goods, so three limits cannot belong to its slots.
         g.cities_[1].export_limits_ = {1, 2, 3};
       },
       nullptr, "[City::load] Bad record field: export_limits_."},
      {"export limit past the city's",
       [](Game& g) {
         // One above the definition's limit of 10 for the first slot.
         g.cities_[1].export_limits_ = {11, 20};
       },
       nullptr, "[City::load] Bad record field: export_limits_."},
      {"negative import limit", [](Game& g) { g.cities_[1].import_limits_ = {-1}; }, nullptr,
       "[City::load] Bad record field: import_limits_."},
      {"negative export count",
       [](Game& g) {
         g.cities_[1].export_current_ = {-3, 4};
       },
       nullptr, "[City::load] Bad record field: export_current_."},
      {"ship visit past the year",
       [](Game& g) {
         // The last tick of a year is 3599, so 3600 is the first value refused.
         g.cities_[1].ship_ticks_ = {100, 3600};
       },
       nullptr, "[City::load] Bad record field: ship_ticks_."},
      {"ship visits out of order",
       [](Game& g) {
         // Both ticks are valid alone, but visits have to be stored in ascending order because the
         // next one is taken from the front.
         g.cities_[1].ship_ticks_ = {2000, 100};
       },
       nullptr, "[City::load] Bad record field: ship_ticks_."},
      {"four open requests", [](Game& g) { g.cities_[1].requests_map_[9] = g.cities_[1].requests_map_[10] = {}; },
       nullptr, "[City::load] Bad record field: requests_."},
      {"prestige mood not finite", [nan](Game& g) { g.cities_[1].prestige_mood_ = nan; }, nullptr,
       "[City::load] Bad record field: prestige_mood_."},
      {"request mood past forty", [](Game& g) { g.cities_[1].request_mood_ = 40.5f; }, nullptr,
       "[City::load] Bad record field: request_mood_."},
      {"negative trade mood", [](Game& g) { g.cities_[1].trade_mood_ = -1.0f; }, nullptr,
       "[City::load] Bad record field: trade_mood_."},
      {"capacity short of the limits",
       [](Game& g) {
         // The harbour's limit for fish is 20, so a stored capacity of 19 contradicts the sum of
         // the limits.
         g.stats_max_export_ = {10, 19};
       },
       nullptr, "[Game::load] Bad record field: stats_max_export_."},
      {"capacity without a limit",
       [](Game& g) {
         // No city imports wheat, so a capacity of 1 for it has no limit behind it. The 8 for fish
         // is right and stays.
         g.stats_max_import_ = {1, 8};
       },
       nullptr, "[Game::load] Bad record field: stats_max_import_."},
      {"no income year", [](Game& g) { g.revenue_.clear(); }, nullptr, "[Game::load] Bad record field: revenue_."},
      {"five income years",
       [](Game& g) {
         // Four entries are the most: three completed years and the running one.
         g.revenue_ = {1, 2, 3, 4, 5};
       },
       nullptr, "[Game::load] Bad record field: revenue_."},
      // Income and the statistics are counted on through the year.
      {"income at the int limit", [](Game& g) { g.revenue_.back() = std::numeric_limits<int32_t>::max(); }, nullptr,
       "[Game::load] Bad record field: revenue_."},
      {"income below zero", [](Game& g) { g.revenue_.front() = -1; }, nullptr,
       "[Game::load] Bad record field: revenue_."},
      {"exports counted to the int limit", [](Game& g) { g.stats_export_[0] = std::numeric_limits<int32_t>::max(); },
       nullptr, "[Game::load] Bad record field: stats_export_."},
      {"production below zero", [](Game& g) { g.stats_production_[1] = -1; }, nullptr,
       "[Game::load] Bad record field: stats_production_."},
      {"capacity beyond any city", [](Game& g) { g.stats_max_consumption_[0] = max_record_units + 1; }, nullptr,
       "[Game::load] Bad record field: stats_max_consumption_."},
      {"missing tutorial", nullptr, [](std::string& b) { replace_once(b, "base::tut1", "base::tutX"); },
       "[Game::load] Bad record field: read_tutorials_."},
      {"tutorial of another kind", nullptr,
       [](std::string& b) { replace_once(b, "\x0a\0\0\0base::tut1", std::string("\x09\0\0\0base::hut", 13)); },
       "[Game::load] Bad record field: read_tutorials_."},
      {"generator text", nullptr, [](std::string& b) { replace_once(b, "51264", "51265"); },
       "[Game::load] Bad record field: randomizer_."},
      {"people below zero", [](Game& g) { g.population_ = {-1}; }, nullptr,
       "[Game::load] Bad record field: population_."},
      {"more people than any city holds", [](Game& g) { g.population_ = {(1 << 24) + 1}; }, nullptr,
       "[Game::load] Bad record field: population_."},
      {"year near the int limit", [](Game& g) { g.year_ = std::numeric_limits<int32_t>::max() - 1; }, nullptr,
       "[Game::load] Bad record field: year_."},
      {"year near the int floor", [](Game& g) { g.year_ = std::numeric_limits<int32_t>::min(); }, nullptr,
       "[Game::load] Bad record field: year_."},
      {"building counter of zero", [](Game& g) { g.max_building_id_ = 0; }, nullptr,
       "[Game::load] Bad record field: max_building_id_."},
      {"walker counter below zero", [](Game& g) { g.max_walker_id_ = -1; }, nullptr,
       "[Game::load] Bad record field: max_walker_id_."},
      {"monument counter at the int limit", [](Game& g) { g.max_monument_id_ = std::numeric_limits<int32_t>::max(); },
       nullptr, "[Game::load] Bad record field: max_monument_id_."},
      {"ship counter at the int limit", [](Game& g) { g.max_ship_id_ = std::numeric_limits<int32_t>::max(); }, nullptr,
       "[Game::load] Bad record field: max_ship_id_."},
      {"frame counter near the int limit",
       [](Game& g) { g.running_frame_counter_ = std::numeric_limits<int32_t>::max(); }, nullptr,
       "[Game::load] Bad record field: running_frame_counter_."},
      {"negative frame counter", [](Game& g) { g.running_frame_counter_ = -5; }, nullptr,
       "[Game::load] Bad record field: running_frame_counter_."},
      {"newcomers' frame near the int limit",
       [](Game& g) { g.house_last_nomads_ = std::numeric_limits<int32_t>::max() - 10; }, nullptr,
       "[Game::load] Bad record field: house_last_nomads_."},
      {"first residents' tick near the int floor",
       [](Game& g) { g.first_residents_tick_ = std::numeric_limits<int32_t>::min(); }, nullptr,
       "[Game::load] Bad record field: first_residents_tick_."},
      {"leaving tick near the int limit",
       [](Game& g) { g.last_leaving_tick_ = std::numeric_limits<int32_t>::max() - 100; }, nullptr,
       "[Game::load] Bad record field: last_leaving_tick_."},
      {"start year near the int limit", [](Game& g) { g.start_year_ = std::numeric_limits<int32_t>::max(); }, nullptr,
       "[Game::load] Bad record field: start_year_."},
      {"next request past the year's ticks", [](Game& g) { g.next_request_tick_ = 3600; }, nullptr,
       "[Game::load] Bad record field: next_request_."},
      {"next request year near the int limit",
       [](Game& g) { g.next_request_year_ = std::numeric_limits<int32_t>::max(); }, nullptr,
       "[Game::load] Bad record field: next_request_."},
      {"demand ending near the int limit",
       [](Game& g) { g.demands_[2].end_year_ = std::numeric_limits<int32_t>::max(); }, nullptr,
       "[Game::load] Bad record field: demands_."},
      {"request of a negative amount", [](Game& g) { g.cities_[1].requests_map_[4].amount_ = -30; }, nullptr,
       "[City::load] Bad record field: requests_."},
      {"request ending near the int limit",
       [](Game& g) { g.cities_[1].requests_map_[7].end_year_ = std::numeric_limits<int32_t>::max(); }, nullptr,
       "[City::load] Bad record field: requests_."},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // A fresh game for each row, so that the change under test is the only thing wrong with the
    // record.
    Game& game = new_map({10, 10}).game_;
    fill(game);
    // An empty std::function tests as false, so a nullptr in the row skips that kind of change.
    if (row.game) row.game(game);
    std::string bytes = bytes_of(game);
    if (row.bytes) row.bytes(bytes);
    EXPECT_FALSE(read(bytes));
    // Comparing the whole log shows that loading stops at the first bad field and reports it once.
    EXPECT_EQ(lines(), Lines{row.line});
    // A refused record leaves the map that read() built, and it has to be ended before the next
    // row makes its own.
    end_map();
  }
}
