// The draw family of flat textures: plain, scaled and stretched draws and their clipped forms,
// checked by which destination rows and columns receive pixels.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <functional>

#include "media/z_texture.h"
#include "media_test_support.h"

using namespace vm_test;

namespace {
// Draws one small opaque texture into a cleared target and finds the rectangle of pixels that were
// touched. Each table case names a draw call and the box it must fill, and drawn() clears, draws
// and measures for it. The target keeps the last drawing, so a test can go on to read single
// pixels and see which source row landed where. Clip bands are given in target rows, with the top
// included and the bottom excluded.
class Texture_Draw : public ::testing::Test {
 protected:
  void SetUp() override {
    init_allegro();
    use_memory_bitmaps();
    // Row r of the texture is green level 20 * (r + 1), so a drawn row tells its source row.
    ASSERT_TRUE(texture_.set_bitmap(make_bitmap(8, 10, [](int x, int y) {
      // Alpha is 255 throughout, because drawn() recognises a touched pixel by its alpha alone.
      return Rgba{static_cast<uint8_t>(10 * x), static_cast<uint8_t>(20 * (y + 1)), 50, 255};
    })));
    target_ = al_create_bitmap(60, 80);
  }
  void TearDown() override { al_destroy_bitmap(target_); }

  // Clears the target, runs the draw into it and returns the drawn rectangle (inclusive first,
  // exclusive last); empty when nothing was drawn.
  struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // EXPECT_EQ needs this comparison; an untouched target gives the all-zero box, which equals
    // the {} of the cases that draw nothing.
    bool operator==(const Box&) const = default;
  };
  Box drawn(const std::function<void()>& draw) {
    al_set_target_bitmap(target_);
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    draw();
    // Starts inside out, beyond the 60 x 80 target, so the first touched pixel sets all four
    // edges.
    Box box{1000, 1000, -1, -1};
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 60; ++x)
        if (pixel(target_, x, y)[3] > 0) {
          box.x0 = std::min(box.x0, x);
          box.y0 = std::min(box.y0, y);
          // The last edges are exclusive, hence the + 1. The box only bounds the pixels, so a gap
          // inside it would not show.
          box.x1 = std::max(box.x1, x + 1);
          box.y1 = std::max(box.y1, y + 1);
        }
    // Still -1 means that no pixel was touched; the inverted start values must not leak out as a
    // box.
    if (box.x1 < 0) return {};
    return box;
  }

  Z_Flat_Texture texture_;
  ALLEGRO_BITMAP* target_ = nullptr;
};
}  // namespace

TEST_F(Texture_Draw, scaled_and_stretched_draws_cover_the_scaled_size) {
  struct Case {
    const char* name;
    std::function<void(const Z_Flat_Texture&)> draw;
    Box expected;
  };
  const Case cases[] = {
      {"scaled 1",
       [](const Z_Flat_Texture& t) {
         t.draw_scaled({5, 7}, 1, 1);
       },
       {5, 7, 13, 17}},
      {"scaled 2x3",
       [](const Z_Flat_Texture& t) {
         // The 8 x 10 texture becomes 16 x 30, so from (5, 7) it reaches 21 and 37.
         t.draw_scaled({5, 7}, 2, 3);
       },
       {5, 7, 21, 37}},
      {"width 3",
       [](const Z_Flat_Texture& t) {
         // Only the width is multiplied: 1 + 8 * 3 = 25, while the height stays 10 and ends at 12.
         t.draw_stretched_width({1, 2}, 3);
       },
       {1, 2, 25, 12}},
      {"height 2",
       [](const Z_Flat_Texture& t) {
         t.draw_stretched_height({1, 2}, 2);
       },
       {1, 2, 9, 22}},
  };
  for (const Case& c : cases) EXPECT_EQ(drawn([&] { c.draw(texture_); }), c.expected) << c.name;
}

TEST_F(Texture_Draw, clipped_draw_keeps_the_rows_inside_the_band) {
  // Top at the texture's middle row: only the lower half, at the place it has unclipped.
  EXPECT_EQ(drawn([&] { texture_.draw_clipped({5, 5}, 10, 100); }), (Box{5, 10, 13, 15}));
  // The texture starts at row 5, so target row 10 must show source row 5: clipping cuts rows off
  // and does not shift or squeeze the rest.
  EXPECT_EQ(pixel(target_, 6, 10), pixel(texture_.bitmap_, 1, 5));
  EXPECT_EQ(pixel(target_, 6, 14), pixel(texture_.bitmap_, 1, 9));

  struct Case {
    const char* name;
    std::function<void(const Z_Flat_Texture&)> draw;
    Box expected;
  };
  const Case cases[] = {
      {"whole inside",
       [](const Z_Flat_Texture& t) {
         t.draw_clipped({5, 5}, 5, 15);
       },
       {5, 5, 13, 15}},
      {"bottom cut",
       [](const Z_Flat_Texture& t) {
         t.draw_clipped({5, 5}, 0, 8);
       },
       {5, 5, 13, 8}},
      {"both cut",
       [](const Z_Flat_Texture& t) {
         t.draw_clipped({5, 5}, 7, 12);
       },
       {5, 7, 13, 12}},
      {"above top",
       [](const Z_Flat_Texture& t) {
         // The texture covers rows 5 to 14, so a band from 15 starts just past it.
         t.draw_clipped({5, 5}, 15, 40);
       },
       {}},
      {"at bottom",
       [](const Z_Flat_Texture& t) {
         // The bottom is exclusive: a band ending at 5 stops just before the first row.
         t.draw_clipped({5, 5}, 0, 5);
       },
       {}},
      {"scaled whole",
       [](const Z_Flat_Texture& t) {
         t.draw_scaled_clipped({2, 4}, 2, 2, 0, 80);
       },
       {2, 4, 18, 24}},
      {"scaled top cut",
       [](const Z_Flat_Texture& t) {
         // Doubled, the texture covers rows 4 to 23; the band keeps 14 to 23, and the width of 16
         // is not affected.
         t.draw_scaled_clipped({2, 4}, 2, 2, 14, 80);
       },
       {2, 14, 18, 24}},
      {"scaled bottom cut",
       [](const Z_Flat_Texture& t) {
         t.draw_scaled_clipped({2, 4}, 2, 2, 0, 10);
       },
       {2, 4, 18, 10}},
      {"scaled outside",
       [](const Z_Flat_Texture& t) {
         t.draw_scaled_clipped({2, 4}, 2, 2, 24, 80);
       },
       {}},
      {"width whole",
       [](const Z_Flat_Texture& t) {
         t.draw_stretched_width_clipped({0, 3}, 2, 3, 13);
       },
       {0, 3, 16, 13}},
      {"width cut",
       [](const Z_Flat_Texture& t) {
         // Stretching the width leaves the rows at 3 to 12, so the band cuts rows 6 to 8 out of
         // them one to one.
         t.draw_stretched_width_clipped({0, 3}, 2, 6, 9);
       },
       {0, 6, 16, 9}},
      {"width outside",
       [](const Z_Flat_Texture& t) {
         t.draw_stretched_width_clipped({0, 3}, 2, 13, 20);
       },
       {}},
      {"height whole",
       [](const Z_Flat_Texture& t) {
         t.draw_stretched_height_clipped({4, 0}, 3, 0, 30);
       },
       {4, 0, 12, 30}},
      {"height cut",
       [](const Z_Flat_Texture& t) {
         // At three target rows for each source row, the band 12 to 21 holds exactly source rows
         // 4, 5 and 6.
         t.draw_stretched_height_clipped({4, 0}, 3, 12, 21);
       },
       {4, 12, 12, 21}},
      {"height outside",
       [](const Z_Flat_Texture& t) {
         t.draw_stretched_height_clipped({4, 0}, 3, 30, 40);
       },
       {}},
  };
  for (const Case& c : cases) EXPECT_EQ(drawn([&] { c.draw(texture_); }), c.expected) << c.name;
}

TEST_F(Texture_Draw, scaled_clipped_rows_come_from_the_matching_source_rows) {
  // Doubled and cut at row 14: destination row 14 shows source row (14 - 4) / 2 = 5.
  drawn([&] { texture_.draw_scaled_clipped({2, 4}, 2, 2, 14, 80); });
  // The tolerance of 20 is one source row: target row 14 expects 20 * (5 + 1) = 120 and accepts
  // 100 to 140, which leaves room for rounding at the cut but not for a shift of two rows.
  for (int y = 14; y < 24; ++y) EXPECT_NEAR(pixel(target_, 9, y)[1], 20 * ((y - 4) / 2 + 1), 20) << y;
}
