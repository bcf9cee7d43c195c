// The minimap comes where play begins and the map counts as being read until then; its pixels,
// refreshes, zoom, covers, drag and rotation over a map with buildings and a monument.
#include "game/tile_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "advisers/adviser.h"
#include "defs/a_build_all.h"
#include "core/geometry_test_util.h"
#include "hud/hud_top.h"
#include "hud/victory.h"
#include "game/map_fixture.h"
#include "game/watched_scene.h"
#include "game/minimap_geometry.h"
#include "game/monuments_map_fixture.h"
#include "game/tile.h"
#include "hud/minimap.h"
#include "core/tiles_geometry_impl.h"
#include "core/z_var.h"
#include "media/z_item_advanced.h"
#include "media/z_masque_var.h"

namespace {
class Map_Scene : public Map_Test {};
}  // namespace

TEST_F(Map_Scene, the_map_counts_as_loading_until_play_makes_the_minimap) {
  activate({grid_, surface_});
  auto map = std::make_unique<Watched_Scene>(Z_Point{1920, 1080}, mission_, true, 0.0f);
  EXPECT_TRUE(map->is_loading());
  map->init_empty({10, 10}, {}, {}, {});
  EXPECT_TRUE(map->loading_before_);
  EXPECT_FALSE(map->loading_after_);
  EXPECT_NE(map->minimap_, nullptr);
  EXPECT_EQ(map->warehouse_columns_, 2);
  EXPECT_EQ(map->tick_counter_, -1);
  // The interface parts the map made: the adviser and the victory panel wait off screen.
  EXPECT_TRUE(Tile_Scene::parked(map->adviser_));
  EXPECT_TRUE(Tile_Scene::parked(map->victory_)) << "the hand-made content gives them no pictures to bound them";
  EXPECT_GE(map->hud_top_->bounds_.top, 0);
  map->reset();
}

// ---- The real minimap over a map with buildings and a monument ----

namespace {
class Minimap_Map : public Monuments_Map {
 protected:
  Minimap& minimap() {
    EXPECT_NE(map_->minimap_, nullptr);
    return *map_->minimap_;
  }
  struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Rgb& c) {
      return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
  };
  // The tile's pixel in the tile texture.
  Rgb pixel(Z_Point tile) {
    const Z_Point p = minimap_tile_pixel(tile, map_->tile_x_);
    ALLEGRO_BITMAP* bitmap = minimap().tiles_texture_->bitmap_;
    al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY);
    unsigned char r = 0, g = 0, b = 0;
    al_unmap_rgb(al_get_pixel(bitmap, p.x, p.y), &r, &g, &b);
    al_unlock_bitmap(bitmap);
    return {r, g, b};
  }
  void frame() { map_->screens_->frame(); }
};
}  // namespace

TEST_F(Minimap_Map, each_tile_shows_its_ground_then_its_building_monument_or_grass) {
  surface_->average_color_ = al_map_rgb(20, 200, 20);
  hall_->minimap_color_ = al_map_rgb(200, 20, 20);
  mn_->minimap_color_ = al_map_rgb(20, 20, 200);
  Tile& bare = tile(at_ij(6, 6));
  Tile& no_ground = tile(at_ij(7, 7));
  no_ground.atom_ = nullptr;
  Building* hall = put(hall_, at_ij(-4, -4));
  Monument* monument = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
  Tile& built = tile(hall->pos_);
  Tile& grassy = tile(at_ij(5, 5));
  Tile& faint = tile(at_ij(4, 5));
  // A new monument links no tile of its own: its parts and its plan do.
  tile(at_ij(-1, -1)).monument_ = monument;
  Z_Masque_Var grass;
  // A building hides the monument's colour and the grass.
  built.monument_ = monument;
  built.grass_form_.masque_var_ = &grass;
  built.grass_color_ = al_map_rgb(250, 250, 0);
  grassy.grass_form_.masque_var_ = &grass;
  grassy.grass_color_ = al_map_rgba_f(0.0f, 0.5f, 0.5f, 1.0f);
  faint.grass_form_.masque_var_ = &grass;
  faint.grass_color_ = al_map_rgba_f(0.009f, 0.009f, 0.009f, 0.009f);

  minimap().draw_all_tiles();
  EXPECT_EQ(pixel(bare.pos_), (Rgb{20, 200, 20}));
  EXPECT_EQ(pixel(no_ground.pos_), (Rgb{255, 0, 255})) << "a tile without ground is magenta";
  EXPECT_EQ(pixel(built.pos_), (Rgb{200, 20, 20}));
  EXPECT_EQ(pixel(at_ij(-1, -1)), (Rgb{20, 20, 200})) << "the monument's own tile";
  EXPECT_EQ(pixel(grassy.pos_), (Rgb{0, 127, 127}));
  EXPECT_EQ(pixel(faint.pos_), (Rgb{20, 200, 20})) << "grass this faint adds nothing";
  EXPECT_EQ(minimap().refresh_countdown_, 1);

  built.monument_ = nullptr;
  for (Tile* t : {&built, &grassy, &faint}) t->grass_form_.masque_var_ = nullptr;
}

TEST_F(Minimap_Map, buildings_of_one_frame_give_one_refresh_and_the_escape_menu_holds_it) {
  Minimap& m = minimap();
  frame();
  frame();
  ASSERT_EQ(m.refresh_countdown_, -1);
  const int before = m.refreshes_;
  hall_->minimap_color_ = al_map_rgb(200, 20, 20);
  put(road_, at_ij(5, 0));
  put(road_, at_ij(6, 0));
  Building* hall = put(hall_, at_ij(-4, -4));
  EXPECT_EQ(m.refresh_countdown_, 1);
  EXPECT_EQ(m.dirty_tiles_.size(), 11u) << "two roads and the hall's nine tiles";
  EXPECT_NE(pixel(hall->pos_), (Rgb{200, 20, 20})) << "not drawn before the frame";
  map_->esc_menu_open_ = true;
  map_->update();
  EXPECT_EQ(m.refreshes_, before);
  map_->esc_menu_open_ = false;
  map_->update();
  EXPECT_EQ(m.refreshes_, before + 1);
  EXPECT_EQ(m.refresh_countdown_, -1);
  EXPECT_TRUE(m.dirty_tiles_.empty());
  EXPECT_EQ(pixel(hall->pos_), (Rgb{200, 20, 20}));
}

TEST_F(Minimap_Map, a_monument_batches_its_steps_and_its_removal_refreshes_at_once) {
  Minimap& m = minimap();
  frame();
  frame();
  Monument* monument = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
  monument->update_range_tiles();
  EXPECT_EQ(m.refresh_countdown_, Minimap::batched_refresh_frames);
  frame();
  monument->update_range_tiles();
  EXPECT_EQ(m.refresh_countdown_, Minimap::batched_refresh_frames - 1) << "a later step waits for the first";
  EXPECT_EQ(m.dirty_tiles_.size(), footprint_tiles(monument->area(), monument->pos_).size());
  const int before = m.refreshes_;
  mn_->minimap_color_ = al_map_rgb(20, 20, 200);
  surface_->average_color_ = al_map_rgb(20, 200, 20);
  map_->remove_monument(monument, true);
  EXPECT_EQ(m.refreshes_, before + 1);
  EXPECT_EQ(m.refresh_countdown_, -1);
  EXPECT_EQ(pixel(at_ij(-1, -1)), (Rgb{20, 200, 20}));
}

TEST_F(Minimap_Map, the_zoom_buttons_keep_their_limits) {
  end_map();
  new_map({5, 8});
  Minimap& m = minimap();
  EXPECT_EQ(m.zoom_, 5.5f) << "the automatic zoom of a small map";
  EXPECT_EQ(map_->minimap_zoom_, 5.5f);
  const struct {
    float from;
    int step;
    float to;
  } steps[] = {{5.5f, 1, 5.5f}, {5.5f, -1, 5.0f}, {5.0f, 1, 5.0f}, {1.5f, -1, 1.0f}, {1.0f, -1, 1.0f}, {2.0f, 1, 2.5f}};
  for (const auto& s : steps) {
    m.zoom_ = s.from;
    Z_Button_Action action;
    action.id = s.step;
    {
      Z_Dispatch_Scope scope;
      m.on_zoom_button(action);
    }
    EXPECT_EQ(m.zoom_, s.to) << s.from << " " << s.step;
    if (s.to == s.from) continue;
    EXPECT_EQ(map_->minimap_zoom_, s.to);
    EXPECT_EQ(m.picture_size_,
              minimap_picture_size({map_->tile_x_, map_->tile_y_}, m.zoom_, v_ui_scale.float_value()));
  }
}

TEST_F(Minimap_Map, a_saved_zoom_comes_back_and_a_damaged_one_gives_the_automatic_zoom) {
  minimap().zoom_ = 2.5f;
  map_->minimap_zoom_ = 2.5f;
  const std::string saved = save_map();
  ASSERT_TRUE(read_map(saved, true));
  EXPECT_EQ(minimap().zoom_, 2.5f);
  const float automatic = automatic_minimap_zoom({20, 40}, v_ui_scale.float_value());
  for (const float damaged : {1e9f, 0.5f}) {
    end_map();
    map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, true, 0.0f);
    map_->minimap_zoom_ = damaged;
    map_->init_empty({20, 40}, {}, {}, {});
    EXPECT_EQ(minimap().zoom_, automatic) << damaged;
    EXPECT_EQ(map_->minimap_zoom_, automatic) << damaged;
  }
}

TEST_F(Minimap_Map, the_covers_hide_where_the_view_reaches_an_edge) {
  end_map();
  new_play_map({100, 100});
  Minimap& m = minimap();
  const auto shown = [&m](Z_Ui_Item* cover) { return m.has_child(cover); };
  map_->set_offset({-100000, -100000}, true);
  EXPECT_FALSE(shown(m.cover_top_));
  EXPECT_FALSE(shown(m.cover_left_));
  EXPECT_TRUE(shown(m.cover_bottom_));
  EXPECT_TRUE(shown(m.cover_right_));
  EXPECT_TRUE(m.has_hidden_child(m.cover_top_)) << "hidden, still kept";
  map_->set_offset({100000, 100000}, true);
  EXPECT_TRUE(shown(m.cover_top_));
  EXPECT_TRUE(shown(m.cover_left_));
  EXPECT_FALSE(shown(m.cover_bottom_));
  EXPECT_FALSE(shown(m.cover_right_));
  // The top cover spans the picture from its top-left corner, the left one starts below it.
  EXPECT_EQ(m.cover_top_->position_, m.position_);
  EXPECT_EQ(m.cover_left_->position_.x, m.position_.x);
  EXPECT_GT(m.cover_left_->position_.y, m.position_.y);

  // However far the view reaches, even zoomed out past the whole map, the shading stays on the
  // picture and the minimap inside the screen.
  for (const Z_Point offset : {Z_Point{-100000, -100000}, Z_Point{100000, 100000}, Z_Point{0, 0}}) {
    for (const float zoom : {map_->zoom_, 8.0f}) {
      map_->zoom_ = zoom;
      map_->set_offset(offset, true);
      m.place_view_frame();
      for (Z_Ui_Scaled_Item* cover : {m.cover_top_, m.cover_bottom_, m.cover_left_, m.cover_right_}) {
        if (!shown(cover)) continue;
        EXPECT_GE(cover->bounds_.left, m.position_.x);
        EXPECT_GE(cover->bounds_.top, m.position_.y);
        EXPECT_LE(cover->bounds_.right, m.position_.x + m.picture_size_.x);
        EXPECT_LE(cover->bounds_.bottom, m.position_.y + m.picture_size_.y);
      }
      EXPECT_LE(m.bounds_.right, map_->size().x);
      EXPECT_LE(m.bounds_.bottom, map_->size().y);
    }
  }
}

TEST_F(Minimap_Map, holding_a_button_on_the_picture_moves_the_view_and_nothing_reaches_the_map) {
  end_map();
  new_play_map({100, 100});
  map_->set_offset({-100000, -100000}, true);
  Minimap& m = minimap();
  EXPECT_EQ(m.position_, map_->size() - m.picture_size_) << "the picture fills the lower right corner";
  const Z_Point before = map_->offset_;
  // Left of and above the picture lie the frame and the buttons: not taken.
  for (const Z_Point off : {Z_Point{-3, 5}, Z_Point{5, -3}}) {
    Z_Mouse_Record rec{m.position_.x + off.x, m.position_.y + off.y, left_button_code, 0};
    EXPECT_FALSE(m.mouse_held(rec)) << show(off);
  }
  EXPECT_EQ(map_->offset_, before);
  Z_Mouse_Record far_right{m.position_.x + m.picture_size_.x - 1, m.position_.y + m.picture_size_.y / 2,
                           left_button_code, 0};
  EXPECT_TRUE(m.mouse_held(far_right));
  EXPECT_GT(map_->offset_.x, before.x);
  EXPECT_GT(map_->offset_.y, before.y);

  // A right press and release on the picture never open the map's menu.
  map_->set_tool(0, nullptr);
  Z_Mouse_Record right{m.position_.x + 5, m.position_.y + 5, 229, 0};
  EXPECT_TRUE(map_->on_mouse_down(right));
  EXPECT_TRUE(map_->on_mouse_up(right));
  EXPECT_EQ(map_->hud_context_, nullptr);
}

// On a busy machine a quick click's press and release can both be handled before the window's
// next held report: the release then moves the view as that report would have, once.
TEST_F(Minimap_Map, a_quick_click_on_the_picture_moves_the_view_as_one_held_report) {
  end_map();
  new_play_map({100, 100});
  Minimap& m = minimap();
  const Z_Point spot{m.position_.x + m.picture_size_.x - 1, m.position_.y + m.picture_size_.y / 2};
  map_->set_offset({-100000, -100000}, true);
  Z_Mouse_Record hold{spot.x, spot.y, left_button_code, 0};
  ASSERT_TRUE(m.mouse_held(hold));
  const Z_Point held_there = map_->offset_;

  struct Case {
    const char* what;
    int button;
    bool held_between;      // a held report came between press and release
    bool release_moves;     // the release moves the view as a held report would
  };
  const Case cases[] = {{"a quick left click", left_button_code, false, true},
                        {"a left click after a held report", left_button_code, true, false},
                        {"a quick right click", 229, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    map_->set_offset({-100000, -100000}, true);
    const Z_Point before = map_->offset_;
    Z_Mouse_Record down{spot.x, spot.y, c.button, 0};
    Z_Mouse_Record up = down;
    EXPECT_TRUE(m.mouse_down(down));
    if (c.held_between) {
      Z_Mouse_Record between = down;
      m.mouse_held(between);
      map_->set_offset({-100000, -100000}, true);
    }
    EXPECT_TRUE(m.mouse_up(up));
    EXPECT_EQ(map_->offset_, c.release_moves ? held_there : before);
  }
}

TEST_F(Minimap_Map, a_rotation_turns_the_tiles_and_moves_the_direction_mark) {
  hall_->minimap_color_ = al_map_rgb(200, 20, 20);
  surface_->average_color_ = al_map_rgb(20, 200, 20);
  Building* hall = put(hall_, at_ij(-4, -4));
  Minimap& m = minimap();
  m.refresh();
  ASSERT_NE(m.direction_mark_, nullptr);
  const Z_Point old_mark = m.direction_mark_->position_ - m.position_;
  map_->rotate_map(1);
  Minimap& turned = minimap();
  EXPECT_EQ(turned.tiles_size_, minimap_tiles_size({map_->tile_x_, map_->tile_y_}));
  EXPECT_EQ(pixel(hall->pos_), (Rgb{200, 20, 20})) << "the hall's tile moved with the map";
  ASSERT_NE(turned.direction_mark_, nullptr);
  EXPECT_NE(turned.direction_mark_->position_ - turned.position_, old_mark) << "the mark moved to another edge";
  map_->rotate_map(-1);
}

// ---- The bytes of a blend ----

namespace {
using Bytes = std::array<uint8_t, 4>;

// The default blender over one pixel of RGBA bytes, worked out in floats per pixel: what the
// minimap's byte tables must give for every colour and every pixel below.
Bytes float_blend(ALLEGRO_COLOR colour, Bytes below) {
  const auto byte = [](float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f); };
  if (colour.a >= 1.0f) return {byte(colour.r), byte(colour.g), byte(colour.b), 255};
  const float keep = 1.0f - colour.a;
  const float source[4] = {colour.r, colour.g, colour.b, colour.a};
  Bytes out;
  for (size_t i = 0; i < 4; ++i) out[i] = byte(source[i] + static_cast<float>(below[i]) / 255.0f * keep);
  return out;
}
}  // namespace

TEST(Minimap_Blend, the_byte_tables_give_the_float_blend_for_every_byte_below_and_every_alpha) {
  // Source channels as the content makes them (bytes), beyond the clamps, and between bytes.
  struct Source {
    const char* name;
    float r, g, b;
  };
  const Source sources[] = {
      {"black", 0.0f, 0.0f, 0.0f},
      {"white", 1.0f, 1.0f, 1.0f},
      {"bytes", 37.0f / 255.0f, 128.0f / 255.0f, 254.0f / 255.0f},
      {"between bytes", 0.0013f, 0.4999f, 0.9991f},
      {"beyond the clamps", -0.25f, 1.5f, 0.5f},
  };
  for (const Source& s : sources)
    for (int alpha = 0; alpha < 256; ++alpha) {
      const ALLEGRO_COLOR colour{s.r, s.g, s.b, static_cast<float>(alpha) / 255.0f};
      const Minimap_Blend blend(colour);
      for (int d = 0; d < 256; ++d) {
        // Each channel below a different byte, so that a table read from the wrong channel shows.
        const Bytes below{static_cast<uint8_t>(d), static_cast<uint8_t>(255 - d), static_cast<uint8_t>(d * 7),
                          static_cast<uint8_t>(d * 13 + 5)};
        Bytes pixel = below;
        const bool changed = blend.apply(pixel.data());
        const Bytes expected = float_blend(colour, below);
        ASSERT_EQ(pixel, expected) << s.name << ", alpha " << alpha << ", below " << d;
        ASSERT_EQ(changed, expected != below) << s.name << ", alpha " << alpha << ", below " << d;
      }
    }
  // Alpha past one is opaque, as in the float blend.
  Bytes pixel{1, 2, 3, 4};
  Minimap_Blend({0.5f, 0.25f, 2.0f, 1.5f}).apply(pixel.data());
  EXPECT_EQ(pixel, float_blend({0.5f, 0.25f, 2.0f, 1.5f}, {1, 2, 3, 4}));
}

TEST_F(Minimap_Map, the_texture_holds_the_copy_after_every_redraw) {
  Minimap& m = minimap();
  const auto texture_is_copy = [&m] {
    ALLEGRO_BITMAP* bitmap = m.tiles_texture_->bitmap_;
    ALLEGRO_LOCKED_REGION* region = al_lock_bitmap(bitmap, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
    bool same = region != nullptr;
    const size_t row = static_cast<size_t>(m.tiles_size_.x) * 4;
    for (int y = 0; same && y < m.tiles_size_.y; ++y)
      same = std::memcmp(static_cast<const uint8_t*>(region->data) + static_cast<ptrdiff_t>(y) * region->pitch,
                         &m.tiles_copy_[static_cast<size_t>(y) * row], row) == 0;
    if (region) al_unlock_bitmap(bitmap);
    return same;
  };
  EXPECT_TRUE(texture_is_copy()) << "a new texture";
  // A translucent ground blends over what the pixel held, so every full redraw changes it again.
  surface_->average_color_ = al_map_rgba(10, 60, 30, 100);
  hall_->minimap_color_ = al_map_rgb(200, 20, 20);
  Building* hall = put(hall_, at_ij(-4, -4));
  for (int round = 0; round < 3; ++round) {
    const Rgb before = pixel(at_ij(6, 6));
    m.draw_all_tiles();
    EXPECT_TRUE(texture_is_copy()) << "full redraw " << round;
    EXPECT_NE(pixel(at_ij(6, 6)), before) << "full redraw " << round;
  }
  // A redraw that changes nothing keeps the texture as it is.
  surface_->average_color_ = al_map_rgb(20, 200, 20);
  m.draw_all_tiles();
  m.draw_all_tiles();
  EXPECT_TRUE(texture_is_copy());
  EXPECT_EQ(pixel(at_ij(6, 6)), (Rgb{20, 200, 20}));
  EXPECT_EQ(pixel(hall->pos_), (Rgb{200, 20, 20}));
  // A refresh of a few tiles writes their rows.
  const Z_Point at = hall->pos_;
  map_->remove_building(hall, false);
  m.refresh();
  EXPECT_TRUE(texture_is_copy()) << "after the refresh";
  EXPECT_EQ(pixel(at), (Rgb{20, 200, 20}));
  // A new texture after a rotation gets every row.
  map_->rotate_map(1);
  EXPECT_TRUE(texture_is_copy()) << "after a rotation";
  map_->rotate_map(-1);
}
