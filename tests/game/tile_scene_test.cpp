// The map scene's life cycle without a display: sizes and border rows of a new map, the start and
// reset checks, the window position at the start of play, and the accessors by position.
#include "game/tile_scene.h"

#include <gtest/gtest.h>

#include "defs/a_build_all.h"
#include "core/geometry_test_util.h"
#include "map_fixture.h"
#include "watched_scene.h"

namespace {
// Starts, inspects and ends Tile_Scene maps inside the shared fixture. Tests that need more than
// the red grid call activate() first, since the map takes its default grid from the active atoms;
// new_map() then makes the map that tscene() returns until end_map(). Only one map may run at a
// time, so the loops end each map before making the next. Broken preconditions are compared by the
// text of the failed check, and the last test needs a child process because its failed check ends
// the program.
class Map_Scene : public Map_Test {};
}  // namespace

TEST_F(Map_Scene, a_new_map_is_rounded_up_to_even_with_a_border_row_above_and_below) {
  activate({grid_, other_grid_, surface_});
  // Size 9 rounds up to 10 and size 10 stays; two border rows then make 12 tile rows. The corner
  // grid has one more column and two more rows, 11 by 14. That gives 10 * 12 = 120 tiles and 11 *
  // 14 = 154 cells, and tile (9, 11) is the last one: 11 * 10 + 9 = 119.
  for (Z_Point size : {Z_Point{9, 9}, Z_Point{10, 10}}) {
    SCOPED_TRACE(show(size));
    Tile_Scene& map = new_map(size);
    EXPECT_EQ(map.tile_x_, 10);
    EXPECT_EQ(map.tile_y_, 12);
    EXPECT_EQ(map.grid_x_, 11);
    EXPECT_EQ(map.grid_y_, 14);
    EXPECT_EQ(map.tiles_.size(), 120u);
    EXPECT_EQ(map.grid_.size(), 154u);
    EXPECT_EQ(map.tile_at({9, 11})->index_, 119);
    EXPECT_EQ(map.tile_at({10, 0}), nullptr);
    EXPECT_EQ(map.tile_at({0, -1}), nullptr);
    EXPECT_EQ(tscene(), &map);
    end_map();
  }
}

TEST_F(Map_Scene, border_rows_are_red_whatever_the_carried_grid_says) {
  activate({grid_, other_grid_, surface_});
  Game_Data& data = *game_data_;
  Resize_Grids carried;
  // A height of 10 gives grid rows 0 to 13, so the first two carried cells lie in the border rows
  // and must lose to red; the other two lie inside.
  carried[Z_Grid_Point(3, 0)] = {other_grid_, nullptr};
  carried[Z_Grid_Point(4, 13)] = {other_grid_, nullptr};
  carried[Z_Grid_Point(3, 5)] = {data.red_grid_, nullptr};
  carried[Z_Grid_Point(6, 6)] = {other_grid_, nullptr};
  map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, true, 0.0f);
  map_->init_empty({10, 10}, carried, {}, {});
  for (int32_t x = 0; x < map_->grid_x_; ++x) {
    EXPECT_EQ(map_->grid_at({x, 0}).atom_, data.red_grid_) << x;
    EXPECT_EQ(map_->grid_at({x, map_->grid_y_ - 1}).atom_, data.red_grid_) << x;
  }
  // The default grid is the first active one after the red grid; a carried red cell keeps it.
  EXPECT_EQ(map_->grid_at({3, 5}).atom_, grid_);
  EXPECT_EQ(map_->grid_at({6, 6}).atom_, other_grid_);
  EXPECT_EQ(map_->grid_at({1, 1}).atom_, grid_);
  EXPECT_EQ(map_->grid_at({1, 1}).current_water_, 0);
  EXPECT_EQ(map_->grid_at({1, 1}).nature_, nullptr);
}

TEST_F(Map_Scene, with_only_the_red_grid_the_map_is_still_made_of_it) {
  lines();
  Tile_Scene& map = new_map({12, 12});
  EXPECT_EQ(lines(), (Lines{"[Tile_Scene::init_empty] No non red grid available."}));
  EXPECT_EQ(map.tiles_.size(), static_cast<size_t>(12 * 14));
  EXPECT_EQ(map.grid_at({5, 5}).atom_, game_data_->red_grid_);
  EXPECT_EQ(map.tile_at({5, 5})->atom_, game_data_->red_surface_);
}

TEST_F(Map_Scene, a_window_position_too_close_to_the_screen_edge_returns_to_its_default) {
  activate({grid_, surface_});
  struct Row {
    Z_Point remembered;
    Z_Point expected;
  };
  // On a 1920 by 1080 screen x = 1800 leaves 120 pixels and is refused, while 1700 leaves 220 and
  // stays; y = 950 leaves 130 and is refused, while 900 leaves 180. One bad coordinate sends both
  // back to 150.
  for (const Row& row : {Row{{1800, 900}, {150, 150}}, Row{{1700, 900}, {1700, 900}}, Row{{1700, 950}, {150, 150}}}) {
    SCOPED_TRACE(show(row.remembered));
    map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, true, 0.0f);
    map_->popup_pos_ = row.remembered;
    map_->init_empty({10, 10}, {}, {}, {});
    EXPECT_EQ(map_->popup_pos_, row.expected);
    end_map();
  }
}

TEST_F(Map_Scene, a_second_running_map_and_a_reset_without_one_are_failed_checks) {
  activate({grid_, surface_});
  Tile_Scene& map = new_map({10, 10});
  // Constructing a second scene while one runs is allowed; start_common is what refuses, and the
  // first map stays the running one.
  Tile_Scene second({1920, 1080}, mission_, true, 0.0f);
  EXPECT_EQ(failed_check_code([&] { second.start_common(); }), "! instance_");
  EXPECT_EQ(tscene(), &map);
  end_map();
  EXPECT_EQ(tscene(), nullptr);
  EXPECT_EQ(failed_check_code([&] { second.reset(); }), "instance_");
}

TEST_F(Map_Scene, a_sprite_change_without_a_running_map_is_a_failed_check) {
  // Constructed but never started, so tscene() stays null.
  Tile_Scene idle({1920, 1080}, mission_, true, 0.0f);
  Z_Masque_Form form;
  EXPECT_EQ(failed_check_code([&] { form.set_masque(surface_->masque_, true); }), "tscene()");
}

TEST_F(Map_Scene, the_grid_accessors_check_their_bounds_in_order) {
  activate({grid_, surface_});
  Tile_Scene& map = new_map({10, 10});
  struct Row {
    Z_Point pos;
    const char* check;
  };
  // (-1, -1) breaks both lower bounds and (11, 14) both upper ones; each reports x, so x is
  // checked before y.
  const Row rows[] = {{{-1, 0}, "grid_pos.x >= 0"},       {{-1, -1}, "grid_pos.x >= 0"},
                      {{0, -1}, "grid_pos.y >= 0"},       {{11, 0}, "grid_pos.x < grid_x_"},
                      {{11, 14}, "grid_pos.x < grid_x_"}, {{0, 14}, "grid_pos.y < grid_y_"}};
  for (const Row& row : rows) EXPECT_EQ(failed_check_code([&] { map.grid_at(row.pos); }), row.check) << show(row.pos);
  EXPECT_EQ(&map.grid_at({10, 13}), &map.grid_.back());

  struct Corner_Row {
    Z_Point tile;
    int corner;
    const char* check;
  };
  // Corners run 0 top, 1 right, 2 bottom, 3 left. The bottom corner lies two grid rows below the
  // top one, so tile row 12 reaches grid row 14, one past the last.
  const Corner_Row corners[] = {{{-1, 1}, 3, "grid.x >= 0"},
                                {{0, -1}, 0, "grid.y >= 0"},
                                {{10, 1}, 1, "grid.x < grid_x_"},
                                {{0, 12}, 2, "grid.y < grid_y_"}};
  for (const Corner_Row& row : corners)
    EXPECT_EQ(failed_check_code([&] { map.grid_at_corner(row.tile, row.corner); }), row.check) << show(row.tile);
  // Corner 0 of tile (3, 5) is the grid position (4, 5).
  EXPECT_EQ(&map.grid_at_corner({3, 5}, 0), &map.grid_at({4, 5}));
}

TEST(Map_Scene_Death, deleting_a_map_that_was_not_reset_ends_the_program) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        struct Started : Map_Content_Test {
          // GoogleTest leaves TestBody pure virtual, so a fixture created by hand must define it.
          void TestBody() override {}
          void run() {
            SetUp();
            Tile_Scene::factory_ = nullptr;
            window().set_scene(std::make_unique<Z_Scene>(Z_Point{1920, 1080}));
            game_data_->atom_system_.set_active_atoms({game_data_->red_grid_, grid_,
                                                               game_data_->empty_surface_,
                                                               game_data_->red_surface_, surface_});
            auto map = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, true, 0.0f);
            map->init_empty({10, 10}, {}, {}, {});
            // This is unique_ptr's reset, which deletes the map. Tile_Scene::reset is not called
            // first, so tiles_ is still filled when the map is destroyed.
            map.reset();
          }
        } started;
        started.run();
      },
      "tiles_.empty\\(\\)");
}
