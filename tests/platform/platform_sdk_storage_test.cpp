// The cloud storage stand-in: names that would leave its folder are refused, listings are sorted,
// and a write that cannot happen says so.
#include "platform/platform_sdk_storage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_home.h"

TEST(Platform_Storage, hostile_names_are_refused) {
  const std::string dir = vm_test::make_temp_dir("storage_names");
  // This file lies beside the storage's root folder, exactly where "../outside.zsf" and
  // "GOG/../../outside.zsf" would lead if names were simply joined to the root.
  vm_test::write_file(dir + "/outside.zsf", "secret");
  platform_sdk::Storage storage(dir + "/root/");
  // The forms covered include absolute paths, steps to a parent folder, doubled and trailing
  // slashes, single dots and backslashes. The last one is built with an explicit length of 10,
  // because without it the string would end at the null character and become the acceptable name
  // "GOG/x".
  const std::string hostile[] = {"",           "/etc/passwd", "../outside.zsf", "GOG/../../outside.zsf",
                                 "GOG//x.zsf", "GOG/./x.zsf", "GOG/save/",      "GOG\\save\\x.zsf",
                                 ".",          "..",          "GOG/save/..",    std::string("GOG/x\0.zsf", 10)};
  // Each operation gets the bad name directly, so each has to refuse it by itself and not count on
  // the caller having asked valid_name first.
  for (const std::string& name : hostile) {
    EXPECT_FALSE(platform_sdk::Storage::valid_name(name)) << name;
    EXPECT_FALSE(storage.write_file(name, "x", 1)) << name;
    char buffer[8];
    EXPECT_EQ(storage.read_file(name, buffer, sizeof(buffer)), 0u) << name;
    EXPECT_FALSE(storage.file_exists(name)) << name;
    EXPECT_EQ(storage.file_size(name), 0u) << name;
    // Deleting returns nothing, so its refusal shows only in the check after the loop that the
    // outside file still has its contents.
    storage.delete_file(name);
  }
  EXPECT_EQ(vm_test::read_file(dir + "/outside.zsf"), "secret");
  EXPECT_EQ(storage.file_count(), 0u);
  // Dots are refused only when they make up a whole path part: "..x" and ".hidden" are ordinary
  // names.
  for (const char* fine : {"GOG/save/x.zsf", "a", ".hidden/b", "GOG/save/..x"})
    EXPECT_TRUE(platform_sdk::Storage::valid_name(fine)) << fine;
}

TEST(Platform_Storage, files_round_trip_and_list_sorted) {
  const std::string root = vm_test::make_temp_dir("storage_list") + "/";
  platform_sdk::Storage storage(root);
  // Each file receives the first three characters of its own name, so the files under GOG/ contain
  // "GOG".
  for (const char* name : {"GOG/save/b.zsf", "GOG/save/a.zsf", "GOG/save/progress/missions.zpf", "A.txt"})
    ASSERT_TRUE(storage.write_file(name, name, 3)) << name;
  ASSERT_EQ(storage.file_count(), 4u);
  // The order is by character code over the whole path, so the capital A comes before G, and the
  // subfolder progress sorts after b.zsf.
  EXPECT_EQ(storage.file_name(0), "A.txt");
  EXPECT_EQ(storage.file_name(1), "GOG/save/a.zsf");
  EXPECT_EQ(storage.file_name(2), "GOG/save/b.zsf");
  EXPECT_EQ(storage.file_name(3), "GOG/save/progress/missions.zpf");
  // Four files have indices 0 to 3; asking for index 4 is answered without failing.
  EXPECT_EQ(storage.file_name(4), "");

  EXPECT_TRUE(storage.file_exists("GOG/save/a.zsf"));
  EXPECT_EQ(storage.file_size("GOG/save/a.zsf"), 3u);
  char buffer[8] = {};
  // The return value is the number of bytes copied, 3 of the 8 that fit. It is the length to build
  // the string from, as stored data carries no terminator.
  EXPECT_EQ(storage.read_file("GOG/save/a.zsf", buffer, sizeof(buffer)), 3u);
  EXPECT_EQ(std::string(buffer, 3), "GOG");
  // A folder is not a file.
  EXPECT_FALSE(storage.file_exists("GOG/save"));
  EXPECT_EQ(storage.read_file("GOG/save", buffer, sizeof(buffer)), 0u);

  storage.delete_file("GOG/save/a.zsf");
  EXPECT_FALSE(storage.file_exists("GOG/save/a.zsf"));
  EXPECT_EQ(storage.file_count(), 3u);
  // No temporary file is left behind by the writes.
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    EXPECT_EQ(e.path().lexically_relative(root).string().find("tmp"), std::string::npos) << e.path();
}

TEST(Platform_Storage, failed_write_is_reported_and_keeps_the_old_file) {
  const std::string dir = vm_test::make_temp_dir("storage_fail");
  vm_test::write_file(dir + "/plain", "x");
  // The root lies below a regular file, so its folders cannot be created and the write has to
  // fail. Listing such a root gives zero files, not an error.
  platform_sdk::Storage under_file(dir + "/plain/root/");
  EXPECT_FALSE(under_file.write_file("GOG/save/a.zsf", "abc", 3));
  EXPECT_EQ(under_file.file_count(), 0u);

  // A name whose folder part is a file already cannot be written; the other file is untouched.
  platform_sdk::Storage storage(dir + "/root/");
  // "GOG/save" is stored as a file here, while the next name needs it as a folder. The write must
  // fail without replacing the file that is in the way.
  ASSERT_TRUE(storage.write_file("GOG/save", "old", 3));
  EXPECT_FALSE(storage.write_file("GOG/save/a.zsf", "abc", 3));
  EXPECT_EQ(vm_test::read_file(dir + "/root/GOG/save"), "old");

  platform_sdk::Storage nowhere("");
  EXPECT_FALSE(nowhere.write_file("GOG/save/a.zsf", "abc", 3));
  EXPECT_EQ(nowhere.file_count(), 0u);
}
