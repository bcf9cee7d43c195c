// Building tints on a real display (Xvfb in the test run): the kinds a window or a range marks draw
// their sprite multiplied by the tint, opaque white leaves them as they were, the others ignore it;
// a market's stalls take the tint and the figures at them do not. Skipped without a display.
#include <allegro5/allegro.h>
#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>

#include "../support/pictures.h"
#include "buildings/building_display_fixture.h"
#include "buildings/market.h"
#include "buildings/mn_warehouse.h"
#include "buildings/shrine_fixture.h"
#include "buildings/warehouse.h"
#include "media/z_masque_var.h"

namespace {
using Rgb = std::array<int, 3>;

const ALLEGRO_COLOR mark{0.5f, 1.0f, 0.25f, 1.0f};
// The sprite's colour, and the same multiplied by the mark.
const Rgb sprite_rgb{200, 160, 80};
const Rgb marked_rgb{100, 160, 20};
const Rgb figure_rgb{40, 80, 240};

class Tint_Drawing : public Building_Display_Test<Shrine_Test, 640, 480> {
 protected:
  void SetUp() override {
    Building_Display_Test::SetUp();
    if (set_up_stopped()) return;
    store_ = kind<A_Build_Warehouse>("base::store", {2, 2});
    store_->positions_ = {{60, 30}};
    store_->positions_SE_ = store_->positions_SW_ = store_->positions_NW_ = store_->positions_;
    site_ = kind<A_Build_Mn_Warehouse>("base::site", {2, 2});
    market_ = kind<A_Build_Market>("base::market", {2, 2});
    market_->max_heroes_ = 4;
    activate({store_, site_, market_});
    store_->capacity_by_goods_ = {0, 0, 0};
    site_->capacity_by_goods_ = {0, 0, 0};
    sprite_ = picture("tinted_sprite", {80, 60}, sprite_rgb);
    figure_ = picture("market_figure", {20, 20}, figure_rgb);
  }
  // A one-picture sprite of one colour in the table the buildings draw from.
  Z_Masque_Var picture(const std::string& name, Z_Point size, Rgb rgb) {
    Game_Data& data = *game_data_;
    Z_Masque_Var var;
    var.first = data.add_mode_zoom_texture(name, size);
    data.mode_zoom_textures_[static_cast<size_t>(var.first)] = vm_test::one_colour_zoom_picture(
        size, al_map_rgb(static_cast<unsigned char>(rgb[0]), static_cast<unsigned char>(rgb[1]),
                         static_cast<unsigned char>(rgb[2])));
    return var;
  }
  // The building drawn alone, read at a point given from its sprite's top left.
  static Rgb drawn_at(Building& building, Z_Point from_top_left) {
    Rgb rgb{};
    vm_test::draw_alone(building, [&](ALLEGRO_BITMAP* picture, Z_Point offset) {
      const Z_Point at = building.form_.position_ + from_top_left - offset;
      unsigned char r = 0, g = 0, b = 0;
      al_unmap_rgb(al_get_pixel(picture, at.x, at.y), &r, &g, &b);
      rgb = {r, g, b};
    });
    return rgb;
  }
  // Channels within one step of each other: the multiply runs in floating point on the card.
  static bool near(Rgb a, Rgb b) {
    for (size_t i = 0; i < 3; ++i)
      if (std::abs(a[i] - b[i]) > 1) return false;
    return true;
  }

  A_Build_Warehouse* store_ = nullptr;
  A_Build_Mn_Warehouse* site_ = nullptr;
  A_Build_Market* market_ = nullptr;
  Z_Masque_Var sprite_;
  Z_Masque_Var figure_;
};
}  // namespace

TEST_F(Tint_Drawing, the_marked_kinds_draw_their_sprite_multiplied_by_the_tint_and_white_as_before) {
  struct Row {
    const char* name;
    A_Build_All* kind;
    bool takes_tint;
  };
  const Row rows[] = {
      {"house", hut_, true},     {"shrine", temple_, true},   {"warehouse", store_, true},
      {"site store", site_, true}, {"road", road_, false},
  };
  int32_t column = 2;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Building* building = put(row.kind, {column, 14});
    column += 4;
    ASSERT_NE(building, nullptr);
    building->form_.masque_var_ = &sprite_;
    building->form_.frame_ = 0;
    const Z_Point centre{40, 30};
    building->set_tint(mark);
    const Rgb marked = drawn_at(*building, centre);
    EXPECT_TRUE(near(marked, row.takes_tint ? marked_rgb : sprite_rgb)) << marked[0] << "," << marked[1] << "," << marked[2];
    building->set_tint(Building::untinted);
    EXPECT_TRUE(near(drawn_at(*building, centre), sprite_rgb));
  }
}

TEST_F(Tint_Drawing, a_market_tints_its_stalls_and_not_the_figures_at_them) {
  auto* market = static_cast<Market*>(put(market_, {6, 14}));
  ASSERT_NE(market, nullptr);
  Z_Masque_Form stall;
  stall.masque_var_ = &sprite_;
  stall.position_ = market->form_.position_;
  Z_Masque_Form figure;
  figure.masque_var_ = &figure_;
  figure.position_ = market->form_.position_ + Z_Point{50, 30};
  market->combs_ = {stall};
  market->chars_ = {figure};
  market->set_tint(mark);
  EXPECT_TRUE(near(drawn_at(*market, {20, 20}), marked_rgb));
  EXPECT_TRUE(near(drawn_at(*market, {60, 40}), figure_rgb));
}
