// The tools' previews: the footprint image, a one-tile building turning by itself to where it
// fits, the count of a drag's valid placements and the demolish tool's red footprint.
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>

#include "../support/test_home.h"
#include "buildings/building_fixture.h"
#include "buildings/hero.h"
#include "buildings/port.h"
#include "buildings/shrine.h"
#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "media/z_masque_var.h"
#include "media/z_png.h"
#include "core/z_var.h"
#include "defs/a_build_all.h"
#include "game/map_input_fixture.h"
#include "game/placing_hint.h"
#include "tool_previews_fixture.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item_scene.h"
#include "media/z_texture.h"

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

// A pump pours into the tile before its outlet; its preview marks that tile in water blue, for each
// turn of the pump, and no other building's preview has the mark.
TEST_F(Tool_Previews, a_pump_marks_the_tile_it_pours_into_in_each_rotation) {
  Tile_Scene& map = new_map({12, 12});
  const Z_Point pos{5, 6};
  map.set_tool(1, pump_);
  const Z_Texture* blue = map.tool_.previews_[11];
  ASSERT_NE(blue, nullptr);
  map.preview_tool(pos);
  ASSERT_NE(map.tool_.overlay_, nullptr);
  const int32_t faces[4] = {4, 6, 0, 2};
  for (int32_t r = 0; r < 4; ++r) {
    SCOPED_TRACE(r);
    Z_Scene_Item& item = *map.tool_.overlay_;
    EXPECT_TRUE(map.make_preview(pump_, pos, r, &item));
    std::vector<Z_Point> marked;
    for (const auto& entry : item.draw_list_)
      if (item.texture_of(entry) == blue) marked.push_back(item.position_ + entry.offset);
    EXPECT_EQ(pump_outflow_tile(pos, r), tile_step(pos, faces[r]));
    EXPECT_EQ(marked, std::vector<Z_Point>{grid_to_scene(tile_step(pos, faces[r]))});
  }
  map.set_tool(1, post_);
  EXPECT_EQ(map.tool_.previews_[11], nullptr);
}

// Each refused placement names the rule that refused it, in the order the rules ask; an allowed
// one names none.
TEST_F(Tool_Previews, a_refused_placement_names_the_rule_that_refused_it) {
  Tile_Scene& map = new_map({16, 16});
  ASSERT_NE(map.build(hall_, {8, 12}, 0, -1), nullptr);
  struct Case {
    const char* name;
    A_Build_All* atom;
    Z_Point pos;
    int32_t allowed;
    Placement_Refusal refusal;
  };
  const Case cases[] = {
      {"free ground", bench_, {3, 4}, 1, Placement_Refusal::none},
      {"over the hall", bench_, {8, 12}, 0, Placement_Refusal::taken},
      {"past the map's edge", hall_, {0, 0}, 0, Placement_Refusal::outside},
      {"ground without rock", post_, {3, 4}, 0, Placement_Refusal::ground},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Placement_Verdict verdict = map.judge_placement(c.atom, c.pos, 0);
    EXPECT_EQ(verdict.allowed, c.allowed);
    EXPECT_EQ(verdict.refusal, c.refusal);
    EXPECT_EQ(verdict.allowed, map.free2build(c.atom, c.pos, 0));
  }
  // Money below zero refuses everything once the map is in play.
  map.game_.money_ = -1;
  map.play_begun_ = true;
  EXPECT_EQ(map.judge_placement(bench_, {3, 4}, 0).refusal, Placement_Refusal::money);
}

// A pump held where it cannot stand says why and where it may, and wherever it is held it says
// where it pours, how it turns and how many channel tiles it fills.
TEST_F(Tool_Previews, a_held_pump_says_why_it_is_refused_where_it_pours_and_how_far) {
  A_Build_Irrig* ditch = kind<A_Build_Irrig>("base::ditch");
  ditch->water_consumption_ = 2;
  pump_->water_production_ = 5;
  activate({grid_, other_grid_, surface_, pump_, ditch});
  Tile_Scene& map = new_map({12, 12});
  const Z_Point bank{5, 6};
  map.grid_at(tile_grid_corner(bank, 0)).atom_ = other_grid_;
  map.set_tool(1, pump_);
  map.preview_tool(bank);
  EXPECT_EQ(map.tool_.hint_lines_,
            (std::vector<std::string>{"placing.refused.ground_pump", "placing.pump", "placing.pump_reach"}));
  map.preview_tool({3, 3});
  EXPECT_EQ(map.tool_.hint_lines_, (std::vector<std::string>{"placing.pump", "placing.pump_reach"}));
  EXPECT_EQ(pump_reach(*pump_), 3);
  // Another kind refused on the same ground says only that the ground cannot carry it.
  map.set_tool(1, bench_);
  EXPECT_TRUE(map.tool_.hint_lines_.empty());
  map.preview_tool(bank);
  EXPECT_EQ(map.tool_.hint_lines_, std::vector<std::string>{"placing.refused.ground"});
  map.set_tool(0, nullptr);
  EXPECT_TRUE(map.tool_.hint_lines_.empty());
  EXPECT_EQ(map.tool_.hint_, nullptr);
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

// ---- Range outlines ----

TEST_F(Range_Previews, the_transport_frame_places_its_corners_and_four_rows_of_sides) {
  const std::string dir = vm_test::make_temp_dir("range_corners");
  const std::string missing = dir + "/no_such_corner.png";
  images_->range_trans_corners = {corner_file(dir, "c0.png", {40, 20}), corner_file(dir, "c1.png", {30, 60}),
                                  missing, corner_file(dir, "c3.png", {50, 10})};
  if (!al_is_image_addon_initialized()) {
    ASSERT_TRUE(al_init_image_addon());
  }
  lines();
  // A 3 x 2 kind at rotation 1 lies 2 x 3: w = 2, h = 3.
  std::unique_ptr<Z_Scene_Item> item = make_footprint_item(farm_, 1);
  int reports = 0;
  for (const std::string& line : lines())
    if (line.find("[Z_Zoom_Texture::load] Cannot load texture [" + missing + "]") != std::string::npos) ++reports;
  EXPECT_EQ(reports, 1);
  // The unreadable corner is left out; the others are owned by the item.
  ASSERT_EQ(item->textures_.size(), 3u);
  std::vector<Z_Point> corners;
  for (const auto& entry : item->draw_list_)
    if (entry.index < Z_Ui_Item::ref_index_base) corners.push_back(entry.offset);
  const int32_t w = 2, h = 3;
  EXPECT_EQ(corners, (std::vector<Z_Point>{{52 - 20 + (h - w) * 52, (2 - w - h) * 26 - 20},
                                           {52 * h - 30 + 780, 52 - 26 * h - 30},
                                           {-52 * w - 676, 52 - 5 - 26 * w}}));
  // The sides: h, w, h and w copies of frames 3, 2, 1 and 0.
  EXPECT_EQ(offsets_of(*item, picture(103)), (std::vector<Z_Point>{{364, 182}, {416, 156}, {468, 130}}));
  EXPECT_EQ(offsets_of(*item, picture(102)), (std::vector<Z_Point>{{468, -234}, {416, -260}}));
  EXPECT_EQ(offsets_of(*item, picture(101)), (std::vector<Z_Point>{{-312, -260}, {-364, -234}, {-416, -208}}));
  EXPECT_EQ(offsets_of(*item, picture(100)), (std::vector<Z_Point>{{-416, 156}, {-364, 182}}));
}

TEST_F(Range_Previews, the_field_frame_shows_each_band_tiles_side_code_wherever_the_anchor_lies) {
  std::unique_ptr<Z_Scene_Item> item = make_footprint_grid_item(farm_, 1);
  // The band is three tiles wide around the 2 x 3 footprint.
  ASSERT_EQ(item->draw_list_.size(), static_cast<size_t>(8 * 9 - 2 * 3));
  for (Z_Point anchor : {Z_Point{10, 10}, Z_Point{11, 13}}) {
    const std::vector<Frame_Tile> band = area_frame_positions(anchor, {2, 3});
    ASSERT_EQ(band.size(), item->draw_list_.size());
    const Z_Point origin{(2 * anchor.x + anchor.y % 2) * 52, 26 * anchor.y};
    for (size_t k = 0; k < band.size(); ++k) {
      const Z_Point t = band[k].tile;
      EXPECT_EQ(item->draw_list_[k].offset, Z_Point((2 * t.x + t.y % 2) * 52, 26 * t.y) - origin) << k;
      EXPECT_EQ(item->texture_of(item->draw_list_[k]), picture(200 + band[k].code)) << k;
    }
  }
}

TEST_F(Range_Previews, the_build_tool_outlines_follow_the_mouse_and_hide_with_the_ranges_setting) {
  Tile_Scene& map = new_map({30, 30});
  Building* near = map.build(store_, {12, 16}, 0, -1);
  ASSERT_NE(near, nullptr);
  map.set_tool(1, farm_);
  // The transport frame and the field frame.
  ASSERT_EQ(map.tool_.range_items_.size(), 2u);
  EXPECT_EQ(offsets_of(*map.tool_.range_items_[1], picture(205)).size(), 1u);
  const Z_Point pos{12, 20};
  const Z_Point origin{(2 * pos.x) * 52, 26 * pos.y};
  map.preview_tool(pos);
  for (Z_Scene_Item* item : map.tool_.range_items_) {
    EXPECT_EQ(item->position_, origin);
    EXPECT_TRUE(item->visible_);
  }
  EXPECT_FLOAT_EQ(near->tint_.r, 0.55f);

  // With the ranges off no outline shows, but the store in reach is still tinted.
  v_show_ranges.set("0");
  map.preview_tool({12, 21});
  for (Z_Scene_Item* item : map.tool_.range_items_) EXPECT_FALSE(item->visible_);
  EXPECT_FLOAT_EQ(near->tint_.r, 0.55f);
  EXPECT_EQ(map.tool_.tinted_.size(), 1u);
  v_show_ranges.set("1");

  // A turned tool makes its outlines again; another tool drops them.
  const Z_Scene_Item* before = map.tool_.range_items_[0];
  map.rotate_tool();
  ASSERT_EQ(map.tool_.range_items_.size(), 2u);
  EXPECT_NE(map.tool_.range_items_[0], before);
  map.set_tool(1, store_);
  EXPECT_EQ(map.tool_.range_items_.size(), 1u);
  EXPECT_FALSE(map.tool_.range_items_[0]->draw_list_.empty());
  store_->no_blue_range_ = true;
  map.set_tool(1, store_);
  ASSERT_EQ(map.tool_.range_items_.size(), 1u);
  EXPECT_TRUE(map.tool_.range_items_[0]->draw_list_.empty());
  map.set_tool(1, road_);
  EXPECT_TRUE(map.tool_.range_items_.empty());
  map.set_tool(0, nullptr);
  EXPECT_TRUE(map.tool_.range_items_.empty());
}

// While the range frames show, the hint names what their colours mean; with the ranges off, or for
// a kind without frames, it says nothing of them.
TEST_F(Range_Previews, the_hint_tells_what_the_range_frames_of_the_preview_mean) {
  Tile_Scene& map = new_map({30, 30});
  const Z_Point pos{12, 20};
  struct Case {
    const char* name;
    A_Build_All* atom;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"a farm", farm_, {"placing.range.carriers", "placing.range.fields"}},
      {"a shrine", shrine_, {"placing.range.carriers"}},
      {"a store", store_, {"placing.range.carriers"}},
      {"a road", road_, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    map.set_tool(1, c.atom);
    map.preview_tool(pos);
    EXPECT_EQ(map.tool_.hint_lines_, c.lines);
  }
  v_show_ranges.set("0");
  map.set_tool(1, farm_);
  map.preview_tool(pos);
  EXPECT_TRUE(map.tool_.hint_lines_.empty());
  v_show_ranges.set("1");
}

TEST_F(Range_Previews, the_port_outline_runs_round_the_footprint_grown_by_the_warehouse_range) {
  A_Build_Port* port = kind<A_Build_Port>("base::port", {1, 2});
  port->warehouse_range_ = 1;
  // Laid out by hand: the grown footprint is 3 tiles along NW and 4 along NE. From the bottom
  // corner one tile below the anchor, clockwise, each step half a tile diagonally.
  struct Laid {
    Z_Point at;
    int frame;
  };
  const std::vector<Laid> even = {{{0, 52}, 7},   {{52, 26}, 3},   {{104, 0}, 3}, {{156, -26}, 6},
                                  {{104, -52}, 2}, {{52, -78}, 5},  {{0, -52}, 1}, {{-52, -26}, 1},
                                  {{-104, 0}, 4}, {{-52, 26}, 0}};
  // Turned a quarter, the footprint lies 2 along NW and 1 along NE: 4 by 3.
  const std::vector<Laid> odd = {{{0, 52}, 7},    {{52, 26}, 3},  {{104, 0}, 6},  {{52, -26}, 2},
                                 {{0, -52}, 2},   {{-52, -78}, 5}, {{-104, -52}, 1}, {{-156, -26}, 4},
                                 {{-104, 0}, 0},  {{-52, 26}, 0}};
  for (const int32_t rotation : {0, 1, 2, 3}) {
    const std::unique_ptr<Z_Scene_Item> item = Port::on_build_items(port, rotation);
    const std::vector<Laid>& expected = rotation % 2 == 0 ? even : odd;
    ASSERT_EQ(item->draw_list_.size(), expected.size()) << rotation;
    for (size_t k = 0; k < expected.size(); ++k) {
      EXPECT_EQ(item->draw_list_[k].offset, expected[k].at) << rotation << " " << k;
      EXPECT_EQ(item->texture_of(item->draw_list_[k]), picture(500 + expected[k].frame)) << rotation << " " << k;
    }
  }
}

TEST_F(Range_Previews, a_port_tool_outlines_its_range_and_a_warehouse_tool_every_ports) {
  A_Build_Port* port_kind = kind<A_Build_Port>("base::port", {2, 2});
  port_kind->warehouse_range_ = 2;
  activate({grid_, surface_, shrine_, farm_, field_, store_, road_, port_kind});
  Tile_Scene& map = new_map({30, 30});
  Building* harbour = map.build(port_kind, {6, 10}, 0, -1);
  Building* quay = map.build(port_kind, {20, 21}, 0, -1);
  ASSERT_NE(harbour, nullptr);
  ASSERT_NE(quay, nullptr);
  auto origin = [](Z_Point t) { return Z_Point((2 * t.x + t.y % 2) * 52, 26 * t.y); };

  map.set_tool(1, port_kind);
  ASSERT_EQ(map.tool_.range_items_.size(), 1u);
  EXPECT_EQ(map.tool_.range_items_[0]->draw_list_.size(), Port::on_build_items(port_kind, 0)->draw_list_.size());
  map.preview_tool({12, 14});
  EXPECT_EQ(map.tool_.range_items_[0]->position_, origin({12, 14}));

  // A warehouse's own frame follows the mouse; each port's range stays at its port.
  map.set_tool(1, store_);
  ASSERT_EQ(map.tool_.range_items_.size(), 3u);
  EXPECT_EQ(map.tool_.range_items_[1]->position_, origin(harbour->pos_));
  EXPECT_EQ(map.tool_.range_items_[2]->position_, origin(quay->pos_));
  map.preview_tool({12, 14});
  EXPECT_EQ(map.tool_.range_items_[0]->position_, origin({12, 14}));
  EXPECT_EQ(map.tool_.range_items_[1]->position_, origin(harbour->pos_));
  // They follow their ports through a turn of the map.
  map.rotate_map(1);
  ASSERT_EQ(map.tool_.range_items_.size(), 3u);
  EXPECT_EQ(map.tool_.range_items_[1]->position_, origin(harbour->pos_));
  EXPECT_EQ(map.tool_.range_items_[2]->position_, origin(quay->pos_));
  v_show_ranges.set("0");
  map.set_tool(1, store_);
  for (Z_Scene_Item* item : map.tool_.range_items_) EXPECT_FALSE(item->visible_);
  v_show_ranges.set("1");
  map.set_tool(0, nullptr);
  EXPECT_TRUE(map.tool_.range_items_.empty());
}

// A store that no road would touch is allowed, but shows the road alert once built: its preview
// shows the alert in the middle of its footprint, and a road along a side takes it away. Kinds
// that need no road show none, nor does a refused placement.
TEST_F(Range_Previews, a_placement_without_road_access_shows_the_road_alert_on_its_footprint) {
  Game_Data& data = *game_data_;
  images_->alert_path = static_cast<int32_t>(data.ui_masques_.size());
  Ui_Masque alert;
  alert.zoom = true;
  alert.first = 550;
  alert.size = {40, 30};
  data.ui_masques_.push_back(alert);
  Tile_Scene& map = new_map({30, 30});
  const Z_Point pos{12, 16};

  map.set_tool(1, store_);
  map.preview_tool(pos);
  const Z_Scene_Item& overlay = *map.tool_.overlay_;
  const std::vector<Z_Point> signs = offsets_of(overlay, picture(550));
  ASSERT_EQ(signs.size(), 1u);
  const std::vector<Z_Point> diamonds = offsets_of(overlay, map.tool_.previews_[1]);
  ASSERT_EQ(diamonds.size(), 4u);
  Z_Point sum{0, 0};
  for (const Z_Point d : diamonds) sum = sum + d;
  const Z_Point middle{sum.x / 4 + 52, sum.y / 4 + 26};
  EXPECT_EQ(signs[0], (Z_Point{middle.x - 20, middle.y - 15})) << "centred on the footprint";

  // A road along a side: no alert.
  ASSERT_NE(map.build(road_, tile_step(pos, 2), 0, -1), nullptr);
  map.tool_.hover_ = {-1, -1};
  map.preview_tool(pos);
  EXPECT_TRUE(offsets_of(*map.tool_.overlay_, picture(550)).empty());

  // A hall needs no road; a refused store shows only its red.
  map.set_tool(1, hall_);
  map.preview_tool({20, 6});
  EXPECT_TRUE(offsets_of(*map.tool_.overlay_, picture(550)).empty());
  map.set_tool(1, store_);
  map.preview_tool({0, 0});
  EXPECT_TRUE(offsets_of(*map.tool_.overlay_, picture(550)).empty());
}
