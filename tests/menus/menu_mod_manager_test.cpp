// The mod manager screen over a mod manager holding fixture mods: the setting written by each
// change, refusals of a second mod of one name, the arrows, Save and Cancel, the previews fitted
// into their squares, the card grid, and the error mark.
#include "menus/menu_mod_manager.h"

#include <filesystem>

#include "core/z_var.h"
#include "hud/hud_dialog.h"
#include "media/z_item_advanced.h"
#include "media/z_texture.h"
#include "menu_test_support.h"
#include "sets/mod_manager.h"
#include "support/test_home.h"

using namespace menu_test;

namespace {
// Fixture that gives the screen a mod manager filled by hand instead of by a search of the disk. A
// test adds mods, opens the screen, and then presses buttons or calls the arrow handlers directly.
// The results are read in three places that have to agree: the manager's pending list, the
// screen's rows for it, and the variable of active mods. Mods must be added before the screen is
// opened, since its cards are made from the list.
class Mod_Screen : public Menu_Test {
 protected:
  void SetUp() override {
    Menu_Test::SetUp();
    whale().mod_manager_ = std::make_unique<Mod_Manager>();
    A_Font& f = styles();
    // The screen's own styles are copied from the main menu's style, which the base fixture has
    // already set up.
    for (Z_Font_Style* style :
         {&f.menu_mod_name, &f.menu_mod_name_hover, &f.menu_mod_active, &f.diag_button, &f.diag_text})
      *style = f.menu_main;
    texts().menu_mod_same_name = "Same name";
    texts().menu_mod_restart = "Restart";
    A_Ui_Texture& i = images();
    i.mbo_board_top = picture("mbo_board_top", 1260, 80);
    i.mbo_board_middle = picture("mbo_board_middle", 1260, 40);
    i.mbo_board_bottom = picture("mbo_board_bottom", 1260, 80);
    i.mod_card = picture("mod_card", 222, 255);
    i.mod_card_selected = picture("mod_card_selected", 222, 255);
    i.mod_stripe = picture("mod_stripe", 330, 70);
    i.mod_stripe_selected = picture("mod_stripe_selected", 330, 70);
    i.mod_card_stripe_black = picture("mod_card_stripe_black", 200, 24);
    i.mod_card_stripe_green = picture("mod_card_stripe_green", 200, 24);
    folder_ = vm_test::make_temp_dir("mods") + "/";
    // A lone comma is the empty list. Entries stand between commas, as in ",local:alpha,".
    v_active_mods.set(",");
  }
  void TearDown() override {
    // The screen goes first because it works on the manager, which is freed in the next line.
    destroy_scene();
    whale().mod_manager_.reset();
    Menu_Test::TearDown();
  }
  Mod_Manager& mods() { return *whale().mod_manager_; }
  // A mod in a folder of its own, with a preview picture of the size (none for 0 x 0).
  void add_mod(const std::string& name, int32_t type, Z_Point preview = {0, 0}) {
    // The index is the mod's place in the list and also part of its folder's name. Two mods called
    // alpha thus get the folders alpha0 and alpha1 and do not share a preview.
    const int32_t index = static_cast<int32_t>(mods().all_mods_.size());
    const std::string folder = folder_ + name + std::to_string(index) + "/";
    std::filesystem::create_directories(folder);
    if (preview.x > 0) std::filesystem::copy_file(picture("preview", preview.x, preview.y), folder + "preview.png");
    mods().all_mods_.push_back({name, folder, type, index, nullptr});
  }
  Menu_Mod_Manager& open() {
    auto& screen = show<Menu_Mod_Manager>(Z_Point{1920, 1080});
    screen.init();
    return screen;
  }
  static void click(Z_Button* button) {
    // The release goes straight to the button, without a search by position, so the point (0, 0)
    // does not matter. This also works for cards that are scrolled out of view.
    Z_Mouse_Record up{0, 0, left_button_code, 0};
    button->mouse_up(up);
  }
  std::vector<std::string> pending() {
    std::vector<std::string> out;
    for (const Mod_Entry& m : mods().pending_mods_) out.push_back(m.name);
    return out;
  }
  std::string folder_;
};
}  // namespace

TEST_F(Mod_Screen, each_change_writes_the_setting) {
  add_mod("alpha", mod_type_local);
  add_mod("beta", mod_type_steam);
  auto& screen = open();
  struct Step {
    const char* name;
    size_t box;
    const char* value;
  };
  EXPECT_EQ(v_active_mods.value_, ",");
  // An entry is the mod's type, a colon and its name, in the order of activation. Removing alpha
  // leaves beta's entry as it was, and removing the last one leaves the lone comma.
  const Step steps[] = {{"alpha activated", 0, ",local:alpha,"},
                        {"beta activated", 1, ",local:alpha,steam:beta,"},
                        {"alpha removed", 0, ",steam:beta,"},
                        {"beta removed", 1, ","}};
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    click(screen.card_boxes_[step.box]);
    EXPECT_EQ(v_active_mods.value_, step.value);
    EXPECT_EQ(screen.pending_cards_.size(), mods().pending_mods_.size());
  }
  // The setting is back at its first value, yet the screen still counts as changed: the flag
  // records that something was pressed and does not compare values.
  EXPECT_TRUE(screen.changed_);
  EXPECT_EQ(screen.notice_->text_, "Restart");
}

TEST_F(Mod_Screen, a_second_mod_of_an_active_name_is_refused) {
  add_mod("alpha", mod_type_local);
  add_mod("alpha", mod_type_steam);
  auto& screen = open();
  click(screen.card_boxes_[0]);
  click(screen.card_boxes_[1]);
  // Key 1 is the unticked look. The box must fall back to it, because the second mod is refused
  // although its type differs: the name alone decides.
  EXPECT_EQ(screen.card_boxes_[1]->current_key(), 1);
  EXPECT_EQ(screen.notice_->text_, "Same name");
  EXPECT_EQ(v_active_mods.value_, ",local:alpha,");
}

TEST_F(Mod_Screen, arrows_move_the_selection) {
  for (const char* name : {"m0", "m1", "m2", "m3", "m4"}) add_mod(name, mod_type_local);
  mods().pending_mods_ = {mods().all_mods_[1]};
  auto& screen = open();
  Z_Button_Action none;

  // Three cards, the second already active: the others are appended in the list's order.
  for (size_t i = 0; i < 3; ++i) screen.all_cards_[i]->set_state(0);
  // The selected cards are m0, m1 and m2. m1 is already active, so it is passed over with the
  // notice, while m0 and m2 are still appended. The move also clears the selection.
  screen.on_move_right(none);
  EXPECT_EQ(pending(), (std::vector<std::string>{"m1", "m0", "m2"}));
  for (Z_Button* card : screen.all_cards_) EXPECT_EQ(card->current_key(), 1);
  EXPECT_EQ(screen.notice_->text_, "Same name");

  screen.all_cards_[3]->set_state(0);
  screen.all_cards_[4]->set_state(0);
  screen.on_move_right(none);
  ASSERT_EQ(pending(), (std::vector<std::string>{"m1", "m0", "m2", "m3", "m4"}));

  // Rows 2 and 4 (a gap) do not move; rows 2 and 3 go up and stay selected.
  screen.pending_cards_[1]->set_state(0);
  screen.pending_cards_[3]->set_state(0);
  // The selection must be one unbroken block to move. With rows 2 and 4 selected, both arrows
  // leave the order as it is.
  screen.on_move_up(none);
  screen.on_move_down(none);
  EXPECT_EQ(pending(), (std::vector<std::string>{"m1", "m0", "m2", "m3", "m4"}));
  screen.pending_cards_[3]->set_state(1);
  screen.pending_cards_[2]->set_state(0);
  // The block m0, m2 changes places with m1 above it. The selection has to travel with the mods,
  // so rows 0 and 1 are the selected ones afterwards and a further press would act on the same
  // mods.
  screen.on_move_up(none);
  EXPECT_EQ(pending(), (std::vector<std::string>{"m0", "m2", "m1", "m3", "m4"}));
  ASSERT_EQ(screen.pending_cards_.size(), 5u);
  for (size_t j = 0; j < 5; ++j) EXPECT_EQ(screen.pending_cards_[j]->current_key(), j < 2 ? 0 : 1) << j;
  // The move reaches the setting, so that Save keeps it.
  EXPECT_EQ(v_active_mods.value_, ",local:m0,local:m2,local:m1,local:m3,local:m4,");
  // Saving writes nothing new here: the moves have already reached the setting, and the button
  // just leads back to the main menu.
  screen.on_save_mods(none);
  EXPECT_EQ(whale().request_, code_main_menu);
  EXPECT_EQ(v_active_mods.value_, ",local:m0,local:m2,local:m1,local:m3,local:m4,");

  // The left arrow takes the selected rows out.
  screen.on_move_left(none);
  // m0 and m2 were still selected from the move up, so they are the ones taken out; the rest keep
  // their order.
  EXPECT_EQ(pending(), (std::vector<std::string>{"m1", "m3", "m4"}));
}

TEST_F(Mod_Screen, cancel_restores_the_value_at_opening) {
  add_mod("alpha", mod_type_local);
  add_mod("beta", mod_type_local);
  v_active_mods.set(",local:beta,");
  // The pending list is filled from the setting before the screen opens, so that beta's box starts
  // ticked and the click on it below removes beta.
  mods().activate_mods(mods().pending_mods_);
  auto& screen = open();
  click(screen.card_boxes_[0]);
  click(screen.card_boxes_[1]);
  EXPECT_EQ(v_active_mods.value_, ",local:alpha,");
  Z_Button_Action none;
  screen.cancel(none);
  EXPECT_EQ(v_active_mods.value_, ",local:beta,");
  // Cancel has to restore the manager's pending list along with the variable, or the two would
  // disagree when the screen is opened again.
  EXPECT_EQ(pending(), (std::vector<std::string>{"beta"}));
  EXPECT_EQ(whale().request_, code_main_menu);
}

TEST_F(Mod_Screen, previews_are_fitted_into_black_squares) {
  add_mod("wide", mod_type_local, {400, 100});
  add_mod("small", mod_type_local, {100, 80});
  add_mod("none", mod_type_local);
  add_mod("broken", mod_type_local);
  vm_test::write_file(mods().all_mods_[3].folder + "preview.png", "not a picture");
  auto& screen = open();
  const Rgb colour = fixture_colour("preview");
  const Rgb black{0, 0, 0};
  struct Probe {
    size_t mod;
    int x, y;
    Rgb expected;
  };
  // The wide picture, 400 x 100, is halved to 200 x 50 and centred, so it fills rows 75 to 124.
  // The small one, 100 x 80, is not enlarged and fills columns 50 to 149 and rows 60 to 139. The
  // probes lie on both sides of these edges.
  const Probe probes[] = {{0, 0, 74, black},     {0, 0, 75, colour},   {0, 199, 124, colour},
                          {0, 199, 125, black},  {1, 49, 60, black},   {1, 50, 60, colour},
                          {1, 149, 139, colour}, {1, 150, 140, black}, {1, 100, 59, black}};
  for (const Probe& p : probes) {
    SCOPED_TRACE(std::to_string(p.mod) + " at " + std::to_string(p.x) + "," + std::to_string(p.y));
    ASSERT_NE(screen.previews_[p.mod], nullptr);
    EXPECT_EQ(screen.previews_[p.mod]->size(), (Z_Point{200, 200}));
    EXPECT_EQ(pixel(screen.previews_[p.mod]->bitmap_, p.x, p.y), p.expected);
  }
  EXPECT_EQ(screen.thumbnails_[0]->size(), (Z_Point{60, 60}));
  // A mod without a usable preview keeps a null entry, so the indices of previews_ still match
  // those of the mods. A missing file and an unreadable one are logged with different lines.
  EXPECT_EQ(screen.previews_[2], nullptr);
  EXPECT_EQ(screen.previews_[3], nullptr);
  const auto logged = lines();
  const std::string missing = "Preview image file [" + mods().all_mods_[2].folder + "preview.png] does not exist.";
  EXPECT_NE(std::find(logged.begin(), logged.end(), missing), logged.end());
  EXPECT_TRUE(std::any_of(logged.begin(), logged.end(),
                          [](const std::string& l) { return l.rfind("Cannot load mod preview image [", 0) == 0; }));
}

TEST_F(Mod_Screen, cards_stand_in_a_grid_of_three) {
  for (int i = 0; i < 7; ++i) add_mod("m" + std::to_string(i), mod_type_developer);
  auto& screen = open();
  const Z_Point origin = screen.all_scroll_->position_;
  // Card i stands in column i % 3 and row i / 3. A card is 222 x 255 with a gap of 9, so columns
  // are 231 apart (19, 250, 481) and rows 264 apart (9, 273, 537). The seventh card starts the
  // third row.
  EXPECT_EQ(screen.all_cards_[0]->position_ - origin, (Z_Point{19, 9}));
  EXPECT_EQ(screen.all_cards_[3]->position_ - origin, (Z_Point{19, 273}));
  EXPECT_EQ(screen.all_cards_[5]->position_ - origin, (Z_Point{481, 273}));
  EXPECT_EQ(screen.all_cards_[6]->position_ - origin, (Z_Point{19, 537}));
  // Each card's check box and stripe stand on the card, whatever its place.
  EXPECT_EQ(screen.card_boxes_[4]->position_ - origin, (Z_Point{250 + 14, 273 + 14}));
  EXPECT_EQ(screen.card_stripes_[4]->position_ - origin, (Z_Point{250 + 8, 273 + 9}));
}

TEST_F(Mod_Screen, the_error_mark_shows_only_after_skipped_mods) {
  // The mark is recognised by its texture: merr_mark is the index in the list of flat textures,
  // and the loop looks for that pointer among the textures of the board's children.
  const Z_Flat_Texture* mark = data().flat_textures_[static_cast<size_t>(images().merr_mark)].get();
  for (bool skipped : {false, true}) {
    SCOPED_TRACE(skipped);
    // The flag is set before the screen is opened, since the mark is looked for right after
    // opening.
    data().mods_skipped_ = skipped;
    auto& screen = open();
    bool shown = false;
    for (const auto& child : screen.board_->children_) {
      const auto& refs = child->texture_refs_;
      shown = shown || std::find(refs.begin(), refs.end(), mark) != refs.end();
    }
    EXPECT_EQ(shown, skipped);
  }
}

TEST_F(Mod_Screen, leaving_asks_only_after_a_change) {
  add_mod("alpha", mod_type_local);
  Z_Key_Record escape{ALLEGRO_KEY_ESCAPE};
  {
    auto& screen = open();
    // Without a change the release of escape leaves at once, and no question is asked.
    EXPECT_TRUE(screen.on_key_up(escape));
    EXPECT_EQ(whale().request_, code_main_menu);
    EXPECT_EQ(screen.dialog_, nullptr);
  }
  // The first part has left its request behind; it is cleared so that the checks below see what
  // the changed screen does.
  whale().request_ = code_none;
  auto& screen = open();
  click(screen.card_boxes_[0]);
  screen.on_key_up(escape);
  ASSERT_NE(screen.dialog_, nullptr);
  EXPECT_EQ(whale().request_, code_none);
  // While the question is open, escape and the close button do nothing.
  HUD_Dialog_Ui* question = screen.dialog_;
  screen.on_key_up(escape);
  Z_Button_Action none;
  screen.leave(none);
  // The pointer must be the same: a second question on top of the first would leave the earlier
  // one open beneath it.
  EXPECT_EQ(screen.dialog_, question);
  EXPECT_EQ(whale().request_, code_none);
  // No restores the value at opening and leaves.
  click(question->dialog_->no_button_);
  // Alpha was ticked after opening, so the setting held its entry until the answer "no" put the
  // lone comma back.
  EXPECT_EQ(v_active_mods.value_, ",");
  EXPECT_EQ(whale().request_, code_main_menu);
}
