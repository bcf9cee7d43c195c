// The previews of the tools that work through a shrine's window: the field tool's range frame and
// the checkpoint tool's mark and round.
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <set>

#include "../support/test_home.h"
#include "buildings/building_fixture.h"
#include "buildings/hero.h"
#include "defs/a_hero_all.h"
#include "buildings/port.h"
#include "buildings/shrine.h"
#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "hud/shrine_popup.h"
#include "media/z_masque_var.h"
#include "media/z_png.h"
#include "core/z_var.h"
#include "defs/a_build_all.h"
#include "game/map_input_fixture.h"
#include "game/tool_previews_fixture.h"
#include "core/tiles_geometry_impl.h"
#include "media/z_item_scene.h"
#include "media/z_texture.h"

// ---- Range outlines ----

TEST_F(Range_Previews, the_field_tool_frames_the_open_windows_shrine_and_follows_it_through_a_turn) {
  Tile_Scene& map = new_map({20, 20});
  Building* farm = map.build(farm_, {8, 12}, 0, -1);
  ASSERT_NE(farm, nullptr);
  map.open_building_popup(farm);
  ASSERT_NE(map.popup_, nullptr);
  map.set_tool(1, field_);
  auto origin = [](Z_Point t) { return Z_Point((2 * t.x + t.y % 2) * 52, 26 * t.y); };
  ASSERT_EQ(map.tool_.range_items_.size(), 1u);
  EXPECT_EQ(map.tool_.range_items_[0]->position_, origin(farm->pos_));
  EXPECT_EQ(map.tool_.range_items_[0]->draw_list_.size(), static_cast<size_t>(9 * 8 - 3 * 2));
  map.rotate_map(1);
  ASSERT_EQ(map.tool_.range_items_.size(), 1u);
  EXPECT_EQ(map.tool_.range_items_[0]->position_, origin(farm->pos_));
  // The frame is the shrine's footprint as it now lies.
  EXPECT_EQ(offsets_of(*map.tool_.range_items_[0], picture(205)),
            offsets_of(*make_footprint_grid_item(farm_, farm->rotation_), picture(205)));
  map.close_popup();
  EXPECT_TRUE(map.tool_.range_items_.empty());
}

TEST_F(Range_Previews, the_checkpoint_tool_marks_the_tile_and_previews_the_round) {
  auto* priest = add<A_Hero_Service>("base::priest");
  activate({priest});
  shrine_->max_heroes_ = 1;
  shrine_->allowed_heroes_ = {priest};
  Tile_Scene& map = new_map({80, 80});
  Building* shrine = map.build(shrine_, {40, 40}, 0, -1);
  ASSERT_NE(shrine, nullptr);
  auto* own = static_cast<Shrine*>(shrine);
  own->set_hero(0, own->make_hero(priest));
  map.open_building_popup(shrine);
  auto* window = dynamic_cast<Shrine_Popup*>(map.popup_);
  ASSERT_NE(window, nullptr);
  map.set_tool(4, nullptr);
  Z_Scene_Item& overlay = *map.tool_.overlay_;
  // Outside the reach the mark points from the shrine's anchor toward the tile.
  const Z_Point a = shrine->pos_;
  const struct {
    Z_Point tile;
    int variant;
  } far[] = {{{a.x + 15, a.y + 30}, 1}, {{a.x + 15, a.y - 30}, 0}, {{a.x - 15, a.y + 30}, 2}, {{a.x - 15, a.y - 30}, 3}};
  for (const auto& row : far) {
    map.preview_tool(row.tile);
    ASSERT_EQ(overlay.draw_list_.size(), 1u);
    EXPECT_EQ(overlay.texture_of(overlay.draw_list_[0]), picture(300 + row.variant)) << row.variant;
    EXPECT_EQ(overlay.position_.x, (2 * row.tile.x + row.tile.y % 2) * 52 - 52);
  }
  // Inside the reach but off the roads: the no mark, and no route.
  map.preview_tool({a.x, a.y + 6});
  EXPECT_NE(overlay.texture_of(overlay.draw_list_[0]), picture(300));
  EXPECT_TRUE(map.tool_.items_.empty());

  // A road from the shrine's front; the job's round through the road's far end.
  std::vector<Z_Point> road;
  for (int32_t k = 1; k <= 5; ++k) road.push_back(tile_walk(a, 2, k));
  for (Z_Point p : road) ASSERT_NE(map.build(road_, p, 0, -1), nullptr);
  // The job's plus button puts its slot in edit mode.
  const auto click = [](Z_Button* button) {
    ASSERT_NE(button, nullptr);
    Z_Dispatch_Scope scope;
    Z_Mouse_Record rec{0, 0, left_button_code, 0};
    button->mouse_up(rec);
  };
  click(window->slots_[0]->plus_button_);
  ASSERT_EQ(window->edited_job(), own->hero(0));
  ASSERT_EQ(map.tool_.type_, 4);
  map.preview_tool(road.back());
  // Every way tile but the picked one is marked once; none without the job.
  EXPECT_FALSE(map.tool_.items_.empty());
  for (Z_Scene_Item* item : map.tool_.items_) {
    EXPECT_NE(item->position_, Z_Point((2 * road.back().x + road.back().y % 2) * 52, 26 * road.back().y));
    ASSERT_EQ(item->draw_list_.size(), 1u);
    const Z_Texture* mark = item->texture_of(item->draw_list_[0]);
    EXPECT_TRUE(mark >= picture(400) && mark <= picture(415));
  }
  std::set<std::pair<int32_t, int32_t>> places;
  for (Z_Scene_Item* item : map.tool_.items_) places.insert({item->position_.x, item->position_.y});
  EXPECT_EQ(places.size(), map.tool_.items_.size());
  // A road tile between two others along its axis shows both side bits.
  const Z_Point middle = road[2];
  bool seen = false;
  for (Z_Scene_Item* item : map.tool_.items_)
    if (item->position_ == Z_Point((2 * middle.x + middle.y % 2) * 52, 26 * middle.y)) {
      seen = true;
      EXPECT_EQ(item->texture_of(item->draw_list_[0]), picture(400 + ((1 << 1) | (1 << 3)) - 1));
    }
  EXPECT_TRUE(seen);
  // The slot's flag ends the edit and puts the tool down; the tool taken again has no job to
  // extend.
  click(window->slots_[0]->flag_button_);
  EXPECT_EQ(window->edited_job(), nullptr);
  EXPECT_EQ(map.tool_.type_, 0);
  map.set_tool(4, nullptr);
  map.preview_tool(road[1]);
  EXPECT_TRUE(map.tool_.items_.empty());
  map.set_tool(0, nullptr);
}

TEST_F(Range_Previews, a_field_hovered_for_a_shrine_with_three_fields_shows_one_and_the_new_total) {
  for (auto& rotations : field_->state_masques_) rotations.fill(surface_->masque_);
  Tile_Scene& map = new_map({24, 24});
  Building* farm = map.build(farm_, {10, 14}, 0, -1);
  ASSERT_NE(farm, nullptr);
  map.open_building_popup(farm);
  ASSERT_NE(map.popup_, nullptr);
  // The free places of a field in the farm's reach, built on one by one as the player would.
  auto free_place = [&]() -> Z_Point {
    for (int32_t y = 0; y < 24; ++y)
      for (int32_t x = 0; x < 24; ++x)
        if (map.free2build(field_, {x, y}, 0) != 0) return {x, y};
    return {-1, -1};
  };
  map.set_tool(1, field_);
  const Z_Point first = free_place();
  ASSERT_NE(first, Z_Point(-1, -1));
  map.preview_tool(first);
  ASSERT_NE(map.tool_.count_label_, nullptr);
  EXPECT_EQ(map.tool_.count_text_, "1") << "nothing to add to yet";
  for (int32_t k = 0; k < 3; ++k) {
    const Z_Point p = free_place();
    ASSERT_NE(p, Z_Point(-1, -1));
    ASSERT_NE(map.build(field_, p, 0, -1), nullptr);
  }
  ASSERT_EQ(static_cast<Shrine*>(farm)->fields_.size(), 3u);
  const Z_Point fourth = free_place();
  ASSERT_NE(fourth, Z_Point(-1, -1));
  map.preview_tool(fourth);
  ASSERT_NE(map.tool_.count_label_, nullptr);
  EXPECT_EQ(map.tool_.count_text_, "1 (4)");
  // Where it may not stand, none is added.
  map.preview_tool(farm->pos_);
  ASSERT_NE(map.tool_.count_label_, nullptr);
  EXPECT_EQ(map.tool_.count_text_, "0 (3)");
  map.close_popup();
  EXPECT_EQ(map.tool_.count_label_, nullptr);
}
