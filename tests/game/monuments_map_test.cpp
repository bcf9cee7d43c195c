// Monuments on the map: the area rules, making and removing, the rows the frame draws them over,
// the monument and template tools, and the monument's part of the map record.
#include <gtest/gtest.h>

#include "data/z_stream_memory.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_template.h"
#include "defs/a_spread.h"
#include "game/map_input_fixture.h"
#include "monuments/mn_popup.h"
#include "monuments/mn_template.h"
#include "buildings/mn_warehouse.h"
#include "monuments/monument.h"
#include "monuments_map_fixture.h"

TEST_F(Monuments_Map, the_inner_area_is_the_centred_smaller_rectangle_turned_with_the_monument) {
  const Z_Point anchor = at_ij(0, 0);
  // 5 x 4 with a 3 x 2 inside: i 1..3 back from the anchor, j 1..2.
  int inner = 0;
  for (Z_Point cell : area(anchor)) {
    const Z_Point d = to_manhattan_pos(anchor) - to_manhattan_pos(cell);
    const bool expected = d.x >= 1 && d.x <= 3 && d.y >= 1 && d.y <= 2;
    EXPECT_EQ(template_inner_contains(anchor, 0, mn_, cell), expected) << d.x << " " << d.y;
    inner += expected;
  }
  EXPECT_EQ(inner, 6);
  // Turned, the sizes swap: 4 x 5 with 2 x 3 inside.
  EXPECT_TRUE(template_inner_contains(anchor, 1, mn_, at_ij(-1, -1)));
  EXPECT_FALSE(template_inner_contains(anchor, 1, mn_, at_ij(-3, -1)));
  EXPECT_TRUE(template_inner_contains(anchor, 1, mn_, at_ij(-2, -3)));
}

TEST_F(Monuments_Map, border_cells_may_stand_on_taken_ground_inner_cells_need_free_G_ground) {
  const Z_Point anchor = at_ij(0, 0);
  EXPECT_TRUE(map_->can_place_template(anchor, 0, mn_));
  // A path on a border cell is no obstacle.
  put(road_, at_ij(0, 0));
  EXPECT_TRUE(map_->can_place_template(anchor, 0, mn_));
  // On an inner cell it is.
  put(road_, at_ij(-2, -1));
  EXPECT_FALSE(map_->can_place_template(anchor, 0, mn_));
  EXPECT_FALSE(map_->can_place_piece(at_ij(-2, -1)));
  // Ground without 'G' at one corner refuses an inner cell too.
  map_->remove_building(tile(at_ij(-2, -1)).building_, false);
  EXPECT_TRUE(map_->can_place_template(anchor, 0, mn_));
  grid_->supported_subsoils_ = "g";
  EXPECT_FALSE(map_->can_place_piece(at_ij(-2, -1)));
  EXPECT_FALSE(map_->can_place_template(anchor, 0, mn_));
}

TEST_F(Monuments_Map, an_area_next_to_a_red_surface_tile_is_refused_though_every_cell_is_free) {
  const Z_Point anchor = at_ij(0, 0);
  ASSERT_TRUE(map_->can_place_template(anchor, 0, mn_));
  // The tile diagonally past the far corner: no cell, only a neighbour of one.
  Tile& outside = tile(at_ij(-5, -4));
  outside.atom_ = game_data_->red_surface_;
  EXPECT_FALSE(map_->can_place_template(anchor, 0, mn_));
  // Off the map's edge no neighbour exists: refused as well.
  EXPECT_FALSE(map_->can_place_template({0, 1}, 0, mn_));
}

TEST_F(Monuments_Map, monuments_widen_the_rows_and_removing_the_last_one_clears_them) {
  EXPECT_EQ(map_->monument_rows_, Z_Point(-1, -1));
  Monument* first = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
  Monument* second = map_->create_monument(mn_, at_ij(6, 6), 1, -1);
  EXPECT_EQ(first->id_, 1);
  EXPECT_EQ(second->id_, 2);
  // Made, a monument links nothing; the range update links its inner area.
  for (Z_Point p : area(at_ij(0, 0))) EXPECT_EQ(tile(p).monument_, nullptr);
  first->update_range_tiles();
  for (Z_Point p : area(at_ij(0, 0)))
    EXPECT_EQ(tile(p).monument_, template_inner_contains(at_ij(0, 0), 0, mn_, p) ? first : nullptr);
  int32_t low = 1 << 30, high = -1;
  for (Monument* m : {first, second})
    for (Z_Point p : footprint_tiles(m->area(), m->pos_)) {
      low = std::min(low, p.y);
      high = std::max(high, p.y);
    }
  EXPECT_EQ(map_->monument_rows_, Z_Point(low, high));
  // An area may not reach onto another monument.
  EXPECT_FALSE(map_->can_place_template(at_ij(1, 1), 0, mn_));
  map_->remove_monument(first, true);
  for (Z_Point p : area(at_ij(0, 0))) EXPECT_EQ(tile(p).monument_, nullptr);
  map_->remove_monument(second, true);
  EXPECT_EQ(map_->monument_rows_, Z_Point(-1, -1));
  EXPECT_TRUE(map_->game_.monuments_.empty());
}

TEST_F(Monuments_Map, placing_a_monument_opens_its_window_with_the_removal_tool) {
  map_->set_tool(6, mn_);
  move_to(at_ij(0, 0));
  // The preview colours every cell: inner cells green, border cells on free ground.
  const auto& kinds = map_->tool_.monument_.cell_kinds_;
  ASSERT_EQ(kinds.size(), 20u);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 7), 6);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 8), 14);
  release(228);
  ASSERT_EQ(map_->game_.monuments_.size(), 1u);
  Monument* monument = map_->game_.monuments_.begin()->second;
  EXPECT_EQ(monument->pos_, at_ij(0, 0));
  ASSERT_NE(map_->popup(), nullptr);
  EXPECT_EQ(map_->popup()->monument(), monument);
  EXPECT_EQ(map_->tool_.type_, 9);
  // Escape with a monument tool closes the window.
  signal_up(Signal::esc);
  EXPECT_EQ(map_->popup(), nullptr);
  EXPECT_EQ(map_->tool_.type_, 0);
}

TEST_F(Monuments_Map, a_refused_area_shows_red_cells_and_places_nothing) {
  put(road_, at_ij(-2, -1));
  map_->set_tool(6, mn_);
  move_to(at_ij(0, 0));
  const auto& kinds = map_->tool_.monument_.cell_kinds_;
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 9), 6);
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 10), 14);
  release(228);
  EXPECT_TRUE(map_->game_.monuments_.empty());
}

TEST_F(Monuments_Map, the_template_mark_follows_the_rotation) {
  write_plan();
  map_->set_tool(13, plan_);
  ASSERT_NE(map_->tool_.tmpl_, nullptr);
  const struct {
    const char* image;
    float angle;
  } expected[] = {{"mn_scene_arrow_1", 0.0f}, {"mn_scene_arrow_2", 0.0f}, {"mn_scene_arrow_1", 3.1415f},
                  {"mn_scene_arrow_2", 3.1415f}};
  for (int32_t r = 0; r < 4; ++r) {
    const auto* mark = static_cast<Z_Rotation_Scene_Item*>(map_->tool_.monument_.rotation_mark_);
    ASSERT_NE(mark, nullptr);
    EXPECT_STREQ(map_->tool_.monument_.mark_image_, expected[r].image) << r;
    EXPECT_FLOAT_EQ(mark->angle_, expected[r].angle) << r;
    EXPECT_EQ(map_->tool_.tmpl_->rotation_, r);
    map_->rotate_tool();
  }
  // Placed, the plan moves into the new monument, whose window is the plan's.
  move_to(at_ij(0, 0));
  release(228);
  ASSERT_EQ(map_->game_.monuments_.size(), 1u);
  Monument* monument = map_->game_.monuments_.begin()->second;
  EXPECT_NE(monument->tmpl_, nullptr);
  EXPECT_EQ(map_->tool_.tmpl_, nullptr);
  EXPECT_EQ(map_->tool_.type_, 0);
  ASSERT_NE(map_->popup(), nullptr);
  EXPECT_EQ(map_->popup()->monument_tmpl(), monument);
  // An empty design holds no step: the next tick finishes the monument.
  map_->game_.paused_ = false;
  map_->game_.update();
  EXPECT_EQ(monument->tmpl_, nullptr);
  EXPECT_TRUE(monument->finished_);
}

TEST_F(Monuments_Map, the_floor_tool_places_once_per_corner_entered_and_records_one_undo_step) {
  Monument* monument = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
  auto* window = map_->add_ui_item_as(std::make_unique<Counting_Window>(monument, Z_Point{1500, 600}));
  map_->popup_ = window;
  map_->set_tool(7, floor_);
  auto floors = [&] {
    size_t n = 0;
    for (const auto& stack : monument->floors_) n += stack.size();
    return n;
  };
  move_to(at_ij(-1, -1));
  press(228);
  const Z_Point first = map_->screen_to_grid(map_->screen_to_scene(mouse_));
  for (int i = 0; i < 5; ++i) hold_left(at_ij(-1, -1));
  ASSERT_EQ(floors(), 1u) << "holding still places nothing more";
  EXPECT_EQ(monument->floors(first, monument->floors_).size(), 1u);
  hold_left(at_ij(-2, -1));
  hold_left(at_ij(-2, -1));
  EXPECT_EQ(floors(), 2u);
  release(228);
  EXPECT_EQ(window->pushes_, std::vector<bool>{false});
  EXPECT_EQ(window->history_.size(), 2u) << "the opening entry and the stroke";
  EXPECT_FALSE(monument->changed_);
}

TEST_F(Monuments_Map, a_monument_is_saved_read_compared_and_turned) {
  Monument* monument = map_->create_monument(mn_, at_ij(0, 0), 1, -1);
  Z_Stream_Memory stream;
  stream.open_write();
  monument->save(stream);
  stream.close();
  stream.open_read();
  Monument copy_source(7, mn_, at_ij(8, 8), 1);
  ASSERT_TRUE(copy_source.load(stream));
  copy_source.id_ = monument->id_;
  copy_source.pos_ = monument->pos_;
  lines();
  EXPECT_TRUE(monument->test_equal(copy_source));
  copy_source.rotation_ = 3;
  EXPECT_FALSE(monument->test_equal(copy_source));
  EXPECT_TRUE(any_line_has(lines(), "TE: Monument::rotation_ 1 3"));
  copy_source.rotation_ = 1;

  // A turn moves the anchor through the table to the corner nearest after the turn.
  std::vector<Z_Point> table(static_cast<size_t>(map_->tile_x_ * map_->tile_y_));
  for (size_t i = 0; i < table.size(); ++i)
    table[i] = {static_cast<int32_t>(i) % map_->tile_x_, static_cast<int32_t>(i) / map_->tile_x_};
  const Z_Point before = monument->pos_;
  monument->rotate(table, map_->tile_x_, 1);
  EXPECT_EQ(monument->rotation_, 2);
  EXPECT_EQ(monument->pos_, tile_walk(before, 2, monument->area().x - 1));
}

TEST_F(Monuments_Map, a_site_store_placed_from_the_window_joins_its_monument_and_is_saved_with_it) {
  auto* store = kind<A_Build_Mn_Warehouse>("base::site.store", {1, 1});
  activate({grid_, other_grid_, surface_, road_, category_, mn_, plan_, floor_, store});
  Monument* monument = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
  map_->open_monument_popup(monument);
  map_->set_tool(12, store);
  hold_left(at_ij(1, 1));
  ASSERT_NE(at(at_ij(1, 1)), nullptr);
  EXPECT_EQ(static_cast<Building*>(monument->warehouse()), at(at_ij(1, 1)));
  EXPECT_TRUE(map_->reopen_popup_requested_);
  // Its record names the store; a store taken off the map leaves the monument without one.
  map_->remove_building(at(at_ij(1, 1)), false);
  EXPECT_EQ(monument->warehouse(), nullptr);
}

TEST_F(Monuments_Map, a_finished_monument_reads_back_with_its_amenity_counted_once_and_plays_on) {
  auto* garden = add<A_Spread>("base::spread.garden");
  garden->profile_ = {4.0f, 2.0f};
  mn_->amenity_ = garden;
  activate({grid_, other_grid_, surface_, road_, category_, mn_, plan_, floor_, garden});
  Monument* monument = map_->create_monument(mn_, at_ij(2, 2), 0, -1);
  monument->update_range_tiles();
  monument->finish();
  // The amenity spreads from the linked tiles: the inner area of a monument without parts.
  const Z_Point inside = tile_walk(tile_walk(monument->pos_, 6, 2), 0, 1);
  ASSERT_EQ(map_->tile_at(inside)->monument_, monument);
  const float amenity = map_->tile_at(inside)->amenity_;
  ASSERT_GT(amenity, 0.0f);
  const std::string bytes = save_map();

  ASSERT_TRUE(read_map(bytes)) << ::testing::PrintToString(lines());
  // Read again from its own save, the map gives the same bytes: nothing was added twice.
  const std::string in_play = save_map();
  ASSERT_TRUE(read_map(in_play)) << ::testing::PrintToString(lines());
  EXPECT_TRUE(save_map() == in_play);
  ASSERT_EQ(map_->game_.monuments_.size(), 1u);
  Monument* read = map_->game_.monuments_.begin()->second;
  EXPECT_TRUE(read->finished_);
  EXPECT_EQ(map_->tile_at(inside)->amenity_, amenity);
  map_->game_.paused_ = false;
  for (int32_t i = 0; i < 50; ++i) map_->game_.update();
  EXPECT_TRUE(read->finished_);
  // Taken off the map, the monument takes back what it gave.
  map_->remove_monument(read, false);
  EXPECT_EQ(map_->tile_at(inside)->amenity_, 0.0f);
  mn_->amenity_ = nullptr;
}

TEST_F(Monuments_Map, a_finished_monument_in_a_refused_record_goes_without_a_failed_check) {
  auto* garden = add<A_Spread>("base::spread.garden");
  garden->profile_ = {4.0f, 2.0f};
  mn_->amenity_ = garden;
  activate({grid_, other_grid_, surface_, road_, category_, mn_, plan_, floor_, garden});
  map_->create_monument(mn_, at_ij(2, 2), 0, -1)->finish();
  std::string bytes = save_map();
  // Cut inside the camera after the monuments: the monument is made, then the map refused.
  bytes.resize(bytes.size() - 40);
  lines();
  EXPECT_FALSE(read_map(bytes));
  EXPECT_FALSE(lines().empty());
  mn_->amenity_ = nullptr;
}

TEST_F(Monuments_Map, two_monuments_claiming_one_site_store_refuse_the_map) {
  auto* store = kind<A_Build_Mn_Warehouse>("base::site.store", {1, 1});
  activate({grid_, other_grid_, surface_, road_, category_, mn_, plan_, floor_, store});
  Monument* first = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
  Monument* second = map_->create_monument(mn_, at_ij(8, 8), 0, -1);
  Building* site = map_->build(store, at_ij(1, 1), 0, -1);
  ASSERT_NE(site, nullptr);
  first->set_warehouse(site);
  const std::string one = save_map();
  second->set_warehouse(site);
  const std::string both = save_map();
  lines();
  EXPECT_FALSE(read_map(both));
  EXPECT_TRUE(any_line_has(lines(), "[Monument::load] Bad record field: warehouse_."));
  // The same map with one claim reads.
  ASSERT_TRUE(read_map(one)) << ::testing::PrintToString(lines());
}

// A cost preview runs the edit on copies of the grids: the parts it makes there take their first
// looks without drawing, so previewing never moves a generator or the monument itself.
TEST_F(Monuments_Map, parts_made_on_a_previews_copies_leave_the_games_generator_alone) {
  Monument* monument = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
  ASSERT_NE(monument, nullptr);
  const Z_Randomizer game_before = map_->game_.randomizer_;
  const Z_Randomizer looks_before = map_->look_randomizer_;
  Monument::Parts_Grid parts = monument->parts_;
  Monument::Floors_Grid floors = monument->floors_;
  Monument::Piece_Map pieces;
  monument->cur_pieces_ = &pieces;
  const Z_Point corner = map_->screen_to_grid(map_->screen_to_scene(screen_of(at_ij(-1, -1))));
  monument->add_floor(floor_, corner, 0, &parts, &floors);
  monument->relink_parts(0, floor_, &parts, &floors);
  monument->cur_pieces_ = &monument->pieces_;
  size_t made = 0;
  for (const auto& stack : parts) made += stack.size();
  EXPECT_GT(made, 0u) << "the preview made parts";
  EXPECT_TRUE(map_->game_.randomizer_ == game_before);
  EXPECT_TRUE(map_->look_randomizer_ == looks_before) << "their looks were not drawn";
  for (const auto& stack : parts)
    for (const auto& e : stack) EXPECT_EQ(e.first.form_.frame_, 0);
  for (const auto& stack : monument->parts_) EXPECT_TRUE(stack.empty());
  EXPECT_TRUE(monument->pieces_.empty());
}
