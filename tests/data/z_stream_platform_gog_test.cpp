// The cloud stream on the storage stand-in: whole-file fetch and send, and their failures.
#include "data/z_stream_platform_gog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/platform_sdk_storage.h"
#include "support/test_console.h"
#include "support/test_home.h"

TEST(Stream_Platform_Gog, empty_missing_and_abandoned_files) {
  vm_test::Test_Console console;
  const std::string root = vm_test::make_temp_dir("gog") + "/";
  platform_sdk::set_storage_root(root);
  platform_sdk::Storage* storage = platform_sdk::storage();

  // An empty cloud file cannot be opened for reading.
  ASSERT_TRUE(storage->write_file("GOG/save/empty.zsf", "", 0));
  Z_Stream_Platform_Gog s;
  EXPECT_FALSE(s.open_read("GOG/save/empty.zsf"));
  EXPECT_TRUE(console.has_line("[Z_Stream_Platform_Gog::open_read] FileRead failed."));
  s.close();

  EXPECT_FALSE(s.open_read("GOG/save/none.zsf"));
  EXPECT_TRUE(console.has_line("[Z_Stream_Platform_Gog::open_read] File does not exist. [GOG/save/none.zsf]."));
  s.close();

  // A write stream destroyed without close leaves the cloud file unchanged.
  ASSERT_TRUE(storage->write_file("GOG/save/keep.zsf", "old", 3));
  {
    Z_Stream_Platform_Gog w;
    ASSERT_TRUE(w.open_write("GOG/save/keep.zsf"));
    w.write_string("new");
  }
  EXPECT_EQ(vm_test::read_file(root + "GOG/save/keep.zsf"), "old");

  Z_Stream_Platform_Gog w;
  ASSERT_TRUE(w.open_write("GOG/save/keep.zsf"));
  w.write_char('n');
  w.close();
  EXPECT_FALSE(w.failed());
  EXPECT_TRUE(console.has_line("[Z_Stream_Platform_Gog::close] FileWrite succesull."));
  ASSERT_TRUE(w.open_read("GOG/save/keep.zsf"));
  EXPECT_TRUE(console.has_line("[Z_Stream_Platform_Gog::open_read] FileRead succesull."));
  EXPECT_EQ(w.read_char(), 'n');
  EXPECT_THROW(w.parse_words(), std::runtime_error);  // text mode is for local files
  w.close();
}

TEST(Stream_Platform_Gog, failed_write_is_logged_as_a_failure) {
  vm_test::Test_Console console;
  const std::string dir = vm_test::make_temp_dir("gog_fail");
  vm_test::write_file(dir + "/plain", "x");
  platform_sdk::set_storage_root(dir + "/plain/cloud/");  // under a regular file: nothing can be written

  Z_Stream_Platform_Gog w;
  ASSERT_TRUE(w.open_write("GOG/save/s.zsf"));
  w.write_int(50);
  w.close();
  EXPECT_TRUE(w.failed());
  EXPECT_TRUE(console.has_line("[Z_Stream_Platform_Gog::close] FileWrite failed. [GOG/save/s.zsf]."));
  EXPECT_FALSE(console.has_line("[Z_Stream_Platform_Gog::close] FileWrite succesull."));

  // A hostile name is refused by the storage, and the stream says so.
  platform_sdk::set_storage_root(vm_test::make_temp_dir("gog_name") + "/");
  ASSERT_TRUE(w.open_write("GOG/save/../../escape.zsf"));
  w.write_int(1);
  w.close();
  EXPECT_TRUE(w.failed());
  EXPECT_TRUE(console.has_line("[Z_Stream_Platform_Gog::close] FileWrite failed. [GOG/save/../../escape.zsf]."));
}

// A cloud file beyond the ceiling is refused before anything is allocated for it.
TEST(Stream_Platform_Gog, oversized_files_are_refused_before_reading) {
  vm_test::Test_Console console;
  const std::string root = vm_test::make_temp_dir("gog_big") + "/";
  platform_sdk::set_storage_root(root);
  ASSERT_TRUE(platform_sdk::storage()->write_file("GOG/save/huge.zsf", "x", 1));
  std::filesystem::resize_file(root + "GOG/save/huge.zsf", uint64_t{2} << 30);
  Z_Stream_Platform_Gog s;
  EXPECT_FALSE(s.open_read("GOG/save/huge.zsf"));
  EXPECT_TRUE(console.has_line(
      "[Z_Stream_Platform_Gog::open_read] File is larger than 256 MiB, not read. [GOG/save/huge.zsf]."));
  EXPECT_EQ(s.bytes_left(), 0u);
  s.close();
}
