// Walkers on small road maps: setting out, stepping tile by tile, planning anew when the road
// ahead goes, their speed, where they are drawn and which tiles list them, their followers, the
// record with its refusals, the game's walker step and the map's turn.
#include "buildings/walker.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "buildings/building_fixture.h"
#include "data/z_stream_memory.h"
#include "defs/a_walker.h"
#include "game/game.h"
#include "game/path_cache.h"
#include "game/tiles_geometry_impl.h"
#include "media/z_masque_var.h"

namespace {
using Points = std::vector<Z_Point>;

// A walker kind of the tests' own: counts its arrivals and can turn back at the end.
class Test_Walker : public Walker {
 public:
  Test_Walker(int32_t id, A_Walker* atom) : Walker(id, atom, WC_service_man) {}
  bool can_be_freed() const override { return true; }
  bool arrive() override {
    ++arrivals_;
    if (!bounce_) return Walker::arrive();
    std::swap(start_, end_);
    std::swap(path_user_a_, path_user_b_);
    tscene()->path_cache_.find_path(start_, end_, path_user_a_, path_user_b_, &path_, nullptr, 0);
    start_path();
    return true;
  }
  void step() override { steps_.push_back(pos_); }

  using Walker::draw_point;
  using Walker::update_screen_points;

  int32_t arrivals_ = 0;
  bool bounce_ = false;
  Points steps_;
};

class Walkers : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    road_ = kind<A_Build_Path>("base::road");
    house_ = kind<A_Build_Passive>("base::hut");
    man_ = walker_kind("base::man", 1.0f);
    activate({grid_, surface_, road_, house_, man_});
    new_map({16, 24});
    see_all();
  }
  void TearDown() override {
    if (map_) {
      for (auto& [id, w] : map_->game_.walkers_) w->clear_current_tiles();
    }
    Building_Test::TearDown();
  }

  A_Walker* walker_kind(const std::string& name, float speed, float tolerance = 0.0f) {
    A_Walker* w = add<A_Walker>(name);
    w->masque_ = surface_->masque_;
    w->offsets_ = {{10, 40}, {12, 42}, {14, 44}, {16, 46}};
    w->speed_ = speed;
    w->speed_tolerance_ = tolerance;
    return w;
  }
  void see_all() { map_->visible_ = {0, 0, map_->tile_x_ - 1, map_->tile_y_ - 1, map_->tile_y_ - 1}; }
  static Z_Point at(int32_t i, int32_t j) { return from_manhattan_pos(to_manhattan_pos(origin) + Z_Point{i, j}); }
  Building* put(A_Build_All* atom, Z_Point p) {
    Building* b = map_->build(atom, p, 0, -1);
    EXPECT_NE(b, nullptr);
    return b;
  }
  void roads(Z_Point from, int32_t direction, int32_t count) {
    for (int32_t k = 0; k < count; ++k) put(road_, tile_walk(from, direction, k));
  }
  void unbuild(Z_Point p) { map_->remove_building(map_->tile_at(p)->building_, false); }
  Test_Walker* launch(A_Walker* atom, Z_Point from, Z_Point to, int32_t a = -1, int32_t b = -1) {
    Game& game = map_->game_;
    auto* w = new Test_Walker(game.max_walker_id_, atom);
    w->start_ = from;
    w->end_ = to;
    w->path_user_a_ = a;
    w->path_user_b_ = b;
    map_->path_cache_.find_path(from, to, a, b, &w->path_, nullptr, 0);
    EXPECT_FALSE(w->path_.empty());
    game.walkers_[w->id_] = w;
    w->start_path();
    return w;
  }
  void tick(int32_t n = 1) {
    for (int32_t i = 0; i < n; ++i) map_->game_.update_walkers();
  }
  bool listed(const Walker* w) const {
    for (const Tile* t : map_->tiles_)
      for (const Tile::Walker_Entry& e : t->walkers_)
        if (e.walker == w) return true;
    return false;
  }

  static constexpr Z_Point origin{6, 4};
  A_Build_Path* road_ = nullptr;
  A_Build_Passive* house_ = nullptr;
  A_Walker* man_ = nullptr;
};
}  // namespace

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
  EXPECT_EQ(w->path_, (Points{at(0, 0), at(3, 0), at(3, 2)}));
  EXPECT_EQ(w->next_, at(1, 0));
  EXPECT_EQ(w->direction_, 1);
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
  ASSERT_EQ(w->path_, (Points{at(0, 0), at(2, 0), at(2, 2)}));
  ASSERT_EQ(w->pos_, at(0, 0));
  unbuild(at(2, 0));
  tick();
  EXPECT_EQ(w->pos_, at(1, 0));
  EXPECT_EQ(w->start_, at(1, 0));
  EXPECT_EQ(w->end_, at(3, 2));
  EXPECT_EQ(w->path_user_a_, a->id_);
  EXPECT_EQ(w->path_user_b_, b->id_);
  Points expected;
  map_->path_cache_.find_path(at(1, 0), at(3, 2), a->id_, b->id_, &expected, nullptr, 0);
  EXPECT_EQ(w->path_, expected);
  tick(6);
  EXPECT_EQ(w->arrivals_, 1);
  for (const Z_Point p : w->steps_) EXPECT_FALSE(p == at(2, 0));
}

TEST_F(Walkers, with_no_way_left_the_walker_goes_at_the_next_tick) {
  roads(at(0, 0), 2, 5);
  Test_Walker* w = launch(man_, at(0, 0), at(4, 0));
  unbuild(at(2, 0));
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
  tick(5);
  ASSERT_EQ(w->pos_, at(1, 0));
  unbuild(at(1, 0));
  unbuild(at(2, 0));
  tick(16);
  EXPECT_EQ(w->arrivals_, 1);
  EXPECT_EQ(w->steps_, (Points{at(1, 0), at(2, 0), at(3, 0), at(4, 0)}));
}

TEST_F(Walkers, the_speed_varies_by_the_tolerance_in_hundredths) {
  A_Walker* steady = walker_kind("base::steady", 0.3f, 0.0f);
  A_Walker* loose = walker_kind("base::loose", 0.3f, 0.5f);
  activate({grid_, surface_, road_, man_, steady, loose});
  EXPECT_EQ(Test_Walker(-1, steady).speed_, 0.3f);

  // The look takes two draws (alternative and frame), the speed the third.
  uint32_t seed = 0;
  for (;; ++seed) {
    Z_Randomizer r(seed);
    r();
    r();
    if (r() % 200 == 0) break;
  }
  map_->game_.randomizer_.seed(seed);
  EXPECT_EQ(Test_Walker(-1, loose).speed_, 0.15f);
  map_->game_.randomizer_.seed(seed);
  Z_Randomizer copy(seed);
  copy();
  copy();
  EXPECT_EQ(random_mod(copy, 200), 0);
}

TEST_F(Walkers, a_walker_out_of_view_moves_but_is_listed_nowhere) {
  roads(at(0, 0), 2, 5);
  Test_Walker* w = launch(man_, at(0, 0), at(4, 0));
  EXPECT_TRUE(listed(w));
  map_->visible_ = {0, 0, 0, 0, 0};
  tick(2);
  EXPECT_EQ(w->pos_, at(2, 0));
  EXPECT_FALSE(listed(w));
  for (Tile* t : w->current_tiles_) EXPECT_EQ(t, nullptr);
  see_all();
  tick();
  EXPECT_TRUE(listed(w));
}

TEST_F(Walkers, screen_points_stand_on_the_tile_centres_less_the_offset_and_rise_on_bridges) {
  A_Build_Bridge_Edge* edge = kind<A_Build_Bridge_Edge>("base::edge");
  edge->height_ = 20;
  A_Build_Bridge_Center* centre = kind<A_Build_Bridge_Center>("base::span", {1, 3});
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
    return Z_Point{(2 * t.x + std::abs(t.y % 2)) * 52 + 52 - off.x, t.y * 26 + 26 - off.y};
  };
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
  EXPECT_EQ(w->prog_b_, (Z_Point{a.x + (c.x - a.x) / 2, a.y + (c.y - a.y) / 2}));
  EXPECT_TRUE(w->on_bridge_);
  tick(3);
  // On the span: its second tile is raised by the second height, its first by the first; both
  // ends count, so the midpoint is raised too.
  ASSERT_EQ(w->pos_, at(0, 4));
  const Z_Point s = centre_of(at(0, 4), off);
  const Z_Point n = centre_of(at(0, 5), off);
  EXPECT_EQ(w->prog_a_, (Z_Point{s.x, s.y - 30}));
  EXPECT_EQ(w->prog_c_, (Z_Point{n.x, n.y - 7}));
  EXPECT_EQ(w->prog_b_, (Z_Point{s.x + (n.x - s.x) / 2, s.y - 30 + (n.y - 7 - (s.y - 30)) / 2}));
  EXPECT_TRUE(w->on_bridge_);
}
