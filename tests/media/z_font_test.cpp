// The font cache: one font per file and size, failures not cached.
#include "media/z_font.h"

#include <allegro5/allegro_font.h>
#include <gtest/gtest.h>

#include <stdexcept>

#include "media_test_support.h"

using namespace vm_test;

namespace {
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
  EXPECT_EQ(cache_.font_index_.at(Z_Font::cache_key(dejavu_path, 12)), 1);
  EXPECT_LT(al_get_font_line_height(b), al_get_font_line_height(a));
}

TEST_F(Font_Cache, keys_of_different_files_and_sizes_never_meet) {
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
  EXPECT_EQ(log.errors(), (std::vector<std::string>{line, line}));
}

TEST_F(Font_Cache, an_empty_holder_has_no_font) {
  Z_Font empty;
  EXPECT_THROW(empty.font(), std::runtime_error);
}
