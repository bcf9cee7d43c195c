// The map tools with the screens over the map: the checkpoint tool of the shrine window, and escape
// backing out of the menu, the adviser, the tool, the layers and the build menus in turn.
#include <gtest/gtest.h>

#include "advisers/adviser.h"
#include "defs/a_menu.h"
#include "game/map_input_fixture.h"
#include "hud/hud_bottom.h"
#include "hud/hud_context.h"
#include "game/picking_popup.h"
#include "game/popup.h"

namespace {
using Map_Tools = Map_Input_Test;
}  // namespace

TEST_F(Map_Tools, service_checkpoints_reach_22_tiles_beyond_the_footprint_and_only_onto_roads) {
  A_Build_Shrine* temple = kind<A_Build_Shrine>("base::temple", {2, 2});
  end_map();
  new_map({40, 100});
  map_->game_.money_ = 1000000;
  const Z_Point o = to_manhattan_pos({20, 50});
  auto ij = [&](int32_t di, int32_t dj) { return from_manhattan_pos({o.x + di, o.y + dj}); };
  Building* shrine = put(temple, ij(0, 0));
  auto* popup = map_->add_ui_item_as(std::make_unique<Picking_Popup>(shrine));
  map_->popup_ = popup;
  map_->set_tool(4, nullptr);
  struct Case {
    const char* name;
    Z_Point ij;
    bool road;
    bool picked;
  } cases[] = {
      {"22 beyond the anchor", {22, 0}, true, true},    {"23 beyond the anchor", {23, 0}, true, false},
      {"22 beyond the far side", {-23, 0}, true, true}, {"23 beyond the far side", {-24, 0}, true, false},
      {"in reach but no road", {5, 5}, false, false},
  };
  for (const Case& c : cases) {
    const Z_Point pos = ij(c.ij.x, c.ij.y);
    if (c.road) put(road_, pos);
    popup->picked_.clear();
    hold_left(pos);
    release(228);
    EXPECT_EQ(popup->picked_.size(), c.picked ? 1u : 0u) << c.name;
  }
  map_->popup_ = nullptr;
}

TEST_F(Map_Tools, escape_backs_out_menu_adviser_tool_layers_and_build_menus_in_turn) {
  // The bar shows a menu icon per build menu: three, so that the second menu key has its icon.
  std::vector<Z_Atom*> active{grid_, other_grid_, surface_, road_, house_level_, house_, hall_, altar_, rock_};
  for (const char* name : {"base::menu_a", "base::menu_b", "base::menu_c"}) active.push_back(add<A_Menu>(name));
  activate(active);
  end_map();
  new_map({20, 40});
  map_->set_tool(1, road_);
  map_->info_layer_ = 3;
  map_->hud_bottom_->click_icon(2);
  map_->adviser_->move({0, -map_->adviser_->position_.y});
  map_->hud_context_ = map_->add_ui_item_as(std::make_unique<HUD_Context>(Z_Point{10, 10}));

  signal_up(Signal::esc);
  EXPECT_EQ(map_->hud_context_, nullptr);
  EXPECT_GE(map_->adviser_->position_.y, hud_parked_below);
  signal_up(Signal::esc);
  EXPECT_LT(map_->adviser_->position_.y, hud_parked_below);
  EXPECT_EQ(map_->tool_.type_, 1);
  signal_up(Signal::esc);
  EXPECT_EQ(map_->tool_.type_, 0);
  EXPECT_EQ(map_->info_layer_, 3);
  signal_up(Signal::esc);
  EXPECT_EQ(map_->info_layer_, -1);
  // In the editor the second menu key opens the icon after the tools, ground and demolish icons
  // and the first menu.
  const HUD_Bottom& bar = *map_->hud_bottom_;
  EXPECT_NE(bar.selection_container_, nullptr);
  EXPECT_EQ(bar.icons_[4]->current_key(), 0);
  signal_up(Signal::esc);
  EXPECT_EQ(bar.selection_container_, nullptr);
  EXPECT_EQ(bar.icons_[4]->current_key(), 1);
  EXPECT_FALSE(map_->cancel_tool()) << "nothing left to close";
}
