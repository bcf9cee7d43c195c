// The first campaign mission with its guide, started by the application's own command on the test
// run's display: the guide's window shows on the map, its pages are followed to the last one, a
// save made halfway resumes on the same page with the same markers, and a clone made then keeps
// in step for a game hour.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "advisers/adviser.h"
#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_guide.h"
#include "game/guide_manager.h"
#include "game/tile_scene.h"
#include "hud/z_item_event.h"
#include "media/z_masque_var.h"
#include "core/z_console.h"
#include "core/z_signals.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"
#include "support/gl_driver.h"
#include "support/test_home.h"
#include "support/test_whale.h"
#include "shell/whale_app_fixture.h"

namespace {
class Guide_Mission : public Whale_App_Test {
 protected:
  // Lets the loading screen hand over the map at its first frame.
  Tile_Scene* settle() {
    whale().switch_scene();
    window().draw_frame();
    whale().switch_scene();
    return tscene();
  }
  std::vector<std::string> lines() const {
    std::vector<std::string> out;
    for (const auto& e : whale_instance->console_->logs()) out.push_back(e.text);
    return out;
  }
  static bool has(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(part) != std::string::npos; });
  }
  std::vector<Z_Point> marker_tiles(const Tile_Scene& map) const {
    std::vector<Z_Point> tiles;
    for (Z_Scene_Item* item : map.guide_manager_.markers_) tiles.push_back(static_cast<Guide_Marker*>(item)->tile_);
    return tiles;
  }

};
}  // namespace

TEST_F(Guide_Mission, the_first_mission_is_led_by_its_guide_to_the_last_page) {
  whale().queue_command("preview_map base::mission.vl.1 city");
  whale().process_commands();
  Tile_Scene* map = settle();
  ASSERT_NE(map, nullptr);
  Guide_Manager& guide = map->guide_manager_;
  ASSERT_NE(guide.atom(), nullptr);
  ASSERT_NE(map->guide_item_, nullptr);

  // The opening notice goes first.
  map->tick();
  for (Z_Ui_Item_With_Update* item : std::vector<Z_Ui_Item_With_Update*>(map->floating_items_))
    as_event(item)->on_button(0);

  // The window's background at its centre: the placeholder picture's own colour.
  window().draw_frame();
  const Z_Bounds b = map->guide_item_->bounds_;
  const Z_Point centre{(b.left + b.right) / 2, (b.top + b.bottom) / 2};
  const Z_Texture* background = lookup_flat_texture(whale().game_data_->ui_texture_atom_->popup_background_b);
  ASSERT_NE(background, nullptr);
  ALLEGRO_BITMAP* picture = background->bitmap_;
  const ALLEGRO_COLOR expected =
      al_get_pixel(picture, al_get_bitmap_width(picture) / 2, al_get_bitmap_height(picture) / 2);
  const ALLEGRO_COLOR shown = al_get_pixel(al_get_backbuffer(al_get_current_display()), centre.x, centre.y);
  unsigned char er, eg, eb, sr, sg, sb;
  al_unmap_rgb(expected, &er, &eg, &eb);
  al_unmap_rgb(shown, &sr, &sg, &sb);
  EXPECT_EQ(std::vector<int>({er, eg, eb}), std::vector<int>({sr, sg, sb}));

  // Page 1: the arrow keys, held.
  int right = static_cast<int>(Signal::move_right), left = static_cast<int>(Signal::move_left);
  for (int i = 0; i < 400 && guide.step_ == 0; ++i) map->on_signal_held(i % 40 < 20 ? right : left);
  ASSERT_EQ(guide.step_, 1);
  // Page 2: the wheel, in and out.
  for (int i = 0; i < 40 && guide.step_ == 1; ++i) {
    Z_Mouse_Record wheel{400, 300, i % 2 == 0 ? 1 : -1, 0};
    map->on_mouse_wheel(wheel);
  }
  ASSERT_EQ(guide.step_, 2);
  // Page 3: the pause key twice.
  const int pause_key = whale().signals_->keys_of(Signal::pause).first;
  press(pause_key);
  press(pause_key);
  ASSERT_EQ(guide.step_, 3);

  // Page 4: three huts at the marked places; the markers pulse there.
  ASSERT_EQ(guide.step_count(), 0);
  const std::vector<Z_Point> spots = guide.positions_[0];
  std::vector<Z_Point> marked = marker_tiles(*map);
  for (Z_Point p : spots) EXPECT_NE(std::find(marked.begin(), marked.end(), p), marked.end()) << p.x << " " << p.y;
  auto* hut = static_cast<A_Build_All*>(whale().game_data_->atom_system_.find_active_atom("base::house.peasant"));
  ASSERT_NE(hut, nullptr);
  EXPECT_EQ(map->free2build(hut, {spots[0].x, spots[0].y - 4}, 0), 0) << "only the marked places";
  ASSERT_NE(map->free2build(hut, spots[0], 0), 0);
  map->build(hut, spots[0], 0, -1);

  // A save made halfway resumes on the same page with the same markers.
  ASSERT_TRUE(whale().save_game("halfway", device_local));
  ASSERT_TRUE(whale().open_save_file("halfway", device_local));
  map = settle();
  ASSERT_NE(map, nullptr);
  Guide_Manager& resumed = map->guide_manager_;
  EXPECT_EQ(resumed.step_, 3);
  EXPECT_EQ(resumed.counter_, 1);
  EXPECT_EQ(marker_tiles(*map), marked);
  ASSERT_NE(map->guide_item_, nullptr);

  // A clone made then keeps in step for a game hour.
  whale_instance->console_->shutdown();
  map->clone();
  EXPECT_TRUE(has(lines(), "Cloning successful."));
  map->game_.set_paused(false);
  for (int i = 0; i < 3600; ++i) map->tick();
  EXPECT_FALSE(has(lines(), "TE:"));
  map->unclone();

  for (size_t k = 1; k < spots.size(); ++k) map->build(hut, spots[k], 0, -1);
  EXPECT_EQ(resumed.step_, 4);
  EXPECT_TRUE(resumed.finished_);
  // Page 5: the objectives; then the last page with its exit button.
  map->adviser_->show_tab(Adviser::tab_objectives);
  EXPECT_EQ(resumed.step_, 5);
  EXPECT_EQ(resumed.step_, static_cast<int32_t>(resumed.atom()->steps_.size()) - 1);
  EXPECT_EQ(map->guide_item_->button_, 2);
}
