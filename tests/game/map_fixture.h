// A real map scene over the hand-made content of the map's fixture: red grid, two further grid
// kinds with a surface, a one-mission set. A plain scene sits in the window, so the map's
// interface items have a window to tell when they die, display or not.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "data/z_stream_memory.h"
#include "game/tile_scene.h"
#include "media/z_scene.h"
#include "media/z_texture.h"
#include "game/map_content_fixture.h"
#include "support/gl_driver.h"

class Map_Test : public Map_Content_Test {
 protected:
  void SetUp() override {
    Map_Content_Test::SetUp();
    Tile_Scene::factory_ = nullptr;
    window().set_scene(std::make_unique<Z_Scene>(Z_Point{1920, 1080}));
    activate({});
  }
  void TearDown() override {
    if (map_) end_map();
    Map_Content_Test::TearDown();
  }

  // The active records: the built-in terrain first, then these in order.
  void activate(const std::vector<Z_Atom*>& more) {
    Game_Data& data = *game_data_;
    std::vector<Z_Atom*> active{data.red_grid_, data.empty_surface_, data.red_surface_};
    active.insert(active.end(), more.begin(), more.end());
    data.atom_system_.set_active_atoms(active);
    data.atom_system_.index_active_atoms();
  }

  Tile_Scene& new_map(Z_Point size, Z_Point screen = {1920, 1080}) {
    map_ = std::make_unique<Tile_Scene>(screen, mission_, true, 0.0f);
    map_->init_empty(size, {}, {}, {});
    return *map_;
  }
  void end_map() {
    map_->reset();
    map_.reset();
  }

  // The running map's record, as a save writes it (in an older version when given).
  std::string save_map(int32_t version = map_record_version) {
    Z_Stream_Memory stream;
    stream.set_record_version(version);
    stream.open_write();
    map_->save(stream);
    stream.close();
    return stream.bytes();
  }
  // Ends the running map and reads the record into a fresh scene as the application does, in play
  // unless `editor`; false when refused. A refused scene is reset and deleted at once, as the
  // application does. A record of an older version is read as that version.
  bool read_map(const std::string& bytes, bool editor = false, int32_t version = map_record_version) {
    if (map_) end_map();
    Z_Stream_Memory stream;
    stream.open_write();
    stream.bytes() = bytes;
    stream.close();
    stream.open_read();
    stream.set_record_version(version);
    if (!Tile_Scene::skip_content_sections(stream)) return false;
    map_ = std::make_unique<Tile_Scene>(Z_Point{1920, 1080}, mission_, editor, 0.0f);
    map_->start_common();
    if (!map_->load(stream)) {
      end_map();
      return false;
    }
    map_->begin_play(true);
    return true;
  }

  std::unique_ptr<Tile_Scene> map_;
};

// The map drawn into a real window of screen_'s size (Xvfb in the test run); skipped without a
// display. Interface pictures and the mouse a test puts in place are taken back afterwards.
// Derived set-ups go on only when this one neither skipped nor failed.
class Map_Display_Test : public Map_Test {
 protected:
  struct Rgb {
    int r, g, b;
    bool operator==(const Rgb&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Rgb& c) {
      return out << "(" << c.r << ", " << c.g << ", " << c.b << ")";
    }
  };

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    Map_Test::SetUp();
    ASSERT_TRUE(al_init_primitives_addon());
    al_set_new_display_flags(ALLEGRO_WINDOWED);
    display_ = al_create_display(screen_.x, screen_.y);
    ASSERT_NE(display_, nullptr);
    vm_test::keep_gl_driver_loaded();
    saved_bitmap_flags_ = al_get_new_bitmap_flags();
    al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP);
    saved_assets_ = ui_assets;
  }
  bool set_up_stopped() const { return IsSkipped() || HasFatalFailure(); }
  void TearDown() override {
    if (!display_) return;
    if (map_) end_map();
    ui_services.mouse_position = nullptr;
    ui_assets = saved_assets_;
    pictures_.clear();
    Map_Test::TearDown();
    al_destroy_display(display_);
    // Video bitmaps cannot be made once the display is gone: the next test of the same run gets
    // the flags it had.
    al_set_new_bitmap_flags(saved_bitmap_flags_);
  }

  // A picture of one colour, kept until the test ends.
  const Z_Flat_Texture* flat_picture(Z_Point size, Rgb colour) {
    auto texture = std::make_unique<Z_Flat_Texture>();
    EXPECT_TRUE(texture->create(size));
    ALLEGRO_BITMAP* previous = al_get_target_bitmap();
    al_set_target_bitmap(texture->bitmap_);
    al_clear_to_color(al_map_rgb(colour.r, colour.g, colour.b));
    al_set_target_bitmap(previous);
    pictures_.push_back(std::move(texture));
    return pictures_.back().get();
  }
  Rgb pixel(Z_Point at) {
    unsigned char r = 0, g = 0, b = 0;
    al_unmap_rgb(al_get_pixel(al_get_backbuffer(display_), at.x, at.y), &r, &g, &b);
    return {r, g, b};
  }

  const Z_Point screen_{640, 480};
  ALLEGRO_DISPLAY* display_ = nullptr;
  int saved_bitmap_flags_ = 0;
  Z_Ui_Assets saved_assets_;
  std::vector<std::unique_ptr<Z_Flat_Texture>> pictures_;
};
