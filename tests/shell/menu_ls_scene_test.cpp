// The load and save screens over crafted save folders, local and in the stand-in's cloud: what is
// listed and in which order, the selection and the two action buttons, the yes/no box, loading,
// saving under a typed name and the characters the name box refuses, names too long for their
// row, and leaving.
#include "menus/menu_ls_scene.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>

#include <filesystem>

#include "catalogues/a_font.h"
#include "catalogues/a_locale.h"
#include "catalogues/a_ui_texture.h"
#include "content_fixture.h"
#include "core/z_signals.h"
#include "core/z_text_utils.h"
#include "data/z_file_device_platform.h"
#include "media/z_item_advanced.h"
#include "media/z_item_input.h"
#include "media/z_texture.h"
#include "menus/menu_content.h"
#include "platform/platform_gog_manager.h"
#include "platform/platform_sdk_storage.h"

namespace {
constexpr int right_button = 229;

// Saves go into two folders, the test's own and a temporary cloud folder, and the screens are
// opened through the whale's own scene requests. The tests then send records to the screen's items
// directly and read the lists the screen keeps, with no window events in between.
class Ls_Screens : public Content_Test {
 protected:
  void SetUp() override {
    Content_Test::SetUp();
    ASSERT_TRUE(al_init_font_addon());
    ASSERT_TRUE(al_init_ttf_addon());
    ASSERT_TRUE(al_init_primitives_addon());
    // The slash at the end matters: put_cloud builds its paths by plain joining.
    cloud_ = vm_test::make_temp_dir("cloud") + "/";
    platform_sdk::set_storage_root(cloud_);
    whale_->platform_manager_ = std::make_unique<Platform_Gog_Manager>();
    whale_->platform_device_ = std::make_unique<Z_File_Device_Platform>();
    // Set again for each test because the variable outlives them: the saving test, for one, leaves
    // it at 0, which would hide the quick- and autosaves another test expects.
    v_show_quick_auto.set("1");

    // The screens' texts, one style with a font, and the cloud mark, so that rows can be read.
    Game_Data& data = *whale_->game_data_;
    Z_Atom_System& system = data.atom_system_;
    ASSERT_TRUE(system.add_atom<A_Locale>("ls_texts"));
    ASSERT_TRUE(system.add_atom<A_Font>("ls_fonts"));
    ASSERT_TRUE(system.add_atom<A_Ui_Texture>("ls_images"));
    // The screens find their texts, fonts and images through these pointers of the game data, so
    // adding the atoms to the system is not enough.
    data.locale_ = static_cast<A_Locale*>(system.find_atom("ls_texts"));
    data.font_atom_ = static_cast<A_Font*>(system.find_atom("ls_fonts"));
    data.ui_texture_atom_ = static_cast<A_Ui_Texture*>(system.find_atom("ls_images"));
    font_ = al_load_font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 16, 0);
    ASSERT_NE(font_, nullptr);
    A_Font& f = *data.font_atom_;
    // All the styles share one real font, so rows have true text widths and a test can measure
    // with font_ what the screen has drawn.
    for (Z_Font_Style* style :
         {&f.menu_ls_title, &f.menu_ls_header, &f.menu_ls_button, &f.menu_ls_button_inactive, &f.menu_ls_position,
          &f.menu_ls_position_hover, &f.menu_ls_position_selected, &f.menu_ls_invalid, &f.menu_ls_invalid_hover,
          &f.menu_ls_invalid_selected, &f.menu_ls_confirmation, &f.menu_ls_name_input})
      style->font_ = font_;
    data.locale_->menu_ls_load_title = "Load";
    data.locale_->diag_yes = "Yes";
    data.locale_->diag_no = "No";
    // The separator first: an image the record leaves at 0 must not be the mark.
    auto separator = std::make_unique<Z_Flat_Texture>();
    ASSERT_TRUE(separator->create({800, 2}));
    data.flat_textures_.push_back(std::move(separator));
    data.flat_meta_.push_back({"ls_line_separator", {800, 2}});
    auto mark = std::make_unique<Z_Flat_Texture>();
    ASSERT_TRUE(mark->create({24, 24}));
    // The plain pointer is taken before the move, which leaves mark empty. The texture itself
    // stays where it is while the list owns it, so the pointer still serves to compare with a
    // row's texture references.
    cloud_mark_ = mark.get();
    data.flat_textures_.push_back(std::move(mark));
    data.flat_meta_.push_back({"ls_cloud_check", {24, 24}});
    // The mark was pushed last, so its index is the size less one: with the list empty before, the
    // separator is 0 and the mark 1. Each picture and its meta entry are pushed as a pair to keep
    // the two lists in step.
    data.ui_texture_atom_->ls_cloud_check = static_cast<int32_t>(data.flat_textures_.size()) - 1;
    // The scroll bar's pictures, so that the list gets a working bar.
    saved_assets_ = ui_assets;
    // One picture serves for all eleven pointers. The fixture owns it and ui_assets only borrows
    // it, which is why TearDown must put the saved set back before the fixture dies.
    bar_picture_ = std::make_unique<Z_Flat_Texture>();
    ASSERT_TRUE(bar_picture_->create({16, 16}));
    for (const Z_Flat_Texture** p :
         {&ui_assets.popup_scroll_up, &ui_assets.popup_scroll_up_h, &ui_assets.popup_scroll_up_p,
          &ui_assets.popup_scroll_up_i, &ui_assets.popup_scroll_down, &ui_assets.popup_scroll_down_h,
          &ui_assets.popup_scroll_down_p, &ui_assets.popup_scroll_down_i, &ui_assets.popup_scroll_thumb,
          &ui_assets.popup_scroll_thumb_i, &ui_assets.popup_scroll_bar})
      *p = bar_picture_.get();
    // Drops what the setup logged, so that a test reads only its own lines.
    lines();
  }
  void TearDown() override {
    // The base ends first, while the font and the bar's picture still exist for anything it
    // destroys. The font goes last, and it is null if the setup stopped before loading it.
    Content_Test::TearDown();
    ui_assets = saved_assets_;
    if (font_) al_destroy_font(font_);
  }

  // A save header: version, game version, time, mission; enough for the list.
  static std::string header(int32_t time, int32_t version = supported_map_version,
                            const std::string& mission = "base::m1") {
    return le_int(version) + le_string("1.0.9g") + le_int(time) + le_string(mission);
  }
  // A whole save of m1 that loads, written at the time.
  std::string loadable(int32_t time) {
    // The time is the four bytes at offset 14: 4 for the version, then 10 for the game version
    // text with its length. Only those are replaced, so the rest of the save stays whole and
    // loads.
    std::string bytes = bytes_of(m1_save());
    return bytes.replace(14, 4, le_int(time));
  }
  void put_cloud(const std::string& name, const std::string& bytes) {
    std::filesystem::create_directories(cloud_ + "GOG/save/");
    vm_test::write_file(cloud_ + "GOG/save/" + name + ".zsf", bytes);
  }
  Tile_Scene* run_map() {
    // The window owns the map; the pointer returned is good only as long as the window keeps the
    // scene. The map is set directly, without a request to the whale, so request_ stays untouched
    // for the test to check.
    window().set_scene(Tile_Scene::make(window().display_size(), mission_, false, normal_difficulty));
    Tile_Scene* map = static_cast<Tile_Scene*>(window().get_scene());
    map->start_common();
    return map;
  }
  template <class T>
  T& open(int32_t code) {
    // A request is only noted until switch_scene acts on it, so both calls are needed here. The
    // screen belongs to the window, and the reference ends with the scene.
    whale_->request_scene(code);
    whale_->switch_scene();
    T* screen = dynamic_cast<T*>(window().get_scene());
    EXPECT_NE(screen, nullptr);
    return *screen;
  }
  static std::vector<std::string> names(const Menu_Ls_Scene& screen) {
    std::vector<std::string> out;
    // The mark tells apart two saves of one name, such as a local twin and a cloud twin, which
    // would otherwise compare equal.
    for (const Save_Info& s : screen.saves_) out.push_back(s.file_name + (s.device_type ? "@cloud" : ""));
    return out;
  }
  static void click(Z_Button* button) {
    Z_Mouse_Record up{0, 0, left_button_code, 0};
    button->mouse_up(up);
  }
  static void double_click(Z_Button* button) {
    // The single click comes first, as it does from a real mouse, so the row is already selected
    // when the double click arrives.
    click(button);
    Z_Mouse_Record again{0, 0, left_button_code, 0};
    button->mouse_double_click(again);
  }
  static void type(Menu_Ls_Scene& screen, const std::string& text) {
    for (char c : text) {
      // The record's refused mark is left out and so is false: these characters reach the box as
      // ones the window has let through.
      Z_Text_Record rec{std::string(1, c), c};
      screen.name_input_->key_char(rec);
    }
  }
  // The Yes or No button of the open box.
  static Z_Button* answer(Menu_Ls_Scene& screen, bool yes) {
    std::vector<Z_Button*> buttons;
    for (const auto& child : screen.confimation_->children_)
      if (auto* b = dynamic_cast<Z_Button*>(child.get())) buttons.push_back(b);
    EXPECT_EQ(buttons.size(), 2u);
    // The box holds Yes before No among its children, and other children, such as its text, are
    // passed over by the cast. A change of that order would swap the answers of every test.
    return buttons[yes ? 0 : 1];
  }
  static void press_escape(Menu_Ls_Scene& screen) {
    int esc = static_cast<int>(Signal::esc);
    screen.on_signal_up(esc);
  }
  bool has_line(const std::string& text) {
    // Reading the lines also takes them away, so a second call after the same action finds
    // nothing. Where several lines are to be checked, a test keeps the result of lines() instead.
    const Lines logged = lines();
    return std::find(logged.begin(), logged.end(), text) != logged.end();
  }
  static int key(Z_Button* b) { return b->current_key(); }
  bool logged_prefix(const Lines& logged, const std::string& prefix) {
    return std::any_of(logged.begin(), logged.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }

  std::string cloud_;
  Z_Ui_Assets saved_assets_;
  std::unique_ptr<Z_Flat_Texture> bar_picture_;
  ALLEGRO_FONT* font_ = nullptr;
  const Z_Flat_Texture* cloud_mark_ = nullptr;
};
}  // namespace

TEST_F(Ls_Screens, what_is_listed) {
  {
    SCOPED_TRACE("no saves");
    auto& screen = open<Menu_Ls_Load>(code_load_screen);
    EXPECT_TRUE(screen.saves_.empty());
    EXPECT_TRUE(screen.rows_.empty());
    ASSERT_NE(screen.scrollbar_, nullptr);
    EXPECT_EQ(screen.scrollbar_->scroll_item_, screen.list_);
    // On the action buttons 4 is the look of one that cannot act and 3 of one that can; with no
    // row to select, both stay at 4.
    EXPECT_EQ(key(screen.main_button_), 4);
    EXPECT_EQ(key(screen.delete_button_), 4);
  }
  put_save("autosave_1", header(40));
  put_save("quicksave_2", header(30));
  put_save("xautosave_1", header(20));
  put_save("twin", header(10));
  put_cloud("twin", header(10));
  // The variable is read when the list is filled, so it has to change before the screen is opened.
  v_show_quick_auto.set("0");
  {
    SCOPED_TRACE("quick- and autosaves hidden by their prefix");
    auto& screen = open<Menu_Ls_Load>(code_load_screen);
    // Only a name that begins with the prefix is hidden, so xautosave_1 stays. The twins have the
    // same time and name, and the local one comes first.
    EXPECT_EQ(names(screen), (std::vector<std::string>{"xautosave_1", "twin", "twin@cloud"}));
    ASSERT_EQ(screen.rows_.size(), 3u);
    // A wheel notch moves the list by one row.
    EXPECT_EQ(screen.list_->wheel_step_, screen.rows_[1]->position_.y - screen.rows_[0]->position_.y);
    // Only the cloud row carries the cloud mark.
    for (size_t i = 1; i < 3; ++i) {
      const auto& refs = screen.rows_[i]->states_[0].normal->texture_refs_;
      EXPECT_EQ(std::count(refs.begin(), refs.end(), cloud_mark_), i == 2 ? 1 : 0) << i;
    }
    // The action carries the box's state before the click: 0 here means it was unticked, so the
    // toggle turns the variable to 1 and fills the list again.
    Z_Button_Action tick{0, 0, nullptr, 0, screen.quick_auto_box_};
    screen.toggle_quick_auto(tick);
    EXPECT_EQ(v_show_quick_auto.value_, "1");
    EXPECT_EQ(names(screen),
              (std::vector<std::string>{"autosave_1", "quicksave_2", "xautosave_1", "twin", "twin@cloud"}));
  }
}

TEST_F(Ls_Screens, order_and_invalid_rows) {
  put_save("b_old", header(100));
  put_save("c_old", header(100));
  put_save("a_new", header(200));
  put_save("newer_but_old_format", header(300, 49));
  // Seven bytes hold the whole version, which is a supported one, and then break off inside the
  // next field: the row must be invalid because the reading fails, not because of the version.
  put_save("cut", header(100).substr(0, 7));
  // Every number read from these bytes is -1, the version as well as any length, so a reader that
  // trusted a length would go astray here.
  put_save("hostile", std::string(64, '\xff'));
  put_save("lost", header(50, supported_map_version, "base::nowhere"));
  auto& screen = open<Menu_Ls_Load>(code_load_screen);
  const std::vector<std::string> order = names(screen);
  ASSERT_EQ(order.size(), 7u);
  // Valid saves run from the newest to the oldest, and equal times go by name: 200, then b_old and
  // c_old at 100, then 50. A lost mission does not make a save invalid, so it keeps its place by
  // time.
  EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4),
            (std::vector<std::string>{"a_new", "b_old", "c_old", "lost"}));
  // Invalid saves come after all valid ones whatever their time: the old format has the latest
  // time of all, 300, and is still fifth. The order of the two unreadable files is left open.
  for (size_t i = 4; i < 7; ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_FALSE(screen.saves_[i].compatible);
    EXPECT_EQ(screen.rows_[i]->tooltip_type_, 6);
  }
  EXPECT_EQ(order[4], "newer_but_old_format");
  EXPECT_EQ(screen.rows_[0]->tooltip_type_, 0);
  EXPECT_EQ(screen.rows_[3]->tooltip_type_, 3);
  const Lines logged = lines();
  EXPECT_NE(std::find(logged.begin(), logged.end(),
                      "[Menu_Ls_Scene::fill_saves] Cannot find mission atom [base::nowhere] for save position [lost]."),
            logged.end());
}

TEST_F(Ls_Screens, selection_and_the_box) {
  put_save("game", header(300));
  put_save("other", header(200));
  put_save("quicksave_1", header(100));
  auto& screen = open<Menu_Ls_Load>(code_load_screen);
  ASSERT_EQ(screen.rows_.size(), 3u);

  click(screen.rows_[0]);
  EXPECT_EQ(screen.selected_position_, 0);
  click(screen.rows_[0]);
  EXPECT_EQ(screen.selected_position_, 0) << "a click on the selected row keeps it";
  EXPECT_EQ(key(screen.rows_[0]), 0);
  EXPECT_EQ(key(screen.main_button_), 3);
  EXPECT_EQ(key(screen.delete_button_), 3);

  // A refill shows the list from its top with nothing selected.
  click(screen.rows_[2]);
  // An offset other than 0 is set by hand, as three rows may be too few to scroll; without it the
  // check after the refill would prove nothing.
  screen.list_->scroll_offset_ = -40;
  // Here the box was ticked, 1, so the toggle hides the quicksave. The refill makes new rows, so
  // any row pointer kept from before it is no longer good; the test reads rows_ afresh.
  Z_Button_Action untick{0, 0, nullptr, 1, screen.quick_auto_box_};
  screen.toggle_quick_auto(untick);
  EXPECT_EQ(names(screen), (std::vector<std::string>{"game", "other"}));
  EXPECT_EQ(screen.list_->scroll_offset_, 0);
  EXPECT_EQ(screen.selected_position_, -1);
  EXPECT_EQ(key(screen.main_button_), 4);
  EXPECT_EQ(key(screen.delete_button_), 4);

  // While the box is open: no hover look, escape only closes it, a right click does nothing.
  click(screen.rows_[1]);
  Z_Button_Action none;
  screen.ask_delete(none);
  ASSERT_NE(screen.confimation_, nullptr);
  for (Z_Button* row : screen.rows_) EXPECT_NE(row->flags_ & Z_Button::flag_no_hover, 0);
  // With no box open the same click leaves the screen, as the end of this test shows, so the
  // request must still be none here.
  Z_Mouse_Record right{5, 5, right_button, 0};
  screen.on_mouse_up(right);
  EXPECT_EQ(whale_->request_, code_none);
  press_escape(screen);
  EXPECT_EQ(screen.confimation_, nullptr);
  EXPECT_EQ(whale_->request_, code_none);
  for (Z_Button* row : screen.rows_) EXPECT_EQ(row->flags_ & Z_Button::flag_no_hover, 0);

  // Deleting the selected save rebuilds the list without it.
  screen.ask_delete(none);
  click(answer(screen, true));
  EXPECT_EQ(screen.confimation_, nullptr);
  EXPECT_EQ(names(screen), (std::vector<std::string>{"game"}));
  EXPECT_FALSE(std::filesystem::exists(saves() + "other.zsf"));
  EXPECT_EQ(screen.selected_position_, -1);
  EXPECT_EQ(key(screen.main_button_), 4);

  // Leaving from the main menu asks for it; escape and a right click are back.
  press_escape(screen);
  EXPECT_EQ(whale_->request_, code_main_menu);
  // The request is noted but never carried out, so the screen is still alive. Clearing it lets the
  // right click prove that it asks by itself.
  whale_->request_ = code_none;
  screen.on_mouse_up(right);
  EXPECT_EQ(whale_->request_, code_main_menu);
}

TEST_F(Ls_Screens, loading) {
  put_save("ok", loadable(300));
  put_save("old", header(400, 49));
  put_save("orphan", header(200, supported_map_version, "base::gone"));
  put_save("later_old", loadable(100));
  auto& screen = open<Menu_Ls_Load>(code_load_screen);
  // The times alone would put "old" first with 400; its version 49 sends it behind the three that
  // are compatible.
  ASSERT_EQ(names(screen), (std::vector<std::string>{"ok", "orphan", "later_old", "old"}));
  Z_Button_Action none;

  click(screen.rows_[3]);
  EXPECT_EQ(key(screen.main_button_), 4) << "an incompatible save cannot be loaded";
  // The method is called past its inactive button, so it must refuse an incompatible save by
  // itself.
  screen.load_selected(none);
  EXPECT_EQ(whale_->request_, code_none);

  lines();
  click(screen.rows_[1]);
  // The list lets this save be chosen because its version is right. The missing mission stops it
  // only when the whale tries to load it, and the screen must then stay open.
  EXPECT_EQ(key(screen.main_button_), 3);
  screen.load_selected(none);
  EXPECT_TRUE(logged_prefix(lines(), "[Z_Whale] Cannot find mission atom ["));
  EXPECT_EQ(whale_->request_, code_none);
  EXPECT_EQ(window().get_scene(), &screen);

  // A file that changed after the list was read.
  put_save("later_old", le_int(49) + loadable(100).substr(4));
  click(screen.rows_[2]);
  screen.load_selected(none);
  const Lines logged = lines();
  EXPECT_NE(std::find(logged.begin(), logged.end(), "Cannot load map, map version is not compatible."), logged.end());
  EXPECT_NE(std::find(logged.begin(), logged.end(),
                      "Map version: 49, required version: " + std::to_string(supported_map_version)),
            logged.end());
  EXPECT_EQ(whale_->request_, code_none);

  // The load that succeeds comes last, since it leaves a request behind and the checks above need
  // none.
  click(screen.rows_[0]);
  screen.load_selected(none);
  EXPECT_EQ(whale_->request_, code_saved_game);
}

TEST_F(Ls_Screens, saving) {
  put_save("old", header(100));
  put_save("autosave_3", header(90));
  // Hides autosave_3 before the screen fills its list, so that its name counts as not listed
  // further down although its file exists.
  v_show_quick_auto.set("0");
  Tile_Scene* map = run_map();
  auto& screen = open<Menu_Ls_Save>(code_save_screen);
  // The map must stay alive beneath the screen: it is what gets saved, and what the player goes
  // back to.
  ASSERT_EQ(window().get_bottom_scene(), map);
  ASSERT_NE(screen.name_input_, nullptr);
  Z_Button_Action none;

  screen.save(none);
  EXPECT_EQ(screen.confimation_, nullptr) << "an empty name does nothing";

  type(screen, "old");
  EXPECT_EQ(key(screen.main_button_), 3);
  screen.save(none);
  ASSERT_NE(screen.confimation_, nullptr) << "a listed local name asks first";
  click(answer(screen, false));
  EXPECT_EQ(screen.confimation_, nullptr);

  // Ticked, the cloud box puts a new save beside the local one.
  click(screen.cloud_box_);
  // The name is still "old" after the No. The question depends on the device as well as the name,
  // and no cloud save of that name exists yet.
  screen.save(none);
  EXPECT_EQ(screen.confimation_, nullptr);
  EXPECT_TRUE(std::filesystem::exists(cloud_ + "GOG/save/old.zsf"));
  // Unticked again, so that the saves that follow go to the local folder.
  click(screen.cloud_box_);

  // Names not listed are saved over without a question: a hidden autosave, a frame save.
  for (const char* name : {"autosave_3", "framesave_1", "framesave_1"}) {
    SCOPED_TRACE(name);
    screen.on_name_focus();
    while (!screen.name_input_->text_.empty()) screen.name_input_->erase_last_char();
    type(screen, name);
    // Clears the log, or the second framesave_1 would find the line of the first.
    lines();
    screen.save(none);
    EXPECT_EQ(screen.confimation_, nullptr);
    EXPECT_TRUE(has_line("Save file [" + std::string(name) + "] for mission [base::m1] saved."));
  }

  // A double click on a row asks to overwrite it; yes saves over it.
  screen.on_name_focus();
  while (!screen.name_input_->text_.empty()) screen.name_input_->erase_last_char();
  // The cloud copy was written just now and the local one still has time 100, so the cloud copy
  // leads and the local row is 1. The autosave and the frame save stay hidden.
  ASSERT_EQ(names(screen), (std::vector<std::string>{"old@cloud", "old"}));
  double_click(screen.rows_[1]);
  EXPECT_EQ(screen.selected_position_, 1);
  ASSERT_NE(screen.confimation_, nullptr);
  lines();
  click(answer(screen, true));
  EXPECT_TRUE(has_line("Save file [old] for mission [base::m1] saved."));
  EXPECT_EQ(screen.confimation_, nullptr);

  // A new name is saved and listed first.
  screen.on_name_focus();
  type(screen, "n1");
  screen.save(none);
  // The overwritten "old" may carry the same time as this save; the name then decides, and n1
  // still comes before old.
  EXPECT_EQ(names(screen).front(), "n1");

  // Back over a map returns to it.
  press_escape(screen);
  // Over a map, leaving sets this flag instead of asking for the main menu, so the running map is
  // kept.
  EXPECT_TRUE(whale_->return_to_bottom_);
}

TEST_F(Ls_Screens, a_name_on_disk_lists_and_loads_as_it_is) {
  // Only '/' separates folders: a backslash written into a name on disk stays part of the name.
  put_save("back\\slash", loadable(300));
  auto& screen = open<Menu_Ls_Load>(code_load_screen);
  ASSERT_EQ(names(screen), (std::vector<std::string>{"back\\slash"}));
  EXPECT_TRUE(screen.saves_[0].compatible);
  click(screen.rows_[0]);
  Z_Button_Action none;
  screen.load_selected(none);
  EXPECT_EQ(whale_->request_, code_saved_game);
}

TEST_F(Ls_Screens, the_name_box_refuses_what_no_name_holds_and_says_why) {
  const std::string rule = "Letters, digits, '_' or '-'";
  // The text must be in the locale before the screen is opened, as the screen takes it for the
  // tooltip and the rule when it is built.
  whale_->game_data_->locale_->menu_ls_name_rule = rule;
  run_map();
  auto& screen = open<Menu_Ls_Save>(code_save_screen);
  ASSERT_NE(screen.name_input_, nullptr);
  ASSERT_NE(screen.name_rule_, nullptr);
  EXPECT_EQ(screen.name_input_->tooltip_text_, rule);
  auto rule_shown = [&screen] {
    // The screen holds on to the rule item even while it is hidden, so a pointer that is not null
    // says nothing; the rule shows only while it is among the panel's children.
    const auto& shown = screen.panel_->children_;
    return std::any_of(shown.begin(), shown.end(), [&](const auto& c) { return c.get() == screen.name_rule_; });
  };
  EXPECT_FALSE(rule_shown());
  // A character the window marks refused is not taken, whatever it is; the rule shows until the
  // next character that is taken.
  type(screen, "back");
  for (const char* refused : {"\\", "/", ".", " ", "\xC3\xA9"}) {
    SCOPED_TRACE(refused);
    // The last character is two bytes of UTF-8. The cast keeps its first byte, 0xC3, positive
    // where char is signed, and the final true is the window's mark of refusal.
    Z_Text_Record rec{refused, static_cast<unsigned char>(refused[0]), true};
    screen.name_input_->key_char(rec);
    EXPECT_EQ(screen.name_input_->text_, "back");
    EXPECT_TRUE(rule_shown());
  }
  type(screen, "slash");
  EXPECT_EQ(screen.name_input_->text_, "backslash");
  EXPECT_FALSE(rule_shown());
  // So is a character past the longest name.
  type(screen, "_123456");
  EXPECT_EQ(screen.name_input_->text_.size(), 16u);
  EXPECT_FALSE(rule_shown());
  type(screen, "7");
  EXPECT_EQ(screen.name_input_->text_, "backslash_123456");
  EXPECT_TRUE(rule_shown());
  Z_Button_Action none;
  screen.save(none);
  EXPECT_TRUE(std::filesystem::exists(saves() + "backslash_123456.zsf"));
}

TEST_F(Ls_Screens, a_long_name_is_cut_to_its_row_and_whole_in_its_tooltip) {
  // With ".zsf" the file name has 244 characters, within the 255 bytes that common Linux file
  // systems allow, yet far too wide for the row.
  const std::string long_name(240, 'w');
  put_save(long_name, header(20));
  put_save("short", header(10));
  auto& screen = open<Menu_Ls_Load>(code_load_screen);
  ASSERT_EQ(names(screen), (std::vector<std::string>{long_name, "short"}));
  // The name ends where the time column does.
  const int name_width =
      scaled_length(535.0f, v_ui_scale.float_value()) - scaled_length(20.0f, v_ui_scale.float_value());
  const Z_Ui_Item* look = screen.rows_[0]->states_[0].normal;
  // A name that had to be cut becomes an item of its own inside the row's look, so that it can
  // carry a tooltip; a name that fits adds no child.
  ASSERT_EQ(look->children_.size(), 1u);
  const Z_Ui_Item& name = *look->children_[0];
  EXPECT_LE(name.bounds_.width(), name_width);
  // The lower bound catches a cut that goes too far: a name reduced to a few letters would pass
  // the upper bound alone.
  EXPECT_GT(name.bounds_.width(), name_width / 2);
  EXPECT_LE(name.bounds_.right, look->bounds_.left + scaled_length(535.0f, v_ui_scale.float_value()));
  EXPECT_EQ(name.tooltip_type_, 3);
  std::string whole;
  // The tooltip breaks the name into lines that each fit the column. Joined without the breaks
  // they must give the name exactly, so no letter is lost and no hyphen or dots are added.
  for (const std::string& line : split(name.tooltip_text_, '\n')) {
    EXPECT_LE(al_get_text_width(font_, line.c_str()), name_width);
    whole += line;
  }
  EXPECT_EQ(whole, long_name);
  // A name that fits is drawn whole, with no tooltip of its own.
  EXPECT_TRUE(screen.rows_[1]->states_[0].normal->children_.empty());
}
