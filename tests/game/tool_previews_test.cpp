// The tools' previews: the footprint image, a one-tile building turning by itself to where it
// fits, the count of a drag's valid placements and the demolish tool's red footprint.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include "buildings/building_fixture.h"
#include "defs/a_build_all.h"
#include "game/map_input_fixture.h"
#include "game/tiles_geometry_impl.h"
#include "media/z_item_scene.h"
#include "media/z_texture.h"

namespace {
class Tool_Previews : public Building_Test {
 protected:
  void SetUp() override {
    Building_Test::SetUp();
    hall_ = kind<A_Build_Passive>("base::hall", {3, 2});
    bench_ = kind<A_Build_Decor>("base::bench");
    post_ = kind<A_Build_Passive>("base::post");
    // The post needs rock under one corner of its tile.
    other_grid_->supported_subsoils_ = "r";
    post_->subsoil_ = "rggg";
    activate({grid_, other_grid_, surface_, hall_, bench_, post_});
  }
  A_Build_Passive* hall_ = nullptr;
  A_Build_Decor* bench_ = nullptr;
  A_Build_Passive* post_ = nullptr;
};
}  // namespace

TEST_F(Tool_Previews, a_one_tile_building_turns_by_itself_to_the_rotation_that_fits) {
  Tile_Scene& map = new_map({12, 12});
  const Z_Point pos{5, 6};
  // Rock under the one corner of the tile that makes only rotation 1 fit.
  bool found = false;
  for (int32_t k = 0; k < 4 && !found; ++k) {
    for (Grid& g : map.grid_) g.atom_ = grid_;
    map.grid_at(tile_grid_corner(pos, k)).atom_ = other_grid_;
    found = map.free2build(post_, pos, 0) == 0 && map.free2build(post_, pos, 1) != 0;
  }
  ASSERT_TRUE(found);
  map.set_tool(1, post_);
  ASSERT_EQ(map.tool_.rotation_, 0);
  map.preview_tool(pos);
  EXPECT_EQ(map.tool_.rotation_, 1);
  // The preview is the picture and one diamond, the green one.
  ASSERT_EQ(map.tool_.overlay_->draw_list_.size(), 2u);
  EXPECT_EQ(map.tool_.overlay_->texture_of(map.tool_.overlay_->draw_list_[1]), map.tool_.previews_[1]);
}

TEST_F(Tool_Previews, a_drag_counts_its_valid_placements_on_the_label) {
  Tile_Scene& map = new_map({16, 16});
  ASSERT_NE(map.build(hall_, {8, 12}, 0, -1), nullptr);
  map.set_tool(1, bench_);
  // Six free tiles and two under the hall.
  const std::vector<Z_Point> hall_tiles = footprint_tiles({3, 2}, {8, 12});
  for (int32_t k = 0; k < 6; ++k) map.planned_.push_back({tile_walk({3, 4}, 2, k), 0, bench_});
  map.planned_.push_back({hall_tiles[0], 0, bench_});
  map.planned_.push_back({hall_tiles[1], 0, bench_});
  map.preview_tool({3, 4});
  EXPECT_EQ(map.tool_.items_.size(), 8u);
  ASSERT_NE(map.tool_.count_label_, nullptr);
  EXPECT_EQ(map.tool_.count_text_, "6");
  map.set_tool(0, nullptr);
  EXPECT_EQ(map.tool_.count_label_, nullptr);
  EXPECT_TRUE(map.tool_.items_.empty());
}

TEST_F(Tool_Previews, the_demolish_tool_covers_the_building_under_the_mouse_or_the_tile) {
  Tile_Scene& map = new_map({16, 16});
  ASSERT_NE(map.build(hall_, {8, 12}, 0, -1), nullptr);
  map.set_tool(2, nullptr);
  map.preview_tool({8, 12});
  EXPECT_EQ(map.tool_.overlay_->draw_list_.size(), 6u);
  map.preview_tool({2, 2});
  EXPECT_EQ(map.tool_.overlay_->draw_list_.size(), 1u);
}

namespace {
class Tool_Preview_Display : public Map_Display_Test {};
}  // namespace

TEST_F(Tool_Preview_Display, the_footprint_image_fills_the_footprints_outline) {
  Tile_Scene& map = new_map({10, 10}, screen_);
  const ALLEGRO_COLOR colour = al_map_rgba(200, 40, 40, 255);
  std::unique_ptr<Z_Flat_Texture> image = map.make_preview_texture(colour, {2, 1}, 1.0f);
  ASSERT_TRUE(image && image->bitmap_);
  EXPECT_EQ(al_get_bitmap_width(image->bitmap_), 156);
  EXPECT_EQ(al_get_bitmap_height(image->bitmap_), 78);
  auto alpha = [&](int x, int y) {
    unsigned char r, g, b, a;
    al_unmap_rgba(al_get_pixel(image->bitmap_, x, y), &r, &g, &b, &a);
    return a;
  };
  // Corners (0, 26), (104, 78), (156, 52), (52, 0): inside near each, outside beyond them.
  for (Z_Point in : {Z_Point{78, 39}, Z_Point{8, 26}, Z_Point{104, 72}, Z_Point{148, 52}, Z_Point{52, 6}})
    EXPECT_EQ(alpha(in.x, in.y), 255) << in.x << "," << in.y;
  for (Z_Point out : {Z_Point{2, 2}, Z_Point{150, 4}, Z_Point{4, 74}, Z_Point{150, 74}, Z_Point{120, 10}})
    EXPECT_EQ(alpha(out.x, out.y), 0) << out.x << "," << out.y;
}

TEST_F(Tool_Previews, a_store_being_placed_tints_the_shrines_in_reach_and_a_turn_keeps_them) {
  A_Build_Shrine* shrine = kind<A_Build_Shrine>("base::shrine", {2, 2});
  A_Build_Warehouse* store = kind<A_Build_Warehouse>("base::store", {2, 2});
  activate({grid_, surface_, shrine, store});
  Tile_Scene& map = new_map({30, 30});
  Building* near = map.build(shrine, {10, 20}, 0, -1);
  Building* far = map.build(shrine, {25, 28}, 0, -1);
  ASSERT_TRUE(near && far);
  map.set_tool(1, store);
  map.preview_tool({11, 26});
  EXPECT_FLOAT_EQ(near->tint_.b, 1.0f);
  EXPECT_FLOAT_EQ(near->tint_.r, 0.55f);
  EXPECT_FLOAT_EQ(far->tint_.r, 1.0f);
  ASSERT_EQ(map.tool_.tinted_.size(), 1u);

  // The tinted set follows the turn: it names the shrine's tile after it as before.
  map.rotate_map(1);
  ASSERT_EQ(map.tool_.tinted_.size(), 1u);
  const int32_t index = *map.tool_.tinted_.begin();
  EXPECT_EQ(map.tile_at({index % map.tile_x_, index / map.tile_x_})->building_, near);

  map.set_tool(0, nullptr);
  EXPECT_FLOAT_EQ(near->tint_.r, 1.0f);
  EXPECT_TRUE(map.tool_.tinted_.empty());
}

namespace {
using Bridge_Previews = Map_Input_Test;
}  // namespace

TEST_F(Bridge_Previews, a_bridge_piece_under_the_demolish_tool_previews_the_whole_bridge) {
  for (int32_t i = 0; i < 4; ++i) put(i == 0 || i == 3 ? static_cast<A_Build_All*>(edge_) : fill_, at_ij(i, 5), 1);
  map_->set_tool(2, nullptr);
  map_->preview_tool(at_ij(2, 5));
  Z_Scene_Item& overlay = *map_->tool_.overlay_;
  ASSERT_EQ(overlay.draw_list_.size(), 4u);
  for (const auto& entry : overlay.draw_list_) EXPECT_EQ(overlay.texture_of(entry), map_->tool_.previews_[5]);
}

TEST_F(Bridge_Previews, the_bridge_tool_makes_each_pieces_picture_for_its_rotations) {
  map_->set_tool(1, bridge_);
  for (size_t i = 18; i < 26; ++i) EXPECT_NE(map_->tool_.previews_[i], nullptr) << i;
  EXPECT_EQ(map_->tool_.previews_[11], nullptr);
}

TEST_F(Tool_Previews, without_a_tool_the_shown_layer_labels_the_tiles_value) {
  Tile_Scene& map = new_map({12, 12});
  map.tile_at({4, 4})->pollution_ = 0.5f;
  map.tile_at({5, 4})->pollution_ = 0.005f;
  map.preview_tool({4, 4});
  EXPECT_EQ(map.tool_.count_label_, nullptr) << "no layer shown";
  map.map_layer_ = Info_Layer::pollution;
  map.preview_tool({4, 4});
  ASSERT_NE(map.tool_.count_label_, nullptr);
  EXPECT_EQ(map.tool_.count_text_.rfind("0", 0), 0u);
  map.preview_tool({5, 4});
  EXPECT_EQ(map.tool_.count_label_, nullptr);
  map.map_layer_ = Info_Layer::amenity;
  map.preview_tool({4, 4});
  EXPECT_EQ(map.tool_.count_label_, nullptr);
}

TEST_F(Tool_Preview_Display, the_hovered_placement_shows_on_the_map_and_goes_with_the_tool) {
  A_Build_Passive* hall = building_kind<A_Build_Passive>("base::hall", {2, 2});
  grid_->supported_subsoils_ = "g";
  hall->subsoil_.assign(9, 'g');
  activate({grid_, surface_, hall});
  // The mouse stays in the middle of the screen, so the view does not scroll.
  const Z_Point mouse{320, 240};
  ui_services.mouse_position = [mouse] { return mouse; };
  Tile_Scene& map = new_map({20, 20}, screen_);
  map.set_offset({200, 100}, true);
  auto frame = [&map] {
    map.update();
    map.draw();
  };
  frame();
  const Rgb plain = pixel(mouse);
  map.set_tool(1, hall);
  frame();
  EXPECT_EQ(map.tool_.hover_, pick_tile(map.screen_to_scene(mouse)));
  EXPECT_NE(pixel(mouse), plain);
  map.set_tool(0, nullptr);
  frame();
  EXPECT_EQ(pixel(mouse), plain);
}

TEST_F(Tool_Previews, caravan_stops_show_a_stores_footprint_in_green_and_the_no_mark_elsewhere) {
  A_Build_Warehouse* store = kind<A_Build_Warehouse>("base::store", {3, 2});
  activate({grid_, surface_, store});
  Tile_Scene& map = new_map({20, 20});
  Building* b = map.build(store, {8, 12}, 0, -1);
  ASSERT_NE(b, nullptr);
  map.set_tool(5, nullptr);
  map.preview_tool({8, 12});
  Z_Scene_Item& overlay = *map.tool_.overlay_;
  ASSERT_EQ(overlay.draw_list_.size(), 2u);
  EXPECT_EQ(overlay.texture_of(overlay.draw_list_[0]), map.tool_.previews_[6]);
  EXPECT_EQ(map.tool_.preview_size_, b->size_);
  const Z_Texture* made = map.tool_.previews_[6];
  // Another tile of the same store keeps the image.
  map.preview_tool(footprint_tiles(b->size_, b->pos_).back());
  EXPECT_EQ(map.tool_.previews_[6], made);
  map.preview_tool({2, 2});
  EXPECT_EQ(overlay.draw_list_.size(), 1u);
}
