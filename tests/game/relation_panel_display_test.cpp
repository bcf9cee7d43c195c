// A city's request relation panel on the map screen of a real display (Xvfb in the test run): after
// the tooltip delay the panel shows over the map, its margin filled by the tooltip background.
// Skipped without a display.
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <memory>

#include "catalogues/a_locale.h"
#include "defs/a_city.h"
#include "defs/a_map.h"
#include "game/game_tooltips.h"
#include "map_fixture.h"
#include "media/z_font.h"
#include "media/z_item_tooltip.h"

namespace {
constexpr const char* dejavu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

class Relation_Panel_Display : public Map_Display_Test {
 protected:
  void SetUp() override {
    Map_Display_Test::SetUp();
    if (set_up_stopped()) return;
    ASSERT_TRUE(al_init_font_addon());
    ASSERT_TRUE(al_init_ttf_addon());
    style_.font_ = Z_Font::load(fonts_, dejavu, 14);
    ASSERT_NE(style_.font_, nullptr);
    style_.colors_ = {al_map_rgb(250, 250, 250), al_map_rgb(250, 40, 40), al_map_rgb(40, 250, 40)};
    ui_assets.tooltip = &style_;
    ui_assets.popup_background_tooltip = flat_picture({8, 8}, background_);
    locale_ = add<A_Locale>("base::lang");
    locale_->tooltip_adva_rel_source = "Requests: $VALUE$ of $MAX$";
    locale_->tooltip_adva_rel_source_request = "$COUNT$ answered";
    game_data_->locale_ = locale_;
    install_game_tooltips();
    ui_services.clock = [this] { return now_; };
    ui_services.mouse_position = [this] { return mouse_; };

    city_ = add<A_City>("base::harbour");
    auto* trade = add<A_Map>("base::trade");
    trade->cities_ = {city_};
    mission_->map_ = trade;
    activate({grid_, surface_, city_, trade});
  }
  void TearDown() override {
    if (!display_) return;
    game_tooltip_builder = nullptr;
    game_data_->locale_ = nullptr;
    ui_services.clock = nullptr;
    if (map_) end_map();
    fonts_.clear();
    Map_Display_Test::TearDown();
  }

  const Rgb background_{200, 30, 160};
  Z_Font_Cache fonts_;
  Z_Font_Style style_;
  A_Locale* locale_ = nullptr;
  A_City* city_ = nullptr;
  double now_ = 50.0;
  Z_Point mouse_{-50, -50};
};
}  // namespace

TEST_F(Relation_Panel_Display, the_request_panel_shows_over_the_map_after_the_delay) {
  if (set_up_stopped()) return;
  Tile_Scene& map = new_map({40, 40}, screen_);
  map.game_.city(0).request_mood_ = 20.0f;
  auto source = std::make_unique<Z_Ui_Item>(Z_Point{200, 200});
  source->add_texture_ref(flat_picture({60, 30}, {10, 200, 10}), {0, 0});
  source->tooltip_type_ = 14;
  source->tooltip_text_ = "0";
  map.add_ui_item(std::move(source));

  mouse_ = {210, 210};
  Z_Mouse_Record rec{mouse_.x, mouse_.y, 0, 0};
  map.on_mouse_move(rec);
  map.update();
  EXPECT_EQ(map.tooltip_item(), nullptr);
  now_ += 0.5;
  map.update();
  ASSERT_NE(map.tooltip_item(), nullptr);
  const Z_Tooltip_Item& panel = *map.tooltip_item();
  EXPECT_EQ(panel.text_placeholders_.at("$VALUE$"), "20");
  EXPECT_EQ(panel.text_placeholders_.at("$COUNT$"), "2");

  map.draw();
  // Below and right of the pointer; the left margin holds no text, only the background.
  const Z_Point corner{mouse_.x + 10, mouse_.y + 10};
  EXPECT_EQ(pixel(corner + Z_Point{3, 3}), background_);
  EXPECT_EQ(pixel(corner + Z_Point{4, panel.bounds_.height() / 2}), background_);
  // The map itself lies around it.
  EXPECT_NE(pixel(corner - Z_Point{4, 4}), background_);
}
