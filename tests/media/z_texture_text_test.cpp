// Text renderers: one-line texts, the vertical placement of create_text_height, "^" colour runs,
// centred and justified wrapped texts, and ellipsized texts.
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "media/z_font.h"
#include "media/z_texture.h"
#include "media_test_support.h"

using namespace vm_test;

namespace {
// Checks what the text renderers of Z_Flat_Texture draw by reading the pixels back. The fixture
// loads one font and a style whose first colour is red and second blue, so plain text is expected
// to give red ink and text after a "^" marker blue. ink_in counts those colours in a rectangle and
// inked_columns finds how far a line reaches. Expected widths and line heights are measured with
// the same font, which keeps the tests free of fixed glyph sizes.
class Texture_Text : public ::testing::Test {
 protected:
  void SetUp() override {
    init_allegro();
    use_memory_bitmaps();
    font_ = Z_Font::load(cache_, dejavu_path, 20);
    ASSERT_NE(font_, nullptr);
    style_.font_ = font_;
    style_.colors_ = {al_map_rgb(255, 0, 0), al_map_rgb(0, 0, 255), al_map_rgb(0, 255, 0)};
  }
  void TearDown() override { cache_.clear(); }

  Z_Font_Cache cache_;
  ALLEGRO_FONT* font_ = nullptr;
  Z_Font_Style style_;
};

// Glyphs are anti-aliased: a run is told by which channel dominates its inked pixels.
struct Ink {
  int red = 0, blue = 0, green = 0;
};
// Faint edge pixels, with alpha under 64 of 255, are left out, and the strict comparisons count a
// pixel with two equal leading channels for neither. Column x1 and row y1 lie just outside the
// rectangle.
Ink ink_in(ALLEGRO_BITMAP* bmp, int x0, int y0, int x1, int y1) {
  Ink ink;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      Rgba p = pixel(bmp, x, y);
      if (p[3] < 64) continue;
      if (p[0] > p[2] && p[0] > p[1]) ++ink.red;
      if (p[2] > p[0] && p[2] > p[1]) ++ink.blue;
      if (p[1] > p[0] && p[1] > p[2]) ++ink.green;
    }
  return ink;
}

// The leftmost and rightmost inked columns of a band of rows, or (-1, -1) when it is blank.
std::pair<int, int> inked_columns(ALLEGRO_BITMAP* bmp, int y0, int y1) {
  int left = -1, right = -1;
  for (int x = 0; x < al_get_bitmap_width(bmp); ++x)
    for (int y = y0; y < y1; ++y)
      if (pixel(bmp, x, y)[3] > 0) {
        if (left < 0) left = x;
        right = x;
        break;
      }
  return {left, right};
}
}  // namespace

TEST_F(Texture_Text, one_line_text_is_as_wide_as_the_text_and_as_high_as_the_line) {
  Z_Flat_Texture text;
  ASSERT_TRUE(text.create_text_with_style("Harbour", style_));
  EXPECT_EQ(text.size(), Z_Point(al_get_text_width(font_, "Harbour"), al_get_font_line_height(font_)));
  const Ink ink = ink_in(text.bitmap_, 0, 0, text.size().x, text.size().y);
  EXPECT_GT(ink.red, 0);
  EXPECT_EQ(ink.blue, 0);

  Z_Flat_Texture no_font;
  EXPECT_THROW(no_font.create_text("x", nullptr, al_map_rgb(1, 2, 3)), std::runtime_error);
}

TEST_F(Texture_Text, create_text_height_centres_the_line_and_cuts_the_top_when_too_low) {
  const ALLEGRO_COLOR white = al_map_rgb(255, 255, 255);
  Z_Flat_Texture full;
  ASSERT_TRUE(full.create_text("Gyp", font_, white));
  const int line = al_get_font_line_height(font_);
  for (int height : {line - 9, line - 4, line, line + 5, line + 12}) {
    Z_Flat_Texture t;
    ASSERT_TRUE(t.create_text_height("Gyp", font_, white, height));
    ASSERT_EQ(t.size(), Z_Point(full.size().x, height));
    // A height 9 below the line gives y = -(9 / 2) = -4, cutting 4 rows at the top and 5 at the
    // bottom; 5 above it gives -(-5 / 2) = 2, leaving 2 blank rows above and 3 below.
    const int y = -((line - height) / 2);  // the division truncates toward zero
    for (int row = 0; row < height; ++row)
      for (int x = 0; x < full.size().x; ++x) {
        const int source_row = row - y;
        const Rgba expected =
            source_row >= 0 && source_row < line ? pixel(full.bitmap_, x, source_row) : Rgba{0, 0, 0, 0};
        ASSERT_EQ(pixel(t.bitmap_, x, row), expected) << "height " << height << " at " << x << "," << row;
      }
  }
}

TEST_F(Texture_Text, marker_runs_switch_between_the_two_colours) {
  const int line = al_get_font_line_height(font_);
  // Markers take no width, so positions are measured on the text without them. The rest is counted
  // only from behind the space, which keeps the two words' soft edges apart.
  const int first = al_get_text_width(font_, "First");
  const int gap = al_get_text_width(font_, "First ");

  Z_Flat_Texture t;
  ASSERT_TRUE(t.create_multiline_text("^First^ word in red", style_, 600));
  ASSERT_EQ(t.size(), Z_Point(600, line));
  const Ink head = ink_in(t.bitmap_, 0, 0, first, line);
  const Ink rest = ink_in(t.bitmap_, gap, 0, 600, line);
  EXPECT_GT(head.blue, 0);
  EXPECT_EQ(head.red, 0);
  EXPECT_GT(rest.red, 0);
  EXPECT_EQ(rest.blue, 0);

  // Two markers in a row switch twice: the text keeps its colour.
  Z_Flat_Texture twice;
  ASSERT_TRUE(twice.create_multiline_text("Plain ^^text ^blue", style_, 600));
  // The single marker before "blue" switches at this width; stopping 2 pixels short keeps the edge
  // of that word out of the first count.
  const int plain_text = al_get_text_width(font_, "Plain text ");
  EXPECT_EQ(ink_in(twice.bitmap_, 0, 0, plain_text - 2, line).blue, 0);
  EXPECT_GT(ink_in(twice.bitmap_, plain_text, 0, 600, line).blue, 0);
}

TEST_F(Texture_Text, marker_at_the_end_of_a_line_colours_the_next_line) {
  const int line = al_get_font_line_height(font_);
  // The colour switch has to survive both a written line break and one made by wrapping.
  for (const char* text : {"aaa bbb^\nccc ddd", "aaa bbb^ ccc ddd"}) {
    // The wrapped form breaks after "bbb" because "aaa bbb ccc" does not fit.
    const int width = al_get_text_width(font_, "aaa bbb") + 4;
    Z_Flat_Texture t;
    ASSERT_TRUE(t.create_multiline_text(text, style_, width));
    ASSERT_EQ(t.size(), Z_Point(width, 2 * line)) << text;
    const Ink top = ink_in(t.bitmap_, 0, 0, width, line);
    const Ink bottom = ink_in(t.bitmap_, 0, line, width, 2 * line);
    EXPECT_GT(top.red, 0) << text;
    EXPECT_EQ(top.blue, 0) << text;
    EXPECT_GT(bottom.blue, 0) << text;
    EXPECT_EQ(bottom.red, 0) << text;
  }
}

TEST_F(Texture_Text, centred_and_justified_wrapped_texts) {
  const int line = al_get_font_line_height(font_);
  const int width = 300;

  Z_Flat_Texture centred;
  ASSERT_TRUE(centred.create_styled_text("Wharf", style_, width));
  ASSERT_EQ(centred.size(), Z_Point(width, line));
  const auto [left, right] = inked_columns(centred.bitmap_, 0, line);
  ASSERT_GE(left, 0);
  // Left margin against right margin: with ink from 120 to 179, 300 - 1 - 179 = 120. The 3 pixels
  // allow for the blank space glyphs carry at their sides.
  EXPECT_NEAR(left, width - 1 - right, 3);
  EXPECT_GT(ink_in(centred.bitmap_, 0, 0, width, line).red, 0);

  // Two lines: the first is stretched over the whole width, the last stays left-aligned.
  const std::string text = "one two three four five six seven eight nine ten eleven";
  Z_Flat_Texture justified;
  ASSERT_TRUE(justified.create_styled_text_justified(text, style_, width));
  ASSERT_EQ(justified.size().y % line, 0);
  const int lines = justified.size().y / line;
  ASSERT_GE(lines, 2);
  const auto [l0, r0] = inked_columns(justified.bitmap_, 0, line);
  EXPECT_LE(l0, 2);
  EXPECT_GE(r0, width - 4);
  // The last band must end well short of the right edge, which a stretched line would reach.
  const auto [ll, rl] = inked_columns(justified.bitmap_, (lines - 1) * line, lines * line);
  EXPECT_LE(ll, 2);
  EXPECT_LT(rl, width - 20);
}

TEST_F(Texture_Text, draw_text_into_clears_and_keeps_the_size) {
  Z_Flat_Texture t;
  ASSERT_TRUE(t.create_text_with_style("Granary 123", style_));
  const Z_Point size = t.size();
  // The bitmap stays as wide as the old text, so leftovers would show: red ink would mean the old
  // text was not cleared, and blue is allowed only within the width of "1".
  t.draw_text_into("1", font_, al_map_rgb(0, 0, 255));
  EXPECT_EQ(t.size(), size);
  const int one = al_get_text_width(font_, "1");
  const Ink ink = ink_in(t.bitmap_, 0, 0, size.x, size.y);
  EXPECT_EQ(ink.red, 0);
  EXPECT_GT(ink.blue, 0);
  EXPECT_EQ(ink_in(t.bitmap_, one + 1, 0, size.x, size.y).blue, 0);

  Z_Flat_Texture empty;
  EXPECT_THROW(empty.draw_text_into("x", font_, al_map_rgb(0, 0, 255)), std::runtime_error);
  EXPECT_THROW(t.draw_text_into("x", nullptr, al_map_rgb(0, 0, 255)), std::runtime_error);
}

TEST_F(Texture_Text, ellipsize_shortens_in_proportion_to_the_excess) {
  const std::string fits = "Market";
  EXPECT_EQ(ellipsize_text(fits, style_, al_get_text_width(font_, fits.c_str())), fits);
  // A single character comes back unchanged even when it is wider than the room, not replaced by
  // dots.
  EXPECT_EQ(ellipsize_text("W", style_, 1), "W");

  const std::string forty(40, 'a');
  const int w = al_get_text_width(font_, forty.c_str());
  ASSERT_EQ(w % 2, 0);
  // Half the width is missing, so half of the 40 letters go, and 3 more make room for the dots: 40
  // - 20 - 3 = 17. The even width checked above makes w / 2 an exact half.
  EXPECT_EQ(ellipsize_text(forty, style_, w / 2), std::string(17, 'a') + "...");

  // Cuts fall between code points, never inside one.
  std::string umlauts;
  for (int i = 0; i < 40; ++i) umlauts += "\xC3\xA4";  // a with diaeresis
  const int uw = al_get_text_width(font_, umlauts.c_str());
  const std::string cut = ellipsize_text(umlauts, style_, uw / 2);
  EXPECT_EQ(cut.substr(cut.size() - 3), "...");
  // Each letter takes two bytes in UTF-8, so an odd count before the dots would mean a letter cut
  // in half.
  EXPECT_EQ((cut.size() - 3) % 2, 0u);
  EXPECT_LT(cut.size(), umlauts.size());
}
