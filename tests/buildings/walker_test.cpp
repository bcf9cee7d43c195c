// Walkers on small road maps: setting out, stepping tile by tile, planning anew when the road
// ahead goes, their speed, where they are drawn and which tiles list them, their followers, the
// record with its refusals, the game's walker step and the map's turn.
#include "buildings/walker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "buildings/building_fixture.h"
#include "core/tiles_geometry_impl.h"
#include "data/z_stream_memory.h"
#include "defs/a_walker.h"
#include "game/game.h"
#include "game/path_cache.h"
#include "game/record_io.h"
#include "media/z_masque_var.h"

namespace {
using Points = std::vector<Z_Point>;

// A walker kind of the tests' own: counts its arrivals and can turn back at the end.
class Test_Walker : public Walker {
 public:
  // The base class chooses the speed from the kind while it is constructed, so a kind's speed and
  // tolerance have to be set before a walker of it is made.
  Test_Walker(int32_t id, A_Walker* atom) : Walker(id, atom, WC_service_man) {}
  bool can_be_freed() const override { return true; }
  // Without bounce_ the base class ends the walk and flags the walker. With it the ends and their
  // buildings change places together, so that the route back is asked for with the right building
  // at each end, and start_path() sets the walker out on the route just found.
  bool arrive() override {
    ++arrivals_;
    if (!bounce_) return Walker::arrive();
    std::swap(start_, end_);
    std::swap(path_user_a_, path_user_b_);
    tscene()->path_cache_.find_path(start_, end_, path_user_a_, path_user_b_, &path_, nullptr, 0);
    start_path();
    return true;
  }
  // By the time this is called pos_ is already the tile just entered, so steps_ never gets the
  // tile the walker was launched on. The hook runs in the middle of the game's walker step, which
  // lets a test add walkers while the step is going on.
  void step() override {
    steps_.push_back(pos_);
    if (on_step_) on_step_();
  }

  using Walker::draw_point;
  using Walker::update_screen_points;

  int32_t arrivals_ = 0;
  bool bounce_ = false;
  // Tiles entered, in order and with the starting tile left out: a walk from at(0, 0) to at(2, 0)
  // leaves at(1, 0), at(2, 0).
  Points steps_;
  std::function<void()> on_step_;
};

// Gives each test an empty map with a road, a house and a walker kind of one tile a tick, so that
// counts of ticks and counts of tiles are the same number. Tests that add kinds of their own call
// activate() again with the whole list.
class Walkers : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    road_ = kind<A_Build_Path>("base::road");
    house_ = kind<A_Build_Passive>("base::hut");
    man_ = walker_kind("base::man", 1.0f);
    activate({grid_, surface_, road_, house_, man_});
    // The map must exist before see_all(), which reads its size. The tests of bad records rely on
    // this size: columns run from 0 to 15 and rows from 0 to 23.
    new_map({16, 24});
    see_all();
  }
  // Tiles hold plain pointers to the walkers drawn on them, so the walkers are taken off the tiles
  // before the base class tears down. A test that takes a walker out of the game's table has to
  // clear and delete it itself.
  void TearDown() override {
    if (map_) {
      for (auto& [id, w] : map_->game_.walkers_) w->clear_current_tiles();
    }
    Building_Test::TearDown();
  }

  // Borrows the ground's picture, which is 104 pixels wide; the slice test depends on that width.
  // The tolerance defaults to zero so that the speed is exactly the one given.
  A_Walker* walker_kind(const std::string& name, float speed, float tolerance = 0.0f) {
    A_Walker* w = add<A_Walker>(name);
    w->masque_ = surface_->masque_;
    // One offset for each walking direction, all different, so that a drawing made with the wrong
    // direction's offset lands in the wrong place.
    w->offsets_ = {{10, 40}, {12, 42}, {14, 44}, {16, 46}};
    w->speed_ = speed;
    w->speed_tolerance_ = tolerance;
    return w;
  }
  // Walkers are listed on tiles only within the visible range, so tests of drawing need the whole
  // map in view. On the 16 by 24 map this gives {0, 0, 15, 23, 23}.
  void see_all() { map_->visible_ = {0, 0, map_->tile_x_ - 1, map_->tile_y_ - 1, map_->tile_y_ - 1}; }
  // Counts i and j along the two road axes from the origin, where a step changes one number by
  // one; in the map's own coordinates the column shift depends on whether the row is odd. A rise
  // in i is walking direction 1, a rise in j walking direction 2.
  static Z_Point at(int32_t i, int32_t j) { return from_manhattan_pos(to_manhattan_pos(origin) + Z_Point{i, j}); }
  // A refused building fails the test without stopping it, so the result may be null and callers
  // that use it must bear that in mind.
  Building* put(A_Build_All* atom, Z_Point p) {
    Building* b = map_->build(atom, p, 0, -1);
    EXPECT_NE(b, nullptr);
    return b;
  }
  // The starting tile counts as the first. Direction 2 runs along i and 4 along j: from at(0, 0)
  // with direction 2 and count 4 the roads are at(0, 0) to at(3, 0).
  void roads(Z_Point from, int32_t direction, int32_t count) {
    for (int32_t k = 0; k < count; ++k) put(road_, tile_walk(from, direction, k));
  }
  // The tile must lie on the map and carry a building, as neither is checked here.
  void unbuild(Z_Point p) { map_->remove_building(map_->tile_at(p)->building_, false); }
  // Does by hand what sending out a walker takes: the route is found first, since start_path()
  // works from path_, and the walker enters the game's table under its id so that tick() moves it.
  // The building ids a and b stand for the ends of the route; -1 means that the end is no
  // building.
  Test_Walker* launch(A_Walker* atom, Z_Point from, Z_Point to, int32_t a = -1, int32_t b = -1) {
    Game& game = map_->game_;
    auto* w = new Test_Walker(game.max_walker_id_, atom);
    w->start_ = from;
    w->end_ = to;
    w->path_user_a_ = a;
    w->path_user_b_ = b;
    map_->path_cache_.find_path(from, to, a, b, &w->path_, nullptr, 0);
    // Only reported, not fatal: a test whose roads do not connect goes on with an empty route.
    EXPECT_FALSE(w->path_.empty());
    game.walkers_[w->id_] = w;
    w->start_path();
    return w;
  }
  // Calls the walker step alone and not the whole game update, so neither the pause nor anything
  // else in the update plays a part.
  void tick(int32_t n = 1) {
    for (int32_t i = 0; i < n; ++i) map_->game_.update_walkers();
  }
  // Ticks until the walker has arrived (and is flagged, so still there), at most n times.
  void tick_until_flagged(const Walker* w, int32_t n) {
    // Stops on the very tick that sets the flag. One tick more would take the walker out of the
    // table, and the caller's pointer could no longer be used.
    for (int32_t i = 0; i < n && !w->delete_flag_; ++i) tick();
  }
  // Searches the tiles rather than asking the walker, so it also finds an entry left behind on a
  // tile that the walker itself no longer remembers.
  bool listed(const Walker* w) const {
    for (const Tile* t : map_->tiles_)
      for (const Tile::Walker_Entry& e : t->walkers_)
        if (e.walker == w) return true;
    return false;
  }

  // A walker kind with followers trailing by the given steps.
  A_Walker* leader_kind(const std::string& name, float speed, const std::vector<int32_t>& offsets) {
    // Each offset gets one follower of the plain kind, since the two lists are matched by index. A
    // follower's delay starts one above its offset: offsets {0, 2} give delays 1 and 3.
    A_Walker* w = walker_kind(name, speed);
    for (size_t i = 0; i < offsets.size(); ++i) w->slave_walkers_.push_back(man_);
    w->slave_offsets_ = offsets;
    return w;
  }
  std::string record(const Walker& w) {
    Z_Stream_Memory out;
    out.open_write();
    w.save(out);
    out.close();
    return out.bytes();
  }
  // The bytes must be in place before the stream is opened for reading. The walker passed in has
  // to be of the same kind as the one recorded, for the record is read into it and does not choose
  // its kind.
  bool read(Walker& w, const std::string& bytes) {
    Z_Stream_Memory in;
    in.bytes() = bytes;
    in.open_read();
    return w.load(in);
  }

  static constexpr Z_Point origin{6, 4};
  A_Build_Path* road_ = nullptr;
  A_Build_Passive* house_ = nullptr;
  A_Walker* man_ = nullptr;
};
}  // namespace

// A route whose start is also its end has a single corner and nothing to step to, yet it still
// arrives once. The flag comes with the first tick, the removal with the second.
TEST_F(Walkers, a_route_of_one_point_arrives_on_the_first_tick) {
  put(road_, at(1, 1));
  Test_Walker* w = launch(man_, at(1, 1), at(1, 1));
  EXPECT_EQ(w->path_, Points{at(1, 1)});
  EXPECT_EQ(w->pos_, at(1, 1));
  tick();
  EXPECT_EQ(w->arrivals_, 1);
  EXPECT_TRUE(w->delete_flag_);
  tick();
  EXPECT_TRUE(map_->game_.walkers_.empty());
}

TEST_F(Walkers, a_walker_steps_its_route_tile_by_tile_and_arrives_at_the_last_corner) {
  roads(at(0, 0), 2, 4);
  roads(at(3, 1), 4, 2);
  Test_Walker* w = launch(man_, at(0, 0), at(3, 2));
  // The route keeps only its corners: six tiles of road become three points, and the tiles between
  // them are found while walking.
  EXPECT_EQ(w->path_, (Points{at(0, 0), at(3, 0), at(3, 2)}));
  EXPECT_EQ(w->next_, at(1, 0));
  EXPECT_EQ(w->direction_, 1);
  // Three tiles along i and two along j at one tile a tick make five ticks, so the arrival falls
  // on the tick that enters the last corner.
  tick(5);
  EXPECT_EQ(w->steps_, (Points{at(1, 0), at(2, 0), at(3, 0), at(3, 1), at(3, 2)}));
  EXPECT_EQ(w->direction_, 2);
  EXPECT_EQ(w->arrivals_, 1);
}

TEST_F(Walkers, a_road_gone_ahead_makes_the_walker_plan_anew_between_the_same_buildings) {
  Building* a = put(house_, at(0, -1));
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) put(road_, at(i, j));
  Building* b = put(house_, at(3, 2));
  Test_Walker* w = launch(man_, at(0, -1), at(3, 2), a->id_, b->id_);
  // The route starts and ends on the roads beside the houses, not on the house tiles, although
  // start_ and end_ name the latter.
  ASSERT_EQ(w->path_, (Points{at(0, 0), at(2, 0), at(2, 2)}));
  ASSERT_EQ(w->pos_, at(0, 0));
  // The missing tile is a corner two steps ahead. It is noticed once the walker enters at(1, 0)
  // and looks for its next tile, and the new plan begins from there.
  unbuild(at(2, 0));
  tick();
  EXPECT_EQ(w->pos_, at(1, 0));
  EXPECT_EQ(w->start_, at(1, 0));
  EXPECT_EQ(w->end_, at(3, 2));
  // Only the starting tile changes with the new plan; the walker keeps both buildings, so it still
  // belongs to the house it left.
  EXPECT_EQ(w->path_user_a_, a->id_);
  EXPECT_EQ(w->path_user_b_, b->id_);
  Points expected;
  map_->path_cache_.find_path(at(1, 0), at(3, 2), a->id_, b->id_, &expected, nullptr, 0);
  EXPECT_EQ(w->path_, expected);
  tick_until_flagged(w, 10);
  EXPECT_EQ(w->arrivals_, 1);
  for (const Z_Point p : w->steps_) EXPECT_FALSE(p == at(2, 0));
}

TEST_F(Walkers, with_no_way_left_the_walker_goes_at_the_next_tick) {
  roads(at(0, 0), 2, 5);
  Test_Walker* w = launch(man_, at(0, 0), at(4, 0));
  unbuild(at(2, 0));
  // The first tick still carries the walker to at(1, 0); there the road ahead is missing and no
  // other way exists, so it is flagged. It stays in the table until the next tick.
  tick();
  EXPECT_TRUE(w->delete_flag_);
  EXPECT_EQ(map_->game_.walkers_.size(), 1u);
  tick();
  EXPECT_TRUE(map_->game_.walkers_.empty());
}

TEST_F(Walkers, removing_the_tile_under_the_walker_or_the_one_it_walks_into_does_not_stop_it) {
  A_Walker* slow = walker_kind("base::slow", 0.25f);
  activate({grid_, surface_, road_, house_, man_, slow});
  roads(at(0, 0), 2, 5);
  Test_Walker* w = launch(slow, at(0, 0), at(4, 0));
  // Five ticks of a quarter tile make 1.25 tiles: the walker stands on at(1, 0) and is a quarter
  // of the way into at(2, 0).
  tick(5);
  ASSERT_EQ(w->pos_, at(1, 0));
  // Both tiles go while the walker is between them. The road is looked at when a next tile is
  // chosen, and at(2, 0) was chosen already; at(3, 0), the next choice, is still there.
  unbuild(at(1, 0));
  unbuild(at(2, 0));
  tick_until_flagged(w, 40);
  EXPECT_EQ(w->arrivals_, 1);
  EXPECT_EQ(w->steps_, (Points{at(1, 0), at(2, 0), at(3, 0), at(4, 0)}));
}

TEST_F(Walkers, the_speed_varies_by_the_tolerance_in_hundredths) {
  A_Walker* steady = walker_kind("base::steady", 0.3f, 0.0f);
  A_Walker* loose = walker_kind("base::loose", 0.3f, 0.5f);
  activate({grid_, surface_, road_, man_, steady, loose});
  EXPECT_EQ(Test_Walker(-1, steady).speed_, 0.3f);

  // The look draws from the map's generator of looks: the speed is the game's next draw.
  uint32_t seed = 0;
  // Looks for a seed whose first draw leaves remainder 0 out of 200, which makes the expected
  // speed exact: 0.3 * (1 - 0.5) = 0.15.
  for (;; ++seed) {
    Z_Randomizer r(seed);
    if (r() % 200 == 0) break;
  }
  map_->game_.randomizer_.seed(seed);
  // A different seed from the game's, so that a speed drawn from the wrong generator does not
  // match by way of equal seeds.
  map_->look_randomizer_.seed(seed + 1);
  EXPECT_EQ(Test_Walker(-1, loose).speed_, 0.15f);
  // A second generator from the same seed makes one draw and must then be in the same state as the
  // game's. An additional draw in the constructor would leave the two apart.
  Z_Randomizer copy(seed);
  EXPECT_EQ(random_mod(copy, 200), 0);
  // One draw of the game's, whatever the look drew.
  EXPECT_TRUE(map_->game_.randomizer_ == copy);
}

TEST_F(Walkers, a_walker_out_of_view_moves_but_is_listed_nowhere) {
  roads(at(0, 0), 2, 5);
  Test_Walker* w = launch(man_, at(0, 0), at(4, 0));
  EXPECT_TRUE(listed(w));
  // Shrinks the view to a corner away from the road. The walker must then also drop the tiles it
  // held, not merely stop taking new ones.
  map_->visible_ = {0, 0, 0, 0, 0};
  tick(2);
  EXPECT_EQ(w->pos_, at(2, 0));
  EXPECT_FALSE(listed(w));
  for (Tile* t : w->current_tiles_) EXPECT_EQ(t, nullptr);
  see_all();
  // Widening the view lists nobody by itself; the tiles are taken again in the walker's next step.
  tick();
  EXPECT_TRUE(listed(w));
}

TEST_F(Walkers, screen_points_stand_on_the_tile_centres_less_the_offset_and_rise_on_bridges) {
  A_Build_Bridge_Edge* edge = kind<A_Build_Bridge_Edge>("base::edge");
  edge->height_ = 20;
  A_Build_Bridge_Center* centre = kind<A_Build_Bridge_Center>("base::span", {1, 3});
  // Three different heights, so that a deck height taken from the wrong tile of the span shows.
  centre->heights_ = {7, 30, 9};
  activate({grid_, surface_, road_, house_, man_, edge, centre});
  // Bridges run along their length: the span's tiles count from its anchor up the j axis.
  roads(at(0, 0), 4, 2);
  put(edge, at(0, 2));
  Building* span = put(centre, at(0, 5));
  ASSERT_EQ(map_->tile_at(at(0, 3))->building_, span);
  put(road_, at(0, 6));
  Test_Walker* w = launch(man_, at(0, 0), at(0, 6));
  // Tile (x, y) has its centre at ((2x + |y mod 2|) * 52 + 52, y * 26 + 26).
  auto centre_of = [](Z_Point t, Z_Point off) {
    // Odd rows are shifted right by half a tile, 52 pixels. For tile (6, 4) the centre is (676,
    // 130); less the offset {14, 44} the figure's point is (662, 86).
    return Z_Point{(2 * t.x + std::abs(t.y % 2)) * 52 + 52 - off.x, t.y * 26 + 26 - off.y};
  };
  // Walking along j is direction 2, hence the third offset.
  const Z_Point off = man_->offsets_[2];
  EXPECT_EQ(w->direction_, 2);
  EXPECT_EQ(w->prog_a_, centre_of(at(0, 0), off));
  EXPECT_EQ(w->prog_c_, centre_of(at(0, 1), off));
  EXPECT_FALSE(w->on_bridge_);
  tick();
  // Road to bridge edge: only the edge end is raised, the midpoint stays on the ground.
  const Z_Point a = centre_of(at(0, 1), off);
  const Z_Point c = centre_of(at(0, 2), off);
  EXPECT_EQ(w->prog_a_, a);
  EXPECT_EQ(w->prog_c_, (Z_Point{c.x, c.y - 20}));
  // The midpoint is compared without the rise: with one end on the bridge the figure keeps to the
  // ground for the first half and climbs in the second.
  EXPECT_EQ(w->prog_b_, (Z_Point{a.x + (c.x - a.x) / 2, a.y + (c.y - a.y) / 2}));
  EXPECT_TRUE(w->on_bridge_);
  // Three more tiles: over the edge at(0, 2), onto the span at(0, 3) and to at(0, 4), with at(0,
  // 5) next.
  tick(3);
  // On the span: its second tile is raised by the second height, its first by the first; both
  // ends count, so the midpoint is raised too.
  ASSERT_EQ(w->pos_, at(0, 4));
  const Z_Point s = centre_of(at(0, 4), off);
  const Z_Point n = centre_of(at(0, 5), off);
  EXPECT_EQ(w->prog_a_, (Z_Point{s.x, s.y - 30}));
  EXPECT_EQ(w->prog_c_, (Z_Point{n.x, n.y - 7}));
  // The halves are whole-number divisions. From s to n the ground drops 26 pixels and the deck's
  // rise falls from 30 to 7, so the way down is 26 + 23 = 49 and the midpoint lies 24 below the
  // first point.
  EXPECT_EQ(w->prog_b_, (Z_Point{s.x + (n.x - s.x) / 2, s.y - 30 + (n.y - 7 - (s.y - 30)) / 2}));
  EXPECT_TRUE(w->on_bridge_);
}

// For the first row tile (4, 6) has its centre at (468, 182), less {10, 40} this is (458, 142). At
// 0.3 of the way to (4, 5) the picture has moved 15 right and 7 up, to (473, 135). Being 104 wide
// it ends at 577, and the cuts fall at 520 and 572, multiples of 52.
TEST_F(Walkers, the_picture_is_cut_into_slices_along_the_walking_diagonal) {
  struct Slice {
    Z_Point tile;
    int32_t x0;
    int32_t x1;
  };
  struct Row {
    Z_Point pos;
    int32_t direction;
    float progress;
    // Top left corner of the whole picture on the scene, before it is cut.
    Z_Point drawn;
    // From left to right, each from x0 up to x1, where the next begins; together they cover the
    // picture's width.
    std::vector<Slice> slices;
  };
  // Worked out by hand for a 104 pixel wide picture and the kind's offsets, on an even and an odd
  // row, before and after the half-way point.
  const Row rows[] = {
      {{4, 6}, 0, 0.3f, {473, 135}, {{{4, 6}, 473, 520}, {{4, 5}, 520, 572}, {{5, 4}, 572, 577}}},
      {{4, 6}, 0, 0.8f, {499, 122}, {{{4, 6}, 499, 520}, {{4, 5}, 520, 572}, {{5, 4}, 572, 603}}},
      {{4, 6}, 1, 0.3f, {471, 147}, {{{4, 7}, 471, 520}, {{5, 8}, 520, 572}, {{5, 9}, 572, 575}}},
      {{4, 6}, 1, 0.8f, {497, 160}, {{{4, 7}, 497, 520}, {{5, 8}, 520, 572}, {{5, 9}, 572, 601}}},
      {{4, 6}, 2, 0.3f, {439, 145}, {{{3, 7}, 439, 468}, {{4, 6}, 468, 520}, {{4, 5}, 520, 543}}},
      {{4, 6}, 2, 0.8f, {413, 158}, {{{3, 8}, 413, 416}, {{3, 7}, 416, 468}, {{4, 6}, 468, 517}}},
      {{4, 6}, 3, 0.3f, {437, 129}, {{{4, 6}, 437, 468}, {{4, 7}, 468, 520}, {{5, 8}, 520, 541}}},
      {{4, 6}, 3, 0.8f, {411, 116}, {{{3, 5}, 411, 416}, {{4, 6}, 416, 468}, {{4, 7}, 468, 515}}},
      {{4, 7}, 0, 0.3f, {525, 161}, {{{4, 7}, 525, 572}, {{5, 6}, 572, 624}, {{5, 5}, 624, 629}}},
      {{4, 7}, 0, 0.8f, {551, 148}, {{{4, 7}, 551, 572}, {{5, 6}, 572, 624}, {{5, 5}, 624, 655}}},
      {{4, 7}, 1, 0.3f, {523, 173}, {{{5, 8}, 523, 572}, {{5, 9}, 572, 624}, {{6, 10}, 624, 627}}},
      {{4, 7}, 1, 0.8f, {549, 186}, {{{5, 8}, 549, 572}, {{5, 9}, 572, 624}, {{6, 10}, 624, 653}}},
      {{4, 7}, 2, 0.3f, {491, 171}, {{{4, 8}, 491, 520}, {{4, 7}, 520, 572}, {{5, 6}, 572, 595}}},
      {{4, 7}, 2, 0.8f, {465, 184}, {{{3, 9}, 465, 468}, {{4, 8}, 468, 520}, {{4, 7}, 520, 569}}},
      {{4, 7}, 3, 0.3f, {489, 155}, {{{4, 7}, 489, 520}, {{5, 8}, 520, 572}, {{5, 9}, 572, 593}}},
      {{4, 7}, 3, 0.8f, {463, 142}, {{{4, 6}, 463, 468}, {{4, 7}, 468, 520}, {{5, 8}, 520, 567}}},
  };
  // Made directly and not entered in the game's table, so no tick moves it and each row sets its
  // state by hand.
  Test_Walker w(-1, man_);
  // The table holds for this width only; another picture would change the last cut of every row.
  ASSERT_EQ(lookup_mode_zoom_size(w.masque_form_.masque_var_->first).x, 104);
  for (const Row& row : rows) {
    const std::string name =
        std::to_string(row.pos.y) + "/" + std::to_string(row.direction) + "/" + std::to_string(row.progress);
    w.pos_ = row.pos;
    w.direction_ = row.direction;
    // Walker directions count the four diagonals, while tile_step() counts eight directions, hence
    // the doubling.
    w.next_ = tile_step(row.pos, 2 * row.direction);
    w.tile_progress_ = row.progress;
    // The drawing points must be worked out from pos_ and next_ before register_tiles(), which
    // places the picture between them and cuts it.
    w.update_screen_points();
    w.register_tiles();
    EXPECT_EQ(w.masque_form_.position_, row.drawn) << name;
    for (size_t i = 0; i < 3; ++i) {
      if (i >= row.slices.size()) {
        EXPECT_EQ(w.current_tiles_[i], nullptr) << name;
        continue;
      }
      const Slice& slice = row.slices[i];
      Tile* tile = map_->tile_at(slice.tile);
      EXPECT_EQ(w.current_tiles_[i], tile) << name << " " << i;
      // One entry exactly: the row before was cleared, and a tile must not list the same figure
      // twice.
      ASSERT_EQ(tile->walkers_.size(), 1u) << name << " " << i;
      EXPECT_EQ(tile->walkers_[0].span, (Tile::Span{slice.x0, slice.x1})) << name << " " << i;
    }
    // Without this the next row would find the old entries still on tiles that it shares.
    w.clear_current_tiles();
  }
}

// The same stance as the row for tile (4, 6), direction 2 at 0.8, four columns further left. Its
// slices would fall on (-1, 8), (-1, 7) and (0, 6); only the last is on the map, and it moves up
// to the first place in current_tiles_.
TEST_F(Walkers, a_slice_off_the_map_is_left_out) {
  Test_Walker w(-1, man_);
  w.pos_ = {0, 6};
  w.direction_ = 2;
  w.next_ = tile_step(w.pos_, 4);
  w.tile_progress_ = 0.8f;
  w.update_screen_points();
  w.register_tiles();
  EXPECT_NE(w.current_tiles_[0], nullptr);
  EXPECT_EQ(w.current_tiles_[2], nullptr);
  w.clear_current_tiles();
}

TEST_F(Walkers, followers_walk_the_masters_tiles_later_by_their_offsets) {
  // A quarter tile a tick is exact in a float, which allows the progress values below to be
  // compared for equality.
  A_Walker* leader = leader_kind("base::leader", 0.25f, {0, 2});
  activate({grid_, surface_, road_, man_, leader});
  roads(at(0, 0), 2, 9);
  Test_Walker* w = launch(leader, at(0, 0), at(8, 0));
  ASSERT_EQ(w->slaves_.size(), 2u);
  Walker_Slave* first = w->slaves_[0];
  Walker_Slave* second = w->slaves_[1];
  EXPECT_EQ(first->delay_, 1);
  EXPECT_EQ(second->delay_, 3);
  struct State {
    Z_Point pos;
    float progress;
  };
  std::vector<State> ones, twos;
  for (int32_t t = 0; t < 20; ++t) {
    tick();
    if (t == 0) {
      // The first follower takes the two queued tiles at once on the master's first tick.
      EXPECT_EQ(first->delay_, 0);
      EXPECT_EQ(first->pos_, at(0, 0));
      EXPECT_EQ(first->next_, at(1, 0));
    }
    ones.push_back({first->pos_, first->tile_progress_});
    twos.push_back({second->pos_, second->tile_progress_});
    // It keeps step: the master's progress, a tile behind.
    EXPECT_EQ(std::fmod(first->tile_progress_, 1.0f), w->tile_progress_) << t;
  }
  // The delays 3 and 1 differ by 2, so the second follower repeats the first one's states two
  // ticks later. The start at 2 leaves out the ticks that have no counterpart.
  for (size_t t = 2; t < ones.size(); ++t) {
    EXPECT_EQ(twos[t].pos, ones[t - 2].pos) << t;
    EXPECT_EQ(twos[t].progress, ones[t - 2].progress) << t;
  }
}

// The delay of 6 is used up one a tick, and the follower is first drawn on the tick that brings it
// to zero, the sixth.
TEST_F(Walkers, a_follower_with_delay_six_stays_unseen_for_five_ticks) {
  A_Walker* leader = leader_kind("base::leader", 0.25f, {5});
  activate({grid_, surface_, road_, man_, leader});
  roads(at(0, 0), 2, 9);
  Test_Walker* w = launch(leader, at(0, 0), at(8, 0));
  Walker_Slave* follower = w->slaves_[0];
  EXPECT_EQ(follower->delay_, 6);
  for (int32_t t = 1; t <= 5; ++t) {
    tick();
    EXPECT_FALSE(listed(follower)) << t;
    EXPECT_TRUE(listed(w)) << t;
  }
  tick();
  EXPECT_TRUE(listed(follower));
  // On a shared tile the follower stands right after its master.
  for (const Tile* tile : map_->tiles_) {
    // Written as i + 1 < size and not i < size - 1, which would wrap around on the many tiles
    // without walkers.
    for (size_t i = 0; i + 1 < tile->walkers_.size(); ++i)
      if (tile->walkers_[i + 1].walker == follower) {
        EXPECT_EQ(tile->walkers_[i].walker, w);
      }
  }
}

TEST_F(Walkers, after_a_turn_the_follower_never_enters_the_tile_announced_before_it) {
  A_Walker* leader = leader_kind("base::leader", 1.0f, {1});
  activate({grid_, surface_, road_, man_, leader});
  roads(at(0, 0), 2, 5);
  roads(at(3, 1), 4, 3);
  Test_Walker* w = launch(leader, at(0, 0), at(3, 3));
  ASSERT_EQ(w->path_, (Points{at(0, 0), at(3, 0), at(3, 3)}));
  Walker_Slave* follower = w->slaves_[0];
  Points walked;
  // The walker arrives on the sixth tick, and the loop ends with the flag because the next tick
  // would remove the walker along with its followers.
  for (int32_t t = 0; t < 7 && !w->delete_flag_; ++t) {
    tick();
    if (walked.empty() || !(walked.back() == follower->pos_)) walked.push_back(follower->pos_);
  }
  // The first entry is the unset place of a follower that is still waiting. With a delay of 2 it
  // enters at(0, 0) on the second tick and stands on at(3, 1) on the sixth, two tiles behind its
  // master at the end of the route.
  EXPECT_EQ(walked, (Points{{-1, -1}, at(0, 0), at(1, 0), at(2, 0), at(3, 0), at(3, 1)}));
}

TEST_F(Walkers, followers_behind_a_master_turning_back_at_a_dead_end_walk_back_after_it) {
  A_Walker* leader = leader_kind("base::leader", 1.0f, {0, 1, 2, 3, 4, 5});
  activate({grid_, surface_, road_, man_, leader});
  roads(at(0, 0), 2, 4);
  Test_Walker* w = launch(leader, at(0, 0), at(3, 0));
  w->bounce_ = true;
  // Notes a tile only when it differs from the last one, so ticks spent standing still do not
  // count and the lists can be compared tile by tile.
  auto note = [](Points& walked, Z_Point p) {
    if (walked.empty() || !(walked.back() == p)) walked.push_back(p);
  };
  Points master{w->pos_};
  std::vector<Points> walked(w->slaves_.size());
  for (int32_t t = 0; t < 60; ++t) {
    ASSERT_NO_THROW(tick()) << t;
    note(master, w->pos_);
    for (size_t i = 0; i < walked.size(); ++i)
      if (w->slaves_[i]->delay_ <= 0) note(walked[i], w->slaves_[i]->pos_);
  }
  // A leg from end to end is three steps, so this many tiles mean that the master has turned back
  // several times and that the comparison covers the turns.
  ASSERT_GT(master.size(), 14u);
  for (size_t i = 0; i < walked.size(); ++i) {
    // Each walks the master's tiles in their order, back and forth; even one in step enters each
    // tile a tick after its master, and every tick of offset holds it back one more tile.
    ASSERT_EQ(walked[i].size() + i + 1, master.size()) << i;
    // The follower's list must be the beginning of the master's. The size check above keeps this
    // in range: offset 0 is one tile short of the master, offset 5 is six short.
    EXPECT_TRUE(std::equal(walked[i].begin(), walked[i].end(), master.begin())) << i;
  }
}

TEST_F(Walkers, a_walker_plans_anew_without_its_old_followers) {
  A_Walker* leader = leader_kind("base::leader", 1.0f, {0});
  activate({grid_, surface_, road_, man_, leader});
  for (int32_t i = 0; i < 3; ++i)
    for (int32_t j = 0; j < 3; ++j) put(road_, at(i, j));
  Test_Walker* w = launch(leader, at(0, 0), at(2, 2));
  unbuild(at(2, 0));
  tick();
  // One follower and not two: the new plan replaces the old follower. The new one starts with a
  // fresh delay and its queue begins at the tile where the master planned anew.
  ASSERT_EQ(w->slaves_.size(), 1u);
  EXPECT_EQ(w->slaves_[0]->delay_, 1);
  EXPECT_EQ(w->slaves_[0]->deque_.front(), at(1, 0));
}

TEST_F(Walkers, a_quarter_turn_moves_every_point_through_the_table) {
  A_Walker* leader = leader_kind("base::leader", 0.5f, {0, 8});
  activate({grid_, surface_, road_, man_, leader});
  roads(at(0, 0), 2, 6);
  Test_Walker* w = launch(leader, at(0, 0), at(5, 0));
  // Four ticks at half a tile carry the master two tiles. The delays begin at 1 and 9, so one
  // follower is walking by now and the other has ticks left to wait.
  tick(4);
  Walker_Slave* walking = w->slaves_[0];
  Walker_Slave* waiting = w->slaves_[1];
  ASSERT_LE(walking->delay_, 0);
  ASSERT_GT(waiting->delay_, 0);
  // The tiles that list the figures are those of the old position, so they are let go before the
  // points move.
  w->clear_current_tiles();

  const int32_t stride = map_->tile_x_;
  // Indexed by y * stride + x, with the new place of each tile as the value. The table here is a
  // plain shift and no real turn, which makes a point that was missed or moved twice easy to see:
  // entry 17 is tile (1, 1) and holds (2, 3).
  std::vector<Z_Point> table(static_cast<size_t>(stride * map_->tile_y_));
  for (size_t i = 0; i < table.size(); ++i)
    table[i] = {static_cast<int32_t>(i) % stride + 1, static_cast<int32_t>(i) / stride + 2};
  auto moved = [](Z_Point p) { return Z_Point{p.x + 1, p.y + 2}; };

  const Points path = w->path_;
  const Z_Point start = w->start_, end = w->end_, pos = w->pos_, next = w->next_;
  const int32_t direction = w->direction_;
  const Z_Point walking_pos = walking->pos_, walking_next = walking->next_;
  const std::deque<Z_Point> walking_queue = walking->deque_, waiting_queue = waiting->deque_;
  const Z_Point waiting_pos = waiting->pos_, waiting_next = waiting->next_;
  const int32_t waiting_direction = waiting->direction_;

  w->remap(table, stride, 1);
  Points expected_path;
  for (const Z_Point p : path) expected_path.push_back(moved(p));
  EXPECT_EQ(w->path_, expected_path);
  EXPECT_EQ(w->start_, moved(start));
  EXPECT_EQ(w->end_, moved(end));
  EXPECT_EQ(w->pos_, moved(pos));
  EXPECT_EQ(w->next_, moved(next));
  // The last argument of remap() is the number of quarter turns, added to the direction and
  // wrapped at four.
  EXPECT_EQ(w->direction_, (direction + 1) % 4);
  EXPECT_EQ(walking->pos_, moved(walking_pos));
  EXPECT_EQ(walking->next_, moved(walking_next));
  ASSERT_EQ(walking->deque_.size(), walking_queue.size());
  for (size_t i = 0; i < walking_queue.size(); ++i) EXPECT_EQ(walking->deque_[i], moved(walking_queue[i]));
  // A follower still waiting only has its queue moved.
  ASSERT_EQ(waiting->deque_.size(), waiting_queue.size());
  for (size_t i = 0; i < waiting_queue.size(); ++i) EXPECT_EQ(waiting->deque_[i], moved(waiting_queue[i]));
  EXPECT_EQ(waiting->pos_, waiting_pos);
  EXPECT_EQ(waiting->next_, waiting_next);
  EXPECT_EQ(waiting->direction_, waiting_direction);

  // Turning back: the direction never goes below zero.
  w->direction_ = 0;
  // A table that leaves each tile where it is, so that only the direction changes: 0 less one turn
  // has to become 3, where a plain remainder in C++ would give -1.
  std::vector<Z_Point> same(table.size());
  for (size_t i = 0; i < same.size(); ++i)
    same[i] = {static_cast<int32_t>(i) % stride, static_cast<int32_t>(i) / stride};
  w->path_ = path;
  w->start_ = start;
  w->end_ = end;
  w->pos_ = pos;
  w->next_ = next;
  walking->pos_ = walking_pos;
  walking->next_ = walking_next;
  walking->deque_ = walking_queue;
  waiting->deque_ = waiting_queue;
  w->remap(same, stride, -1);
  EXPECT_EQ(w->direction_, 3);
}

TEST_F(Walkers, a_flagged_walker_goes_at_the_start_of_the_next_walker_step) {
  roads(at(0, 0), 2, 6);
  Test_Walker* a = launch(man_, at(0, 0), at(5, 0));
  Test_Walker* b = launch(man_, at(5, 0), at(0, 0));
  tick();
  ASSERT_TRUE(listed(a));
  a->delete_flag_ = true;
  const Walker* gone = a;
  // Read now, because the next tick removes the walker. From then on the pointer is only compared
  // with others and must not be followed.
  const int32_t id = a->id_;
  tick();
  EXPECT_EQ(map_->game_.walkers_.count(id), 0u);
  EXPECT_EQ(map_->game_.walkers_.size(), 1u);
  EXPECT_EQ(map_->game_.walkers_.begin()->second, b);
  for (const Tile* t : map_->tiles_)
    for (const Tile::Walker_Entry& e : t->walkers_) EXPECT_NE(e.walker, gone);
  // The other walker has moved on both ticks, from at(5, 0) to at(3, 0): the removal does not cost
  // it a step.
  EXPECT_EQ(b->pos_, at(3, 0));
}

TEST_F(Walkers, a_walker_taken_off_its_tiles_may_be_deleted_at_once_and_the_next_step_clears_the_others) {
  // The step clears only the walkers listed on tiles: one taken off them by hand and deleted is
  // no longer among those, and the one left standing is still cleared before it moves.
  roads(at(0, 0), 2, 6);
  Test_Walker* a = launch(man_, at(0, 0), at(5, 0));
  Test_Walker* b = launch(man_, at(5, 0), at(0, 0));
  tick();
  ASSERT_TRUE(listed(a));
  ASSERT_TRUE(listed(b));
  // The order matters: off the tiles first, as they point to the walker, then out of the table,
  // and only then deleted.
  a->clear_current_tiles();
  map_->game_.walkers_.erase(a->id_);
  delete a;
  tick();
  EXPECT_EQ(b->pos_, at(3, 0));
  int32_t entries = 0;
  for (const Tile* t : map_->tiles_)
    for (const Tile::Walker_Entry& e : t->walkers_) entries += e.walker == b ? 1 : 0;
  int32_t held = 0;
  for (const Tile* t : b->current_tiles_) held += t ? 1 : 0;
  // An entry left over from the first tick would make the tiles count more than the walker itself
  // holds.
  EXPECT_EQ(entries, held);
}

TEST_F(Walkers, a_walker_added_during_the_step_first_moves_on_the_next_tick) {
  roads(at(0, 0), 2, 6);
  Test_Walker* a = launch(man_, at(0, 0), at(5, 0));
  Test_Walker* added = nullptr;
  a->on_step_ = [&] {
    // Launches once only, since the hook runs on each of the first walker's steps. The new walker
    // gets a higher id and so stands later in the table that is being gone through at that moment.
    if (!added) added = launch(man_, at(5, 0), at(0, 0));
  };
  tick();
  ASSERT_NE(added, nullptr);
  EXPECT_GT(added->id_, a->id_);
  // Still on its starting tile although it was in the table before the step ended.
  EXPECT_EQ(added->pos_, at(5, 0));
  tick();
  EXPECT_EQ(added->pos_, at(4, 0));
}

// Uses the full game update and not tick(): a paused game leaves the walkers where they are, and
// one update of a running game moves them by one step.
TEST_F(Walkers, the_game_tick_moves_walkers_after_the_calendar) {
  roads(at(0, 0), 2, 6);
  Test_Walker* a = launch(man_, at(0, 0), at(5, 0));
  map_->game_.paused_ = true;
  map_->game_.update();
  EXPECT_EQ(a->pos_, at(0, 0));
  map_->game_.paused_ = false;
  map_->game_.update();
  EXPECT_EQ(a->pos_, at(1, 0));
}

namespace {
// A walker under way with a walking and a waiting follower, for the record tests.
class Walker_Record : public Walkers {
 protected:
  void SetUp() override {
    Walkers::SetUp();
    leader_ = leader_kind("base::leader", 0.3f, {0, 9});
    // Set before the launch, so that the master draws a speed that differs from its kind's. Only
    // then can the tests tell a speed read back from one taken from the kind.
    leader_->speed_tolerance_ = 0.3f;
    activate({grid_, surface_, road_, man_, leader_});
    roads(at(0, 0), 2, 6);
    roads(at(5, 1), 4, 4);
    walker_ = launch(leader_, at(0, 0), at(5, 4));
    // The delays begin at 1 and 10, so after seven ticks the first follower walks and the second
    // still waits. The route is nine steps long and the leader is far from its end, so nothing has
    // been flagged.
    tick(7);
    ASSERT_LE(walker_->slaves_[0]->delay_, 0);
    ASSERT_GT(walker_->slaves_[1]->delay_, 0);
  }
  // The record of the walker after a change to it, read into a fresh walker of the same kind.
  bool read_after(const std::function<void(Test_Walker&)>& change) {
    change(*walker_);
    const std::string bytes = record(*walker_);
    Test_Walker copy(walker_->id_, leader_);
    return read(copy, bytes);
  }

  A_Walker* leader_ = nullptr;
  Test_Walker* walker_ = nullptr;
};
}  // namespace

TEST_F(Walker_Record, a_walker_with_followers_reads_back_equal) {
  Test_Walker copy(walker_->id_, leader_);
  ASSERT_TRUE(read(copy, record(*walker_)));
  // Compared from both sides, as each call goes by its own walker's followers. The equal bytes at
  // the end also cover what the comparison might leave out.
  EXPECT_TRUE(walker_->test_equal(copy));
  EXPECT_TRUE(copy.test_equal(*walker_));
  EXPECT_EQ(lines(), Lines{});
  EXPECT_EQ(copy.slaves_.size(), 2u);
  EXPECT_EQ(copy.slaves_[1]->atom_, man_);
  EXPECT_EQ(record(copy), record(*walker_));
}

TEST_F(Walker_Record, a_flagged_walker_writes_only_its_flag) {
  walker_->delete_flag_ = true;
  // A flagged walker is about to be removed, so the rest is not written, and the reader has to
  // stop after this one byte as well.
  EXPECT_EQ(record(*walker_), std::string(1, '\1'));
  Test_Walker copy(-1, leader_);
  EXPECT_TRUE(read(copy, record(*walker_)));
  EXPECT_TRUE(copy.delete_flag_);
}

TEST_F(Walker_Record, the_comparison_names_each_difference) {
  Test_Walker copy(walker_->id_, leader_);
  ASSERT_TRUE(read(copy, record(*walker_)));
  copy.direction_ = (copy.direction_ + 1) % 4;
  copy.slaves_[1]->delay_ += 1;
  copy.path_progress_ += 5;
  // Empties the log, so that what follows holds only the lines of the comparison.
  lines();
  EXPECT_FALSE(walker_->test_equal(copy));
  const Lines logged = lines();
  // The differences are logged in the order in which the fields are compared, not in the order
  // they were made above, and the comparison goes on after the first one.
  ASSERT_EQ(logged.size(), 3u);
  EXPECT_EQ(logged[0].rfind("TE: Walker::path_progress_ ", 0), 0u);
  EXPECT_EQ(logged[1].rfind("TE: Walker::direction_ ", 0), 0u);
  EXPECT_EQ(logged[2].rfind("TE: Walker_Slave::delay_ ", 0), 0u);
  // The follower is taken off its tiles and deleted before the pointer is dropped, as nothing else
  // would do it afterwards.
  copy.slaves_.back()->clear_current_tiles();
  delete copy.slaves_.back();
  copy.slaves_.pop_back();
  walker_->test_equal(copy);
  EXPECT_EQ(lines().back().rfind("TE: Walker::slaves_.size() 2 1", 0), 0u);
}

TEST_F(Walker_Record, a_follower_of_a_kind_not_loaded_refuses_the_record) {
  std::string bytes = record(*walker_);
  const size_t at = bytes.find("base::man");
  ASSERT_NE(at, std::string::npos);
  // The new name is as long as the old one, nine characters, so the rest of the record stays where
  // it was and only the unknown kind can be at fault.
  bytes.replace(at, 9, "base::cat");
  Test_Walker copy(walker_->id_, leader_);
  lines();
  EXPECT_FALSE(read(copy, bytes));
  EXPECT_EQ(lines(), (Lines{"[Walker::load] Unknown follower walker: \"base::cat\"."}));
}

// Each row spoils one field of a valid walker. The record is written without complaint, and the
// reading must refuse it with a single line that names the field.
TEST_F(Walker_Record, values_that_would_index_outside_the_map_or_the_route_refuse_the_record) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  struct Row {
    const char* name;
    std::function<void(Test_Walker&)> change;
    const char* field;
  };
  const Row rows[] = {
      {"direction 4", [](Test_Walker& w) { w.direction_ = 4; }, "direction_"},
      {"direction -1", [](Test_Walker& w) { w.direction_ = -1; }, "direction_"},
      {"no route", [](Test_Walker& w) { w.path_.clear(); }, "path_"},
      {"progress past the route", [](Test_Walker& w) { w.path_progress_ = static_cast<int32_t>(w.path_.size()); },
       "path_progress_"},
      {"progress below -1", [](Test_Walker& w) { w.path_progress_ = -2; }, "path_progress_"},
      {"tile progress nan", [nan](Test_Walker& w) { w.tile_progress_ = nan; }, "tile_progress_"},
      {"tile progress inf", [inf](Test_Walker& w) { w.tile_progress_ = inf; }, "tile_progress_"},
      // A figure is drawn at its share of the pixels between its tiles, cut to whole pixels.
      {"tile progress past any drawn share", [](Test_Walker& w) { w.tile_progress_ = 3.0e9f; }, "tile_progress_"},
      {"tile progress far below none", [](Test_Walker& w) { w.tile_progress_ = -600.0f; }, "tile_progress_"},
      {"pos off the map",
       [](Test_Walker& w) {
         w.pos_ = {-1, -1};
       },
       "pos_"},
      {"next far off the map",
       [](Test_Walker& w) {
         // Far outside on purpose: next_ may lie one tile past the border, as the end of this test
         // shows, so a near miss would not do.
         w.next_ = {40, 90};
       },
       "next_"},
      {"start off the map",
       [](Test_Walker& w) {
         // Column 16 is the first one past the map's 16 columns.
         w.start_ = {16, 3};
       },
       "start_"},
      {"end off the map",
       [](Test_Walker& w) {
         w.end_ = {3, 26};
       },
       "end_"},
      {"a corner off the map",
       [](Test_Walker& w) {
         w.path_.back() = {-7, 2};
       },
       "path_"},
      {"a queued tile off the map",
       [](Test_Walker& w) {
         // The points in a follower's queue are tiles it will enter later, so they are checked as
         // strictly as the one it stands on.
         w.slaves_[0]->deque_.push_back({30, 30});
       },
       "deque_"},
      {"a waiting follower's queued tile off the map",
       [](Test_Walker& w) {
         // A waiting follower may have an unset position, but its queue is already filled and is
         // checked all the same.
         w.slaves_[1]->deque_.front() = {30, 30};
       },
       "deque_"},
      {"a walking follower due to take a tile from an empty queue",
       [](Test_Walker& w) {
         // An empty queue alone is not enough for the refusal meant here: a progress of 1.0 says
         // that the next tile is due, and there would be none to take.
         w.slaves_[0]->deque_.clear();
         w.slaves_[0]->tile_progress_ = 1.0f;
       },
       "deque_"},
      {"a walking follower off the map",
       [](Test_Walker& w) {
         w.slaves_[0]->pos_ = {-9, -9};
       },
       "pos_"},
      {"a walking follower's direction", [](Test_Walker& w) { w.slaves_[0]->direction_ = 7; }, "direction_"},
      {"a follower's tile progress", [nan](Test_Walker& w) { w.slaves_[0]->tile_progress_ = nan; }, "tile_progress_"},
      {"a follower's tile progress far behind", [](Test_Walker& w) { w.slaves_[0]->tile_progress_ = -3.0e9f; },
       "tile_progress_"},
      // The drawing points: the tiles a figure is cut into are walked from them.
      {"a drawing point at the lowest int",
       [](Test_Walker& w) {
         w.prog_a_ = {INT32_MIN, 0};
       },
       "prog_"},
      {"a drawing point at the highest int",
       [](Test_Walker& w) {
         w.prog_c_ = {0, INT32_MAX};
       },
       "prog_"},
      {"a follower's drawing point beyond the scene",
       [](Test_Walker& w) {
         // The first value past the limit, where the rows above use the extremes of the type.
         w.slaves_[0]->prog_b_ = {max_record_pixels + 1, 0};
       },
       "prog_"},
  };
  const std::string good = record(*walker_);
  for (const Row& row : rows) {
    Test_Walker copy(walker_->id_, leader_);
    // A fresh copy for each row, so that a fault from one row does not carry over to the next.
    ASSERT_TRUE(read(copy, good)) << row.name;
    row.change(copy);
    const std::string bytes = record(copy);
    Test_Walker bad(walker_->id_, leader_);
    lines();
    EXPECT_FALSE(read(bad, bytes)) << row.name;
    EXPECT_EQ(lines(), Lines{std::string("[Walker::load] Bad record field: ") + row.field + "."}) << row.name;
  }

  // What a follower still waiting keeps unset is no fault, nor the tile just past the border that
  // a walker at its last corner on the map's edge looks into.
  Test_Walker copy(walker_->id_, leader_);
  ASSERT_TRUE(read(copy, good));
  EXPECT_EQ(copy.slaves_[1]->pos_, (Z_Point{-1, -1}));
  EXPECT_EQ(copy.slaves_[1]->direction_, -1);
  // One column past the left border, next to a tile on the map: this is accepted, unlike the row
  // above with (40, 90).
  copy.next_ = {-1, 11};
  Test_Walker edge(walker_->id_, leader_);
  EXPECT_TRUE(read(edge, record(copy)));
}

TEST_F(Walker_Record, a_record_cut_short_is_refused) {
  const std::string bytes = record(*walker_);
  // Cuts at nothing at all, near the beginning, further in and three bytes before the end. Each is
  // refused with one line in the log and not with one for every field that follows.
  for (const size_t keep : {size_t{0}, size_t{5}, size_t{60}, bytes.size() - 3}) {
    Test_Walker copy(walker_->id_, leader_);
    lines();
    EXPECT_FALSE(read(copy, bytes.substr(0, keep))) << keep;
    EXPECT_EQ(lines().size(), 1u) << keep;
  }
}

TEST_F(Walker_Record, a_copy_read_back_keeps_the_sources_speeds_and_stays_in_step_for_an_hour_of_play) {
  walker_->bounce_ = true;
  Test_Walker copy(walker_->id_, leader_);
  ASSERT_TRUE(read(copy, record(*walker_)));
  // The switch belongs to the test class and is not in the record, so the copy has to be told.
  copy.bounce_ = true;
  // The copy drew its own speeds when it was made; the record gave it the source's.
  EXPECT_EQ(copy.speed_, walker_->speed_);
  for (size_t i = 0; i < copy.slaves_.size(); ++i) EXPECT_EQ(copy.slaves_[i]->speed_, walker_->slaves_[i]->speed_);
  // The walkers are moved by hand from here on. Out of the table, the original is no longer
  // touched by the fixture's teardown, which would otherwise reach it after it is deleted below.
  map_->game_.walkers_.erase(walker_->id_);
  lines();
  int32_t t = 0;
  for (; t < 3600; ++t) {
    // Both are taken off their tiles before either moves, in the order the game's own walker step
    // uses.
    for (Walker* w : {static_cast<Walker*>(walker_), static_cast<Walker*>(&copy)}) w->clear_current_tiles();
    walker_->move();
    copy.move();
    // Leaves the loop at the first difference, so that t names the tick where the two parted and
    // the log holds what differed.
    if (!walker_->test_equal(copy)) break;
  }
  EXPECT_EQ(t, 3600);
  EXPECT_EQ(lines(), Lines{});
  // Makes sure that the hour held many turns at the ends of the route, where new routes are found,
  // and not just a straight walk.
  EXPECT_GT(walker_->arrivals_, 10);
  walker_->clear_current_tiles();
  copy.clear_current_tiles();
  delete walker_;
}

TEST_F(Walker_Record, the_speeds_are_read_back_and_a_record_of_the_older_version_keeps_those_drawn) {
  struct Case {
    const char* name;
    int32_t version;
    bool speeds_read;
  };
  for (const Case& c : {Case{"current", map_record_version, true}, Case{"older", oldest_map_record_version, false}}) {
    Z_Stream_Memory out;
    // Writer and reader must be set to the same version before they are opened, as the version
    // decides whether the speeds are in the record.
    out.set_record_version(c.version);
    out.open_write();
    walker_->save(out);
    out.close();
    Z_Stream_Memory in;
    in.bytes() = out.bytes();
    in.set_record_version(c.version);
    in.open_read();
    Test_Walker copy(walker_->id_, leader_);
    // Taken before the loading, which may overwrite it. For the older version the speed from the
    // constructor must still be there afterwards.
    const float drawn = copy.speed_;
    const float drawn_follower = copy.slaves_.empty() ? 0.0f : copy.slaves_[0]->speed_;
    ASSERT_TRUE(copy.load(in)) << c.name;
    // Nothing left over means that the reader took exactly the fields that were written for this
    // version.
    EXPECT_EQ(in.bytes_left(), 0u) << c.name;
    ASSERT_EQ(copy.slaves_.size(), walker_->slaves_.size()) << c.name;
    if (c.speeds_read) {
      EXPECT_EQ(copy.speed_, walker_->speed_) << c.name;
      for (size_t i = 0; i < copy.slaves_.size(); ++i) EXPECT_EQ(copy.slaves_[i]->speed_, walker_->slaves_[i]->speed_);
    } else {
      EXPECT_EQ(copy.speed_, drawn) << c.name;
      (void)drawn_follower;
    }
  }
}

TEST_F(Walker_Record, a_speed_that_is_not_a_number_below_zero_or_past_sixteen_tiles_a_tick_is_refused) {
  for (const float speed :
       {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -0.5f, 17.0f, 3.0e9f}) {
    // The odd speed is only there while the record is written; the walker gets its own back before
    // anything moves it or the next value is tried.
    const float kept = walker_->speed_;
    walker_->speed_ = speed;
    const std::string bytes = record(*walker_);
    walker_->speed_ = kept;
    Test_Walker copy(walker_->id_, leader_);
    lines();
    EXPECT_FALSE(read(copy, bytes)) << speed;
    EXPECT_EQ(lines(), Lines{"[Walker::load] Bad record field: speed_."}) << speed;
  }
}

TEST_F(Walkers, a_tile_just_past_the_border_turns_with_its_neighbour_inside) {
  Test_Walker w(-1, man_);
  w.pos_ = {0, 6};
  w.direction_ = 2;
  // Direction 2 from column 0 leads to (-1, 7), just outside the map, for which the table has no
  // entry.
  w.next_ = tile_step(w.pos_, 4);
  ASSERT_EQ(map_->tile_at(w.next_), nullptr);
  w.start_ = w.end_ = w.pos_;
  w.path_ = {w.pos_};
  const int32_t stride = map_->tile_x_;
  std::vector<Z_Point> table(static_cast<size_t>(stride * map_->tile_y_));
  for (size_t i = 0; i < table.size(); ++i)
    table[i] = {static_cast<int32_t>(i) % stride + 1, static_cast<int32_t>(i) / stride + 2};
  w.remap(table, stride, 1);
  EXPECT_EQ(w.pos_, (Z_Point{1, 8}));
  EXPECT_EQ(w.direction_, 3);
  // The tile is stepped to anew from the turned position in the turned direction, 3, which is step
  // 6. Looking up (-1, 7) would give index 7 * 16 - 1 = 111, which belongs to tile (15, 6) at the
  // other side of the map.
  EXPECT_EQ(w.next_, tile_step({1, 8}, 6));
}
