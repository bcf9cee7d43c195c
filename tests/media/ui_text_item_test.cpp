// Live text labels: what each setter shows, when it redraws, the reused bitmap and the bounds.
#include <allegro5/allegro_font.h>
#include <gtest/gtest.h>

#include "media/z_item_advanced.h"
#include "ui_test_support.h"

using namespace vm_test;

namespace {
// Builds live labels with the fixture's style, calls their setters and checks the measured size,
// bounds, bitmap and draw count. Expected sizes are measured with the same font instead of being
// fixed in pixels. The draw count runs on through the life of an item, so each step relies on the
// steps before it in the same test.
class Text_Item : public Ui_Test {
 protected:
  int width(const std::string& text) const { return al_get_text_width(style_.font_, text.c_str()); }
  // The most common fully opaque colour of the label's bitmap.
  Rgba ink(const Z_Ui_Text_Item& item) const {
    ALLEGRO_BITMAP* b = item.texture_.bitmap_;
    // Scans row by row from the top left and stops at the first pixel with alpha 255, which passes
    // over the blended edge pixels of the glyphs. Without such a pixel the result is transparent
    // black.
    for (int y = 0; y < al_get_bitmap_height(b); ++y)
      for (int x = 0; x < al_get_bitmap_width(b); ++x)
        if (pixel(b, x, y)[3] == 255) return pixel(b, x, y);
    return {0, 0, 0, 0};
  }
};
}  // namespace

TEST_F(Text_Item, number_setters_show_their_forms) {
  struct Case {
    std::function<void(Z_Ui_Text_Item&)> set;
    std::string shown;
  };
  const Case cases[] = {
      {[](auto& t) { t.set_signed(0); }, "+0"},           {[](auto& t) { t.set_signed(-7); }, "-7"},
      {[](auto& t) { t.set_signed(5); }, "+5"},           {[](auto& t) { t.set_signed_percent(5); }, "+5%"},
      {[](auto& t) { t.set_signed_percent(-3); }, "-3%"}, {[](auto& t) { t.set_slash_number(40); }, "/40"},
      {[](auto& t) { t.set_percent(5); }, "5%"},          {[](auto& t) { t.set_multiplier(3); }, "3x"},
      {[](auto& t) { t.set_ratio(12, 40); }, "12/40"},
  };
  for (const Case& c : cases) {
    auto item = make_ui_text_item({10, 20}, style_);
    c.set(*item);
    EXPECT_EQ(item->text_size_.x, width(c.shown)) << c.shown;
    // The bounds begin at the item's position and grow by the text's width and one line height, so
    // "12/40" ends at 10 + width("12/40").
    EXPECT_EQ(item->bounds_, (Z_Bounds{10, 20, 10 + width(c.shown), 20 + al_get_font_line_height(style_.font_)}))
        << c.shown;
  }
}

TEST_F(Text_Item, redraws_only_when_what_it_shows_changes) {
  auto item = make_ui_text_item({0, 0}, style_);
  EXPECT_TRUE(item->bounds_.empty());
  item->set_text("5%");
  item->set_text("5%");
  EXPECT_EQ(item->renders(), 1);
  // A number after a text redraws even when the text is the same.
  item->set_percent(5);
  // The label read "5%" already, yet the count goes from 1 to 2.
  EXPECT_EQ(item->renders(), 2);
  item->set_percent(5);
  EXPECT_EQ(item->renders(), 2);
  // Only the first number of a ratio counts.
  item->set_ratio(3, 10);
  item->set_ratio(3, 12);
  // Going from 3/10 to 3/12 adds no draw, so the width is still that of "3/10".
  EXPECT_EQ(item->renders(), 3);
  EXPECT_EQ(item->text_size_.x, width("3/10"));
  // A colour change makes the next setter redraw in the new colour.
  item->set_text("Gold");
  EXPECT_EQ(ink(*item), (Rgba{250, 250, 250, 255}));
  item->set_colour(1);
  // The colour change itself draws nothing: the count stays at the 4 reached by "Gold".
  EXPECT_EQ(item->renders(), 4);
  item->set_text("Gold");
  EXPECT_EQ(item->renders(), 5);
  EXPECT_EQ(ink(*item), (Rgba{250, 40, 40, 255}));
  // Choosing the colour already in use does not make the next setter draw again.
  item->set_colour(1);
  item->set_text("Gold");
  EXPECT_EQ(item->renders(), 5);
  EXPECT_THROW(item->set_colour(3), std::runtime_error);
}

TEST_F(Text_Item, keeps_its_wide_bitmap_and_shrinks_its_bounds) {
  auto item = make_ui_text_item({0, 0}, style_);
  item->set_text("A rather long label");
  ALLEGRO_BITMAP* bitmap = item->texture_.bitmap_;
  const int wide = al_get_bitmap_width(bitmap);
  item->set_text("Short");
  // The shorter text goes into the same bitmap, so the bounds, not the bitmap's size, tell how
  // wide the label is.
  EXPECT_EQ(item->texture_.bitmap_, bitmap);
  EXPECT_EQ(al_get_bitmap_width(item->texture_.bitmap_), wide);
  EXPECT_EQ(item->bounds_.width(), width("Short"));
  // Centred on its origin by the text's own width.
  item->h_align_ = align_centre;
  item->apply_alignment();
  // The item sits at 0, so its left edge is the alignment shift alone; the halving drops the
  // fraction, so a width of 41 would give -20.
  EXPECT_EQ(item->bounds_.left, -(width("Short") / 2));
  // An empty label draws nothing and logs nothing.
  item->set_text("");
  EXPECT_TRUE(item->bounds_.empty());
  EXPECT_TRUE(item->draw_list_.empty());
}

TEST_F(Text_Item, a_shortened_text_carries_the_full_text_as_its_tooltip) {
  auto item = make_ui_text_item({0, 0}, style_);
  item->set_text_compare("Long na...", "Long name of a city");
  EXPECT_EQ(item->tooltip_type_, 1);
  EXPECT_EQ(item->tooltip_text_, "Long name of a city");
  // A marker that a second identical call would overwrite if it set the tooltip again.
  item->tooltip_text_ = "changed by the owner";
  item->set_text_compare("Long na...", "Long name of a city");
  EXPECT_EQ(item->tooltip_text_, "changed by the owner");
  EXPECT_EQ(item->renders(), 1);
  item->set_text_compare("Rome", "Rome");
  EXPECT_EQ(item->tooltip_type_, 0);
  EXPECT_EQ(item->tooltip_text_, "");
}

TEST_F(Text_Item, ints_and_decimals_take_the_languages_format_and_render_on_change) {
  // The formatters are global, so they are copied here and put back below; the checks between are
  // EXPECTs, which carry on after a failure and still reach the restore.
  const Z_Ui_Assets saved = ui_assets;
  ui_assets.format_int = [](int n) { return n == 25000 ? std::string("25,000") : std::to_string(n); };
  ui_assets.format_decimal = [](float) { return std::string("1.5"); };
  auto item = make_ui_text_item({10, 20}, style_);
  item->set_int(25000);
  EXPECT_EQ(item->text_, "25,000");
  item->set_int(25000);
  EXPECT_EQ(item->renders(), 1) << "the same int is not drawn again";
  // The value equals the int before it, so only the change of kind can cause this draw.
  item->set_decimal(25000.0f);
  EXPECT_EQ(item->text_, "1.5");
  EXPECT_EQ(item->renders(), 2) << "another kind is";
  item->set_colour(2);
  item->set_decimal(25000.0f);
  EXPECT_EQ(item->renders(), 3) << "and so is another colour";
  ui_assets = saved;
  item->set_int(7);
  EXPECT_EQ(item->text_, "7") << "plain digits without a language";
}
