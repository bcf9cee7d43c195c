// The yes/no questions: the dialog's layout at any length of question, the menu form over its
// backdrop, and the monument-removal question on the map with its answers.
#include "hud/hud_dialog.h"

#include <allegro5/allegro_primitives.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/monuments_map_fixture.h"
#include "hud/hud_dialog_mn_remove.h"
#include "hud/window_content_fixture.h"
#include "media/z_item_factory.h"

namespace {
// The listener of the menu form's tests: it counts the answers.
class Answers : public Z_Action_Listener {
 public:
  void on_yes(Z_Button_Action& action) { yes_.push_back(action.value); }
  void on_no(Z_Button_Action& action) { no_.push_back(action.value); }
  // The action values in order of arrival; an empty list means that no such answer was heard.
  std::vector<int> yes_, no_;
};

// Puts the dialog's pictures, styles and texts over the monuments map. SetUp builds on the map's
// game data, so TearDown undoes the steps in reverse and leaves the map to the last.
class Dialogs : public Monuments_Map {
 protected:
  void SetUp() override {
    Monuments_Map::SetUp();
    content_.install(*game_data_, game_data_->atom_system_,
                     {{&A_Ui_Texture::popup_background_b, {8, 8}},
                      {&A_Ui_Texture::popup_background_e, {8, 8}},
                      {&A_Ui_Texture::diag_button, {90, 36}},
                      {&A_Ui_Texture::diag_button_h, {90, 36}},
                      {&A_Ui_Texture::diag_button_p, {90, 36}}});
    al_init_primitives_addon();
    // Both styles get the same font and one colour for all three entries, so the tests depend on
    // layout and not on looks.
    for (Z_Font_Style A_Font::*style : {&A_Font::diag_text, &A_Font::diag_button}) {
      Z_Font_Style& s = content_.styles_->*style;
      s.font_ = content_.font_;
      s.colors_ = {al_map_rgb(240, 230, 200), al_map_rgb(240, 230, 200), al_map_rgb(240, 230, 200)};
    }
    content_.texts_->diag_yes = "Yes";
    content_.texts_->diag_no = "No";
    content_.texts_->mn_remove_dialog = "Tear it down?";
    invisible_ = make_filled_texture({8, 8}, al_map_rgba(0, 0, 0, 0));
    // ui_assets outlives the fixture, so its old pointer is kept for TearDown to put back.
    old_invisible_ = ui_assets.popup_background_invisible;
    ui_assets.popup_background_invisible = invisible_.get();
  }
  void TearDown() override {
    // Must happen before invisible_ is destroyed with the fixture, or the shared assets would
    // point at a freed texture.
    ui_assets.popup_background_invisible = old_invisible_;
    content_.uninstall();
    Monuments_Map::TearDown();
  }

  // Returns a fresh list of borrowed pointers in the order of floating_items_. A caller may close
  // dialogs while walking it, but must not use the pointer of one that has closed.
  std::vector<HUD_Dialog_Mn_Remove*> open_dialogs() const {
    std::vector<HUD_Dialog_Mn_Remove*> out;
    for (Z_Ui_Item_With_Update* item : map_->floating_items_)
      if (auto* d = dynamic_cast<HUD_Dialog_Mn_Remove*>(item)) out.push_back(d);
    return out;
  }
  // A left click at the screen point, offered to the item as the scene would.
  static bool click(Z_Ui_Item& item, Z_Point at) {
    Z_Mouse_Record down{at.x, at.y, left_button_code, 0};
    // Copied before the press is handled, so whatever mouse_down writes into its record does not
    // reach the release.
    Z_Mouse_Record up = down;
    const bool took = item.mouse_down(down);
    // The release stands first in the expression so that it is sent every time; with took on the
    // left, a taken press would skip it and no button would see a whole click.
    return item.mouse_up(up) || took;
  }
  static Z_Point centre(const Z_Ui_Item& item) {
    return {(item.bounds_.left + item.bounds_.right) / 2, (item.bounds_.top + item.bounds_.bottom) / 2};
  }
  Window_Content content_;
  std::unique_ptr<Z_Flat_Texture> invisible_;
  const Z_Flat_Texture* old_invisible_ = nullptr;
};

// The background is the dialog's child on the lowest layer above the blocker.
Z_Bounds background_of(const HUD_Dialog& dialog) {
  for (const auto& child : dialog.children_)
    if (dynamic_cast<const Z_Ui_Scaled_Item*>(child.get()) && child->layer_ == 0) return child->bounds_;
  // Default bounds count as empty, which is how the tests recognise a dialog without a background.
  return {};
}
}  // namespace

TEST_F(Dialogs, a_question_wraps_and_the_dialog_grows_about_its_centre) {
  struct Row {
    const char* name;
    const char* scale;
    std::string text;
  };
  const std::string long_text =
      "Everything that was built on this ground will be lost, with every piece and every detail.";
  const Row rows[] = {{"short", "1", "Sure?"}, {"long", "1", long_text}, {"long at 1.5", "1.5", long_text}};
  // The background picture is int(8·s) square at every scale, as the content loads it.
  auto& pictures = content_.data_->flat_textures_;
  const auto background = static_cast<size_t>(content_.images_->popup_background_b);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Set before the dialog is built, as the sizes checked below are those it took at
    // construction.
    v_ui_scale.set(row.scale);
    // At scale 1.5 this gives int(12.0) = 12.
    const int side = static_cast<int>(8.0f * v_ui_scale.float_value());
    pictures[background] = make_filled_texture({side, side}, al_map_rgb(60, 50, 40));
    // The row looks at layout alone, so there is no listener and no handler. The dialog dies at
    // the end of the pass, before the next row replaces the picture.
    HUD_Dialog dialog({600, 400}, row.text, nullptr, nullptr, nullptr);
    const float s = v_ui_scale.float_value();
    // An upper limit, as a short question may be narrower: 40 + 205 + 1 = 246 at scale 1, and 60 +
    // 307 + 1 = 368 at 1.5, where 307.5 is cut down.
    EXPECT_LE(dialog.size_.x, static_cast<int>(40.0f * s) + static_cast<int>(205.0f * s) + 1);
    const Z_Bounds back = background_of(dialog);
    ASSERT_FALSE(back.empty());
    EXPECT_EQ(back.width(), dialog.size_.x);
    EXPECT_EQ(back.height(), dialog.size_.y);
    // One pixel of slack, because halving an odd width or height loses half a pixel.
    EXPECT_NEAR((back.left + back.right) / 2, 600, 1);
    EXPECT_NEAR((back.top + back.bottom) / 2, 400, 1);
    // The buttons hang from the bottom edge, so the distance is the same for one line of text or
    // several: 54 at scale 1, 81 at 1.5.
    for (const Z_Button* button : {dialog.yes_button_, dialog.no_button_})
      EXPECT_EQ(back.bottom - button->bounds_.top, static_cast<int>(54.0f * s));
    EXPECT_EQ(dialog.yes_button_->action_.value, 1);
    EXPECT_EQ(dialog.no_button_->action_.value, 0);
    EXPECT_EQ(dialog.layer_, 110);
  }
  // The last row left the scale at 1.5; the heights below are meant to be compared at scale 1.
  v_ui_scale.set("1");
  const int one_line = HUD_Dialog({600, 400}, "Sure?", nullptr, nullptr, nullptr).size_.y;
  const int wrapped = HUD_Dialog({600, 400}, long_text, nullptr, nullptr, nullptr).size_.y;
  EXPECT_GT(wrapped, one_line) << "the long question takes several lines";
}

TEST_F(Dialogs, the_menu_form_answers_through_its_buttons_and_swallows_every_other_click) {
  Answers answers;
  // The last argument is the screen's size; the dialog is centred in it, at (640, 360).
  HUD_Dialog_Ui ui("Leave without saving?", &answers, action_handler<Answers, &Answers::on_yes>(),
                   action_handler<Answers, &Answers::on_no>(), {1280, 720});
  ASSERT_NE(ui.dialog_, nullptr);
  EXPECT_EQ(ui.backdrop_->bounds_, (Z_Bounds{0, 0, 1280, 720}));
  EXPECT_EQ(ui.backdrop_->layer_, -1);
  const Z_Bounds back = background_of(*ui.dialog_);
  EXPECT_NEAR((back.left + back.right) / 2, 640, 1);
  EXPECT_NEAR((back.top + back.bottom) / 2, 360, 1);
  // Three pixels in from the corner is on the background and clear of the buttons. The question on
  // the map does drag from such a place.
  EXPECT_EQ(Z_Ui_Item::find_draggable_at(&ui, {back.left + 3, back.top + 3}), nullptr) << "it does not drag";

  // The third point lies on the dialog itself: its body takes the click as the backdrop does, yet
  // gives no answer.
  for (Z_Point outside : {Z_Point{5, 5}, Z_Point{1270, 700}, Z_Point{back.left + 3, back.top + 3}})
    EXPECT_TRUE(click(ui, outside)) << outside.x << "," << outside.y;
  EXPECT_TRUE(answers.yes_.empty());
  EXPECT_TRUE(answers.no_.empty());

  EXPECT_TRUE(click(ui, centre(*ui.dialog_->yes_button_)));
  EXPECT_EQ(answers.yes_, std::vector<int>{1});
  // The same form is clicked again after the yes: answering does not close it, so that is left to
  // the listener.
  EXPECT_TRUE(click(ui, centre(*ui.dialog_->no_button_)));
  EXPECT_EQ(answers.no_, std::vector<int>{0});
}

TEST_F(Dialogs, without_interface_records_the_dialog_builds_no_pictures_or_texts) {
  // TearDown calls this a second time, so uninstall has to bear being repeated.
  content_.uninstall();
  Answers answers;
  HUD_Dialog_Ui ui("Leave?", &answers, nullptr, nullptr, {800, 600});
  EXPECT_TRUE(background_of(*ui.dialog_).empty());
  // With no text to measure, the width is just the fixed 40 that also stands in the width limit of
  // the layout test.
  EXPECT_EQ(ui.dialog_->size_, (Z_Point{40, 66}));
}

TEST_F(Dialogs, three_demolish_positions_on_one_monument_open_three_questions) {
  Monument* monument = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
  monument->update_range_tiles();
  map_->open_monument_popup(monument);
  map_->set_tool(2, nullptr);
  hold_left(at_ij(-1, -1));
  // Three demolish positions on the monument's ground.
  map_->planned_.clear();
  // Searches the 7 by 7 tiles around the origin and stops at three that belong to the monument, so
  // the test need not know its exact ground.
  for (int di = -3; di <= 3 && map_->planned_.size() < 3; ++di)
    for (int dj = -3; dj <= 3 && map_->planned_.size() < 3; ++dj)
      if (tile(at_ij(di, dj)).monument_ == monument) map_->planned_.push_back({at_ij(di, dj), -1, nullptr});
  // With fewer positions, the count of dialogs below would fail for the wrong reason.
  ASSERT_EQ(map_->planned_.size(), 3u);
  // The release turns each planned position into its own question, even though all three name one
  // monument.
  release(left_button_code);
  std::vector<HUD_Dialog_Mn_Remove*> dialogs = open_dialogs();
  ASSERT_EQ(dialogs.size(), 3u);
  for (const HUD_Dialog_Mn_Remove* d : dialogs) {
    EXPECT_EQ(d->monument_id_, monument->id_);
    EXPECT_EQ(d->bounds_, dialogs[0]->bounds_) << "stacked at one place";
    EXPECT_TRUE(d->draggable_);
  }
  // The newest stands on top: the scene offers the mouse to it first.
  const auto& items = map_->ui_items();
  // Searched from the back, where the newest item stands; the cast passes over the other interface
  // items in the list.
  const auto top = std::find_if(items.rbegin(), items.rend(),
                                [](const auto& i) { return dynamic_cast<HUD_Dialog_Mn_Remove*>(i.get()) != nullptr; });
  EXPECT_EQ(top->get(), dialogs.back());
  const Z_Point empty_part{dialogs.back()->bounds_.left + 5, dialogs.back()->bounds_.top + 5};
  EXPECT_EQ(Z_Ui_Item::find_draggable_at(dialogs.back(), empty_part), dialogs.back()) << "it drags by its body";

  EXPECT_TRUE(click(*dialogs.back(), centre(*dialogs.back()->yes_button_)));
  EXPECT_TRUE(map_->game_.monuments_.empty());
  EXPECT_EQ(map_->popup(), nullptr) << "the window showing it closed first";
  EXPECT_EQ(tile(at_ij(-1, -1)).monument_, nullptr);
  // Listed afresh, because the answered dialog has closed and its pointer in dialogs is no longer
  // to be used.
  ASSERT_EQ(open_dialogs().size(), 2u);
  // The others find no monument any more and only close.
  for (HUD_Dialog_Mn_Remove* d : open_dialogs()) EXPECT_TRUE(click(*d, centre(*d->yes_button_)));
  EXPECT_TRUE(open_dialogs().empty());
  EXPECT_TRUE(map_->floating_items_.empty());
}

TEST_F(Dialogs, no_keeps_the_monument_and_a_question_under_the_escape_menu_is_parked) {
  Monument* monument = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
  monument->update_range_tiles();
  map_->set_tool(2, nullptr);
  hold_left(at_ij(-1, -1));
  release(left_button_code);
  ASSERT_EQ(open_dialogs().size(), 1u);
  HUD_Dialog_Mn_Remove* dialog = open_dialogs()[0];
  // Kept to show that closing the menu brings the parked dialog back to exactly where it stood.
  const Z_Point at = dialog->position_;
  map_->toggle_esc_menu();
  EXPECT_TRUE(Tile_Scene::parked(dialog));
  map_->toggle_esc_menu();
  EXPECT_EQ(dialog->position_, at);
  map_->tick();
  EXPECT_EQ(open_dialogs().size(), 1u) << "its tick does nothing";
  EXPECT_TRUE(click(*dialog, centre(*dialog->no_button_)));
  EXPECT_TRUE(open_dialogs().empty());
  // Answering no closes the question and leaves the monument in the game's list.
  EXPECT_EQ(map_->game_.monuments_.size(), 1u);
}
