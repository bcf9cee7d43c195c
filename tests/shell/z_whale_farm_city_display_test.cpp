// The third valley mission's farm and sheepfold on a real display (Xvfb in the test run), drawn
// with the base set's pictures: a ripe field shows its ripe picture at the tile's centre and, once
// harvested, its harvested picture; a resting animal is drawn on its pasture. Skipped without a
// display.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

#include "base_set_display_fixture.h"
#include "buildings/agro.h"
#include "buildings/hero_farmer.h"
#include "buildings/shrine.h"
#include "defs/a_build_all.h"
#include "support/pictures.h"

namespace {
using Rgb = std::tuple<int, int, int>;

class Farm_City_Display : public Base_Set_Display_Test {
 protected:
  // Draws the building whole on black, its sprite's top left at (100, 100), and reads the pixels
  // of the scene rectangle from `from`, `size` wide and high.
  std::map<Rgb, int> drawn(Building& building, Z_Point from, Z_Point size) {
    std::map<Rgb, int> counts;
    vm_test::draw_alone(building, [&](ALLEGRO_BITMAP* picture, Z_Point offset) {
      for (int32_t y = 0; y < size.y; ++y)
        for (int32_t x = 0; x < size.x; ++x) {
          const Z_Point at = from + Z_Point{x, y} - offset;
          unsigned char r = 0, g = 0, b = 0;
          al_unmap_rgb(al_get_pixel(picture, at.x, at.y), &r, &g, &b);
          ++counts[{r, g, b}];
        }
    });
    return counts;
  }
  // The colour most pixels around the centre of the building's tile show: the rows of furrows and
  // the picture's label cover only a few of them.
  Rgb at_tile_centre(Building& building) {
    const int32_t parity = building.pos_.y % 2 != 0 ? 1 : 0;
    const Z_Point centre{(2 * building.pos_.x + parity) * 52 + 52, (building.pos_.y + 1) * 26};
    const auto counts = drawn(building, centre - Z_Point{10, 4}, {21, 9});
    Rgb most{-1, -1, -1};
    int most_count = 0;
    for (const auto& [colour, count] : counts)
      if (count > most_count) std::tie(most, most_count) = std::tie(colour, count);
    return most;
  }
};
}  // namespace

TEST_F(Farm_City_Display, a_ripe_field_shows_its_ripe_picture_and_then_its_harvested_one) {
  ASSERT_NE(display_, nullptr);
  ASSERT_NE(populated("base::mission.vl.3"), nullptr);
  Game& game = map()->game_;
  // The jobs are filled on the next tick.
  map()->tick();
  Shrine* farm = shrine_of("base::shrine.farm");
  ASSERT_NE(farm, nullptr);
  ASSERT_FALSE(farm->fields_.empty());
  auto* field = static_cast<Field*>(farm->fields_.front().agro_);
  auto* farmer = dynamic_cast<Hero_Farmer*>(farm->get_hero(0));
  ASSERT_NE(farmer, nullptr);
  ASSERT_TRUE(farmer->working_);

  // July, the wheat's harvest month, with the field ripe: the picture drawn by the content tool in
  // the ripe colour.
  game.day_ = 6 * 300;
  field->state_ = Field::ripe;
  field->refresh_graphics();
  EXPECT_EQ(at_tile_centre(*field), (Rgb{0xe0, 0xc0, 0x40}));

  farmer->request_refresh();
  for (int32_t t = 0; t < 100 && field->state_ == Field::ripe; ++t) farmer->update();
  ASSERT_EQ(field->state_, Field::harvested);
  EXPECT_EQ(at_tile_centre(*field), (Rgb{0xc0, 0xa0, 0x70}));
}

TEST_F(Farm_City_Display, a_resting_animal_is_drawn_on_its_pasture) {
  ASSERT_NE(display_, nullptr);
  ASSERT_NE(populated("base::mission.vl.3"), nullptr);
  map()->tick();
  Shrine* fold = shrine_of("base::shrine.sheepfold");
  ASSERT_NE(fold, nullptr);
  ASSERT_FALSE(fold->pastures_.empty());
  auto* pasture = static_cast<Pasture*>(fold->pastures_.front().agro_);
  ASSERT_FALSE(pasture->animals_.empty());
  // The lamb never walks, so it rests where the herd put it: its picture's body colour shows
  // within its sprite, and not without the animal.
  const Grazing_Animal* lamb = nullptr;
  for (const Grazing_Animal& animal : pasture->animals_)
    if (animal.kind == 1) lamb = &animal;
  ASSERT_NE(lamb, nullptr);
  EXPECT_LT(lamb->progress, 0.0f);
  const Rgb body{0xf8, 0xf4, 0xe8};
  const Z_Point corner = lamb->form.position_;
  EXPECT_GT(drawn(*pasture, corner, {20, 16})[body], 0);
  const auto herd = pasture->animals_;
  pasture->animals_.clear();
  EXPECT_EQ(drawn(*pasture, corner, {20, 16})[body], 0);
  pasture->animals_ = herd;
}
