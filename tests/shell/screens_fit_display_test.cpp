// Every front-end screen of the base set, built by the application at 1920 x 1080 and at
// 2560 x 1440 with the large interface, lies inside the display: each visible item of each screen,
// down to the band of a scrolled list (its rows beyond the band are not shown).
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/z_var.h"
#include "defs/a_campaign.h"
#include "defs/a_mission.h"
#include "media/z_item_advanced.h"
#include "media/z_scene.h"
#include "menus/menu_scenes.h"
#include "sets/game_data.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"
#include "whale_app_fixture.h"

namespace {

struct Screen_Size {
  const char* name;
  Z_Point size;
  bool large;
};

// The items whose bounds reach outside the screen, named by their place in the tree.
void collect_outside(const Z_Ui_Item& item, const std::string& path, Z_Point screen, std::vector<std::string>& out) {
  const Z_Bounds& b = item.bounds_;
  if (!b.empty() && (b.left < 0 || b.top < 0 || b.right > screen.x || b.bottom > screen.y)) {
    // A parent that reaches out only through its children is named by them.
    bool child_outside = false;
    for (const auto& child : item.children_) {
      const Z_Bounds& c = child->bounds_;
      if (!c.empty() && (c.left < 0 || c.top < 0 || c.right > screen.x || c.bottom > screen.y)) child_outside = true;
    }
    // A scrolled list shows only its band: its rows are not looked into.
    if (!child_outside || dynamic_cast<const Z_Ui_Scroll_Item*>(&item)) {
      std::ostringstream line;
      line << path << " (" << b.left << ", " << b.top << ") - (" << b.right << ", " << b.bottom << ")";
      out.push_back(line.str());
    }
  }
  if (dynamic_cast<const Z_Ui_Scroll_Item*>(&item)) return;
  for (size_t i = 0; i < item.children_.size(); ++i)
    collect_outside(*item.children_[i], path + "/" + std::to_string(i), screen, out);
}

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

  // Builds the menu of the request and lists what of it lies outside the display.
  std::vector<std::string> outside(int32_t request, Z_Atom* atom = nullptr) {
    if (whale().window_->get_scene()) whale().window_->destroy_scene();
    whale().request_ = request;
    whale().request_atom_ = atom;
    whale().request_arg_ = 0;
    whale().menu_builder_.build_menu(whale());
    Z_Scene* scene = whale().window_->get_scene();
    std::vector<std::string> out;
    if (!scene) return {"no scene"};
    const Z_Point screen = whale().window_->display_size();
    for (size_t i = 0; i < scene->ui_items().size(); ++i)
      collect_outside(*scene->ui_items()[i], std::to_string(i), screen, out);
    return out;
  }

};

std::string joined(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += "  " + line + "\n";
  return out;
}

TEST_P(Screens_Fit, every_front_end_screen_lies_inside_the_display) {
  const Z_Point display = whale().window_->display_size();
  ASSERT_EQ(display, GetParam().size);
  // The large interface is as large as the display holds.
  if (GetParam().large) EXPECT_GT(v_ui_scale.float_value(), 1.0f);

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
      {"settings", code_settings, nullptr},
  };
  for (const Screen& screen : screens) {
    const std::vector<std::string> out = outside(screen.request, screen.atom);
    EXPECT_TRUE(out.empty()) << screen.name << " at " << GetParam().name << " has items outside the display:\n"
                             << joined(out);
  }
}

INSTANTIATE_TEST_SUITE_P(Sizes, Screens_Fit,
                         ::testing::Values(Screen_Size{"1920x1080", {1920, 1080}, false},
                                           Screen_Size{"2560x1440_large", {2560, 1440}, true}),
                         [](const ::testing::TestParamInfo<Screen_Size>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == 'x') c = '_';
                           return name;
                         });

}  // namespace
