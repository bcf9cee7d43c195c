// Every front-end screen of the base set, built by the application at 1280 x 720, at 1920 x 1080
// and at 2560 x 1440 with the large interface, lies inside the display (each visible item of each
// screen, down to the band of a scrolled list: its rows beyond the band are not shown), and shows
// no text cut without a tooltip that carries the whole of it.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/z_var.h"
#include "core/z_var_manager.h"
#include "defs/a_campaign.h"
#include "defs/a_mission.h"
#include "media/z_item_advanced.h"
#include "media/z_scene.h"
#include "menus/menu_scenes.h"
#include "sets/game_data.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"
#include "menus/menu_mission_scene.h"
#include "screen_fit_checks.h"
#include "whale_app_fixture.h"

namespace {

struct Screen_Size {
  const char* name;
  Z_Point size;
  bool large;
};

class Screens_Fit : public Whale_App_Test, public ::testing::WithParamInterface<Screen_Size> {
 protected:
  std::string vars() const override {
    const Screen_Size& s = GetParam();
    return "v_windowed 1\nv_resolution " + std::to_string(s.size.x) + "x" + std::to_string(s.size.y) +
           "\nv_vsync 0\nv_loading_wait 0\nv_ui_4k " + (s.large ? "1" : "0") + "\n";
  }
  void TearDown() override {
    Whale_App_Test::TearDown();
    v_ui_scale.set("1");
  }

  // Builds the menu of the request; null when the application built none.
  Z_Scene* build(int32_t request, Z_Atom* atom = nullptr) {
    if (whale().window_->get_scene()) whale().window_->destroy_scene();
    whale().request_ = request;
    whale().request_atom_ = atom;
    whale().request_arg_ = 0;
    whale().menu_builder_.build_menu(whale());
    return whale().window_->get_scene();
  }

  // Both checks of the scene, each fault on a line of its own.
  void expect_fits(const Z_Scene* scene, const std::string& name) {
    ASSERT_NE(scene, nullptr) << name;
    const Z_Point screen = whale().window_->display_size();
    const std::vector<std::string> out = screen_fit::items_outside(*scene, screen);
    EXPECT_TRUE(out.empty()) << name << " at " << GetParam().name << " has items outside the display:\n"
                             << screen_fit::joined(out);
    const std::vector<std::string> cut = screen_fit::cut_texts(*scene, screen);
    EXPECT_TRUE(cut.empty()) << name << " at " << GetParam().name << " has texts cut without their tooltip:\n"
                             << screen_fit::joined(cut);
    const std::vector<std::string> under = screen_fit::texts_under_bands(*scene);
    EXPECT_TRUE(under.empty()) << name << " at " << GetParam().name << " has lists that scroll under texts:\n"
                               << screen_fit::joined(under);
  }
};

TEST_P(Screens_Fit, every_front_end_screen_lies_inside_the_display) {
  const Z_Point display = whale().window_->display_size();
  ASSERT_EQ(display, GetParam().size);
  // The large interface is as large as the display holds.
  if (GetParam().large && display.y > ui_board_size.y) EXPECT_GT(v_ui_scale.float_value(), 1.0f);

  Z_Atom* campaign = whale().game_data_->atom_system_.find_atom("base::campaign.vl");
  Z_Atom* mission = whale().game_data_->atom_system_.find_atom("base::mission.vl.1");
  ASSERT_NE(campaign, nullptr);
  ASSERT_NE(mission, nullptr);

  struct Screen {
    const char* name;
    int32_t request;
    Z_Atom* atom;
  } screens[] = {
      {"main menu", code_main_menu, nullptr},
      {"campaign list", code_campaigns, nullptr},
      {"mission list", code_missions, campaign},
      {"briefing", code_mission, mission},
      {"load list", code_load_screen, nullptr},
      {"save list", code_save_screen, nullptr},
      {"settings and key bindings", code_settings, nullptr},
      {"mods", code_mod_manager, nullptr},
  };
  for (const Screen& screen : screens) expect_fits(build(screen.request, screen.atom), screen.name);

  // The briefing's difficulty choice, shown by its play button.
  auto* briefing = dynamic_cast<Menu_Mission_Scene*>(build(code_mission, mission));
  ASSERT_NE(briefing, nullptr);
  Z_Button_Action none{0, 0, nullptr, 0, nullptr};
  briefing->on_difficulty(none);
  ASSERT_NE(briefing->easy_button_, nullptr);
  expect_fits(briefing, "difficulty choice");
  // The first mission has both maps: the easy difficulty leads to the choice of the start.
  briefing->show_start_choice(1);
  ASSERT_NE(briefing->empty_button_, nullptr);
  expect_fits(briefing, "start choice");
}

INSTANTIATE_TEST_SUITE_P(Sizes, Screens_Fit,
                         ::testing::Values(Screen_Size{"1280x720", {1280, 720}, false},
                                           Screen_Size{"1280x720_large", {1280, 720}, true},
                                           Screen_Size{"1920x1080", {1920, 1080}, false},
                                           Screen_Size{"1920x1080_large", {1920, 1080}, true},
                                           Screen_Size{"2560x1440_large", {2560, 1440}, true}),
                         [](const ::testing::TestParamInfo<Screen_Size>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == 'x') c = '_';
                           return name;
                         });

}  // namespace
