// Textures and atlas pages on the graphics card: the same operations with a display, as the game
// runs them. Needs an X display (the test script runs under Xvfb).
#include <allegro5/allegro.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "../support/test_home.h"
#include "core/z_file_read.h"
#include "media/z_font.h"
#include "media/z_png.h"
#include "media/z_texture_atlas.h"
#include "media_test_support.h"

using namespace vm_test;

namespace {
class Display_Media : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display";
    init_allegro();
    al_set_new_display_flags(ALLEGRO_WINDOWED);
    display_ = al_create_display(320, 240);
    ASSERT_NE(display_, nullptr);
    keep_gl_driver_loaded();
    al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP);
    dir_ = make_temp_dir("display");
  }
  void TearDown() override {
    if (display_) al_destroy_display(display_);
  }
  bool target_is_backbuffer() const { return al_get_target_bitmap() == al_get_backbuffer(display_); }

  ALLEGRO_DISPLAY* display_ = nullptr;
  std::string dir_;
};
}  // namespace

TEST_F(Display_Media, atlas_pages_on_the_card_fill_and_print) {
  const int max = al_get_display_option(display_, ALLEGRO_MAX_BITMAP_SIZE);
  ASSERT_GT(max, 0);
  EXPECT_EQ(Z_Texture_Atlas::capped_side(max * 2), max);
  EXPECT_EQ(Z_Texture_Atlas::capped_side(64), 64);

  save_picture(dir_ + "/a.png", 20, 10, coded);
  save_picture(dir_ + "/b.png", 30, 30, coded);
  {
    Z_Texture_Atlas atlas;
    atlas.set_size(64);
    atlas.add_request(0, dir_ + "/a.png", {20, 10});
    atlas.add_request(1, dir_ + "/b.png__R__0,0,0,5,5", {30, 30});
    std::vector<std::unique_ptr<Z_Zoom_Texture>> table(2);
    ASSERT_TRUE(atlas.fill_zoom(table, 0, -1, {}));
    EXPECT_TRUE(target_is_backbuffer());
    ASSERT_EQ(atlas.pages().size(), 1u);
    EXPECT_TRUE(al_get_bitmap_flags(atlas.pages()[0]) & ALLEGRO_VIDEO_BITMAP);
    EXPECT_EQ(pixel(table[0]->bitmap_, 19, 9), coded(19, 9));
    EXPECT_EQ(pixel(table[1]->bitmap_, 4, 4)[3], 0);
    EXPECT_EQ(pixel(table[1]->bitmap_, 5, 5), coded(5, 5));

    atlas.print_bitmaps(dir_ + "/ta_z");
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    ASSERT_TRUE(png_image_begin_read_from_file(&image, (dir_ + "/ta_z0.png").c_str()));
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> data(PNG_IMAGE_SIZE(image));
    ASSERT_TRUE(png_image_finish_read(&image, nullptr, data.data(), 0, nullptr));
    // The only page is the last one: cut to its column, as wide as the widest cell.
    ASSERT_EQ(image.width, 31u);
    ASSERT_EQ(image.height, 42u);
    // Picture a (20 wide) is placed first, at the top left corner.
    const size_t at = (9 * 31 + 19) * 4;
    EXPECT_EQ(std::vector<uint8_t>(data.begin() + at, data.begin() + at + 4), (std::vector<uint8_t>{19, 9, 100, 255}));
    table.clear();
  }
}

TEST_F(Display_Media, text_and_created_textures_end_on_the_back_buffer) {
  Z_Font_Cache cache;
  Z_Font_Style style;
  style.font_ = Z_Font::load(cache, dejavu_path, 18);
  ASSERT_NE(style.font_, nullptr);
  style.colors_ = {al_map_rgb(255, 0, 0), al_map_rgb(0, 0, 255), al_map_rgb(0, 255, 0)};
  {
    Z_Flat_Texture blank;
    ASSERT_TRUE(blank.create({8, 8}));
    EXPECT_TRUE(target_is_backbuffer());
    EXPECT_EQ(pixel(blank.bitmap_, 7, 7), (Rgba{0, 0, 0, 0}));

    Z_Flat_Texture text;
    ASSERT_TRUE(text.create_multiline_text("^Blue^ red", style, 200));
    EXPECT_TRUE(target_is_backbuffer());
    EXPECT_TRUE(al_get_bitmap_flags(text.bitmap_) & ALLEGRO_VIDEO_BITMAP);
    int blue = 0, red = 0;
    for (int y = 0; y < text.size().y; ++y)
      for (int x = 0; x < text.size().x; ++x) {
        Rgba p = pixel(text.bitmap_, x, y);
        if (p[3] < 64) continue;
        blue += p[2] > p[0];
        red += p[0] > p[2];
      }
    EXPECT_GT(blue, 0);
    EXPECT_GT(red, 0);

    // Clipped draws onto the back buffer keep only the rows of the band.
    al_set_target_backbuffer(display_);
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    blank.draw_text_into("x", style.font_, al_map_rgb(255, 255, 255));
    Z_Flat_Texture square;
    ASSERT_TRUE(square.set_bitmap(make_bitmap(10, 10, [](int, int) { return Rgba{0, 255, 0, 255}; })));
    al_set_target_backbuffer(display_);
    square.draw_clipped({20, 20}, 25, 100);
    EXPECT_EQ(pixel(al_get_backbuffer(display_), 22, 24)[1], 0);
    EXPECT_EQ(pixel(al_get_backbuffer(display_), 22, 25)[1], 255);
    EXPECT_EQ(pixel(al_get_backbuffer(display_), 22, 29)[1], 255);
    EXPECT_EQ(pixel(al_get_backbuffer(display_), 22, 30)[1], 0);
  }
  cache.clear();
}

// A picture for the display is decoded a band of rows at a time straight into its
// bitmap; its pixels are the picture library's own, translucent ones premultiplied as it stores
// them. A file cut short fails as the library's load fails.
TEST_F(Display_Media, a_large_picture_loads_in_bands_with_the_library_pixels) {
  const int w = 1100, h = 1000;
  const std::string path = dir_ + "/large.png";
  write_rgba_png(path, w, h, [](int x, int y) {
    return Rgba{static_cast<uint8_t>(x), static_cast<uint8_t>(y), static_cast<uint8_t>(x * y),
                static_cast<uint8_t>(x + 3 * y)};
  });
  Png_Row_Reader reader;
  ASSERT_TRUE(reader.open(path, max_picture_side));  // the band path takes this file
  Z_Flat_Texture texture;
  ASSERT_TRUE(texture.load(path));
  EXPECT_TRUE(al_get_bitmap_flags(texture.bitmap_) & ALLEGRO_VIDEO_BITMAP);
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  ALLEGRO_BITMAP* library = al_load_bitmap(path.c_str());
  al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP);
  ASSERT_NE(library, nullptr);
  ASSERT_EQ(texture.size(), Z_Point(w, h));
  ALLEGRO_LOCKED_REGION* ours =
      al_lock_bitmap(texture.bitmap_, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
  ALLEGRO_LOCKED_REGION* theirs = al_lock_bitmap(library, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
  ASSERT_TRUE(ours && theirs);
  int differing_rows = 0;
  for (int y = 0; y < h; ++y)
    differing_rows += std::memcmp(static_cast<const char*>(ours->data) + ptrdiff_t{ours->pitch} * y,
                                  static_cast<const char*>(theirs->data) + ptrdiff_t{theirs->pitch} * y,
                                  static_cast<size_t>(w) * 4) != 0;
  EXPECT_EQ(differing_rows, 0);
  al_unlock_bitmap(texture.bitmap_);
  al_unlock_bitmap(library);
  al_destroy_bitmap(library);

  std::string bytes;
  ASSERT_EQ(read_regular_file(path, size_t{1} << 26, bytes), File_Read::ok);
  const std::string cut = dir_ + "/cut.png";
  write_file(cut, bytes.substr(0, bytes.size() / 2));
  Z_Flat_Texture broken;
  EXPECT_FALSE(broken.load(cut));
  EXPECT_EQ(broken.bitmap_, nullptr);
}

// Files the band reader does not take go to the picture library. A file cut short in its
// pixel data (the first 60 bytes of a 64 x 64 picture, as a damaged mod preview can be), of any
// pixel layout, fails with its line, the pictures that load still reach the card with their pixels,
// and the display still closes: a locked display bitmap left behind by the library's failed load
// would make the close loop for ever. A watch ends the program if the close hangs, so that the
// test fails instead of holding the run.
TEST_F(Display_Media, pictures_cut_short_fail_and_the_display_still_closes) {
  const std::string whole = dir_ + "/whole.png";
  save_picture(whole, 64, 64, coded);
  const std::string grey = dir_ + "/grey.png";
  {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = 64;
    image.height = 64;
    image.format = PNG_FORMAT_GRAY;
    std::vector<uint8_t> pixels(64 * 64);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(png_image_write_to_file(&image, grey.c_str(), 0, pixels.data(), 0, nullptr));
  }
  Log_Capture log;
  std::vector<std::string> expected;
  for (const std::string& source : {whole, grey}) {
    const std::string cut = source + ".cut.png";
    write_file(cut, read_file(source).substr(0, 60));
    Z_Flat_Texture broken;
    EXPECT_FALSE(broken.load(cut)) << cut;
    EXPECT_EQ(broken.bitmap_, nullptr);
    expected.push_back("[Z_Flat_Texture::load] Cannot load texture [" + cut + "]");
  }
  EXPECT_EQ(log.errors(), expected);
  Z_Flat_Texture good;
  ASSERT_TRUE(good.load(whole));
  EXPECT_TRUE(al_get_bitmap_flags(good.bitmap_) & ALLEGRO_VIDEO_BITMAP);
  EXPECT_EQ(pixel(good.bitmap_, 19, 9), coded(19, 9));
  EXPECT_EQ(pixel(good.bitmap_, 63, 63), coded(63, 63));

  std::atomic<bool> closed{false};
  std::thread watch([&closed] {
    for (int k = 0; k < 600 && !closed.load(); ++k) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (closed.load()) return;
    std::fprintf(stderr, "The display did not close within 60 seconds.\n");
    std::_Exit(1);
  });
  al_destroy_display(display_);
  display_ = nullptr;
  closed.store(true);
  watch.join();
}

// A full-screen picture reduced while it is decoded shows what drawing the whole picture scaled
// shows, to rounding, translucent pixels and both edges included; a kept column range is a slice
// of the same picture.
TEST_F(Display_Media, a_reduced_picture_shows_what_its_scaled_draw_shows) {
  const int w = 301, h = 203;
  const std::string path = dir_ + "/reduced.png";
  write_rgba_png(path, w, h, [](int x, int y) {
    return Rgba{static_cast<uint8_t>(x * 3), static_cast<uint8_t>(y * 5 + (x & 8) * 8),
                static_cast<uint8_t>((x * y) >> 4), static_cast<uint8_t>(255 - ((x + y) & 127))};
  });

  // The game's pictures are filtered linearly.
  al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP | ALLEGRO_MIN_LINEAR | ALLEGRO_MAG_LINEAR);
  Z_Flat_Texture whole;
  ASSERT_TRUE(whole.load(path));
  for (float factor : {0.5f, 0.37f, 0.9f}) {
    SCOPED_TRACE(factor);
    const Z_Point size = reduced_size({w, h}, factor);
    ALLEGRO_BITMAP* reduced = load_picture_reduced(path, factor);
    ASSERT_NE(reduced, nullptr);
    ASSERT_EQ(Z_Point(al_get_bitmap_width(reduced), al_get_bitmap_height(reduced)), size);
    ALLEGRO_BITMAP* scaled = al_create_bitmap(size.x, size.y);
    al_set_target_bitmap(scaled);
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    whole.draw_scaled({0, 0}, factor, factor);
    al_set_target_backbuffer(display_);
    const std::vector<uint8_t> ours = bitmap_bytes(reduced), drawn = bitmap_bytes(scaled);
    ASSERT_EQ(ours.size(), drawn.size());
    int worst = 0;
    for (size_t i = 0; i < ours.size(); ++i) worst = std::max(worst, std::abs(int{ours[i]} - int{drawn[i]}));
    EXPECT_LE(worst, 2);

    ALLEGRO_BITMAP* slice = load_picture_reduced(path, factor, 7, 40);
    ASSERT_NE(slice, nullptr);
    ASSERT_EQ(Z_Point(al_get_bitmap_width(slice), al_get_bitmap_height(slice)), Z_Point(40, size.y));
    const std::vector<uint8_t> part = bitmap_bytes(slice);
    for (int y = 0; y < size.y; ++y)
      ASSERT_EQ(std::memcmp(part.data() + static_cast<size_t>(y) * 40 * 4,
                            ours.data() + (static_cast<size_t>(y) * size.x + 7) * 4, 40 * 4),
                0)
          << "row " << y;
    al_destroy_bitmap(slice);
    al_destroy_bitmap(scaled);
    al_destroy_bitmap(reduced);
  }
}

// What the reduced load leaves to the whole load: other factors, files the band reader does not
// take, damaged data; and nothing without a display.
TEST_F(Display_Media, a_reduced_load_refuses_without_a_line) {
  const std::string path = dir_ + "/plain.png";
  save_picture(path, 64, 48, coded);
  std::string bytes;
  ASSERT_EQ(read_regular_file(path, size_t{1} << 20, bytes), File_Read::ok);
  write_file(dir_ + "/cut.png", bytes.substr(0, bytes.size() / 2));
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 64;
  image.height = 48;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(64 * 48 * 3, 90);
  ASSERT_TRUE(png_image_write_to_file(&image, (dir_ + "/marked.png").c_str(), 0, rgb.data(), 0, nullptr));

  Log_Capture log;
  ALLEGRO_BITMAP* taken = load_picture_reduced(path, 0.5f);
  ASSERT_NE(taken, nullptr) << "the picture library's own file is read in bands";
  al_destroy_bitmap(taken);
  struct Case {
    const char* name;
    std::string path;
    float factor;
  };
  const Case cases[] = {{"factor 1", path, 1.0f},
                        {"factor 0", path, 0.0f},
                        {"factor above 1", path, 1.5f},
                        {"damaged data", dir_ + "/cut.png", 0.5f},
                        {"colour-space chunks", dir_ + "/marked.png", 0.5f},
                        {"missing file", dir_ + "/none.png", 0.5f}};
  for (const Case& c : cases) EXPECT_EQ(load_picture_reduced(c.path, c.factor), nullptr) << c.name;
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  EXPECT_EQ(load_picture_reduced(path, 0.5f), nullptr) << "a memory bitmap";
  al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP);
  EXPECT_TRUE(log.lines().empty());
}
