// The main menu: where its items stand, what its buttons ask for, its notices, and that keys and
// unknown links do nothing.
#include "menus/menu_main_scene.h"

#include <algorithm>
#include <fstream>

#include "media/z_item_advanced.h"
#include "menu_test_support.h"
#include "core/z_signals.h"
#include "core/z_var.h"
#include "shell/z_whale.h"
#include "support/test_home.h"
#include "data/z_file_device_local.h"
#include "platform/link_opener.h"

using menu_test::centre;
using menu_test::items_of;
using menu_test::Menu_Test;

namespace {
// Fixture for the main menu that finds buttons by type rather than by name. The menu's own buttons
// come from its item list, where the position in the list tells menu rows (0 to 5) from links (6
// to 11). The popup's buttons are collected separately, so a test can tell an open notice from the
// menu beneath it.
class Main_Menu : public Menu_Test {
 protected:
  // The six menu buttons, then the six links.
  std::vector<Z_Button*> buttons(const Menu_Main_Scene& menu) { return items_of<Z_Button>(menu.ui_items()); }
  // The popup's buttons, left to right.
  std::vector<Z_Button*> popup_buttons(const Menu_Main_Scene& menu) {
    // The popup's buttons sit two levels down, in the children of its children. With no popup open
    // the result is empty.
    std::vector<Z_Button*> out;
    if (menu.popup()) {
      std::vector<std::unique_ptr<Z_Ui_Item>> none;
      for (const auto& child : menu.popup()->children_)
        for (Z_Button* b : items_of<Z_Button>(child->children_)) out.push_back(b);
    }
    return out;
  }
};
}  // namespace

TEST_F(Main_Menu, layout_at_scale_one_and_two) {
  for (const char* scale : {"1", "2"}) {
    SCOPED_TRACE(scale);
    // The scale is set before the menu is built, because the positions checked below are those
    // given at construction.
    v_ui_scale.set(scale);
    const int s = std::atoi(scale);
    Menu_Main_Scene& menu = show<Menu_Main_Scene>(Z_Point{1920, 1080});
    const std::vector<Z_Button*> all = buttons(menu);
    ASSERT_EQ(all.size(), 12u);
    for (int i = 0; i < 6; ++i) {
      // The menu rows keep their pixels: centred at x 960, 40 apart from y 300, 38 high.
      const Z_Bounds b = all[static_cast<size_t>(i)]->bounds_;
      // The expected values for the rows contain no scale factor. The top is the row's centre less
      // half of the height 38, so row 0 starts at 281 and row 5 at 481 at both scales.
      EXPECT_NEAR(centre(b).x, 960, 1) << i;
      EXPECT_EQ(b.top, 300 + 40 * i - 19) << i;
      EXPECT_EQ(b.height(), 38) << i;
      EXPECT_EQ(all[static_cast<size_t>(i)]->action_.id, i);
    }
    for (int k = 0; k < 6; ++k) {
      const Z_Bounds b = all[static_cast<size_t>(6 + k)]->bounds_;
      // Links run from right to left, 70 scaled pixels apart: link 0 is centred at 1850 at scale
      // one and at 1780 at scale two. Their ids start again at 0, so an id alone does not tell a
      // link from a menu row.
      EXPECT_NEAR(centre(b).x, 1920 - 70 * s * (k + 1), 1) << k;
      EXPECT_EQ(b.top, 1080 - 100 * s) << k;
      EXPECT_EQ(all[static_cast<size_t>(6 + k)]->action_.id, k);
    }
    // The version labels: the three plain items after the buttons.
    std::vector<Z_Ui_Item*> labels;
    // The labels have no type of their own, so they are found by leaving out buttons and scaled
    // pictures and keeping what stands low on the screen. The limit of 900 holds for both scales:
    // the first label is at 1010 at scale one and at 940 at scale two.
    for (const auto& item : menu.ui_items())
      if (!dynamic_cast<Z_Button*>(item.get()) && !dynamic_cast<Z_Ui_Scaled_Item*>(item.get()) &&
          item->position_.y > 900)
        labels.push_back(item.get());
    ASSERT_EQ(labels.size(), 3u);
    const char* versions[] = {"Version: 1.0.9g", "Git: 9c2ebef2ef", "SVN: 4695"};
    for (int k = 0; k < 3; ++k) {
      const Z_Bounds b = labels[static_cast<size_t>(k)]->bounds_;
      EXPECT_EQ(b.left, 20 * s);
      EXPECT_EQ(b.top, 1080 - 70 * s + 20 * s * k);
      // The label's text is checked through its width, measured with the same font; a changed
      // version string has to be changed here too.
      EXPECT_EQ(b.width(), al_get_text_width(styles().menu_main_version.font_, versions[k]));
    }
  }
}

TEST_F(Main_Menu, pictures_and_version_texts) {
  Menu_Main_Scene& menu = show<Menu_Main_Scene>(Z_Point{1920, 1080});
  ALLEGRO_BITMAP* bmp = target();
  menu.draw();
  EXPECT_EQ(menu_test::pixel(bmp, 300, 700), menu_test::fixture_colour("main_background"));
  // The logo's top edge is at y 80, so the pixel at 85 lies on the logo and the one at 75 still
  // shows the background.
  EXPECT_EQ(menu_test::pixel(bmp, 960, 85), menu_test::fixture_colour("main_logo"));
  EXPECT_EQ(menu_test::pixel(bmp, 960, 75), menu_test::fixture_colour("main_background"));
  // x 1500 is 1920 - 70 * 6, the centre of the sixth link, and y 1004 lies 24 pixels below the
  // links' top at 980.
  EXPECT_EQ(menu_test::pixel(bmp, 1500, 1004), menu_test::fixture_colour("main_modding"));
  EXPECT_EQ(menu.audio_mode(), 0);
}

TEST_F(Main_Menu, buttons_record_their_requests) {
  struct Case {
    int id;
    int32_t request;
  };
  const Case cases[] = {
      {0, code_campaigns}, {1, code_missions}, {2, code_load_screen}, {3, code_mod_manager}, {4, code_settings}};
  Menu_Main_Scene& menu = show<Menu_Main_Scene>(Z_Point{1920, 1080});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // The request is cleared before the click, so that a button that does nothing cannot pass on
    // the request of the case before it.
    whale().request_ = code_none;
    click(menu, {960, 300 + 40 * c.id});
    EXPECT_EQ(whale().request_, c.request);
    EXPECT_EQ(whale().loading_mode_, loading_none);
  }
  EXPECT_TRUE(commands_.empty());
  whale().request_ = code_none;
  // y 500 is the sixth row, 300 + 40 * 5. This button runs a console command and leaves the
  // request empty, unlike the five above.
  click(menu, {960, 500});
  EXPECT_EQ(commands_, std::vector<std::string>{"exit"});
  EXPECT_EQ(whale().request_, code_none);
}

// The links open the player's own files and folders, which exist once the game has started: the
// user folders made by the local device, the log, and the read-me beside the installation's data.
TEST_F(Main_Menu, every_link_names_a_place_on_this_machine) {
  Z_File_Device_Local device;
  ASSERT_TRUE(device.init());
  // The log is written by hand, since no game runs here to make it; its link is checked for an
  // existing place like the others.
  const std::string log = Z_File_Device_Local::config_directory_path() + "vm_log.log";
  std::ofstream(log) << "a log line\n";
  std::vector<std::string> places;
  for (const Menu_Main_Scene::Link& link : Menu_Main_Scene::links) {
    SCOPED_TRACE(link.caption);
    places.push_back(link.place());
    EXPECT_TRUE(is_local_place(places.back())) << places.back();
  }
  // std::unique finds just neighbouring duplicates, so the places have to be sorted first.
  std::sort(places.begin(), places.end());
  EXPECT_EQ(std::unique(places.begin(), places.end()), places.end()) << "six different places";
}

TEST_F(Main_Menu, keys_and_unknown_links_do_nothing) {
  Menu_Main_Scene& menu = show<Menu_Main_Scene>(Z_Point{1920, 1080});
  for (int code : {ALLEGRO_KEY_ESCAPE, ALLEGRO_KEY_ENTER, ALLEGRO_KEY_SPACE}) {
    Z_Key_Record key{code};
    menu.on_key_down(key);
    menu.on_key_up(key);
  }
  for (Signal signal : {Signal::esc, Signal::enter}) {
    int s = static_cast<int>(signal);
    menu.on_signal_down(s);
    menu.on_signal_up(s);
  }
  // Valid link ids are 0 to 5. These are the values just outside both ends and one further;
  // open_link must ignore them without a log line or a command.
  for (int id : {-1, 6, 7}) {
    Z_Button_Action action;
    action.id = id;
    menu.open_link(action);
  }
  menu.update();
  EXPECT_EQ(whale().request_, code_none);
  EXPECT_TRUE(commands_.empty());
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(menu.popup(), nullptr);
}

TEST_F(Main_Menu, notices_show_their_buttons_once) {
  struct Case {
    int notice;
    std::vector<int> button_x;
  };
  // The offsets are the centres of the buttons inside a panel 500 wide, before scaling. The notice
  // about skipped mods has two buttons, the others one in the middle.
  const Case cases[] = {{notice_mods_skipped, {120, 330}}, {notice_missing_sets, {250}}, {notice_incompatible, {250}}};
  // missing_sets_text throws for an empty list, so the notice about missing sets needs at least
  // one name.
  whale().missing_sets_ = {"old_set"};
  for (const char* scale : {"1", "2"}) {
    v_ui_scale.set(scale);
    const int s = std::atoi(scale);
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "notice " << c.notice << " at scale " << s);
      Menu_Main_Scene& menu = show<Menu_Main_Scene>(Z_Point{1920, 1080});
      notice_ = c.notice;
      // The notice is taken up by update, not at construction, and is set back to 0 when it is
      // shown. That reset keeps the next frame from opening it again.
      menu.update();
      EXPECT_EQ(notice_, 0);
      ASSERT_NE(menu.popup(), nullptr);
      // The panel is centred on the screen: its corner is (710, 390) at scale one and (460, 240)
      // at scale two. The first button of the two-button notice is then centred at x 830 and at x
      // 700.
      const Z_Point panel{(1920 - 500 * s) / 2, (1080 - 300 * s) / 2};
      const std::vector<Z_Button*> popup = popup_buttons(menu);
      ASSERT_EQ(popup.size(), c.button_x.size());
      for (size_t i = 0; i < popup.size(); ++i) {
        EXPECT_NEAR(centre(popup[i]->bounds_).x, panel.x + c.button_x[i] * s, 1);
        EXPECT_NEAR(centre(popup[i]->bounds_).y, panel.y + 266 * s, 1);
      }
      // Shown once: the next frame opens nothing more.
      Z_Ui_Item* shown = menu.popup();
      menu.update();
      // Comparing the pointer shows that the same popup is still up, not an equal one built anew.
      EXPECT_EQ(menu.popup(), shown);
    }
  }
}

TEST_F(Main_Menu, notice_buttons_close_it_or_open_the_mod_manager) {
  {
    Menu_Main_Scene& menu = show<Menu_Main_Scene>(Z_Point{1920, 1080});
    notice_ = notice_mods_skipped;
    menu.update();
    // The cover takes clicks outside the panel: "Campaign" below it stays untouched.
    click(menu, {960, 300});
    EXPECT_EQ(whale().request_, code_none);
    // The point is the panel's corner plus the second button's offset, which gives (1040, 656).
    // Asking for the mod manager leaves the popup open.
    click(menu, {710 + 330, 390 + 266});
    EXPECT_EQ(whale().request_, code_mod_manager);
    EXPECT_NE(menu.popup(), nullptr);
  }
  whale().request_ = code_none;
  Menu_Main_Scene& menu = show<Menu_Main_Scene>(Z_Point{1920, 1080});
  notice_ = notice_incompatible;
  menu.update();
  click(menu, {710 + 250, 390 + 266});
  EXPECT_EQ(menu.popup(), nullptr);
  EXPECT_EQ(whale().request_, code_none);
  menu.update();
  // This is the same click that the cover took in the first part. With the notice closed it
  // reaches the row "Campaign".
  click(menu, {960, 300});
  EXPECT_EQ(whale().request_, code_campaigns);
}

TEST_F(Main_Menu, missing_sets_between_colour_marks) {
  struct Case {
    std::vector<std::string> sets;
    const char* text;
  };
  const Case cases[] = {{{"a"}, "^a^."}, {{"a", "b"}, "^a^, ^b^."}};
  for (const Case& c : cases) EXPECT_EQ(Menu_Main_Scene::missing_sets_text(c.sets), c.text);
  // An empty list is refused with an exception rather than turned into a sentence without names,
  // so callers must check for it first.
  EXPECT_THROW(Menu_Main_Scene::missing_sets_text({}), std::runtime_error);
}

TEST_F(Main_Menu, builds_nothing_of_records_it_does_not_have) {
  // The records are taken away before the menu is built. The constructor has to accept null for
  // all three, and a later notice must then open no popup.
  data().locale_ = nullptr;
  data().font_atom_ = nullptr;
  data().ui_texture_atom_ = nullptr;
  Menu_Main_Scene& menu = show<Menu_Main_Scene>(Z_Point{1920, 1080});
  EXPECT_TRUE(menu.ui_items().empty());
  notice_ = notice_incompatible;
  menu.update();
  EXPECT_EQ(menu.popup(), nullptr);
}

// The menu is built beneath the loading screen: its full-screen picture and its logo are decoded
// only when the menu is first drawn, the picture placed from the file's header. A file whose
// header cannot be read is loaded at once, which reports it.
TEST_F(Main_Menu, the_pictures_are_decoded_at_the_first_draw) {
  Menu_Main_Scene& menu = show<Menu_Main_Scene>(Z_Point{1920, 1080});
  std::vector<Z_Ui_Scaled_Item*> pictures = items_of<Z_Ui_Scaled_Item>(menu.ui_items());
  ASSERT_FALSE(pictures.empty());
  // The logo is looked up by its anchor (960, 80), which is known before its picture is decoded.
  // The background is the first scaled item in the list.
  const auto logo = std::find_if(menu.ui_items().begin(), menu.ui_items().end(),
                                 [](const auto& item) { return item->position_ == Z_Point(960, 80); });
  ASSERT_NE(logo, menu.ui_items().end());
  EXPECT_TRUE(pictures[0]->textures_.empty());
  EXPECT_TRUE((*logo)->textures_.empty());
  target();
  menu.draw();
  ASSERT_EQ(pictures[0]->textures_.size(), 1u);
  EXPECT_EQ(pictures[0]->textures_[0]->size(), Z_Point(1920, 1080));
  EXPECT_EQ(pictures[0]->bounds_.left, 0);
  ASSERT_EQ((*logo)->textures_.size(), 1u);
  // The anchor is the logo's top centre. Its bounds follow from the decoded width: 560 pixels put
  // the left edge at 960 - 280 = 680.
  EXPECT_EQ((*logo)->bounds_.left, 960 - 280);
  // A second draw must reuse the decoded pictures; a second texture in either list would mean that
  // they were loaded again.
  menu.draw();
  EXPECT_EQ(pictures[0]->textures_.size(), 1u);
  EXPECT_EQ((*logo)->textures_.size(), 1u);

  const std::string broken = vm_test::make_temp_dir("menu_broken") + "/broken.png";
  std::ofstream(broken) << "not a picture";
  images().main_background = broken;
  // The log is emptied so that the lines read below come from building the second menu. Without a
  // readable header that menu has no scaled item, and the load error is there before any draw.
  whale_.clear();
  Menu_Main_Scene& again = show<Menu_Main_Scene>(Z_Point{1920, 1080});
  EXPECT_TRUE(items_of<Z_Ui_Scaled_Item>(again.ui_items()).empty());
  const std::vector<std::string> logged = lines();
  EXPECT_NE(std::find(logged.begin(), logged.end(), "[Z_Flat_Texture::load] Cannot load texture [" + broken + "]"),
            logged.end());
}
