// The PNG writer: a picture read back pixel for pixel, and the failures it reports.
#include "media/z_png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>
#include <stdexcept>

#include "../support/test_home.h"
#include "media_test_support.h"

using namespace vm_test;

// Drives the whole-picture use of the writer: construct it with a path and a size, call init(),
// set the pixels, then write(). The first test decodes the result with libpng's simplified reader.
// The others take the same sequence to a device without space, to a path or size that init()
// refuses, and to calls that are out of order or out of range. Failures to open or write come back
// as false with a logged line, while misuse by the caller throws.
TEST(Png_Writer, two_pixels_read_back_as_written) {
  const std::string path = make_temp_dir("png") + "/two.png";
  {
    Z_png_Writer writer(path, {2, 1});
    ASSERT_TRUE(writer.init());
    writer.set_pixel({0, 0}, 255, 0, 0, 255);
    writer.set_pixel({1, 0}, 0, 0, 255, 128);
    ASSERT_TRUE(writer.write());
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str()));
  EXPECT_EQ(image.width, 2u);
  EXPECT_EQ(image.height, 1u);
  // The begin call sets the format from the file itself and nothing changes it here, so this also
  // fixes that the file has 8-bit colour with alpha and no palette.
  EXPECT_EQ(image.format, static_cast<png_uint_32>(PNG_FORMAT_RGBA));
  std::vector<uint8_t> data(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, data.data(), 0, nullptr));
  // Blue stays 255 beside alpha 128, so the colours are stored straight; premultiplied, it would
  // be about 128.
  EXPECT_EQ(data, (std::vector<uint8_t>{255, 0, 0, 255, 0, 0, 255, 128}));
  EXPECT_EQ(png_header_size(path), Z_Point(2, 1));
}

TEST(Png_Writer, a_full_disk_is_reported_as_a_failed_write) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Log_Capture log;
  Z_png_Writer writer("/dev/full", {64, 64});
  // /dev/full opens like any file and refuses the data with a "no space" error, so init() passes
  // and the failure belongs to write().
  ASSERT_TRUE(writer.init());
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) writer.set_pixel({x, y}, uint8_t(x * 4), uint8_t(y * 4), 7, 255);
  EXPECT_FALSE(writer.write());
  ASSERT_EQ(log.errors().size(), 1u);
  // With start position 0, rfind can match only at the beginning, so this compares the prefix and
  // leaves the rest of the message free.
  EXPECT_EQ(log.errors()[0].rfind("[Z_png_Writer::write] Cannot write file [/dev/full]", 0), 0u) << log.errors()[0];
}

TEST(Png_Writer, failures_of_init_are_logged) {
  Log_Capture log;
  const std::string dir = make_temp_dir("png_bad");
  Z_png_Writer no_folder(dir + "/missing/x.png", {2, 2});
  EXPECT_FALSE(no_folder.init());
  // libpng refuses a picture without pixels; its error comes back through the jump of init.
  Z_png_Writer empty(dir + "/empty.png", {0, 3});
  EXPECT_FALSE(empty.init());
  EXPECT_EQ(log.errors(),
            (std::vector<std::string>{"[Z_png_Writer::init] Cannot open file [" + dir + "/missing/x.png].",
                                      "[Z_png_Writer::init] 'setjmp' failed."}));
}

TEST(Png_Writer, misuse_is_a_failed_check) {
  const std::string dir = make_temp_dir("png_misuse");
  Z_png_Writer writer(dir + "/m.png", {2, 2});
  EXPECT_THROW(writer.set_pixel({0, 0}, 1, 2, 3, 4), std::runtime_error);
  ASSERT_TRUE(writer.init());
  // In a picture 2 pixels wide the last column is 1, so x = 2 is the first value refused.
  EXPECT_THROW(writer.set_pixel({2, 0}, 1, 2, 3, 4), std::runtime_error);
  EXPECT_THROW(writer.set_pixel({0, -1}, 1, 2, 3, 4), std::runtime_error);
  EXPECT_THROW(writer.init(), std::runtime_error);
}
