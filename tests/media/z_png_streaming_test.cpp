// The PNG writer's streaming use: the same file as the whole-picture use, and the failures of a
// write that cannot reach the disk.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../support/test_home.h"
#include "media/z_png.h"
#include "media_test_support.h"

using namespace vm_test;

namespace {
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture that compresses poorly, so that a few rows already fill the stream's buffer.
std::vector<uint8_t> noisy_pixels(Z_Point size) {
  std::vector<uint8_t> px(static_cast<size_t>(size.x) * size.y * 4);
  uint32_t s = 12345;
  for (uint8_t& b : px) {
    s = s * 1103515245u + 12345u;
    b = static_cast<uint8_t>(s >> 16);
  }
  return px;
}

// Streams the picture in bands of the given height; false when any step failed.
bool stream_picture(const std::string& path, Z_Point size, const std::vector<uint8_t>& px, int band) {
  Z_png_Writer writer(path, size);
  if (!writer.init_streaming()) return false;
  for (int y = 0; y < size.y; y += band) {
    const int rows = std::min(band, size.y - y);
    if (!writer.write_rows(px.data() + static_cast<size_t>(y) * size.x * 4, rows)) return false;
  }
  return writer.finish();
}
}  // namespace

TEST(Png_Writer_Streaming, gives_the_same_file_as_the_whole_picture_for_any_band_height) {
  const std::string dir = make_temp_dir("png_stream");
  const Z_Point size{37, 23};
  const std::vector<uint8_t> px = noisy_pixels(size);
  {
    Z_png_Writer whole(dir + "/whole.png", size);
    ASSERT_TRUE(whole.init());
    for (int y = 0; y < size.y; ++y) whole.set_row(y, px.data() + static_cast<size_t>(y) * size.x * 4);
    ASSERT_TRUE(whole.write());
  }
  const std::string expected = file_bytes(dir + "/whole.png");
  ASSERT_FALSE(expected.empty());
  for (int band : {1, 5, 16, 23}) {
    const std::string path = dir + "/band" + std::to_string(band) + ".png";
    ASSERT_TRUE(stream_picture(path, size, px, band)) << band;
    EXPECT_EQ(file_bytes(path), expected) << "band " << band;
  }
}

TEST(Png_Writer_Streaming, a_folder_under_a_regular_file_fails_at_init) {
  Log_Capture log;
  const std::string dir = make_temp_dir("png_stream_bad");
  std::ofstream(dir + "/plain") << "x";
  Z_png_Writer writer(dir + "/plain/x.png", {4, 4});
  EXPECT_FALSE(writer.init_streaming());
  EXPECT_EQ(log.errors(), (std::vector<std::string>{"[Z_png_Writer::init] Cannot open file [" + dir + "/plain/x.png]."}));
}

TEST(Png_Writer_Streaming, a_full_disk_fails_the_rows_or_the_end) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  Log_Capture log;
  const Z_Point size{256, 64};
  const std::vector<uint8_t> px = noisy_pixels(size);
  EXPECT_FALSE(stream_picture("/dev/full", size, px, 16));
  ASSERT_EQ(log.errors().size(), 1u);
  EXPECT_EQ(log.errors()[0].rfind("[Z_png_Writer::write] Cannot write file [/dev/full]", 0), 0u) << log.errors()[0];
}

TEST(Png_Writer_Streaming, a_file_size_limit_fails_part_way) {
  const std::string path = make_temp_dir("png_stream_limit") + "/cut.png";
  const Z_Point size{512, 256};
  const std::vector<uint8_t> px = noisy_pixels(size);
  // The limit is lowered in a child so that the test program keeps writing as before; without the
  // signal ignored the kernel would end the child at the first write past the limit.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 64 * 1024;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    _exit(stream_picture(path, size, px, 8) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
}
