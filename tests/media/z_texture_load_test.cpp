// Texture loading: sizes from PNG headers and full loads, the size cache, zoom regions, scaled
// loads and the failure lines.
#include <allegro5/allegro.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>

#include <csetjmp>
#include <filesystem>
#include <stdexcept>

#include "../support/test_home.h"
#include "media/z_png.h"
#include "media/z_texture.h"
#include "media_test_support.h"

using namespace vm_test;

namespace {
// Checks that picture files turn into the right sizes, bitmaps and log lines. The tests write
// intact, damaged, cut and oversized pictures into dir_, then read them through png_header_size,
// Z_Texture::preload and the load calls of Z_Flat_Texture and Z_Zoom_Texture. Pixels are compared
// with coded at the source position, which pins down where a source pixel lands. The size cache
// outlives a single test, so SetUp empties it before a test body runs.
class Texture_Load : public ::testing::Test {
 protected:
  void SetUp() override {
    init_allegro();
    use_memory_bitmaps();
    Z_Texture::clear_size_cache();
    dir_ = make_temp_dir("texload");
  }
  std::string dir_;
};

// Writes a PNG of any colour type, bit depth and interlacing with libpng's full interface.
bool write_png_variant(const std::string& path, int w, int h, int colour_type, int depth, bool interlaced) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // Declared ahead of setjmp so that an error jumping out of a libpng call does not skip their
  // destructors; the early return still destroys them.
  std::vector<std::vector<png_byte>> rows;
  std::vector<png_bytep> pointers;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, w, h, depth, colour_type, interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[4] = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
  if (colour_type == PNG_COLOR_TYPE_PALETTE) png_set_PLTE(png, info, palette, 4);
  png_write_info(png, info);
  if (interlaced) png_set_interlace_handling(png);
  const size_t row_bytes = png_get_rowbytes(png, info);
  rows.assign(static_cast<size_t>(h), std::vector<png_byte>(row_bytes));
  // The mask keeps byte values from 0 to 3: row 1, byte 2 gives (7 + 6) & 3 = 1. At palette depth
  // 8 a byte is one index and at depth 2 it holds four, so neither can point past the four
  // colours.
  for (int y = 0; y < h; ++y)
    for (size_t i = 0; i < row_bytes; ++i)
      rows[y][i] = static_cast<png_byte>((y * 7 + i * 3) & 0x03);  // valid palette indices too
  for (auto& r : rows) pointers.push_back(r.data());
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return true;
}

// Decodes the whole picture with Allegro, as the reference for sizes read from headers. A failed
// load gives (-1, -1), the same pair preload returns for a failure.
Z_Point full_load_size(const std::string& path) {
  ALLEGRO_BITMAP* bmp = al_load_bitmap(path.c_str());
  if (!bmp) return {-1, -1};
  Z_Point p(al_get_bitmap_width(bmp), al_get_bitmap_height(bmp));
  al_destroy_bitmap(bmp);
  return p;
}
}  // namespace

TEST_F(Texture_Load, missing_file_preloads_as_minus_one_with_one_line) {
  Log_Capture log;
  const std::string path = dir_ + "/missing.png";
  EXPECT_EQ(Z_Texture::preload(path), Z_Point(-1, -1));
  EXPECT_EQ(log.errors(), std::vector<std::string>{"[Z_Texture::preload] Cannot load texture [" + path + "]"});
}

// Runs 14 kinds times 5 sizes, 70 files in all. Each gets its own numbered name because preload
// remembers sizes by path: a reused name would return the previous file's size.
TEST_F(Texture_Load, header_size_equals_decoded_size_for_every_kind_of_png) {
  struct Kind {
    int colour_type, depth;
    bool interlaced;
  };
  const Kind kinds[] = {
      {PNG_COLOR_TYPE_GRAY, 1, false},       {PNG_COLOR_TYPE_GRAY, 2, false},        {PNG_COLOR_TYPE_GRAY, 4, true},
      {PNG_COLOR_TYPE_GRAY, 8, false},       {PNG_COLOR_TYPE_GRAY, 16, false},       {PNG_COLOR_TYPE_PALETTE, 2, false},
      {PNG_COLOR_TYPE_PALETTE, 8, true},     {PNG_COLOR_TYPE_RGB, 8, false},         {PNG_COLOR_TYPE_RGB, 16, true},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 8, false}, {PNG_COLOR_TYPE_GRAY_ALPHA, 16, false}, {PNG_COLOR_TYPE_RGBA, 8, false},
      {PNG_COLOR_TYPE_RGBA, 8, true},        {PNG_COLOR_TYPE_RGBA, 16, false}};
  // Widths 3 and 17 leave the last byte of a low-depth row partly filled: 17 pixels at 4 bits need
  // 68 bits, so 9 bytes.
  const Z_Point sizes[] = {{1, 1}, {3, 7}, {300, 2}, {104, 52}, {17, 129}};
  int n = 0;
  for (const Kind& k : kinds)
    for (Z_Point s : sizes) {
      const std::string path = dir_ + "/variant_" + std::to_string(n++) + ".png";
      ASSERT_TRUE(write_png_variant(path, s.x, s.y, k.colour_type, k.depth, k.interlaced)) << path;
      const Z_Point decoded = full_load_size(path);
      ASSERT_EQ(decoded, s) << path;
      const std::optional<Z_Point> header = png_header_size(path);
      ASSERT_TRUE(header.has_value()) << path;
      EXPECT_EQ(*header, decoded) << path;
      EXPECT_EQ(Z_Texture::preload(path), decoded) << path;
    }
}

TEST_F(Texture_Load, files_the_header_cannot_vouch_for_are_loaded_fully) {
  const std::string good = dir_ + "/good.png";
  save_picture(good, 12, 5, coded);
  const std::string bytes = read_file(good);

  // Bytes after IEND: libpng stops at IEND, so the picture is readable and its size comes from a
  // full load.
  const std::string trailing = dir_ + "/trailing.png";
  write_file(trailing, bytes + "junk");
  EXPECT_FALSE(png_header_size(trailing).has_value());
  EXPECT_EQ(Z_Texture::preload(trailing), Z_Point(12, 5));

  // Not a PNG at all: the full load reads it.
  const std::string bmp = dir_ + "/picture.bmp";
  save_picture(bmp, 9, 4, coded);
  EXPECT_FALSE(png_header_size(bmp).has_value());
  EXPECT_EQ(Z_Texture::preload(bmp), Z_Point(9, 4));

  // A damaged header checksum is not trusted.
  std::string damaged = bytes;
  // Byte 20 is the top byte of the height, after 8 bytes of signature, 4 of length, 4 of type and
  // 4 of width. Flipping its lowest bit turns height 5 into 16777221 while the stored checksum
  // still belongs to the old header.
  damaged[20] ^= 0x01;
  write_file(dir_ + "/damaged.png", damaged);
  EXPECT_FALSE(png_header_size(dir_ + "/damaged.png").has_value());
}

TEST_F(Texture_Load, truncated_png_still_fails_with_the_preload_line) {
  const std::string good = dir_ + "/whole.png";
  save_picture(good, 64, 64, [](int x, int y) { return Rgba{uint8_t(x * 3), uint8_t(y * 5), uint8_t(x ^ y), 255}; });
  const std::string bytes = read_file(good);
  const std::string cut = dir_ + "/cut.png";
  // The first half still carries the header, but the IEND chunk at the end is gone, so the header
  // reader must refuse the file and the full load must fail too.
  write_file(cut, bytes.substr(0, bytes.size() / 2));
  EXPECT_FALSE(png_header_size(cut).has_value());
  Log_Capture log;
  EXPECT_EQ(Z_Texture::preload(cut), Z_Point(-1, -1));
  EXPECT_EQ(log.errors(), std::vector<std::string>{"[Z_Texture::preload] Cannot load texture [" + cut + "]"});
}

// A header claiming a side beyond the largest atlas page, or a named pipe under a picture's name,
// is refused before any decoder allocates or blocks.
TEST_F(Texture_Load, oversized_headers_and_pipes_are_refused_before_loading) {
  const std::string good = dir_ + "/real.png";
  save_picture(good, 8, 8, [](int, int) { return Rgba{1, 2, 3, 255}; });
  std::string bytes = read_file(good);
  struct Case {
    const char* name;
    uint32_t width;
    uint32_t height;
  } cases[] = {{"wide", 16385, 8}, {"tall", 8, 16385}, {"both", 0x7fffffff, 0x7fffffff}};
  for (const Case& c : cases) {
    std::string huge = bytes;
    // Width and height are stored big-endian at bytes 16 and 20, so 16385, one past the limit,
    // becomes 00 00 40 01. The header's checksum is not recomputed, and the expected line is
    // nevertheless the one about the side.
    for (int i = 0; i < 4; ++i) {
      huge[16 + i] = static_cast<char>((c.width >> (24 - 8 * i)) & 0xff);
      huge[20 + i] = static_cast<char>((c.height >> (24 - 8 * i)) & 0xff);
    }
    const std::string path = dir_ + "/" + c.name + ".png";
    write_file(path, huge);
    Log_Capture log;
    EXPECT_EQ(Z_Texture::preload(path), Z_Point(-1, -1)) << c.name;
    Z_Flat_Texture flat;
    EXPECT_FALSE(flat.load(path)) << c.name;
    const auto errors = log.errors();
    ASSERT_EQ(errors.size(), 4u) << c.name;
    EXPECT_NE(errors[0].find("more than 16384 a side"), std::string::npos) << errors[0];
  }
  const std::string pipe = dir_ + "/pipe.png";
  // No process writes to this pipe, so a plain blocking open for reading would hang the test
  // instead of failing it.
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  Log_Capture log;
  EXPECT_EQ(Z_Texture::preload(pipe), Z_Point(-1, -1));
  Z_Flat_Texture flat;
  EXPECT_FALSE(flat.load(pipe));
}

TEST_F(Texture_Load, sizes_are_cached_and_failures_are_not) {
  const std::string path = dir_ + "/later.png";
  {
    Log_Capture log;
    // This failure must not be remembered, or the picture saved next under the same path would
    // still be reported as (-1, -1).
    EXPECT_EQ(Z_Texture::preload(path), Z_Point(-1, -1));
  }
  save_picture(path, 7, 3, coded);
  EXPECT_EQ(Z_Texture::preload(path), Z_Point(7, 3));
  // With the file gone, (7, 3) can only come from the cache; once that is cleared, the same call
  // has to go to disk and fails.
  std::filesystem::remove(path);
  EXPECT_EQ(Z_Texture::preload(path), Z_Point(7, 3));
  Z_Texture::clear_size_cache();
  Log_Capture log;
  EXPECT_EQ(Z_Texture::preload(path), Z_Point(-1, -1));
}

TEST_F(Texture_Load, load_failures_log_their_lines) {
  Log_Capture log;
  const std::string path = dir_ + "/none.png";
  Z_Flat_Texture flat;
  EXPECT_FALSE(flat.load(path));
  EXPECT_EQ(flat.bitmap_, nullptr);

  // A scaled or zoom load adopts its target first and keeps it when the picture is missing.
  ALLEGRO_BITMAP* target = al_create_bitmap(4, 4);
  Z_Flat_Texture scaled;
  EXPECT_FALSE(scaled.load_scaled(target, path, 1.5f));
  EXPECT_EQ(scaled.bitmap_, target);

  ALLEGRO_BITMAP* zoom_target = al_create_bitmap(4, 4);
  Z_Zoom_Texture zoom;
  EXPECT_FALSE(zoom.load(zoom_target, path + "__R__1,0,0,4,4"));
  EXPECT_EQ(zoom.bitmap_, zoom_target);

  // The scaled load reports under the plain load's name, and the zoom load names the picture
  // without its region suffix.
  EXPECT_EQ(log.errors(), (std::vector<std::string>{"[Z_Flat_Texture::load] Cannot load texture [" + path + "]",
                                                    "[Z_Flat_Texture::load] Cannot load texture [" + path + "]",
                                                    "[Z_Zoom_Texture::load] Cannot load texture [" + path + "]"}));
}

// A texture object takes its bitmap once: a second create, set_bitmap or allocate throws instead
// of replacing what it holds, even when set_bitmap is handed null. Using an unfilled one as a
// target throws as well.
TEST_F(Texture_Load, filling_a_texture_twice_is_a_failed_check) {
  Z_Flat_Texture flat;
  ASSERT_TRUE(flat.create({2, 2}));
  EXPECT_THROW(flat.create({2, 2}), std::runtime_error);
  EXPECT_THROW(flat.set_bitmap(nullptr), std::runtime_error);
  Z_Zoom_Texture zoom;
  ASSERT_TRUE(zoom.allocate({2, 2}));
  EXPECT_THROW(zoom.allocate({2, 2}), std::runtime_error);
  Z_Flat_Texture empty;
  EXPECT_THROW(empty.set_as_target(), std::runtime_error);
}

TEST_F(Texture_Load, created_bitmaps_and_their_failures) {
  Z_Flat_Texture flat;
  ASSERT_TRUE(flat.create({5, 3}));
  EXPECT_EQ(flat.size(), Z_Point(5, 3));
  EXPECT_EQ(pixel(flat.bitmap_, 4, 2), (Rgba{0, 0, 0, 0}));

  Log_Capture log;
  Z_Flat_Texture bad;
  // A negative side is an ordinary failure, reported by false and a log line, not by an exception
  // as a second fill is.
  EXPECT_FALSE(bad.create({-1, 5}));
  Z_Zoom_Texture bad_zoom;
  EXPECT_FALSE(bad_zoom.allocate({3, -2}));
  EXPECT_EQ(log.errors(),
            (std::vector<std::string>{"Cannot create texture [ZP{-1,5}]", "Cannot allocate texture [ZP{3,-2}]"}));
}

TEST_F(Texture_Load, plain_and_scaled_loads_draw_the_picture) {
  const std::string path = dir_ + "/small.png";
  save_picture(path, 4, 4, coded);

  Z_Flat_Texture plain;
  ASSERT_TRUE(plain.load(path));
  EXPECT_EQ(plain.size(), Z_Point(4, 4));
  EXPECT_EQ(pixel(plain.bitmap_, 3, 2), coded(3, 2));

  Z_Flat_Texture same;
  ASSERT_TRUE(same.load_scaled(al_create_bitmap(4, 4), path, 1.0f));
  EXPECT_EQ(pixel(same.bitmap_, 1, 3), coded(1, 3));

  Z_Flat_Texture doubled;
  ASSERT_TRUE(doubled.load_scaled(al_create_bitmap(8, 8), path, 2.0f));
  // At scale 2 a target pixel shows the source pixel at half its coordinates, rounded down: (6, 6)
  // reads (3, 3), (1, 0) reads (0, 0) and (5, 2) reads (2, 1).
  EXPECT_EQ(pixel(doubled.bitmap_, 6, 6), coded(3, 3));
  EXPECT_EQ(pixel(doubled.bitmap_, 1, 0), coded(0, 0));
  EXPECT_EQ(pixel(doubled.bitmap_, 5, 2), coded(2, 1));

  Z_Zoom_Texture zoom;
  ASSERT_TRUE(zoom.load(al_create_bitmap(6, 6), path));
  EXPECT_EQ(pixel(zoom.bitmap_, 3, 3), coded(3, 3));
}

TEST_F(Texture_Load, crop_region_copies_the_rectangle_and_checks_its_size) {
  const std::string path = dir_ + "/sheet.png";
  save_picture(path, 200, 100, coded);

  Z_Zoom_Texture crop;
  // After the marker, 1 selects the crop and x1,y1,x2,y2 follow, with x2 and y2 just outside the
  // rectangle: 114 - 10 = 104 and 72 - 20 = 52, exactly the target's size. Target pixel (103, 51)
  // thus comes from (113, 71).
  ASSERT_TRUE(crop.load(al_create_bitmap(104, 52), path + "__R__1,10,20,114,72"));
  EXPECT_EQ(pixel(crop.bitmap_, 0, 0), coded(10, 20));
  EXPECT_EQ(pixel(crop.bitmap_, 103, 51), coded(113, 71));
  EXPECT_EQ(pixel(crop.bitmap_, 50, 7), coded(60, 27));

  Z_Zoom_Texture narrow;
  // A target 4 pixels too narrow, a sixth number and a field with a trailing letter are each
  // refused by an exception.
  EXPECT_THROW(narrow.load_regions(al_create_bitmap(100, 52), path, "1,10,20,114,72"), std::runtime_error);
  Z_Zoom_Texture too_many;
  EXPECT_THROW(too_many.load_regions(al_create_bitmap(104, 52), path, "1,10,20,114,72,5"), std::runtime_error);
  Z_Zoom_Texture not_a_number;
  EXPECT_THROW(not_a_number.load_regions(al_create_bitmap(104, 52), path, "1,10,2x,114,72"), std::runtime_error);
}

TEST_F(Texture_Load, erase_region_clears_every_listed_rectangle) {
  const std::string path = dir_ + "/erase.png";
  save_picture(path, 40, 40, coded);

  Z_Zoom_Texture erased;
  // A leading 0 selects erasing, and each following group of four numbers is one rectangle, again
  // without its right and bottom edge: the first clears columns 0 to 9 and keeps column 10.
  ASSERT_TRUE(erased.load(al_create_bitmap(40, 40), path + "__R__0,0,0,10,10,20,20,30,30"));
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      const bool inside = (x < 10 && y < 10) || (x >= 20 && x < 30 && y >= 20 && y < 30);
      ASSERT_EQ(pixel(erased.bitmap_, x, y)[3], inside ? 0 : 255) << x << "," << y;
      if (!inside) {
        ASSERT_EQ(pixel(erased.bitmap_, x, y), coded(x, y));
      }
    }
  // The blender is back to the usual one afterwards.
  int op, src, dst;
  // Allegro keeps the blender as per-thread state, so one left changed by the erasing would alter
  // later drawing too.
  al_get_blender(&op, &src, &dst);
  EXPECT_EQ(op, ALLEGRO_ADD);
  EXPECT_EQ(src, ALLEGRO_ONE);
  EXPECT_EQ(dst, ALLEGRO_INVERSE_ALPHA);

  Z_Zoom_Texture three;
  EXPECT_THROW(three.load_regions(al_create_bitmap(40, 40), path, "0,1,2,3"), std::runtime_error);
}

TEST(Region_Checks, rectangles_against_the_picture) {
  struct Case {
    // The corners are 64-bit so that huge values are judged as they are: 4294967306 is 2^32 + 10
    // and would pass as 10 if cut to 32 bits. A right edge of 200 on a 200-wide picture is still
    // inside, 201 is not, and corners that coincide or are reversed count as empty.
    int64_t x1, y1, x2, y2;
    Region_Check expected;
  };
  const Z_Point picture(200, 100);
  const Case cases[] = {
      {10, 20, 114, 72, Region_Check::ok},
      {0, 0, 200, 100, Region_Check::ok},
      {10, 20, 10, 72, Region_Check::empty},
      {10, 72, 114, 20, Region_Check::empty},
      {-1, 0, 10, 10, Region_Check::outside},
      {0, 0, 201, 10, Region_Check::outside},
      {0, 0, 10, 101, Region_Check::outside},
      {-2147483648LL, 0, 2147483647LL, 10, Region_Check::outside},
      {0, 0, 4294967306LL, 10, Region_Check::outside},
      {2147483647LL, 0, -2147483648LL, 10, Region_Check::empty},
  };
  for (const Case& c : cases)
    EXPECT_EQ(check_region_rect(c.x1, c.y1, c.x2, c.y2, picture), c.expected)
        << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2;
  EXPECT_TRUE(has_region_marker("walls/house__R__1.png"));
  EXPECT_FALSE(has_region_marker("walls/house_R_1.png"));
  // Folders may hold the marker's letters; only the file name counts.
  EXPECT_FALSE(has_region_marker("mods/my__R__mod/walls/house.png"));
  // The folder's own marker at index 1 is passed over; "a__R__/b.png" is 12 characters long, so
  // the file name's marker begins at 12.
  EXPECT_EQ(find_region_marker("a__R__/b.png__R__1,0,0,2,2"), 12u);
}

TEST_F(Texture_Load, a_folder_named_like_a_region_loads_whole_pictures_and_regions) {
  const std::string folder = dir_ + "/home__R__1/";
  std::filesystem::create_directories(folder);
  save_picture(folder + "sheet.png", 20, 10, coded);
  Z_Zoom_Texture whole;
  // A search over the whole path would take the folder's marker for a region and cut the path at
  // "home".
  ASSERT_TRUE(whole.load(al_create_bitmap(20, 10), folder + "sheet.png"));
  EXPECT_EQ(pixel(whole.bitmap_, 3, 3), coded(3, 3));
  Z_Zoom_Texture crop;
  ASSERT_TRUE(crop.load(al_create_bitmap(4, 2), folder + "sheet.png__R__1,1,2,5,4"));
  EXPECT_EQ(pixel(crop.bitmap_, 0, 0), coded(1, 2));
}
