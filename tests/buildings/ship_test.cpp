// Ships under way and at their berths: the time a tile takes by direction, waiting for a berth,
// entering one, a port or berth that goes away under a ship; and the fishing ship's trip.
#include "buildings/ship.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "buildings/ship_fixture.h"
#include "game/navy_cache.h"

namespace {
using Ships = Ship_Test;

// Ticks until the ship has come to the end of its route.
int32_t ticks_to_end(Tile_Scene& map, const Ship& ship, int32_t limit = 5000) {
  // The result counts whole game updates. A ship waiting for a free berth also stays in
  // STAGE_SAILING, so for such a ship the loop ends at the limit and the caller gets the limit
  // back.
  int32_t n = 0;
  while (ship.stage_ == Ship::STAGE_SAILING && n < limit) {
    map.game_.update();
    ++n;
  }
  return n;
}
}  // namespace

// The factors are close to the square root of five, 2.236, and half of it, 1.118. With about 4
// ticks for an edge tile, a tile east comes to about 8.9 ticks and a tile south to about 4.5.
TEST_F(Ships, a_tile_east_or_west_takes_about_2_24_times_and_north_or_south_1_12_times_an_edge_tile) {
  sea({40, 80});
  // Ticks are whole numbers, so a long route is averaged: one tick too many at the end shifts the
  // result by just 1/30 of a tick per tile.
  const int32_t tiles = 30;
  auto per_tile = [&](Z_Point from, int32_t direction) {
    // The -1 gives the route no anchorage, so the ship leaves STAGE_SAILING at its last tile
    // instead of looking for a berth there.
    auto* ship = launch(new Probe_Ship(trader_, line(from, direction, tiles), -1), from);
    const double ticks = ticks_to_end(*map_, *ship);
    EXPECT_EQ(ship->pos_, line(from, direction, tiles).back()) << direction;
    return ticks / tiles;
  };
  // The start points leave room for the whole route inside the 40 x 80 sea: going east from x = 3,
  // for instance, thirty tiles end near x = 33.
  const double edge = per_tile({5, 60}, 0);
  const double east = per_tile({3, 40}, 1);
  const double west = per_tile({36, 42}, 5);
  const double south = per_tile({20, 4}, 3);
  const double north = per_tile({22, 75}, 7);
  EXPECT_NEAR(edge, 4.0, 0.1);
  for (const double t : {east, west}) EXPECT_NEAR(t / edge, 2.236, 0.04);
  for (const double t : {north, south}) EXPECT_NEAR(t / edge, 1.118, 0.03);
}

TEST_F(Ships, with_every_berth_taken_a_ship_waits_facing_the_enter_direction_then_claims_the_freed_one) {
  sea();
  Port* harbour = port(at(0, 0));
  ASSERT_NE(harbour, nullptr);
  Anchorage& berths = harbour->anchorage_;
  // A slot other than 0 is a berth in use. The two sevens stand for other ships, so the probe
  // finds nothing to claim.
  berths.slots_ = {7, 7};
  const Z_Point enter = enter_tile(berths);
  // The ship starts three tiles out in direction 0 and sails back in direction 4, the opposite
  // one, so that its route ends on the enter tile.
  auto* ship = launch(new Probe_Ship(trader_, line(tile_walk(enter, 0, 3), 4, 3), harbour->id_), tile_walk(enter, 0, 3));
  ticks_to_end(*map_, *ship, 100);
  // The route runs from three tiles away to the enter tile.
  for (int32_t k = 0; k < 6; ++k) {
    const Z_Randomizer before = map_->game_.randomizer_;
    ticks(1);
    EXPECT_EQ(ship->stage_, Ship::STAGE_SAILING);
    EXPECT_EQ(ship->pos_, enter);
    // It came in heading 4, so 7 shows that waiting has turned it.
    EXPECT_EQ(ship->direction_, 7);
    EXPECT_EQ(ship->skin_, berth_skin_);
    // Each tick shuffles the berth order again.
    EXPECT_FALSE(map_->game_.randomizer_ == before);
  }
  // With one slot free the outcome doesn't depend on how the order was shuffled: it has to be
  // berth 1.
  berths.slots_[1] = 0;
  ticks(1);
  EXPECT_EQ(ship->stage_, Ship::STAGE_ENTERING);
  EXPECT_EQ(ship->slot_, 1);
  // Claiming and the change to STAGE_ENTERING happen in the same tick, and the slot's counter
  // starts at 1.
  EXPECT_EQ(berths.slots_[1], 1);
  EXPECT_EQ(ship->direction_, 0);
  EXPECT_EQ(ship->next_, berth_tile(berths, 1));
  EXPECT_EQ(ship->skin_, sea_skin_);
}

// The approach depends on the speed, the last move into the berth does not. Counting therefore
// begins when the ship has just changed to STAGE_ENTERING, and the slowest and the fastest ship
// must give the same 20.
TEST_F(Ships, entering_a_berth_takes_20_ticks_whatever_the_speed) {
  for (const float speed : {0.05f, 0.25f, 0.9f}) {
    trader_->speed_ = speed;
    sea();
    Port* harbour = port(at(0, 0));
    const Z_Point enter = enter_tile(harbour->anchorage_);
    auto* ship = launch(new Probe_Ship(trader_, line(tile_walk(enter, 0, 2), 4, 2), harbour->id_), tile_walk(enter, 0, 2));
    ticks_to_end(*map_, *ship, 200);
    ASSERT_EQ(ship->stage_, Ship::STAGE_ENTERING) << speed;
    int32_t n = 0;
    while (ship->stage_ == Ship::STAGE_ENTERING && n < 100) {
      ticks(1);
      ++n;
    }
    EXPECT_EQ(n, 20) << speed;
    EXPECT_EQ(ship->stage_, Ship::STAGE_ANCHORED);
    EXPECT_EQ(ship->pos_, berth_tile(harbour->anchorage_, static_cast<size_t>(ship->slot_)));
    EXPECT_EQ(ship->skin_, berth_skin_);
    // The next round lays out a new sea with another port, so this round's map has to be ended
    // first.
    end_map();
  }
}

TEST_F(Ships, a_port_removed_under_a_ship_lets_it_sail_on_from_its_berth) {
  sea();
  Port* harbour = port(at(0, 0));
  const Z_Point enter = enter_tile(harbour->anchorage_);
  auto* ship = launch(new Probe_Ship(trader_, line(tile_walk(enter, 0, 2), 4, 2), harbour->id_), tile_walk(enter, 0, 2));
  // A further leg keeps the probe going after its stay, so that it has something to plan when the
  // port is gone.
  ship->legs_ = 2;
  ticks(60);
  ASSERT_EQ(ship->stage_, Ship::STAGE_ANCHORED);
  const Z_Point berth = ship->pos_;
  // The next route begins at the berth and names no anchorage, so the plan made after the removal
  // can't lead back to the port that is gone.
  ship->route_ = line(berth, 4, 3);
  ship->anchorage_id_ = -1;
  map_->remove_building(harbour, false);
  ticks(1);
  EXPECT_EQ(ship->stage_, Ship::STAGE_SAILING);
  ASSERT_FALSE(ship->target_.path_.empty());
  EXPECT_EQ(ship->target_.path_.front(), berth);
  EXPECT_EQ(ship->first_offset_, Z_Point(0, 0));
}

TEST_F(Ships, a_berth_the_turned_port_no_longer_has_is_given_back_and_the_ship_plans_again) {
  sea();
  Port* harbour = port(at(0, 0));
  Anchorage& berths = harbour->anchorage_;
  // Berth 0 is held by someone else, which forces the probe into berth 1, the one that the turned
  // port will lack.
  berths.slots_ = {9, 0};
  const Z_Point enter = enter_tile(berths);
  for (const int32_t stage : {Ship::STAGE_ENTERING, Ship::STAGE_ANCHORED}) {
    auto* ship = launch(new Probe_Ship(trader_, line(tile_walk(enter, 0, 2), 4, 2), harbour->id_), tile_walk(enter, 0, 2));
    ship->legs_ = 2;
    while (ship->stage_ != stage) ticks(1);
    ASSERT_EQ(ship->slot_, 1);
    const Z_Point where = ship->pos_;
    // Only the first berth is left where the port faces now.
    port_kind_->anchor_sets_[1].anchor_tiles_ = {{1, 0}};
    // Rotation 1 selects the set with a single tile, so slot 1 no longer has a place on the map
    // although its counter still exists.
    harbour->rotation_ = 1;
    ticks(1);
    // The ship's own slot goes back to 0, the other ship's 9 stays as it was, and the list keeps
    // its length.
    EXPECT_EQ(berths.slots_, (std::vector<int32_t>{9, 0})) << stage;
    EXPECT_EQ(ship->stage_, Ship::STAGE_SAILING) << stage;
    EXPECT_EQ(ship->target_.path_.front(), where) << stage;
    // Turning back gives the port two berths again, which the second round needs to bring its ship
    // into slot 1.
    harbour->rotation_ = 0;
    // The map of ships holds plain pointers. The entry goes first, while the id can still be read,
    // so that no later tick reaches a deleted ship.
    map_->game_.ships_.erase(ship->id_);
    delete ship;
  }
}

TEST_F(Ships, a_ship_in_view_is_listed_by_its_tile_with_its_picture_between_the_two_points) {
  sea();
  // These bounds take in the whole map, so the ship is in view wherever it sails.
  map_->visible_ = {0, 0, map_->tile_x_ - 1, map_->tile_y_ - 1, map_->tile_y_ - 1};
  auto* ship = launch(new Probe_Ship(trader_, line(at(0, 0), 0, 6), -1), at(0, 0));
  ticks(3);
  // The picture is placed before the tick's step, from where the ship was.
  const Z_Point from = ship->render_pos_;
  const Z_Point d = ship->render_next_ - ship->render_pos_;
  const float progress = ship->tile_progress_;
  ticks(1);
  ASSERT_NE(ship->current_tile_, nullptr);
  const std::vector<const void*>& items = ship->current_tile_->scene_items_;
  EXPECT_EQ(std::count(items.begin(), items.end(), ship), 1);
  // The expected value drops fractions the same way as the code under test: 30 pixels at a
  // progress of 0.75 give 22, not 23. Rounding here instead would make the test fail by one pixel
  // now and then.
  EXPECT_EQ(ship->masque_form_.position_, Z_Point(from.x + static_cast<int32_t>(static_cast<float>(d.x) * progress),
                                                  from.y + static_cast<int32_t>(static_cast<float>(d.y) * progress)));
  // Out of view it is listed nowhere.
  map_->visible_ = {0, 0, 0, 0, 0};
  ticks(1);
  EXPECT_EQ(ship->current_tile_, nullptr);
}

// ---- Fishing ----

TEST_F(Ships, fishing_range_1_sets_the_flag_at_the_first_draw_and_tries_the_last_direction_first) {
  // The draws are replayed on a copy of the map's randomizer. If the walk drew once more or once
  // less, or in another order, the final comparison of the two randomizers would fail even when
  // the spot happened to agree.
  sea();
  fisher_->fishing_range_ = 1;
  Shrine_Anchorage* home = jetty(at(0, 0));
  for (int32_t round = 0; round < 6; ++round) {
    Ship_Fishing ship(-1, fisher_, *home);
    const int32_t d = ship.start_direction_;
    EXPECT_EQ(d, 2);
    // The same draws as the walk: the four side directions shuffled, then the flag's draw.
    Z_Randomizer copy = map_->game_.randomizer_;
    // For d = 2 this is {3, 1, 4, 0}. After the shuffle the walk starts from the back of the list,
    // hence tail[3] below.
    std::vector<int32_t> tail{(d + 1) % 8, (d + 7) % 8, (d + 2) % 8, (d + 6) % 8};
    random_shuffle(tail, copy);
    copy();
    const Z_Point spot = ship.fishing_spot(ship.start_pos_, d);
    EXPECT_EQ(spot, tile_step(ship.start_pos_, tail[3])) << round;
    EXPECT_TRUE(map_->game_.randomizer_ == copy);
  }
}

TEST_F(Ships, a_start_closed_in_all_five_directions_fishes_where_it_is) {
  sea();
  Shrine_Anchorage* home = jetty(at(0, 0));
  auto* ship = new Ship_Fishing(-1, fisher_, *home);
  const Z_Point start = ship->start_pos_;
  A_Build_Passive* hut = kind<A_Build_Passive>("base::hut");
  // The hut was added after SetUp had activated its kinds, so the full list is activated again
  // with the hut in it.
  activate({grid_, other_grid_, surface_, wheat_, cloth_, sea_skin_, berth_skin_, fishing_skin_, trader_, fisher_,
            port_kind_, jetty_kind_, store_kind_, town_, hut});
  // Adding 8 keeps the sum from going negative before the remainder. From start direction 2 the
  // huts stand in directions 2, 3, 1, 4 and 0: straight ahead and two to either side.
  for (const int32_t k : {0, 1, -1, 2, -2}) map_->build(hut, tile_step(start, (ship->start_direction_ + k + 8) % 8), 0, -1);
  EXPECT_EQ(ship->fishing_spot(start, ship->start_direction_), start);
  launch(ship, start);
  // With nowhere to go the route is the start tile alone, not an empty path.
  EXPECT_EQ(ship->target_.path_, std::vector<Z_Point>{start});
  EXPECT_EQ(ship->target_.anchorage_id_, -1);
}

TEST_F(Ships, a_fishing_trip_fishes_sea_time_plus_one_ticks_rests_and_is_replaced) {
  sea({16, 24}, true);
  fisher_->sea_time_ = 3;
  fisher_->anchorage_time_ = 4;
  Shrine_Anchorage* home = jetty(at(0, 0));
  ticks(1);
  ASSERT_EQ(map_->game_.ships_.size(), 1u);
  auto* ship = dynamic_cast<Ship_Fishing*>(map_->game_.ships_.begin()->second);
  ASSERT_NE(ship, nullptr);
  const int32_t first_id = ship->id_;
  EXPECT_EQ(home->ship_id_, first_id);
  EXPECT_EQ(ship->start_pos_, berth_tile(home->anchorage_, 0));
  int32_t fishing = 0, anchored = 0;
  for (int32_t n = 0; n < 2000 && map_->game_.ships_.count(first_id); ++n) {
    ticks(1);
    // The tick may have deleted the ship, so its id is looked up again before the pointer is read.
    if (!map_->game_.ships_.count(first_id)) break;
    fishing += ship->stage_ == Ship::STAGE_AT_TARGET;
    anchored += ship->stage_ == Ship::STAGE_ANCHORED;
  }
  // A sea_time_ of 3 gives four ticks at the target, since the tick in which the count runs out is
  // spent there as well. The rest at anchor has no such extra tick.
  EXPECT_EQ(fishing, 4);
  EXPECT_EQ(anchored, fisher_->anchorage_time_);
  // Deleted and replaced in the same tick.
  ASSERT_EQ(map_->game_.ships_.size(), 1u);
  EXPECT_NE(map_->game_.ships_.begin()->first, first_id);
  EXPECT_EQ(home->ship_id_, map_->game_.ships_.begin()->first);
}

TEST_F(Ships, fishing_ships_whose_ids_differ_mod_8_show_different_fishing_directions) {
  sea();
  Shrine_Anchorage* home = jetty(at(0, 0));
  std::vector<int32_t> shown;
  // Ids 16 to 23 leave the remainders 0 to 7, so the eight ships cover the eight directions once.
  for (int32_t id = 16; id < 24; ++id) {
    Ship_Fishing ship(id, fisher_, *home);
    // Calling this directly puts up the fishing picture without sailing a trip. The picture comes
    // from the fishing skin while skin_ itself stays the sea skin.
    ship.at_target();
    ASSERT_NE(ship.masque_form_.masque_, nullptr);
    shown.push_back(ship.masque_form_.masque_->index);
    EXPECT_EQ(shown.back(), fishing_skin_->masque(id % 8));
    EXPECT_EQ(ship.skin_, sea_skin_);
  }
  // std::unique drops neighbouring duplicates only, so the list is sorted first; getting end()
  // back means that no picture occurs twice.
  std::sort(shown.begin(), shown.end());
  EXPECT_EQ(std::unique(shown.begin(), shown.end()), shown.end());
}

TEST_F(Ships, removing_the_fishing_shrine_while_its_ship_lies_at_anchor_removes_the_ship_and_makes_no_new_one) {
  sea({16, 24}, true);
  // The long rest keeps the ship from ending by itself, so the flag checked below can come only
  // from the removal.
  fisher_->anchorage_time_ = 1000;
  Shrine_Anchorage* home = jetty(at(0, 0));
  ticks(1);
  ASSERT_EQ(map_->game_.ships_.size(), 1u);
  Ship* ship = map_->game_.ships_.begin()->second;
  for (int32_t n = 0; n < 2000 && ship->stage_ != Ship::STAGE_ANCHORED; ++n) ticks(1);
  ASSERT_EQ(ship->stage_, Ship::STAGE_ANCHORED);
  map_->remove_building(home, false);
  // Removal marks the ship at once but leaves the object in place until the next tick, which is
  // why it can still be read here.
  EXPECT_TRUE(ship->delete_flag_);
  ticks(1);
  EXPECT_TRUE(map_->game_.ships_.empty());
  ticks(30);
  EXPECT_TRUE(map_->game_.ships_.empty());
}

TEST_F(Ships, turning_the_map_keeps_berth_counters_and_slots_and_four_turns_bring_every_ship_back) {
  sea({16, 24}, true);
  Port* harbour = port(at(0, 0));
  jetty(at(-3, -3));
  const Z_Point enter = enter_tile(harbour->anchorage_);
  auto* ship = launch(new Probe_Ship(trader_, line(tile_walk(enter, 0, 2), 4, 2), harbour->id_), tile_walk(enter, 0, 2));
  ship->legs_ = 3;
  while (ship->stage_ != Ship::STAGE_ANCHORED) ticks(1);
  ticks(7);
  struct State {
    int32_t stage, slot, direction;
    Z_Point pos, next;
    std::vector<Z_Point> path;
    // The defaulted comparison covers every member, the whole path included, so a single tile
    // turned wrongly shows up.
    bool operator==(const State&) const = default;
  };
  auto states = [this] {
    std::vector<State> out;
    for (const auto& [id, s] : map_->game_.ships_)
      out.push_back({s->stage_, s->slot_, s->direction_, s->pos_, s->next_, s->target_.path_});
    return out;
  };
  const std::vector<State> before = states();
  const std::vector<int32_t> counters = harbour->anchorage_.slots_;
  const int32_t slot = ship->slot_;
  const int32_t direction = ship->direction_;
  map_->rotate_map(1);
  EXPECT_EQ(harbour->anchorage_.slots_, counters);
  EXPECT_EQ(ship->slot_, slot);
  // A quarter turn is two of the eight directions: a ship facing 7 faces 1 afterwards.
  EXPECT_EQ(ship->direction_, (direction + 2) % 8);
  for (int32_t k = 0; k < 3; ++k) map_->rotate_map(1);
  EXPECT_TRUE(states() == before);
  // The ship leaves its berth and sails on in the turned map.
  ship->rest_ = 0;
  ticks(3);
  EXPECT_EQ(ship->stage_, Ship::STAGE_SAILING);
  EXPECT_EQ(harbour->anchorage_.slots_[static_cast<size_t>(slot)], 0);
}
