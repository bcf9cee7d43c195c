// A warehouse on a real display (Xvfb in the test run): a place holding n units shows the goods' n-th
// storage picture at the place's offset, and an emptied place shows nothing.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "../support/pictures.h"
#include "buildings/building_display_fixture.h"
#include "buildings/building_fixture.h"
#include "buildings/warehouse.h"
#include "sets/game_data.h"
#include "defs/a_goods_all.h"
#include "media/z_item_scene.h"
#include "media/z_texture.h"

namespace {
class Warehouse_Drawing : public Building_Display_Test<Building_Test, 640, 480> {
 protected:
  void SetUp() override {
    Building_Display_Test::SetUp();
    if (set_up_stopped()) return;
    Game_Data& data = *game_data_;
    wood_ = add<A_Goods>("base::wood");
    store_ = kind<A_Build_Warehouse>("base::store", {2, 2});
    store_->minimap_color_ = al_map_rgb(0, 0, 80);
    store_->positions_ = {{60, 30}, {120, 30}};
    store_->positions_SE_ = store_->positions_SW_ = store_->positions_NW_ = store_->positions_;
    activate({grid_, surface_, wood_, store_});
    data.all_goods_ = {wood_};
    data.goods_only_count_ = 1;
    wood_->goods_id_ = 0;
    store_->capacity_by_goods_ = {8};
    // Pile n in its own colour: red grows with n.
    for (int n = 1; n <= 8; ++n) {
      const int32_t id = data.add_mode_zoom_texture("pile" + std::to_string(n), {10, 6});
      data.mode_zoom_textures_[static_cast<size_t>(id)] =
          vm_test::one_colour_zoom_picture({10, 6}, al_map_rgb(30 * n, 200, 10));
      wood_->storage_textures_.push_back(id);
    }
    new_map({12, 20});
  }
  // Draws the warehouse whole into a cleared picture of the scene around it and reads a pixel.
  std::array<unsigned char, 3> drawn_at(Warehouse& store, Z_Point scene) {
    std::array<unsigned char, 3> rgb{};
    vm_test::draw_alone(store, [&](ALLEGRO_BITMAP* picture, Z_Point offset) {
      const Z_Point at = scene - offset;
      al_unmap_rgb(al_get_pixel(picture, at.x, at.y), &rgb[0], &rgb[1], &rgb[2]);
    });
    return rgb;
  }

  A_Goods* wood_ = nullptr;
  A_Build_Warehouse* store_ = nullptr;
};
}  // namespace

TEST_F(Warehouse_Drawing, a_place_of_five_shows_the_fifth_pile_and_an_emptied_place_nothing) {
  auto* store = static_cast<Warehouse*>(map_->build(store_, {5, 10}, 0, -1));
  for (int i = 0; i < 5; ++i) store->store(0, 1);
  // The pile stands centred on the place's offset from the sprite's top left, its foot there.
  const Z_Point foot = store->form_.position_ + Z_Point{120, 30};
  const Z_Point inside = foot + Z_Point{0, -3};
  EXPECT_EQ(drawn_at(*store, inside), (std::array<unsigned char, 3>{150, 200, 10}));
  // The other place holds nothing.
  EXPECT_NE(drawn_at(*store, store->form_.position_ + Z_Point{60, 27})[1], 200);
  while (store->available_storage_take(0)) {
    store->alloc_reserve_out(0);
    store->take(0, store->free_reserve_out(0));
  }
  EXPECT_NE(drawn_at(*store, inside)[1], 200);
}
