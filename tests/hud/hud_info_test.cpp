// The goods layer's legend stands while a goods layer is shown.
#include <gtest/gtest.h>

#include <map>

#include "buildings/building_fixture.h"
#include "buildings/building_kinds.h"
#include "buildings/house.h"
#include "buildings/shrine.h"
#include "defs/a_house_level.h"
#include "defs/a_spread.h"
#include "core/tiles_geometry_impl.h"
#include "hud/hud_info.h"
#include "hud/hud_top.h"
#include "game/pollution_fixture.h"

TEST_F(Pollution, the_goods_legend_lives_while_a_goods_layer_is_shown) {
  HUD_Top& top = *map_->hud_top_;
  const auto legends = [&] {
    int n = 0;
    for (const auto& item : map_->ui_items()) n += dynamic_cast<const HUD_Info*>(item.get()) != nullptr;
    return n;
  };
  top.toggle_goods_layer(0, true);
  HUD_Info* legend = map_->hud_info_;
  ASSERT_NE(legend, nullptr);
  EXPECT_EQ(map_->info_layer_, 0);
  top.toggle_goods_layer(2, true);
  EXPECT_EQ(map_->hud_info_, legend);
  EXPECT_EQ(map_->info_layer_, 2);
  EXPECT_EQ(legends(), 1);
  top.toggle_goods_layer(2, false);
  EXPECT_EQ(map_->hud_info_, nullptr);
  EXPECT_EQ(map_->info_layer_, -1);
  EXPECT_EQ(legends(), 0);

  top.toggle_goods_layer(1, true);
  top.toggle_pollution(true);
  EXPECT_EQ(map_->hud_info_, nullptr);
  EXPECT_EQ(map_->info_layer_, -1);
  EXPECT_EQ(map_->map_layer_, Info_Layer::pollution);
  top.toggle_amenity(true);
  EXPECT_EQ(map_->map_layer_, Info_Layer::amenity);
  EXPECT_FALSE(top.pollution_button_);
  top.toggle_goods_layer(1, true);
  EXPECT_EQ(map_->map_layer_, Info_Layer::none);
  EXPECT_FALSE(top.amenity_button_);
  top.reset_layer_buttons();
  EXPECT_EQ(map_->hud_info_, nullptr);
  EXPECT_EQ(legends(), 0);
}
