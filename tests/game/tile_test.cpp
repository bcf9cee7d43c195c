// Tiles over a real map: the ground chosen from the four corners, the grass from their water, the
// building told when its tile turns wet or dry, walkers on a tile, and the clone comparison lines.
#include "game/tile.h"

#include <gtest/gtest.h>

#include "buildings/building.h"
#include "buildings/walker.h"
#include "defs/a_build_all.h"
#include "defs/a_grass.h"
#include "defs/a_grid.h"
#include "defs/a_surface.h"
#include "core/geometry_test_util.h"
#include "map_fixture.h"

namespace {
// A building that counts what its tile tells it.
class Counting_Building : public Building {
 public:
  using Building::Building;
  // Records the call instead of passing it on to Building, so calls_ holds exactly what the tile
  // said, in order.
  void set_active(bool wet) override { calls_.push_back(wet ? "wet" : "dry"); }
  std::vector<std::string> calls_;
};

class Tiles : public Map_Test {
 protected:
  // The atoms are made here but are not yet active; each test activates the ones it needs before
  // it makes a map.
  void SetUp() override {
    Map_Test::SetUp();
    Game_Data& data = *game_data_;
    clay_ = add<A_Grid>("base::clay");
    loam_ = add<A_Grid>("base::loam");
    // Makes a loam corner count as grid_ when the ground is chosen, so loam needs no surface of
    // its own.
    loam_->surface_representant_ = grid_;
    // The type has one bit for each corner that holds the surface's own grid, bit 0 for corner 0.
    // Here 7 = 1 + 2 + 4 means corners 0 to 2 are grid_ and corner 3 is other_grid_. The next
    // surface describes the same tile from the other side, with type 8 for corner 3 alone.
    grass_sand_ = surface("base::grass_sand", grid_, other_grid_, 7);
    sand_grass_ = surface("base::sand_grass", other_grid_, grid_, 8);
    // Every grass gets fifteen pictures of its own before any map exists.
    wet2_ = grass("base::wet2", {2, 0});
    dry2_ = grass("base::dry2", {0, 2});
    edge3_ = grass("base::edge3", {3, 0});
    post_ = add<A_Build_Passive>("base::post");
    post_->size_ = {1, 1};
    post_->masques_ = {surface_->masque_, surface_->masque_, surface_->masque_, surface_->masque_};
    (void)data;
  }

  // Gives each surface a picture made under its own name, so that a test can tell by the picture's
  // index which surface a tile shows.
  A_Surface* surface(const std::string& name, A_Grid* grid, A_Grid* transition, int type) {
    A_Surface* s = add<A_Surface>(name);
    s->grid_ = grid;
    s->transition_grid_ = transition;
    s->transition_type_ = type;
    s->masque_ = game_data_->make_built_in_surface_masque("fixture/" + name).masque;
    return s;
  }
  A_Grass* grass(const std::string& name, Z_Point transition) {
    A_Grass* g = add<A_Grass>(name);
    g->transition_ = transition;
    // Transitions run from 1 to 15 and are stored from index 0, so transition k has picture k - 1.
    // The red part of its colour is k / 16, which lets a test read the chosen transition back from
    // the colour.
    for (int k = 1; k <= 15; ++k) {
      g->masques_.push_back(
          game_data_->make_built_in_surface_masque("fixture/" + name + std::to_string(k)).masque);
      g->average_colors_.push_back({k / 16.0f, 0.0f, 0.0f, 1.0f});
    }
    return g;
  }

  // The four corner cells of the tile under test.
  Grid& corner(int c) { return map_->grid_at_corner(tile_, c); }
  // Needs a running map, since tile_at's result is dereferenced without a check.
  Tile& tile() { return *map_->tile_at(tile_); }

  A_Grid* clay_ = nullptr;
  A_Grid* loam_ = nullptr;
  A_Surface* grass_sand_ = nullptr;
  A_Surface* sand_grass_ = nullptr;
  A_Grass* wet2_ = nullptr;
  A_Grass* dry2_ = nullptr;
  A_Grass* edge3_ = nullptr;
  A_Build_Passive* post_ = nullptr;
  // Its corners lie in grid rows 5 to 7, clear of the red border rows 0 and 13 of the maps made
  // here.
  Z_Point tile_{3, 5};
};
}  // namespace

TEST_F(Tiles, the_ground_follows_the_classes_of_the_four_corners) {
  Game_Data& data = *game_data_;
  struct Row {
    const char* name;
    std::vector<Z_Atom*> surfaces;
    A_Grid* corners[4];
    A_Surface* expected;
  };
  const Row rows[] = {
      {"one class: the plain surface", {surface_, grass_sand_}, {grid_, grid_, grid_, grid_}, surface_},
      {"a representant stands for its kind", {surface_}, {loam_, grid_, loam_, loam_}, surface_},
      {"top, right, bottom A and left B", {grass_sand_, sand_grass_}, {grid_, grid_, grid_, other_grid_}, grass_sand_},
      {"or else the surface the other way round", {sand_grass_}, {grid_, grid_, grid_, other_grid_}, sand_grass_},
      {"no surface fits: the default", {surface_}, {grid_, grid_, grid_, other_grid_}, data.empty_surface_},
      {"three classes: the default", {surface_, grass_sand_}, {grid_, other_grid_, clay_, grid_}, data.empty_surface_},
      {"a red corner: the red surface", {surface_}, {grid_, grid_, data.red_grid_, grid_}, data.red_surface_},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    std::vector<Z_Atom*> active{grid_, other_grid_, clay_, loam_};
    active.insert(active.end(), row.surfaces.begin(), row.surfaces.end());
    activate(active);
    new_map({10, 10});
    // The new map fills its inner cells with the default grid, so the row's corners are written
    // over them, and update_grass must run afterwards to choose the ground again.
    for (int c = 0; c < 4; ++c) corner(c).atom_ = row.corners[c];
    tile().update_grass();
    EXPECT_EQ(tile().atom_, row.expected) << (tile().atom_ ? tile().atom_->name() : "null");
    EXPECT_EQ(tile().ground_form_.masque_->index, row.expected->masque_);
    // The point is (416, 130) for each row: it depends on the tile, and the choice of surface must
    // not move the picture.
    EXPECT_EQ(tile().ground_form_.position_, (Z_Point{52 * 8, 26 * 7 - 52}));
    // The map must end before the next row makes another, as a second running map is a failed
    // check.
    end_map();
  }
}

TEST_F(Tiles, the_grass_follows_the_water_of_the_four_corners) {
  struct Row {
    const char* name;
    std::vector<A_Grass*> grass;
    int water[4];
    A_Grass* expected;
    int transition;
  };
  // The transition has one bit per corner. For {2, 2, 0, 0} a grass from 2 to 0 marks the corners
  // at 2, 1 + 2 = 3, while one from 0 to 2 marks those at 0, 4 + 8 = 12. The ending grass marks
  // the corners that have water: {3, 0, 3, 0} gives 1 + 4 = 5.
  const Row rows[] = {
      {"two levels, the grass from the first", {wet2_}, {2, 2, 0, 0}, wet2_, 3},
      {"two levels, the grass the other way round", {dry2_}, {2, 2, 0, 0}, dry2_, 12},
      {"one level all round", {wet2_}, {2, 2, 2, 2}, wet2_, 15},
      {"three levels: the ending grass", {wet2_, dry2_}, {3, 1, 0, 0}, edge3_, 3},
      {"no fitting grass: the ending grass", {}, {3, 0, 3, 0}, edge3_, 5},
      {"dry corners: no grass", {wet2_}, {0, 0, 0, 0}, nullptr, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    surface_->grass_ = row.grass;
    surface_->grass_ending_ = {nullptr, edge3_};
    activate({grid_, surface_});
    new_map({10, 10});
    // The grass lists were set on surface_ alone, so the rows mean something only if the tile has
    // that ground.
    ASSERT_EQ(tile().atom_, surface_);
    for (int c = 0; c < 4; ++c) corner(c).current_water_ = row.water[c];
    tile().update_transition();
    // The tile takes its wettest corner's level: {3, 1, 0, 0} gives 3.
    EXPECT_EQ(tile().water_, *std::max_element(std::begin(row.water), std::end(row.water)));
    if (!row.expected) {
      EXPECT_EQ(tile().grass_form_.masque_, nullptr);
    } else {
      ASSERT_NE(tile().grass_form_.masque_, nullptr);
      // The row with transition 0 expects no grass and took the other branch, so the index cannot
      // fall below zero.
      EXPECT_EQ(tile().grass_form_.masque_->index, row.expected->masques_[static_cast<size_t>(row.transition - 1)]);
      EXPECT_FLOAT_EQ(tile().grass_color_.r, row.transition / 16.0f);
    }
    end_map();
  }
}

TEST_F(Tiles, the_building_is_told_only_when_its_tile_turns_wet_or_dry) {
  activate({grid_, surface_});
  new_map({10, 10});
  Counting_Building building(-1, post_, tile_, 0);
  tile().building_ = &building;
  // The tile starts dry, so the first 0 tells nothing. 2 tells wet, 3 is still wet, 0 tells dry,
  // the second 0 tells nothing and 1 tells wet again.
  for (int level : {0, 2, 3, 0, 0, 1}) {
    for (int c = 0; c < 4; ++c) corner(c).current_water_ = level;
    tile().update_transition();
  }
  EXPECT_EQ(building.calls_, (std::vector<std::string>{"wet", "dry", "wet"}));
  // The building is local to the test and the map outlives it, so the tile must let go of it
  // first.
  tile().building_ = nullptr;
}

TEST_F(Tiles, walkers_on_a_tile_keep_their_id_order_and_a_reversed_span_is_refused) {
  activate({grid_, surface_});
  new_map({10, 10});
  Walker first(1, nullptr, WC_nomad);
  Walker second(2, nullptr, WC_nomad);
  // Added as 2, 1, 2 but kept as 1, 2, 2. A walker may stand on a tile twice, and its two spans
  // stay in the order they were added.
  tile().add_walker(&second, {10, 10});
  tile().add_walker(&first, {0, 30});
  tile().add_walker(&second, {20, 40});
  ASSERT_EQ(tile().walkers_.size(), 3u);
  EXPECT_EQ(tile().walkers_[0].walker, &first);
  EXPECT_EQ(tile().walkers_[1].span, (Tile::Span{10, 10}));
  EXPECT_EQ(tile().walkers_[2].span, (Tile::Span{20, 40}));
  // The check comes before the insertion, so the list still has three entries. Equal ends, as in
  // {10, 10} above, are allowed.
  EXPECT_EQ(failed_check_code([&] { tile().add_walker(&first, {11, 10}); }), "range.x <= range.y");
  EXPECT_EQ(tile().walkers_.size(), 3u);
  // The list holds pointers to walkers that end with this test, while the map lives on.
  tile().walkers_.clear();
}

TEST_F(Tiles, the_clone_comparison_logs_each_difference) {
  activate({grid_, surface_});
  new_map({10, 10});
  // A building made with id -1 takes its id from this counter, which fixes the 12 expected in the
  // log lines.
  map_->game_.max_building_id_ = 12;
  Building building(-1, post_, {1, 2}, 0);
  ASSERT_EQ(building.id_, 12);
  Tile mine(1, 2, 0);
  Tile theirs(1, 3, 0);
  mine.building_ = &building;
  mine.water_ = 2;
  theirs.water_ = 2;
  lines();
  // The comparison goes on after the first difference, so both lines appear, each with the
  // caller's own value first.
  EXPECT_FALSE(mine.test_equal(theirs));
  EXPECT_EQ(lines(), (Lines{"TE_ID: Tile::building_ 12 NULL", "TE: Tile::pos_ ZGP{1,2} ZGP{1,3}"}));
  EXPECT_FALSE(theirs.test_equal(mine));
  EXPECT_EQ(lines(), (Lines{"TE_ID: Tile::building_ NULL 12", "TE: Tile::pos_ ZGP{1,3} ZGP{1,2}"}));
  Tile same(1, 2, 0);
  same.building_ = &building;
  same.water_ = 2;
  EXPECT_TRUE(mine.test_equal(same));
  EXPECT_TRUE(lines().empty());

  Grid a{grid_, nullptr, 1};
  Grid b{grid_, nullptr, 2};
  EXPECT_FALSE(a.test_equal(b));
  EXPECT_EQ(lines(), (Lines{"TE: Grid::current_water_ 1 2"}));
  Grid c{other_grid_, nullptr, 1};
  EXPECT_FALSE(a.test_equal(c));
  const Lines logged = lines();
  ASSERT_EQ(logged.size(), 1u);
  // Only the start of the line is compared: rfind from position 0 finds the text there or not at
  // all.
  EXPECT_EQ(logged[0].rfind("TE: Grid::atom_ ", 0), 0u) << logged[0];
  EXPECT_TRUE(a.test_equal(Grid{grid_, nullptr, 1}));
}

TEST_F(Tiles, a_negative_water_level_is_a_failed_check) {
  // Building the cell accepts -1; it is reading the level through current_water() that fails.
  Grid cell{grid_, nullptr, -1};
  EXPECT_EQ(failed_check_code([&] { cell.current_water(); }), "current_water_ >= 0");
}

TEST_F(Tiles, a_monument_links_once_and_unlinks_once) {
  Tile t(0, 0, 0);
  EXPECT_EQ(failed_check_code([&] { t.reset_monument(); }), "monument_");
  auto* fake = reinterpret_cast<Monument*>(&t);
  t.set_monument(fake);
  // Even the monument already linked is refused, so a link must be reset before it is set again.
  EXPECT_EQ(failed_check_code([&] { t.set_monument(fake); }), "! monument_");
  t.reset_monument();
  EXPECT_EQ(t.monument_, nullptr);
}

TEST(Tile_Info_Layer, pollution_and_amenity_tint_a_tile_without_a_building_of_the_layer) {
  struct Row {
    const char* name;
    int32_t layer;
    float pollution, amenity;
    bool tinted;
    float r, g, b;
  };
  // Layer 1 looks at pollution alone and layer 2 at amenity alone, as "clean" and "faint amenity"
  // show. Pollution 5 takes half of green and blue and 20 takes them to 0, not below. Amenity 25
  // goes half way to the full colour, green 1 - 0.157 / 2 = 0.9215, while 0.1 is too faint to
  // tint.
  const Row rows[] = {
      {"clean", 1, 0.0f, 30.0f, false, 0, 0, 0},
      {"some pollution", 1, 5.0f, 0.0f, true, 1.0f, 0.5f, 0.5f},
      {"heavy pollution", 1, 20.0f, 0.0f, true, 1.0f, 0.0f, 0.0f},
      {"faint amenity", 2, 9.0f, 0.1f, false, 0, 0, 0},
      {"some amenity", 2, 0.0f, 25.0f, true, 1.0f, 0.9215f, 0.5f},
      {"full amenity", 2, 0.0f, 80.0f, true, 1.0f, 0.843f, 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ALLEGRO_COLOR tint{};
    ASSERT_EQ(info_layer_tint(row.layer, row.pollution, row.amenity, tint), row.tinted);
    // Without a tint the function returns false and the colour is not compared.
    if (!row.tinted) continue;
    EXPECT_NEAR(tint.r, row.r, 1e-4);
    EXPECT_NEAR(tint.g, row.g, 1e-4);
    EXPECT_NEAR(tint.b, row.b, 1e-4);
    EXPECT_EQ(tint.a, 1.0f);
  }
}
