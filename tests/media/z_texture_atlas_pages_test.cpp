// Atlas pages built by copying decoded rows hold exactly the pixels that drawing every picture into
// its cell of a full page gives: the same content, page for page, with the last page cut to size.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../support/test_home.h"
#include "media/z_png.h"
#include "media/z_texture.h"
#include "media/z_texture_atlas.h"
#include "media_test_support.h"

using namespace vm_test;

namespace {
struct Picture {
  std::string path;
  Z_Point size;
};

// Every colour with many alpha levels, so that premultiplying is checked on every channel.
Rgba blended(int x, int y, int seed) {
  return {static_cast<uint8_t>(x * 7 + seed), static_cast<uint8_t>(y * 5 + seed * 3), static_cast<uint8_t>(x ^ y),
          static_cast<uint8_t>((x * 11 + y * 3 + seed) % 256)};
}

// A picture with alpha as the content tool writes it, or one without alpha written by libpng's
// simplified writer (which marks its colour space, so the picture library's load takes it).
void write_png(const std::string& path, int w, int h, bool alpha, int seed) {
  if (alpha) {
    write_rgba_png(path, w, h, [seed](int x, int y) { return blended(x, y, seed); });
    return;
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(w);
  image.height = static_cast<png_uint_32>(h);
  image.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  const int channels = alpha ? 4 : 3;
  std::vector<uint8_t> data(static_cast<size_t>(w * h * channels));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba c = blended(x, y, seed);
      std::copy(c.begin(), c.begin() + channels, data.begin() + (y * w + x) * channels);
    }
  ASSERT_TRUE(png_image_write_to_file(&image, path.c_str(), 0, data.data(), 0, nullptr)) << path;
}

// The reference: each picture drawn into a cell of full pages, in the fill's placement order.
class Drawn_Pages {
 public:
  void draw(const std::vector<Picture>& pictures, int side, bool zoom, float scale) {
    // The software renderer draws a blended picture as two triangles and blends a pixel whose
    // middle lies on their shared edge twice (in a 600 x 8 picture, pixel (37, 0)); into an empty
    // cell, copying gives every pixel once, as blending over nothing would.
    int op, src, dst;
    al_get_blender(&op, &src, &dst);
    al_set_blender(ALLEGRO_ADD, ALLEGRO_ONE, ALLEGRO_ZERO);
    struct Restore {
      int op, src, dst;
      ~Restore() { al_set_blender(op, src, dst); }
    } restore{op, src, dst};
    atlas_.set_size(side);
    std::vector<const Picture*> order;
    for (const Picture& p : pictures) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->size.x < b->size.x; });
    for (const Picture* p : order) {
      ALLEGRO_BITMAP* cell = atlas_.append_bitmap(p->size);
      ASSERT_NE(cell, nullptr);
      if (zoom) {
        auto t = std::make_unique<Z_Zoom_Texture>();
        ASSERT_TRUE(t->load(cell, p->path)) << p->path;
        zooms_.push_back(std::move(t));
      } else {
        auto t = std::make_unique<Z_Flat_Texture>();
        ASSERT_TRUE(t->load_scaled(cell, p->path, scale)) << p->path;
        flats_.push_back(std::move(t));
      }
    }
  }
  ~Drawn_Pages() {
    zooms_.clear();
    flats_.clear();
  }
  const std::vector<ALLEGRO_BITMAP*>& pages() const { return atlas_.pages(); }

 private:
  std::vector<std::unique_ptr<Z_Zoom_Texture>> zooms_;
  std::vector<std::unique_ptr<Z_Flat_Texture>> flats_;
  Z_Texture_Atlas atlas_;
};

// Every page equals its reference where both have pixels; beyond a cut page the reference is empty.
void expect_same_pages(const std::vector<ALLEGRO_BITMAP*>& built, const std::vector<ALLEGRO_BITMAP*>& drawn) {
  ASSERT_EQ(built.size(), drawn.size());
  for (size_t i = 0; i < built.size(); ++i) {
    const int w = al_get_bitmap_width(built[i]), h = al_get_bitmap_height(built[i]);
    const int side = al_get_bitmap_width(drawn[i]);
    ASSERT_LE(w, side);
    ASSERT_LE(h, al_get_bitmap_height(drawn[i]));
    if (i + 1 < built.size()) {
      EXPECT_EQ(Z_Point(w, h), Z_Point(side, side)) << "only the last page is cut";
    }
    const std::vector<uint8_t> a = bitmap_bytes(built[i]), b = bitmap_bytes(drawn[i]);
    ASSERT_FALSE(a.empty());
    ASSERT_FALSE(b.empty());
    int differing = 0;
    for (int y = 0; y < al_get_bitmap_height(drawn[i]); ++y)
      for (int x = 0; x < side; ++x) {
        const uint8_t* ref = &b[(static_cast<size_t>(y) * side + x) * 4];
        const bool inside = x < w && y < h;
        const uint8_t zero[4] = {0, 0, 0, 0};
        const uint8_t* got = inside ? &a[(static_cast<size_t>(y) * w + x) * 4] : zero;
        if (std::memcmp(ref, got, 4) != 0 && differing++ < 5)
          ADD_FAILURE() << "page " << i << " pixel " << x << "," << y << ": " << int(got[0]) << " " << int(got[1])
                        << " " << int(got[2]) << " " << int(got[3]) << " drawn as " << int(ref[0]) << " " << int(ref[1])
                        << " " << int(ref[2]) << " " << int(ref[3]);
      }
    EXPECT_EQ(differing, 0) << "page " << i;
  }
}

class Atlas_Pages : public ::testing::Test {
 protected:
  void SetUp() override {
    init_allegro();
    use_memory_bitmaps();
    dir_ = make_temp_dir("atlas_pages");
    Z_Texture::clear_size_cache();
  }
  std::string dir_;
};
}  // namespace

TEST_F(Atlas_Pages, copied_pages_equal_drawn_pages) {
  std::vector<Picture> pictures;
  for (int i = 0; i < 40; ++i) {
    const int w = 3 + (i * 13) % 37, h = 2 + (i * 29) % 41;
    const std::string path = dir_ + "/p" + std::to_string(i) + ".png";
    write_png(path, w, h, i % 5 != 0, i);
    pictures.push_back({path, {w, h}});
  }
  // A picture saved by the picture library itself, crops and erased rectangles of a picture.
  save_picture(dir_ + "/coded.png", 30, 20, coded);
  pictures.push_back({dir_ + "/coded.png", {30, 20}});
  pictures.push_back({dir_ + "/p3.png__R__1,2,1,9,6", {7, 5}});
  pictures.push_back({dir_ + "/p7.png__R__0,0,0,4,3,5,2,9,8", Z_Point(3 + (7 * 13) % 37, 2 + (7 * 29) % 41)});

  for (int side : {64, 256}) {
    SCOPED_TRACE(side);
    Drawn_Pages drawn;
    drawn.draw(pictures, side, true, 1.0f);
    Z_Texture_Atlas atlas;
    atlas.set_size(side);
    for (size_t id = 0; id < pictures.size(); ++id)
      atlas.add_request(static_cast<int>(id), pictures[id].path, pictures[id].size);
    std::vector<std::unique_ptr<Z_Zoom_Texture>> table(pictures.size());
    ASSERT_TRUE(atlas.fill_zoom(table, 0, -1, {}));
    expect_same_pages(atlas.pages(), drawn.pages());
    if (side == 64) {
      EXPECT_GT(atlas.pages().size(), 2u);
    }
    table.clear();
  }

  // Flat pictures: copied at their own size, drawn when scaled.
  std::vector<Picture> flat(pictures.begin(), pictures.begin() + 41);
  for (float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(scale);
    std::vector<Picture> scaled = flat;
    for (Picture& p : scaled) p.size = Z_Point(static_cast<int>(p.size.x * scale), static_cast<int>(p.size.y * scale));
    Drawn_Pages drawn;
    drawn.draw(scaled, 128, false, scale);
    Z_Texture_Atlas atlas;
    atlas.set_size(128);
    for (size_t id = 0; id < scaled.size(); ++id)
      atlas.add_request(static_cast<int>(id), scaled[id].path, scaled[id].size);
    std::vector<std::unique_ptr<Z_Flat_Texture>> table(scaled.size());
    ASSERT_TRUE(atlas.fill_flat(table, scale, -1, {}));
    expect_same_pages(atlas.pages(), drawn.pages());
    table.clear();
  }
}

// The installation's own pictures, when the content has been generated into the source tree.
TEST_F(Atlas_Pages, content_pictures_give_the_same_pages) {
  namespace fs = std::filesystem;
  const fs::path data = fs::path(VM_SOURCE_DIR) / "data";
  if (!fs::is_directory(data)) GTEST_SKIP() << "no generated content in " << data;
  std::vector<Picture> pictures;
  for (const auto& entry : fs::recursive_directory_iterator(data)) {
    if (entry.path().extension() != ".png") continue;
    const Z_Point size = Z_Texture::preload(entry.path().string());
    if (size.x <= 0 || size.x >= 2048 || size.y >= 2048) continue;
    pictures.push_back({entry.path().string(), size});
  }
  std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) { return a.path < b.path; });
  ASSERT_FALSE(pictures.empty());
  Drawn_Pages drawn;
  drawn.draw(pictures, 2048, true, 1.0f);
  Z_Texture_Atlas atlas;
  atlas.set_size(2048);
  for (size_t id = 0; id < pictures.size(); ++id)
    atlas.add_request(static_cast<int>(id), pictures[id].path, pictures[id].size);
  std::vector<std::unique_ptr<Z_Zoom_Texture>> table(pictures.size());
  ASSERT_TRUE(atlas.fill_zoom(table, 0, -1, {}));
  expect_same_pages(atlas.pages(), drawn.pages());
  table.clear();
}
