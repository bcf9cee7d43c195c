// A shrine on a real display (Xvfb in the test run): the stopped shrine's sign shows its picture
// at the sign's place, and on the goods layer a producer shows the mark of its stock. Skipped
// without a display.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "buildings/hero.h"
#include "buildings/shrine.h"
#include "catalogues/a_ui_texture.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_resident.h"
#include "game/map_fixture.h"
#include "media/z_item_scene.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "support/pictures.h"

namespace {
// The tests fill the picture tables first, then build a shrine and read back one pixel of the
// drawn scene. Colours differ between pictures, so the pixel tells which picture was drawn.
class Shrine_Display : public Map_Display_Test {
 protected:
  void SetUp() override {
    Map_Display_Test::SetUp();
    // A skip in the base class ends only its own SetUp, so this one has to leave by itself; the
    // tests do the same check.
    if (set_up_stopped()) return;
    ui_services.mouse_position = [this] { return Z_Point{screen_.x / 2, screen_.y / 2}; };
    Game_Data& data = *game_data_;
    data.all_goods_ = {wheat_};
    data.goods_only_count_ = 1;
    wheat_->goods_id_ = 0;
    data.all_residents_ = {people_};
    people_->resident_id_ = 0;
    digger_ = add<A_Hero_Production>("base::digger");
    digger_->product_ = wheat_;
    digger_->resident_ = people_;
    temple_ = add<A_Build_Shrine>("base::temple");
    temple_->size_ = {2, 2};
    temple_->masques_ = {surface_->masque_, surface_->masque_, surface_->masque_, surface_->masque_};
    temple_->subsoil_.assign(9, 'g');
    temple_->max_heroes_ = 1;
    // The storage lists run in step: entry 0 of each belongs to wheat, whose goods_id_ is 0.
    temple_->storage_goods_ = {wheat_};
    temple_->storage_capacity_ = {10};
    temple_->storage_goods_ids_ = {0};
    temple_->capacity_by_goods_ = {10};
    grid_->supported_subsoils_ = "g";
    activate({grid_, surface_, wheat_, people_, digger_, temple_});
  }
  void TearDown() override {
    // After a skipped set-up there may be no game data. Otherwise the pointer to the test's
    // picture record is dropped before the base class takes things down.
    if (game_data_) game_data_->ui_texture_atom_ = nullptr;
    Map_Display_Test::TearDown();
  }
  // A zoom picture of one colour in the table the signs or the marks draw from; its id.
  int32_t zoom_picture(std::vector<std::unique_ptr<Z_Zoom_Texture>>& table, Z_Point size, Rgb colour) {
    table.push_back(vm_test::one_colour_zoom_picture(size, al_map_rgb(colour.r, colour.g, colour.b)));
    // The id is the index of the picture just added, so pictures must not be taken out of the
    // table afterwards.
    return static_cast<int32_t>(table.size()) - 1;
  }
  // The update comes before the drawing so that changes made by the test are in the frame. The
  // pixel is then read at the scene point's place under the map's current offset.
  Rgb drawn_at(Z_Point scene) {
    map_->update();
    map_->draw();
    return pixel(map_->scene_to_screen(scene));
  }

  A_Hero_Production* digger_ = nullptr;
  A_Build_Shrine* temple_ = nullptr;
};
}  // namespace

TEST_F(Shrine_Display, a_stopped_shrine_shows_its_sign_above_it) {
  if (set_up_stopped()) return;
  Game_Data& data = *game_data_;
  A_Ui_Texture* images = add<A_Ui_Texture>("test_images");
  // The order matters: the loop below gives entry 6, alert_stopped, the colour that the test looks
  // for.
  int A_Ui_Texture::*const signs[] = {&A_Ui_Texture::alert_path,   &A_Ui_Texture::alert_employees,
                                      &A_Ui_Texture::alert_route_changed, &A_Ui_Texture::alert_route_missing,
                                      &A_Ui_Texture::alert_agros,  &A_Ui_Texture::alert_imex,
                                      &A_Ui_Texture::alert_stopped};
  const Rgb stopped{200, 40, 160};
  for (int i = 0; i < 7; ++i) {
    Ui_Masque masque;
    masque.size = {24, 24};
    // The other six signs get colours from {0, 90, 30} to {100, 90, 30}, so a wrong sign can't
    // pass for the stopped one.
    masque.first = zoom_picture(data.zoom_textures_, masque.size, i == 6 ? stopped : Rgb{20 * i, 90, 30});
    // The index is taken before the push, when the table's size equals the place the new entry
    // will get.
    images->*signs[i] = static_cast<int>(data.ui_masques_.size());
    data.ui_masques_.push_back(masque);
  }
  data.ui_texture_atom_ = images;

  Tile_Scene& map = new_map({30, 40}, screen_);
  map.set_offset({500, 300}, true);
  auto* shrine = static_cast<Shrine*>(map.build(temple_, {8, 20}, 0, -1));
  ASSERT_NE(shrine, nullptr);
  shrine->set_stopped(true);
  ASSERT_NE(shrine->alert_stopped_, nullptr);
  // Half of the 24 x 24 picture leads to its middle, away from the edges.
  const Z_Point sign = shrine->alert_stopped_->position_ + Z_Point{12, 12};
  EXPECT_EQ(drawn_at(sign), stopped);
  shrine->set_stopped(false);
  EXPECT_EQ(shrine->alert_stopped_, nullptr);
  EXPECT_NE(drawn_at(sign), stopped);
}

TEST_F(Shrine_Display, on_the_goods_layer_a_producer_shows_the_mark_of_its_stock) {
  if (set_up_stopped()) return;
  Game_Data& data = *game_data_;
  // The kind's 34 marks, each its own colour; the mark of a producer at half its room is 16.
  const int32_t first = static_cast<int32_t>(data.mode_zoom_textures_.size());
  for (int i = 0; i < 34; ++i) {
    zoom_picture(data.mode_zoom_textures_, {60, 40}, {5 * i, 255 - 5 * i, 100});
    // One description is added per picture, which keeps the two tables growing in step.
    data.mode_zoom_meta_.push_back({"mark", {60, 40}});
  }
  temple_->info_textures_ = {first, first, first, first};

  Tile_Scene& map = new_map({30, 40}, screen_);
  map.set_offset({500, 300}, true);
  map.game_.population_[0] = 10;
  auto* shrine = static_cast<Shrine*>(map.build(temple_, {8, 20}, 0, -1));
  shrine->set_hero(0, shrine->make_hero(digger_));
  shrine->storage_[0] = 5;
  // This is the middle of a 60 x 40 mark.
  const Z_Point mark = shrine->info_anchor_ + Z_Point{30, 20};
  const Rgb plain = drawn_at(mark);
  map.info_layer_ = 0;
  // Mark 16 has the colour {5 * 16, 255 - 5 * 16, 100}, which is {80, 175, 100}.
  EXPECT_EQ(drawn_at(mark), (Rgb{80, 175, 100}));
  // Full, the producer's mark is the last green one.
  shrine->storage_[0] = 10;
  // {105, 150, 100} is mark 21, since 5 * 21 = 105.
  EXPECT_EQ(drawn_at(mark), (Rgb{105, 150, 100}));
  map.info_layer_ = -1;
  // Layer -1 shows no marks, so the pixel returns to the colour read before the layer was switched
  // on.
  EXPECT_EQ(drawn_at(mark), plain);
}
