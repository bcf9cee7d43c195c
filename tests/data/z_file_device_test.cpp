// The file devices: user folders and their creation lines, save lists with the version check, the
// path-text helpers, and the cloud device on the storage stand-in.
#include "data/z_file_device.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "data/z_file_device_local.h"
#include "data/z_file_device_platform.h"
#include "data/z_stream_memory.h"
#include "platform/platform_sdk_storage.h"
#include "support/test_console.h"
#include "support/test_home.h"

namespace {
// A save header: map version, game version, save time, then the mission's full name.
std::string save_header(int version, const std::string& game_version, int time, const std::string& mission) {
  // The stream is closed before its bytes are taken. Strings go in as a length followed by their
  // characters, which is what lets a cut file below promise more text than it holds.
  Z_Stream_Memory s;
  s.open_write();
  s.write_int(version);
  s.write_string(game_version);
  s.write_int(time);
  s.write_string(mission);
  s.write_int(12345);  // the map record would follow
  s.close();
  return s.bytes();
}

// Keeps the order of the list, so comparing the result also checks how the listing is sorted.
std::vector<std::string> names_of(const std::vector<Save_Info>& list) {
  std::vector<std::string> out;
  for (const auto& i : list) out.push_back(i.file_name);
  return out;
}
}  // namespace

TEST(File_Device_Local, init_creates_five_folders_in_order) {
  vm_test::Test_Console console;
  vm_test::Fresh_Home home;
  Z_File_Device_Local device;
  ASSERT_TRUE(device.init());
  const std::string base = home.path() + "/KorrowinGames/Velmoria/";
  const std::vector<std::string> expected = {
      "[Z_File_Device_Local] User save data directory structure created. [" + base + "save/]",
      "[Z_File_Device_Local] User progress data directory structure created. [" + base + "save/progress/]",
      "[Z_File_Device_Local] User config data directory structure created. [" + base + "]",
      "[Z_File_Device_Local] User screen data directory structure created. [" + base + "screenshots/]",
      "[Z_File_Device_Local] User mods data directory structure created. [" + base + "mods/]",
  };
  // The whole console is compared, so an extra line or a different order fails as well.
  EXPECT_EQ(console.lines(), expected);
  for (const char* sub : {"save/progress", "screenshots", "mods"})
    EXPECT_TRUE(std::filesystem::is_directory(base + sub)) << sub;
  // The developer folder has a path but init does not make it; its absence is expected, not an
  // error.
  EXPECT_FALSE(std::filesystem::exists(base + "mods_developer"));
  EXPECT_EQ(Z_File_Device_Local::developer_mods_directory_path(), base + "mods_developer/");

  // An existing tree logs the same five lines again.
  ASSERT_TRUE(device.init());
  // The console was not cleared in between, so five lines from each call give 10.
  EXPECT_EQ(console.lines().size(), 10u);
}

TEST(File_Device_Local, init_stops_at_the_first_folder_that_cannot_be_made) {
  vm_test::Test_Console console;
  vm_test::Fresh_Home home;
  // "save" is a regular file, so "save/" cannot be a folder.
  std::filesystem::create_directories(home.config());
  // With a plain file holding the name, making "save/" fails at the very first folder.
  vm_test::write_file(home.config() + "save", "x");
  Z_File_Device_Local device;
  EXPECT_FALSE(device.init());
  // A single line is expected: no creation line for the config, screenshots or mods folders may
  // follow the failure.
  EXPECT_EQ(console.lines(),
            std::vector<std::string>{"[Z_File_Device_Local::init] Cannot create user save data directory structure."});
}

TEST(File_Device_Local, save_listing_with_incompatible_and_truncated_files) {
  vm_test::Test_Console console;
  vm_test::Fresh_Home home;
  Z_File_Device_Local device;
  ASSERT_TRUE(device.init());
  const std::string saves = device.save_directory_path();
  vm_test::write_file(saves + "a.zsf", save_header(50, "1.0.9g", 1600000000, "base::m1"));
  vm_test::write_file(saves + "b.txt", save_header(50, "1.0.9g", 1, "base::m1"));
  vm_test::write_file(saves + "framesave_1.zsf", save_header(50, "1.0.9g", 1, "base::m1"));
  std::filesystem::create_directories(saves + "c.zsf");
  // Version 49 is one below the version 50 used for the other saves, and the header itself is
  // whole, so only the version check can mark it.
  vm_test::write_file(saves + "old.zsf", save_header(49, "0.9", 7, "base::m2"));
  const std::string whole = save_header(50, "1.0.9g", 1600000000, "base::long_mission_name");
  // The last 20 bytes are the 4 of the trailing int and 16 of the 23 characters of the name. The
  // stored length still says 23 while only "base::l" is left, so the read runs out inside the
  // string.
  vm_test::write_file(saves + "short.zsf", whole.substr(0, whole.size() - 20));  // cut inside the mission name
  // 0x32 is 50, the low byte of a valid version, with the other three bytes of the int absent.
  vm_test::write_file(saves + "tiny.zsf", "\x32");                               // not even the version int

  // This list goes by name alone: b.txt falls out by its extension and c.zsf because it is a
  // folder, while framesave_1 and the damaged files stay.
  EXPECT_EQ(device.save_files(), (std::vector<std::string>{"a", "framesave_1", "old", "short", "tiny"}));
  // Drops the lines of init, so that the comparison at the end sees only what the listing logs.
  console.clear();
  const auto list = device.list_save_games();
  // Unlike save_files, this list leaves out framesave_1. Files with unreadable headers remain in
  // it, marked as not compatible. The size has to match before the entries are indexed below.
  ASSERT_EQ(names_of(list), (std::vector<std::string>{"a", "old", "short", "tiny"}));

  EXPECT_TRUE(list[0].compatible);
  EXPECT_EQ(list[0].game_version, "1.0.9g");
  EXPECT_EQ(list[0].mission_name, "base::m1");
  EXPECT_EQ(list[0].time.time_since_epoch(), std::chrono::seconds(1600000000));
  // 0 marks a save from the local device; the cloud device gives 1.
  EXPECT_EQ(list[0].device_type, 0);

  // An old version is listed, not compatible, with its fields read as usual.
  EXPECT_FALSE(list[1].compatible);
  EXPECT_EQ(list[1].game_version, "0.9");
  EXPECT_EQ(list[1].mission_name, "base::m2");

  EXPECT_FALSE(list[2].compatible);
  EXPECT_FALSE(list[3].compatible);
  // Lines come in list order: nothing for "a", two for the old version, then one for each header
  // that cannot be read.
  const std::vector<std::string> expected_lines = {
      "Cannot load map, map version is not compatible.",
      "Map version: 49, required version: " + std::to_string(supported_map_version),
      "[Z_File_Device::list_save_games] Cannot read save header [" + saves + "short.zsf].",
      "[Z_File_Device::list_save_games] Cannot read save header [" + saves + "tiny.zsf].",
  };
  EXPECT_EQ(console.lines(), expected_lines);
}

TEST(File_Device_Local, open_and_remove) {
  vm_test::Test_Console console;
  vm_test::Fresh_Home home;
  Z_File_Device_Local device;
  ASSERT_TRUE(device.init());
  const std::string path = device.save_directory_path() + "s.zsf";
  auto w = device.open_write(path);
  ASSERT_TRUE(w);
  w->write_int(50);
  // A local stream puts the file in place only at close, so the read that follows depends on this
  // call.
  w->close();
  auto r = device.open_read(path);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->read_int(), 50);
  r->close();
  device.remove_file(path);
  EXPECT_FALSE(vm_test::file_exists(path));
  EXPECT_FALSE(device.open_read(path));
  // The failed open may have logged a line of its own; clearing leaves just the one from the
  // second removal.
  console.clear();
  device.remove_file(path);
  EXPECT_EQ(console.lines(),
            std::vector<std::string>{"[Z_File_Device_Local::remove_file] Cannot remove file [" + path + "]"});
}

TEST(File_Device, path_text_helpers) {
  struct Stem_Case {
    const char* path;
    const char* stem;
  };
  // A backslash is part of a file name: only '/' separates folders.
  const Stem_Case stems[] = {
      {"/u/save/a.zsf", "a"},
      {"/u/save/back\\slash.zsf", "back\\slash"},
      {"C:\\u\\save\\b.zsf", ""},
      {"a.zsf", ""},
      {"/u/save/.zsf", ""},
      {"/u/save/a.ZSF", ""},
      {"/u/save/a.zsf.bak", ""},
      {"/u.x/save/a", ""},
      {"/u/save/a.b.zsf", "a.b"},
      {".zsf", ""},
      {"", ""},
  };
  // A stem needs a '/' before the name, the exact lower-case extension at the end and at least one
  // character between them; otherwise the result is empty. Only the last extension is cut, so
  // "/u/save/a.b.zsf" gives "a.b".
  for (const auto& c : stems) EXPECT_EQ(stem_if_extension(c.path, "zsf"), c.stem) << c.path;

  struct Last_Case {
    const char* path;
    const char* last;
  };
  const Last_Case lasts[] = {
      {"/u/mods/abc/", "abc"},
      {"/u/mods/abc", "abc"},
      {"abc", "abc"},
      {"a\\b\\", "a\\b\\"},
      {"/u/mods/a\\b/", "a\\b"},
      {"", ""},
      {"/", ""},
  };
  // One closing '/' is ignored and the text after the '/' before it is returned: "/u/mods/abc/"
  // and "/u/mods/abc" both give "abc". Without any '/' the whole text comes back, backslashes
  // included.
  for (const auto& c : lasts) EXPECT_EQ(last_path_component(c.path), c.last) << c.path;
}

TEST(File_Device_Platform, cloud_save_names_and_listing) {
  vm_test::Test_Console console;
  // A fresh root keeps the exact listings below free of files from other tests.
  platform_sdk::set_storage_root(vm_test::make_temp_dir("cloud") + "/");
  platform_sdk::Storage* storage = platform_sdk::storage();
  const std::string header = save_header(50, "1.0.9g", 99, "base::m3");
  // Each name tries one rule of the listing: a plain save, one in a subfolder, a progress file, a
  // doubled extension, a file outside the save folder and a frame save.
  for (const char* name : {"GOG/save/x.zsf", "GOG/save/sub/z.zsf", "GOG/save/progress/p.zpf", "GOG/save/y.zsf.zsf",
                           "other/w.zsf", "GOG/save/framesave_2.zsf"})
    ASSERT_TRUE(storage->write_file(name, header.data(), static_cast<uint32_t>(header.size()))) << name;

  Z_File_Device_Platform device;
  EXPECT_TRUE(device.init());
  EXPECT_EQ(device.device_type(), 1);
  EXPECT_EQ(device.save_directory_path(), "GOG/save/");
  EXPECT_EQ(device.progress_directory_path(), "GOG/save/progress/");
  // Names are relative to the save folder, so the subfolder stays in "sub/z". The doubled
  // extension is left out altogether rather than listed as "y.zsf".
  EXPECT_EQ(device.save_files(), (std::vector<std::string>{"framesave_2", "sub/z", "x"}));

  const auto list = device.list_save_games();
  // As on the local device, the frame save is dropped here although save_files returns it.
  ASSERT_EQ(names_of(list), (std::vector<std::string>{"sub/z", "x"}));
  EXPECT_TRUE(list[1].compatible);
  EXPECT_EQ(list[1].device_type, 1);
  EXPECT_EQ(list[1].mission_name, "base::m3");

  device.remove_file("GOG/save/x.zsf");
  EXPECT_FALSE(storage->file_exists("GOG/save/x.zsf"));
  EXPECT_FALSE(device.open_read("GOG/save/x.zsf"));
  EXPECT_TRUE(console.has_line("[Z_Stream_Platform_Gog::open_read] File does not exist. [GOG/save/x.zsf]."));
}

// Listing reads only each header: a large save under the ceiling lists from its first bytes, a
// sparse 2 GiB one and a named pipe are refused without being read, and memory stays small.
TEST(File_Device_Local, save_listing_reads_headers_only) {
  vm_test::Test_Console console;
  vm_test::Fresh_Home home;
  Z_File_Device_Local device;
  ASSERT_TRUE(device.init());
  const std::string saves = device.save_directory_path();
  vm_test::write_file(saves + "big.zsf", save_header(50, "1.0.9g", 1600000000, "base::m1"));
  // Growing the file appends zeros after the header, which stays readable at the front. 200 << 20
  // is 209715200 bytes, below the 256 MiB ceiling.
  std::filesystem::resize_file(saves + "big.zsf", uint64_t{200} << 20);
  vm_test::write_file(saves + "huge.zsf", save_header(50, "1.0.9g", 1600000000, "base::m1"));
  // The 64-bit type matters: 2 << 30 is 2147483648, one more than a 32-bit int can hold.
  std::filesystem::resize_file(saves + "huge.zsf", uint64_t{2} << 30);
  // An ordinary blocking open of a pipe for reading waits for a writer, and there is none here, so
  // a listing that opened it that way would hang.
  ASSERT_EQ(mkfifo((saves + "pipe.zsf").c_str(), 0600), 0);
  console.clear();

  // ru_maxrss is a peak that does not fall again, so the difference between the two readings shows
  // only growth during the listing. The limit of 32 MiB is far below the 200 MiB that reading
  // big.zsf whole would take.
  struct rusage before {};
  getrusage(RUSAGE_SELF, &before);
  const auto list = device.list_save_games();
  struct rusage after {};
  getrusage(RUSAGE_SELF, &after);
  // The refused files are missing from the list entirely, unlike saves with a damaged header,
  // which are listed as not compatible.
  ASSERT_EQ(names_of(list), std::vector<std::string>{"big"});
  EXPECT_TRUE(list[0].compatible);
  EXPECT_EQ(list[0].mission_name, "base::m1");
  EXPECT_TRUE(
      console.has_line("[Z_Stream_Local::open_read] File is larger than 256 MiB, not read [" + saves + "huge.zsf]"));
  // The peak resident size grew by far less than either file.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32 * 1024);  // kilobytes
}
