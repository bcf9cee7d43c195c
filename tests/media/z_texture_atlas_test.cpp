// Atlas packing and filling: requests, cell placement, columns and pages, progress, failures
// and the page dump.
#include "media/z_texture_atlas.h"

#include <allegro5/allegro.h>
#include <gtest/gtest.h>
#include <png.h>

#include <stdexcept>

#include "../support/test_home.h"
#include "media_test_support.h"

using namespace vm_test;

namespace {
// Exercises the atlas at two levels: append_bitmap alone for the geometry of cells, and
// add_request followed by fill_zoom or fill_flat for whole fills. A fill takes the requests by
// width, then by id, gets a cell for each, and stores the finished texture in the caller's table
// at the index given by the id. The pixels come from a picture file or from a generator hook, for
// which Recorder stands in. Cells are one pixel wider and taller than their picture and run down a
// column, then into the next column, then onto a new page.
class Texture_Atlas : public ::testing::Test {
 protected:
  void SetUp() override {
    init_allegro();
    use_memory_bitmaps();
    dir_ = make_temp_dir("atlas");
  }
  std::string dir_;
};

// The bitmap of a texture is a sub-bitmap of an atlas page, and Allegro gives its x and y relative
// to that page, so this is the cell's top left corner.
Z_Point cell_of(const Z_Texture& t) { return {al_get_bitmap_x(t.bitmap_), al_get_bitmap_y(t.bitmap_)}; }

// A generator that records the names in the order they are built and fills the cell white.
struct Recorder {
  std::vector<std::string> names;
  // The hooks capture this object by address, so the Recorder must outlive each fill that uses
  // them and must not be moved in between.
  Z_Atlas_Fill_Hooks hooks() {
    Z_Atlas_Fill_Hooks h;
    h.generate_zoom = [this](const std::string& name, Z_Zoom_Texture& target) {
      names.push_back(name);
      target.set_as_target();
      al_clear_to_color(al_map_rgb(255, 255, 255));
      // The texture was made the drawing target above; without the reset, later drawing would
      // still go into this cell.
      reset_target_to_backbuffer();
      return true;
    };
    // Draws nothing: the flat test looks only at whether the textures exist.
    h.generate_flat = [this](const std::string& name, Z_Flat_Texture&) {
      names.push_back(name);
      return true;
    };
    return h;
  }
};

// Reads a PNG back as straight RGBA bytes with libpng's simplified interface.
std::vector<uint8_t> read_png_rgba(const std::string& path, Z_Point& size) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Set after the header was read, this asks libpng to convert whatever the file holds to four
  // 8-bit channels. On a failure the function returns an empty vector and leaves size as it was.
  image.format = PNG_FORMAT_RGBA;
  std::vector<uint8_t> data(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, data.data(), 0, nullptr)) return {};
  size = {static_cast<int>(image.width), static_cast<int>(image.height)};
  return data;
}
}  // namespace

TEST_F(Texture_Atlas, duplicate_id_keeps_the_first_request) {
  Z_Texture_Atlas atlas;
  atlas.add_request(4, "first.png", {3, 3});
  atlas.add_request(4, "second.png", {5, 5});
  ASSERT_EQ(atlas.request_count(), 1);
  EXPECT_EQ(atlas.requests().at(4).path, "first.png");
  EXPECT_EQ(atlas.requests().at(4).size, Z_Point(3, 3));
}

TEST_F(Texture_Atlas, picture_one_pixel_narrower_than_the_page_fits_and_a_full_width_one_does_not) {
  Z_Texture_Atlas atlas;
  atlas.set_size(64);
  // The spare column makes the cell 63 + 1 = 64 wide, exactly the page; a picture 64 wide would
  // need 65.
  ALLEGRO_BITMAP* fits = atlas.append_bitmap({63, 10});
  ASSERT_NE(fits, nullptr);
  EXPECT_EQ(al_get_bitmap_width(fits), 63);
  al_destroy_bitmap(fits);

  Log_Capture log;
  EXPECT_EQ(atlas.append_bitmap({64, 10}), nullptr);
  EXPECT_EQ(atlas.append_bitmap({10, 64}), nullptr);
  // One more than this width does not fit in an int, so the size check must refuse it without a
  // wrapped sum that looks small.
  EXPECT_EQ(atlas.append_bitmap({2147483647, 1}), nullptr);
  const std::string line = "[Z_Texture_Atlas::append_bitmap] Texture exceeded maximal texture size [64]";
  EXPECT_EQ(log.errors(), (std::vector<std::string>{line, line, line}));
}

TEST_F(Texture_Atlas, requests_are_placed_by_width_then_id) {
  Z_Texture_Atlas atlas;
  atlas.set_size(64);
  atlas.add_request(3, "_Z_ten_by_ten", {10, 10});
  atlas.add_request(1, "_Z_twenty_by_ten", {20, 10});
  atlas.add_request(2, "_Z_ten_by_thirty", {10, 30});
  // The table is indexed by id, so ids 1 to 3 need four entries, and entry 0 stays null because
  // nobody requested it.
  std::vector<std::unique_ptr<Z_Zoom_Texture>> table(4);
  Recorder recorder;
  ASSERT_TRUE(atlas.fill_zoom(table, 0, -1, recorder.hooks()));
  EXPECT_EQ(recorder.names, (std::vector<std::string>{"_Z_ten_by_thirty", "_Z_ten_by_ten", "_Z_twenty_by_ten"}));
  EXPECT_EQ(cell_of(*table[2]), Z_Point(0, 0));
  // The first cell is 30 + 1 rows high, so the next starts at row 31; that one takes 11 rows,
  // which puts the third at 42.
  EXPECT_EQ(cell_of(*table[3]), Z_Point(0, 31));
  // The wider cell still fits below and widens the column.
  EXPECT_EQ(cell_of(*table[1]), Z_Point(0, 42));
  // The column is as wide as its widest cell: 20 + 1, although the two cells above need only 11.
  EXPECT_EQ(atlas.cursor().width_, 21);
  EXPECT_EQ(table[0], nullptr);
  // A fill that succeeds uses up its requests, so the atlas can take a new batch.
  EXPECT_EQ(atlas.request_count(), 0);
  // The spare row and column of a cell stay transparent.
  EXPECT_EQ(pixel(atlas.pages()[0], 9, 29), (Rgba{255, 255, 255, 255}));
  // The 10 x 30 picture ends at column 9 and row 29, so column 10 and row 30 are its spare ones.
  // The generator's clear touches only its own cell and leaves them alone.
  EXPECT_EQ(pixel(atlas.pages()[0], 10, 29)[3], 0);
  EXPECT_EQ(pixel(atlas.pages()[0], 9, 30)[3], 0);
}

TEST_F(Texture_Atlas, full_columns_open_new_columns_and_full_pages_new_pages) {
  Z_Texture_Atlas atlas;
  atlas.set_size(32);
  // Cells of 6 x 13 then 11 x 13: the column widens to 11, so the next column starts at x 11.
  std::vector<ALLEGRO_BITMAP*> subs;
  auto place = [&](Z_Point size) {
    ALLEGRO_BITMAP* b = atlas.append_bitmap(size);
    EXPECT_NE(b, nullptr);
    subs.push_back(b);
    return Z_Point(al_get_bitmap_x(b), al_get_bitmap_y(b));
  };
  EXPECT_EQ(place({5, 12}), Z_Point(0, 0));
  EXPECT_EQ(place({10, 12}), Z_Point(0, 13));
  // Two cells of 13 rows use 26 of the 32; a third would end at 39, so it opens a column at x 11,
  // the width of the first one.
  EXPECT_EQ(place({10, 12}), Z_Point(11, 0));
  EXPECT_EQ(place({10, 12}), Z_Point(11, 13));
  // Column 22 plus a cell 10 wide ends at exactly 32, so a cell may touch the page's edge.
  EXPECT_EQ(place({9, 12}), Z_Point(22, 0));
  EXPECT_EQ(atlas.pages().size(), 1u);
  EXPECT_EQ(place({9, 12}), Z_Point(22, 13));
  // Nothing fits below or to the right: a new page, top left corner.
  EXPECT_EQ(place({12, 12}), Z_Point(0, 0));
  EXPECT_EQ(atlas.pages().size(), 2u);
  EXPECT_EQ(al_get_parent_bitmap(subs.back()), atlas.pages()[1]);
  EXPECT_EQ(atlas.cursor().pos_, Z_Point(0, 13));
  EXPECT_EQ(atlas.cursor().width_, 13);
  // The cells are sub-bitmaps of the pages, so they are destroyed before clear() lets the pages
  // go.
  for (ALLEGRO_BITMAP* b : subs) al_destroy_bitmap(b);

  atlas.clear();
  EXPECT_TRUE(atlas.pages().empty());
  EXPECT_EQ(atlas.cursor().pos_, Z_Point(0, 0));
  EXPECT_EQ(atlas.cursor().width_, 0);
  // Clearing drops the pages and rewinds the cursor but keeps the configured page size.
  EXPECT_EQ(atlas.size(), 32);
}

TEST_F(Texture_Atlas, progress_counts_on_from_the_start_count) {
  Recorder recorder;
  std::vector<float> reported;
  Z_Atlas_Fill_Hooks hooks = recorder.hooks();
  hooks.progress = [&](float f) { reported.push_back(f); };

  Z_Texture_Atlas atlas;
  atlas.set_size(128);
  std::vector<std::unique_ptr<Z_Zoom_Texture>> table(3);
  for (int id = 0; id < 3; ++id) atlas.add_request(id, "_Z_p" + std::to_string(id), {8, 8});
  // The start count 100 and the total 200 let several fills share one progress bar: after the
  // first texture the report is (100 + 1) / 200 = 0.505.
  ASSERT_TRUE(atlas.fill_zoom(table, 100, 200, hooks));
  EXPECT_EQ(reported, (std::vector<float>{101.f / 200, 102.f / 200, 103.f / 200}));

  reported.clear();
  std::vector<std::unique_ptr<Z_Flat_Texture>> flats(2);
  atlas.add_request(0, "_Z_a", {4, 4});
  atlas.add_request(1, "_Z_b", {4, 4});
  // The progress hook is still set here; the total of -1 is what keeps it from being called.
  ASSERT_TRUE(atlas.fill_flat(flats, 1.0f, -1, hooks));
  EXPECT_TRUE(reported.empty());
  EXPECT_NE(flats[0], nullptr);
  EXPECT_NE(flats[1], nullptr);
}

TEST_F(Texture_Atlas, fill_builds_files_into_their_cells) {
  save_picture(dir_ + "/a.png", 6, 4, coded);
  save_picture(dir_ + "/b.png", 3, 5, coded);
  Z_Texture_Atlas atlas;
  atlas.set_size(64);
  atlas.add_request(0, dir_ + "/a.png", {6, 4});
  // After the leading number the suffix gives left, top, right and bottom, the last two exclusive:
  // 3 - 1 by 5 - 1 is the requested 2 x 4, and the crop's first pixel is (1, 1) of the file.
  atlas.add_request(1, dir_ + "/b.png__R__1,1,1,3,5", {2, 4});
  std::vector<std::unique_ptr<Z_Zoom_Texture>> table(2);
  ASSERT_TRUE(atlas.fill_zoom(table, 0, -1, {}));
  // The narrow crop comes first; the wider picture still fits below it and widens the column.
  EXPECT_EQ(cell_of(*table[1]), Z_Point(0, 0));
  EXPECT_EQ(cell_of(*table[0]), Z_Point(0, 5));
  EXPECT_EQ(pixel(table[0]->bitmap_, 5, 3), coded(5, 3));
  EXPECT_EQ(pixel(table[1]->bitmap_, 0, 0), coded(1, 1));
  // The same pixel seen through the page: row 3 of a cell that starts at row 5 is page row 8.
  EXPECT_EQ(pixel(atlas.pages()[0], 5, 8), coded(5, 3));

  // Flat pictures are drawn scaled by the interface scale into a cell of the scaled size.
  Z_Texture_Atlas flat_atlas;
  flat_atlas.set_size(64);
  // The request carries the scaled size, 6 x 4 doubled to 12 x 8, because that is the room the
  // cell must have.
  flat_atlas.add_request(0, dir_ + "/a.png", {12, 8});
  std::vector<std::unique_ptr<Z_Flat_Texture>> flats(1);
  ASSERT_TRUE(flat_atlas.fill_flat(flats, 2.0f, -1, {}));
  EXPECT_EQ(flats[0]->size(), Z_Point(12, 8));
  EXPECT_EQ(pixel(flats[0]->bitmap_, 11, 7), coded(5, 3));
  // The textures are dropped while the pages under their bitmaps still exist.
  table.clear();
  flats.clear();
}

TEST_F(Texture_Atlas, failed_fills_keep_requests_and_built_textures) {
  Z_Texture_Atlas atlas;
  atlas.set_size(64);
  save_picture(dir_ + "/ok.png", 2, 2, coded);
  atlas.add_request(0, dir_ + "/ok.png", {2, 2});
  // Being wider, this request comes after the good one, so the fill has already built a texture
  // when it fails.
  atlas.add_request(1, dir_ + "/gone.png", {3, 3});
  std::vector<std::unique_ptr<Z_Zoom_Texture>> table(2);
  {
    Log_Capture log;
    EXPECT_FALSE(atlas.fill_zoom(table, 0, -1, {}));
    EXPECT_EQ(log.errors(),
              std::vector<std::string>{"[Z_Zoom_Texture::load] Cannot load texture [" + dir_ + "/gone.png]"});
  }
  EXPECT_NE(table[0], nullptr);
  EXPECT_EQ(table[1], nullptr);
  // Both requests remain, including the one whose texture was built; only a complete fill empties
  // the list.
  EXPECT_EQ(atlas.request_count(), 2);

  // A generated name nobody can draw fails the fill too.
  Z_Texture_Atlas generated;
  generated.set_size(128);
  generated.add_request(0, "_Z_SUR,pink", {104, 52});
  std::vector<std::unique_ptr<Z_Zoom_Texture>> none(1);
  // The picture fits the 128 pixel page, so the failure comes from the empty hooks, which offer no
  // generator for the name.
  EXPECT_FALSE(generated.fill_zoom(none, 0, -1, {}));
  EXPECT_EQ(none[0], nullptr);

  // A request whose id lies outside the table is a fault of the caller.
  Z_Texture_Atlas outside;
  outside.set_size(64);
  outside.add_request(5, "_Z_x", {2, 2});
  std::vector<std::unique_ptr<Z_Zoom_Texture>> small(2);
  Recorder recorder;
  // Id 5 has no place in a table of two, and this throws instead of returning false like a picture
  // that cannot be loaded.
  EXPECT_THROW(outside.fill_zoom(small, 0, -1, recorder.hooks()), std::runtime_error);
}

TEST_F(Texture_Atlas, pages_are_written_as_png_files_and_a_locked_page_is_skipped) {
  Z_Texture_Atlas atlas;
  atlas.set_size(16);
  // With its spare row and column this cell fills the 16 x 16 page, which forces the next one onto
  // a second page.
  ALLEGRO_BITMAP* a = atlas.append_bitmap({15, 15});
  ALLEGRO_BITMAP* b = atlas.append_bitmap({4, 3});  // a second page
  ASSERT_EQ(atlas.pages().size(), 2u);
  al_set_target_bitmap(a);
  al_clear_to_color(al_map_rgba(10, 20, 30, 255));
  al_set_target_bitmap(b);
  al_clear_to_color(al_map_rgba(200, 100, 0, 255));
  // Neither cell may still be the drawing target when it is destroyed. The drawn pixels belong to
  // the pages and stay.
  reset_target_to_backbuffer();
  al_destroy_bitmap(a);
  al_destroy_bitmap(b);

  const std::string prefix = dir_ + "/ta_z";
  atlas.print_bitmaps(prefix);
  Z_Point size;
  std::vector<uint8_t> page0 = read_png_rgba(prefix + "0.png", size);
  ASSERT_EQ(size, Z_Point(16, 16));
  EXPECT_EQ(std::vector<uint8_t>(page0.begin(), page0.begin() + 4), (std::vector<uint8_t>{10, 20, 30, 255}));
  // Byte offset of pixel (15, 15), the corner where the spare row and column meet, so its alpha
  // must be 0.
  const size_t last = (15 * 16 + 15) * 4;
  EXPECT_EQ(page0[last + 3], 0);
  std::vector<uint8_t> page1 = read_png_rgba(prefix + "1.png", size);
  ASSERT_EQ(size, Z_Point(16, 16));
  // Pixel (3, 2) is the last one of the 4 x 3 cell; (3, 3), checked below, lies in its spare row.
  EXPECT_EQ(std::vector<uint8_t>(page1.begin() + (2 * 16 + 3) * 4, page1.begin() + (2 * 16 + 3) * 4 + 4),
            (std::vector<uint8_t>{200, 100, 0, 255}));
  EXPECT_EQ(page1[(3 * 16 + 3) * 4 + 3], 0);

  // A page that cannot be locked (it is locked already) gives one line and no file.
  const std::string second = dir_ + "/again";
  // Allegro refuses to lock a bitmap twice, so holding this lock makes the dump fail on page 0
  // while page 1 is still written.
  ASSERT_NE(al_lock_bitmap(atlas.pages()[0], ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY), nullptr);
  {
    Log_Capture log;
    atlas.print_bitmaps(second);
    EXPECT_EQ(log.errors(), std::vector<std::string>{"[Z_Texture_Atlas::print_bitmaps] Cannot lock bitmap."});
  }
  al_unlock_bitmap(atlas.pages()[0]);
  EXPECT_FALSE(file_exists(second + "0.png"));
  EXPECT_TRUE(file_exists(second + "1.png"));
}
