// The finished monument's window: its height following the text, the name centred on its place
// line by line, the rebuild back to the editing window, and a picture that cannot be read.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "catalogues/a_font.h"
#include "game/monuments_map_fixture.h"
#include "hud/window_content_fixture.h"
#include "media/z_item_advanced.h"
#include "support/log_capture.h"

namespace {
class Finished_Window : public Monuments_Map {
 protected:
  void SetUp() override {
    Monuments_Map::SetUp();
    // The picture sizes enter the layout that the tests measure: the 278 pixels of the decorations
    // set the width of the background, and the 8 x 8 background picture is scaled up to fit.
    content_.install(*game_data_, game_data_->atom_system_,
                     {{&A_Ui_Texture::mn_shield, {48, 48}},
                      {&A_Ui_Texture::mfin_decor_top, {278, 24}},
                      {&A_Ui_Texture::mfin_decor_bottom, {278, 24}},
                      {&A_Ui_Texture::mfin_button, {56, 44}},
                      {&A_Ui_Texture::mfin_button_h, {56, 44}},
                      {&A_Ui_Texture::mfin_button_p, {56, 44}},
                      {&A_Ui_Texture::ev_decor_bottom, {200, 20}},
                      {&A_Ui_Texture::popup_background_a, {8, 8}}});
    for (Z_Font_Style A_Font::*member : {&A_Font::mn_finished_title, &A_Font::mn_finished_text}) {
      Z_Font_Style& s = content_.styles_->*member;
      s.font_ = content_.font_;
      s.colors_ = {al_map_rgb(10, 0, 0), al_map_rgb(20, 0, 0), al_map_rgb(30, 0, 0)};
    }
    content_.texts_->mn_finished_a = "Finished";
    content_.texts_->mn_finished_b = "Well done";
    mn_->finished_name_ = "Obelisk";
    mn_->finished_text_ = "Stands tall.";
    // The monuments built here have no pieces, so the category asks for no size and no pieces
    // either.
    category_->min_size_ = {0, 0};
    category_->objective_piece_amount_ = {0};
  }
  void TearDown() override {
    // The content was installed into the fixture's game data, so it is taken out before the base
    // class tears that down.
    content_.uninstall();
    Monuments_Map::TearDown();
  }
  // Gives null when the map opened another kind of window, for example the editing one, so callers
  // assert on the result before using it.
  Mn_Finished_Popup* open_finished(Monument* monument) {
    map_->open_monument_popup(monument);
    return dynamic_cast<Mn_Finished_Popup*>(map_->popup());
  }
  Monument* finished() {
    Monument* monument = map_->create_monument(mn_, at_ij(0, 0), 0, -1);
    monument->finish();
    return monument;
  }
  static int middle(const Z_Ui_Item& item) { return (item.bounds_.top + item.bounds_.bottom) / 2; }

  Window_Content content_;
};

TEST_F(Finished_Window, the_lower_parts_follow_the_length_of_the_text) {
  struct Row {
    const char* name;
    std::string text;
  };
  const std::string word = "a long sentence that wraps ";
  const Row rows[] = {{"one line", "Stands tall."}, {"five lines", word + word + word + word + word + word + word}};
  // Set by the first row and used as the measure for the second, so the one-line row has to come
  // first.
  int one_line_height = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    mn_->finished_text_ = row.text;
    Monument* monument = finished();
    Mn_Finished_Popup* window = open_finished(monument);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->monument_finished(), monument);
    EXPECT_EQ(window->monument(), nullptr);
    EXPECT_EQ(window->monument_tmpl(), nullptr);
    const Z_Point at = window->position_;
    const int top = at.y - 10;  // the shield's top edge, the highest of all
    const int text_height = window->text_->bounds_.height();
    if (one_line_height == 0) one_line_height = text_height;
    EXPECT_EQ(window->text_->bounds_.top, at.y + 320);
    // D: the text reaches lowest of everything before the decoration.
    const int d = window->text_->bounds_.bottom - top;
    EXPECT_EQ(middle(*window->bottom_decor_), at.y + d + 4);
    const int d1 = window->bottom_decor_->bounds_.bottom - top;
    auto* background = dynamic_cast<Z_Ui_Scaled_Item*>(window->background_);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->layer_, -1);
    EXPECT_FLOAT_EQ(background->scale_x_ * 8.0f, 278.0f);
    EXPECT_FLOAT_EQ(background->scale_y_ * 8.0f, static_cast<float>(d1 - 8));
    EXPECT_EQ(window->bottom_line_y_, window->bounds_.height() - 16);
    if (text_height > one_line_height) EXPECT_GE(text_height, 4 * one_line_height) << "five lines";
    // The next row builds its monument on the same tile, so this one has to go first.
    map_->remove_monument(monument, true);
  }
}

TEST_F(Finished_Window, a_two_line_name_stays_centred_on_its_place) {
  for (const char* name : {"Obelisk", "The obelisk of the morning sun over the river"}) {
    SCOPED_TRACE(name);
    mn_->finished_name_ = name;
    Monument* monument = finished();
    Mn_Finished_Popup* window = open_finished(monument);
    ASSERT_NE(window, nullptr);
    // The middle is checked instead of the top, because a second line has to move the top up as
    // far as it moves the bottom down. One pixel is allowed for the halving of odd sizes.
    EXPECT_NEAR(middle(*window->name_), window->position_.y + 216, 1);
    EXPECT_NEAR((window->name_->bounds_.left + window->name_->bounds_.right) / 2, window->position_.x + 139, 1);
    // Each line of the name is centred in its 210 pixels, the short last line too.
    ASSERT_EQ(window->name_->textures_.size(), 1u);
    ALLEGRO_BITMAP* bitmap = window->name_->textures_[0]->bitmap_;
    const int width = al_get_bitmap_width(bitmap), line_height = al_get_font_line_height(content_.font_);
    EXPECT_EQ(width, 210);
    for (int top = 0; top + line_height <= al_get_bitmap_height(bitmap); top += line_height) {
      // The start values are crossed, so a line without a visible pixel keeps left above right and
      // fails the ASSERT_LE below.
      int left = width, right = -1;
      for (int y = top; y < top + line_height; ++y)
        for (int x = 0; x < width; ++x) {
          unsigned char r, g, b, a;
          al_unmap_rgba(al_get_pixel(bitmap, x, y), &r, &g, &b, &a);
          if (a == 0) continue;
          left = std::min(left, x);
          right = std::max(right, x);
        }
      ASSERT_LE(left, right) << "line at " << top;
      // Compares the empty margins on both sides: with left at 60 and right at 149 in 210 pixels,
      // both are 60. A short last line that was merely aligned left would show a small left margin
      // and a large right one.
      EXPECT_NEAR(left, width - 1 - right, 3) << "line at " << top;
    }
    map_->remove_monument(monument, true);
  }
}

TEST_F(Finished_Window, rebuild_hands_the_monument_back_and_its_window_opens_in_the_same_place) {
  Monument* monument = finished();
  Mn_Finished_Popup* window = open_finished(monument);
  ASSERT_NE(window, nullptr);
  // move() takes a distance, so the present position is subtracted from the target.
  window->move(Z_Point{300, 200} - window->position_);
  const Z_Point at = window->position_;
  Z_Mouse_Record rec{0, 0, 228, 0};
  // The click releases the monument at once, but the window is exchanged when
  // serve_popup_requests() runs, so the map's popup is read again after that.
  window->rebuild_button_->mouse_up(rec);
  EXPECT_FALSE(monument->finished_);
  map_->serve_popup_requests();
  auto* editing = dynamic_cast<Monument_Popup*>(map_->popup());
  ASSERT_NE(editing, nullptr);
  EXPECT_EQ(editing->monument(), monument);
  EXPECT_EQ(editing->position_, at);
}

TEST_F(Finished_Window, a_picture_that_cannot_be_read_is_logged_and_the_window_still_opens) {
  mn_->finished_image_ = "gfx/mn/no_such_picture.png";
  // The capture has to exist before the window opens, since the picture is read on the way.
  vm_test::Log_Capture log;
  Monument* monument = finished();
  Mn_Finished_Popup* window = open_finished(monument);
  ASSERT_NE(window, nullptr);
  bool logged = false;
  // Other messages may be logged too, so it is enough that one line contains the text.
  for (const std::string& line : log.lines())
    logged = logged || line.find("[create_string_ui_tex] Cannot load string ui texture '" + mn_->finished_image_ +
                                 "'.") != std::string::npos;
  EXPECT_TRUE(logged);
  EXPECT_NE(window->rebuild_button_, nullptr);
}
}  // namespace
