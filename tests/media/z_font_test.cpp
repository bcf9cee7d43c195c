// The font cache: one font per file and size, failures not cached.
#include "media/z_font.h"

#include <allegro5/allegro_font.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "media_test_support.h"

using namespace vm_test;

namespace {
// Loads one font file at several sizes through a cache and checks sharing, keys, failed loads and
// the limit on glyph pages. Memory bitmaps let the glyphs be drawn and read back without a
// display. Each test has its own cache, cleared in the teardown, so the test bodies do not destroy
// the fonts they get from it. The last test also edits the library's system configuration, which
// is shared beyond the test, and must undo that itself.
class Font_Cache : public ::testing::Test {
 protected:
  void SetUp() override {
    init_allegro();
    use_memory_bitmaps();
  }
  void TearDown() override { cache_.clear(); }
  Z_Font_Cache cache_;
};
}  // namespace

TEST_F(Font_Cache, same_file_and_size_share_one_font) {
  ALLEGRO_FONT* a = Z_Font::load(cache_, dejavu_path, 24);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Z_Font::load(cache_, dejavu_path, 24), a);
  EXPECT_EQ(cache_.fonts_.size(), 1u);
  ALLEGRO_FONT* b = Z_Font::load(cache_, dejavu_path, 12);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(cache_.fonts_.size(), 2u);
  // The index holds the position in the font list, counted from 0, so the second font loaded is at
  // 1.
  EXPECT_EQ(cache_.font_index_.at(Z_Font::cache_key(dejavu_path, 12)), 1);
  EXPECT_LT(al_get_font_line_height(b), al_get_font_line_height(a));
}

TEST_F(Font_Cache, keys_of_different_files_and_sizes_never_meet) {
  // Joining name and size without a separator would give "font123" for both.
  EXPECT_NE(Z_Font::cache_key("font1", 23), Z_Font::cache_key("font12", 3));
  EXPECT_EQ(Z_Font::cache_key("a.ttf", 24), Z_Font::cache_key("a.ttf", 24));
}

TEST_F(Font_Cache, missing_file_is_logged_and_tried_again) {
  Log_Capture log;
  const std::string path = "/nonexistent/font.ttf";
  EXPECT_EQ(Z_Font::load(cache_, path, 20), nullptr);
  EXPECT_TRUE(cache_.fonts_.empty());
  EXPECT_TRUE(cache_.font_index_.empty());
  EXPECT_EQ(Z_Font::load(cache_, path, 20), nullptr);
  const std::string line = "[Z_Font::load] Cannot load font [" + path + "].";
  // Two equal lines show that the second call tried the file again instead of returning a
  // remembered failure.
  EXPECT_EQ(log.errors(), (std::vector<std::string>{line, line}));
}

TEST_F(Font_Cache, an_empty_holder_has_no_font) {
  Z_Font empty;
  EXPECT_THROW(empty.font(), std::runtime_error);
}

TEST(Glyph_Pages, the_limit_is_twice_the_size_as_a_power_of_two) {
  struct Case {
    int size;
    int limit;
  };
  // 129 doubles to 258 and goes up to 512, while 128 gives exactly 256. The result stays between
  // 256 and 8192, so 5000 stops at 8192 instead of 16384. A negative size counts by its magnitude,
  // and doubling 1 << 30 would overflow a 32-bit int.
  const Case cases[] = {{0, 256}, {20, 256}, {128, 256}, {129, 512}, {300, 1024}, {-300, 1024}, {5000, 8192},
                        {1 << 30, 8192}, {-(1 << 30), 8192}};
  for (const Case& c : cases) EXPECT_EQ(Z_Font::glyph_page_limit(c.size), c.limit) << c.size;
}

// The limit only changes how glyphs are packed: a font of any size draws exactly the pixels it
// draws when the library sizes its pages itself, the largest glyphs included.
TEST_F(Font_Cache, glyphs_draw_whole_under_the_page_limit) {
  ALLEGRO_CONFIG* config = al_get_system_config();
  ASSERT_NE(config, nullptr);
  // The comparison needs this key unset, or the font loaded directly would not use the library's
  // own page size.
  ASSERT_EQ(al_get_config_value(config, "ttf", "max_page_size"), nullptr);
  auto drawn = [](ALLEGRO_FONT* font) {
    const char* text = "W@g";
    const int w = al_get_text_width(font, text) + 4, h = al_get_font_line_height(font);
    ALLEGRO_BITMAP* bmp = al_create_bitmap(w, h);
    ALLEGRO_BITMAP* old = al_get_target_bitmap();
    al_set_target_bitmap(bmp);
    // A new bitmap's contents are undefined, so without the clear the two pixel lists could differ
    // outside the glyphs.
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    al_draw_text(font, al_map_rgb(255, 255, 255), 0, 0, 0, text);
    al_set_target_bitmap(old);
    std::vector<Rgba> pixels;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels.push_back(pixel(bmp, x, y));
    al_destroy_bitmap(bmp);
    return pixels;
  };
  for (int size : {20, 128, 300}) {
    SCOPED_TRACE(size);
    ALLEGRO_FONT* ours = Z_Font::load(cache_, dejavu_path, size);
    ASSERT_NE(ours, nullptr);
    EXPECT_EQ(al_get_config_value(config, "ttf", "max_page_size"), nullptr) << "the setting is put back";
    ALLEGRO_FONT* theirs = al_load_font(dejavu_path, size, 0);
    ASSERT_NE(theirs, nullptr);
    const std::vector<Rgba> a = drawn(ours), b = drawn(theirs);
    EXPECT_TRUE(a == b);
    // Two blank drawings would also compare equal, so size 300, for example, must give more than
    // 600 pixels of alpha above 128.
    EXPECT_GT(std::count_if(a.begin(), a.end(), [](const Rgba& p) { return p[3] > 128; }), size * 2);
    // This font was loaded outside the cache, so the teardown does not cover it.
    al_destroy_font(theirs);
  }

  // A limit the player's library configuration sets stays as it is.
  al_set_config_value(config, "ttf", "max_page_size", "4096");
  // Size 40 is not in this cache yet, so the call really loads a font while the key is set.
  ASSERT_NE(Z_Font::load(cache_, dejavu_path, 40), nullptr);
  ASSERT_NE(al_get_config_value(config, "ttf", "max_page_size"), nullptr);
  EXPECT_STREQ(al_get_config_value(config, "ttf", "max_page_size"), "4096");
  // Left in place, the key would fail the check at the top of this test when it is repeated in the
  // same process.
  al_remove_config_key(config, "ttf", "max_page_size");
}
