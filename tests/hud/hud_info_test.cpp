// The goods layers' legend stands while a goods layer is shown, and the overlays take its place.
#include "hud/hud_info.h"

#include <gtest/gtest.h>

#include "buildings/building_fixture.h"
#include "core/z_var.h"
#include "game/pollution_fixture.h"
#include "hud/hud_objectives.h"
#include "hud/hud_top.h"

namespace {
void click(Z_Button* button) {
  Z_Mouse_Record rec{-1, -1, left_button_code, 0};
  button->mouse_up(rec);
}

void layer(HUD_Top& top, int32_t goods, int key) {
  Z_Button_Action action;
  action.value = goods;
  action.key = key;
  top.on_layer_button(action);
}
}  // namespace

TEST_F(Pollution, the_goods_legend_lives_while_a_goods_layer_is_shown) {
  HUD_Top& top = *map_->hud_top_;
  const auto legends = [&] {
    int n = 0;
    for (const auto& item : map_->ui_items()) n += dynamic_cast<const HUD_Info*>(item.get()) != nullptr;
    return n;
  };
  layer(top, 0, 0);
  HUD_Info* legend = map_->hud_info_;
  ASSERT_NE(legend, nullptr);
  EXPECT_EQ(map_->info_layer_, 0);
  layer(top, 2, 0);
  EXPECT_EQ(map_->hud_info_, legend) << "a layer change keeps the legend";
  EXPECT_EQ(map_->info_layer_, 2);
  EXPECT_EQ(legends(), 1);
  layer(top, 2, 1);
  EXPECT_EQ(map_->hud_info_, nullptr);
  EXPECT_EQ(map_->info_layer_, -1);
  EXPECT_EQ(legends(), 0);

  layer(top, 1, 0);
  click(top.pollution_button_);
  EXPECT_EQ(map_->hud_info_, nullptr);
  EXPECT_EQ(map_->info_layer_, -1);
  EXPECT_EQ(map_->map_layer_, Info_Layer::pollution);
  click(top.amenity_button_);
  EXPECT_EQ(map_->map_layer_, Info_Layer::amenity);
  EXPECT_EQ(top.pollution_button_->current_key(), 1);
  layer(top, 1, 0);
  EXPECT_EQ(map_->map_layer_, Info_Layer::none);
  EXPECT_EQ(top.amenity_button_->current_key(), 1);
  top.reset_layer_buttons();
  EXPECT_EQ(map_->hud_info_, nullptr);
  EXPECT_EQ(legends(), 0);
}

TEST_F(Pollution, a_new_legend_stands_under_the_objectives_panel_as_it_is_then) {
  HUD_Top& top = *map_->hud_top_;
  top.objectives_->bounds_ = {1594, 66, 1900, 166};
  layer(top, 0, 0);
  ASSERT_NE(map_->hud_info_, nullptr);
  EXPECT_EQ(map_->hud_info_->position_, (Z_Point{1920 - 8, 44 + 100}));
  // A later change of the panel does not move it; a legend built again takes the new height.
  top.objectives_->bounds_ = {1594, 66, 1900, 266};
  layer(top, 2, 0);
  EXPECT_EQ(map_->hud_info_->position_.y, 144);
  layer(top, 2, 1);
  layer(top, 2, 0);
  EXPECT_EQ(map_->hud_info_->position_.y, 244);
}

// The background holds the title and every label: the middle piece stretches to the wider of the
// title and the widest label (which starts further in), and the pieces reach below the last row.
TEST(Legend_Layout, the_background_holds_the_title_and_every_label) {
  struct Row {
    const char* what;
    int title;
    int label;
    float scale;
    int middle;
  };
  const Row rows[] = {{"a title wider than the labels", 120, 60, 1.0f, 120},
                      {"a label wider than the title", 90, 110, 1.0f, 144},
                      {"at scale 2", 180, 220, 2.0f, 288}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    const int middle = legend_middle_width(row.title, row.label, row.scale);
    EXPECT_EQ(middle, row.middle);
    // The label, from 46·s, ends as far before the right piece (at 24·s + middle) as the title may.
    EXPECT_LE(static_cast<int>(46.0f * row.scale) + row.label, static_cast<int>(24.0f * row.scale) + middle - 12);
  }
  EXPECT_EQ(legend_height(96, 1.0f), 180) << "the last swatch stands at 148 and is 20 tall";
  EXPECT_EQ(legend_height(96, 2.0f), 360);
  EXPECT_EQ(legend_height(400, 1.0f), 400) << "a taller picture is never shrunk";
}

TEST_F(Pollution, at_scale_2_the_legend_keeps_a_doubled_margin_under_the_panel) {
  HUD_Top& top = *map_->hud_top_;
  top.objectives_->bounds_ = {1594, 66, 1900, 166};
  v_ui_scale.set("2");
  layer(top, 0, 0);
  v_ui_scale.set("1");
  ASSERT_NE(map_->hud_info_, nullptr);
  EXPECT_EQ(map_->hud_info_->position_, (Z_Point{1920 - 2 * 8, 2 * 44 + 100}));
}
