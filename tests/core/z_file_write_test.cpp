// Whole-file writes: a failure of any step is logged and leaves the old file as it was.
#include "core/z_file_write.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "support/test_home.h"
#include "core_fixture.h"

TEST(File_Write, replaces_or_keeps_the_old_file) {
  vm_test::Test_Console capture;
  const std::string dir = vm_test::make_temp_dir("write");
  vm_test::write_file(dir + "/vars.ini", "old");
  ASSERT_TRUE(write_file_replacing(dir + "/vars.ini", "new\n", "Z_Var_Manager::save"));
  EXPECT_EQ(vm_test::read_file(dir + "/vars.ini"), "new\n");
  EXPECT_FALSE(vm_test::file_exists(dir + "/vars.ini.tmp"));
  EXPECT_TRUE(capture.lines().empty());

  struct Case {
    const char* name;
    std::string path;
    std::string keep;  // a file that must stay as it was
    std::function<void()> prepare;
  };
  const Case cases[] = {
      // The temporary file would be under a regular file.
      {"under a regular file", dir + "/plain/vars.ini", dir + "/plain",
       [&] { vm_test::write_file(dir + "/plain", "plain"); }},
      // The temporary file's name is taken by a folder.
      {"temporary name taken", dir + "/controls.ini", dir + "/controls.ini",
       [&] {
         vm_test::write_file(dir + "/controls.ini", "plain");
         std::filesystem::create_directories(dir + "/controls.ini.tmp/x");
       }},
      // The target is a folder: the rename fails.
      {"target is a folder", dir + "/commands.ini", dir + "/commands.ini/keep",
       [&] {
         std::filesystem::create_directories(dir + "/commands.ini");
         vm_test::write_file(dir + "/commands.ini/keep", "plain");
       }},
  };
  for (const auto& c : cases) {
    c.prepare();
    capture.clear();
    EXPECT_FALSE(write_file_replacing(c.path, "bytes", "Z_Signals::save")) << c.name;
    EXPECT_EQ(vm_test::read_file(c.keep), "plain") << c.name;
    const auto lines = capture.lines();
    ASSERT_EQ(lines.size(), 1u) << c.name;
    EXPECT_EQ(lines[0].rfind("[Z_Signals::save] Cannot write file [" + c.path + "]: ", 0), 0u) << lines[0];
  }
  EXPECT_FALSE(vm_test::file_exists(dir + "/commands.ini.tmp"));
}
