// The escape menu with its pictures and texts: the panel's place and its buttons' centres, which
// buttons are inactive and what a click on them does, the blocker around the panel, and the
// context menu it closes when it opens.
#include "hud/hud_esc.h"

#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "defs/a_campaign.h"
#include "game/map_windows_fixture.h"
#include "hud/hud_context.h"
#include "hud/window_content_fixture.h"
#include "media/z_item_advanced.h"
#include "media/z_item_factory.h"
#include "media/z_scene.h"
#include "shell/map_whale_fixture.h"

namespace {
// The map of the windows' tests with the menu's pictures, styles and texts, the toolkit's ribbons
// and blocker picture, and counted interface sounds.
class Esc_Menu : public Map_Windows {
 protected:
  void SetUp() override {
    Map_Windows::SetUp();
    content_.install(*game_data_, game_data_->atom_system_, {{&A_Ui_Texture::popup_background_e, {8, 8}}});
    al_init_primitives_addon();
    for (Z_Font_Style A_Font::*style :
         {&A_Font::menu_esc_active, &A_Font::menu_esc_inactive, &A_Font::menu_esc_hover, &A_Font::menu_esc_press}) {
      Z_Font_Style& s = content_.styles_->*style;
      s.font_ = content_.font_;
      s.colors_ = {al_map_rgb(200, 190, 150), al_map_rgb(200, 190, 150), al_map_rgb(200, 190, 150)};
    }
    content_.texts_->menu_esc_restart = "Restart";
    content_.texts_->menu_esc_next = "Next";
    content_.texts_->menu_esc_return = "Return";
    // The whole struct is copied because several of its pointers change below. The copy must come
    // first, or TearDown would put the test's own textures back.
    saved_assets_ = ui_assets;
    ribbon_ = make_filled_texture({8, 8}, al_map_rgb(150, 40, 40));
    invisible_ = make_filled_texture({8, 8}, al_map_rgba(0, 0, 0, 0));
    // One texture serves all three ribbon slots; the fixture owns it and ui_assets borrows it.
    ui_assets.popup_ribbon_bottom = ui_assets.popup_ribbon_bottom_left = ui_assets.popup_ribbon_bottom_right =
        ribbon_.get();
    ui_assets.popup_background_invisible = invisible_.get();
    // The lambda holds this fixture's address, so TearDown has to clear it before the fixture
    // goes.
    ui_services.play_sample = [this](const Z_Sample*, int) { ++sounds_; };
  }
  void TearDown() override {
    ui_services.play_sample = nullptr;
    ui_assets = saved_assets_;
    // A test may have ended the map already. If not, it ends here, while the content its windows
    // were built from is still installed.
    if (map_) end_map();
    content_.uninstall();
    Map_Windows::TearDown();
  }
  // Expects the menu to be closed: the call is a toggle and would close one that is open. The
  // reference is good until the menu closes.
  HUD_Esc& open() {
    map_->toggle_esc_menu();
    EXPECT_NE(map_->hud_esc_, nullptr);
    return *map_->hud_esc_;
  }
  // A left press and release at the point, as the scene offers them.
  static bool click(Z_Ui_Item& item, Z_Point at) {
    Z_Mouse_Record down{at.x, at.y, left_button_code, 0};
    Z_Mouse_Record up = down;
    const bool took = item.mouse_down(down);
    // The release comes first so that it is sent even when the press was taken.
    return item.mouse_up(up) || took;
  }
  static Z_Point centre(const Z_Bounds& b) { return {(b.left + b.right) / 2, (b.top + b.bottom) / 2}; }
  static Z_Bounds background(const HUD_Esc& menu) {
    // The width tells the background from narrow scaled pieces of the panel, such as ribbon ends 8
    // wide.
    for (const auto& child : menu.panel_->children_)
      if (dynamic_cast<const Z_Ui_Scaled_Item*>(child.get()) && child->bounds_.width() > 100) return child->bounds_;
    return {};
  }

  Window_Content content_;
  Z_Ui_Assets saved_assets_;
  std::unique_ptr<Z_Flat_Texture> ribbon_;
  std::unique_ptr<Z_Flat_Texture> invisible_;
  int sounds_ = 0;
};

using Esc_Menu_App = With_Whale<Esc_Menu>;
}  // namespace

TEST_F(Esc_Menu, the_panel_is_centred_with_its_ribbons_and_the_buttons_stand_48_apart) {
  HUD_Esc& menu = open();
  EXPECT_EQ(menu.layer_, 0);
  EXPECT_EQ(menu.blocker_->bounds_, (Z_Bounds{0, 0, 1920, 1080})) << "the blocker covers the screen";
  const Z_Bounds panel = background(menu);
  // The middle is (960, 540): 960 ± 150 gives 810 and 1110, 540 ± 250 gives 290 and 790.
  EXPECT_EQ(panel, (Z_Bounds{810, 290, 1110, 790})) << "300 x 500 about the screen's middle";
  // The panel item reaches 8 further out on the left and right and 4 further above and below than
  // its background.
  EXPECT_EQ(menu.panel_->bounds_, (Z_Bounds{802, 286, 1118, 794})) << "the ribbons stand over both ends";
  ASSERT_EQ(menu.buttons_.size(), 8u);
  for (int i = 0; i < 8; ++i) {
    SCOPED_TRACE(i);
    const Z_Point c = centre(menu.buttons_[static_cast<size_t>(i)]->bounds_);
    EXPECT_NEAR(c.x, panel.left + 150, 1);
    // The first centre is at 290 + 80 = 370 and the last at 370 + 48 · 7 = 706.
    EXPECT_NEAR(c.y, panel.top + 80 + 48 * i, 1);
    // The value equals the button's place in the list, which lets the other tests index buttons_
    // with the constants they pass to on_button.
    EXPECT_EQ(menu.buttons_[static_cast<size_t>(i)]->action_.value, i);
  }
}

TEST_F(Esc_Menu, clicks_outside_the_panel_reach_nothing_and_no_pause_mark_stands) {
  // Paused first, so that the missing mark is due to the open menu and not to a running game.
  map_->game_.set_paused(true);
  map_->update_pause_overlay();
  HUD_Esc& menu = open();
  EXPECT_EQ(map_->hud_pause_, nullptr);
  // The last point is inside the panel item, which starts at 802, but left of the background at
  // 810: the margin beside it takes clicks too.
  for (Z_Point p : {Z_Point{5, 5}, Z_Point{1900, 1060}, Z_Point{805, 300}}) EXPECT_TRUE(click(menu, p));
  EXPECT_NE(map_->hud_esc_, nullptr);
}

TEST_F(Esc_Menu, opening_it_closes_an_open_context_menu) {
  // The map owns the item, and hud_context_ is its pointer to it; the null below shows that
  // closing clears that pointer as well.
  map_->hud_context_ = map_->add_ui_item_as(std::make_unique<HUD_Context>(Z_Point{40, 40}));
  open();
  EXPECT_EQ(map_->hud_context_, nullptr) << "it would stand above the blocker";
}

TEST_F(Esc_Menu_App, inactive_buttons_only_play_the_click) {
  A_Mission* first = add<A_Mission>("base::mission.first");
  auto* campaign = add<A_Campaign>("base::campaign");
  struct Row {
    const char* name;
    bool editor;
    std::vector<A_Mission*> missions;
    bool victory;
    bool restart_active;
    bool next_active;
  };
  // mission_ is the one being played, so its place in the list decides whether there is a next
  // one. Next needs both a following mission and a noted victory; restart needs neither, but is
  // off in the editor.
  const Row rows[] = {
      {"editor", true, {}, false, false, false},
      {"last mission after the victory", false, {first, mission_}, true, true, false},
      {"first mission before the victory", false, {mission_, first}, false, true, false},
      {"first mission after the victory", false, {mission_, first}, true, true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The row's state is set before the menu opens, as the buttons' listeners are checked right
    // after it is built.
    map_->editor_ = row.editor;
    campaign->missions_ = row.missions;
    map_->game_.victory_noted_ = row.victory;
    HUD_Esc& menu = open();
    for (const auto& [button, active] :
         {std::pair{HUD_Esc::restart, row.restart_active}, std::pair{HUD_Esc::next, row.next_active}}) {
      Z_Button* b = menu.buttons_[static_cast<size_t>(button)];
      EXPECT_EQ(b->click_listener_ != nullptr, active) << button;
      // Cleared for each button, so that a request left by the one before cannot pass for this
      // one's.
      whale_->request_ = code_none;
      const int sounds = sounds_;
      // Called directly, past the missing listener, so the handler itself must refuse an inactive
      // button while still playing the sound.
      menu.on_button(button);
      EXPECT_EQ(sounds_, sounds + 1) << "every button clicks";
      EXPECT_EQ(whale_->request_, active ? code_mission : code_none) << button;
      // Restart asks for the mission being played, next for the one that follows it, which is
      // first in the last row.
      if (active) EXPECT_EQ(whale_->request_atom_, button == HUD_Esc::restart ? mission_ : first);
      EXPECT_NE(map_->hud_esc_, nullptr);
    }
    // Closes the menu so that the next row's open() builds a new one; the reference menu must not
    // be used after this.
    menu.on_button(HUD_Esc::back);
    EXPECT_EQ(map_->hud_esc_, nullptr) << "the return button closes it from its own handler";
  }
}

TEST_F(Esc_Menu_App, save_load_and_settings_leave_the_menu_open_and_ask_for_no_content) {
  HUD_Esc& menu = open();
  for (const auto& [button, code] :
       {std::pair{HUD_Esc::save, code_save_screen}, std::pair{HUD_Esc::load, code_load_screen},
        std::pair{HUD_Esc::settings, code_settings}}) {
    // Filled beforehand, so that the empty list below shows the handler clearing it and not merely
    // leaving it alone.
    whale_->requested_atoms_ = {mission_};
    // The pointer stands on the button as it is clicked; the screen opened over the menu takes
    // the input, so the button hears of no leaving and drops its hover look itself.
    Z_Button* b = menu.buttons_[static_cast<size_t>(button)];
    Z_Hover_Record over{};
    b->mouse_enter(over);
    // Makes sure that the hover look is really on; otherwise the last check would pass without the
    // handler doing anything.
    ASSERT_NE(b->shown_item(), b->states_[static_cast<size_t>(b->state_)].normal);
    menu.on_button(button);
    EXPECT_EQ(whale_->request_, code);
    EXPECT_TRUE(whale_->requested_atoms_.empty());
    // Compares addresses: it is the same menu, neither closed nor built again.
    EXPECT_EQ(map_->hud_esc_, &menu);
    EXPECT_EQ(b->shown_item(), b->states_[static_cast<size_t>(b->state_)].normal) << button;
  }
}
