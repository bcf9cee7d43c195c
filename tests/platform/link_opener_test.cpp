// The link opener: the address or path reaches xdg-open as one argument without a shell, and only
// web addresses and existing local files and folders are handed over.
#include "platform/link_opener.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>

#include "support/test_home.h"
#include "../core/core_fixture.h"

namespace {
// A fake xdg-open first on PATH that writes its argument count and arguments to a file.
class Fake_Opener : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = vm_test::make_temp_dir("fake_opener");
    record_ = folder_ + "/arguments.txt";
    const std::string script = folder_ + "/xdg-open";
    // printf repeats its format for each argument, so the record reads as the count and then the
    // arguments, each closed by a bar: one argument x gives 1|x|. The file appears only when the
    // script runs, so its absence proves that nothing was started.
    vm_test::write_file(script, "#!/bin/sh\nprintf '%s|' \"$#\" \"$@\" > '" + record_ + "'\n");
    // Without the execute bit the search along PATH would not run the script.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    // The folder goes in front so that the fake is found before a real xdg-open; the old PATH
    // stays behind it and is restored in TearDown.
    setenv("PATH", (folder_ + ":" + old_path_).c_str(), 1);
  }
  void TearDown() override { setenv("PATH", old_path_.c_str(), 1); }

  vm_test::Test_Console console_;
  std::string folder_;
  std::string record_;
  std::string old_path_;
};

// Reaps the child and returns its exit code, or -1 if it ended by a signal. The record may be read
// only after this, since the child writes it while the test runs on.
int wait_for(pid_t pid) {
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
}  // namespace

TEST_F(Fake_Opener, the_address_arrives_as_one_argument) {
  // The blank, semicolon, $(x), quotes and ampersand would be split or acted on by a shell. A
  // count of 1 and unchanged text show that none took part.
  const std::string address = "https://www.example.com/a b;c$(x)'\"&d";
  const pid_t pid = start_link_opener(address);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(wait_for(pid), 0);
  EXPECT_EQ(vm_test::read_file(record_), "1|" + address + "|");
  EXPECT_TRUE(console_.lines().empty());
}

TEST_F(Fake_Opener, only_web_addresses_are_handed_over) {
  struct Case {
    const char* address;
    bool web;
  };
  // The scheme must match in lower case, and a line break refuses an address even if its start is
  // right.
  const Case cases[] = {{"http://www.example.com/", true},
                        {"https://www.example.com/x?y=1", true},
                        {"file:///etc/passwd", false},
                        {"javascript:x", false},
                        {"HTTP://www.example.com/", false},
                        {"https://www.example.com/\n--help", false},
                        {"", false}};
  for (const Case& c : cases) EXPECT_EQ(is_web_address(c.address), c.web) << c.address;

  for (const char* refused : {"file:///etc/passwd", "javascript:x"}) {
    console_.clear();
    EXPECT_EQ(start_link_opener(refused), -1);
    open_link_address(refused);
    // Both calls above log the refusal, so the same line is expected twice.
    const std::string line = std::string("[open_link] Refused to open [") + refused + "]: not a web address.";
    EXPECT_EQ(console_.lines(), (std::vector<std::string>{line, line}));
  }
  EXPECT_FALSE(std::filesystem::exists(record_));
}

TEST_F(Fake_Opener, a_missing_opener_is_logged) {
  // PATH is cut down to the fake's folder alone, so that with the script removed no installed
  // xdg-open can step in.
  setenv("PATH", folder_.c_str(), 1);
  std::filesystem::remove(folder_ + "/xdg-open");
  EXPECT_EQ(start_link_opener("https://www.example.com/"), -1);
  ASSERT_EQ(console_.lines().size(), 1u);
  // Checks only the start of the line, as the error text after it comes from the system.
  EXPECT_EQ(console_.lines()[0].rfind("[open_link] Cannot start xdg-open for [https://www.example.com/]: ", 0), 0u);
}

// The main menu's links open the player's own files and folders: an absolute path of an existing
// folder or regular file reaches the opener as one argument; anything else is refused with a line.
TEST_F(Fake_Opener, only_existing_local_files_and_folders_are_opened_as_places) {
  const std::string folder = folder_ + "/a folder;$(x)";
  std::filesystem::create_directory(folder);
  const std::string file = folder + "/read me.md";
  vm_test::write_file(file, "text");
  // A pipe exists under an absolute path but is neither a folder nor a regular file, so it shows
  // that existing is not enough.
  const std::string pipe = folder_ + "/pipe";
  ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
  struct Case {
    std::string path;
    bool place;
  };
  // The bare file name is refused because it is not absolute, while a folder with a trailing slash
  // still counts.
  const Case cases[] = {{folder, true},
                        {file, true},
                        {folder + "/", true},
                        {"read me.md", false},
                        {folder_ + "/missing", false},
                        {pipe, false},
                        {folder + "\n--help", false},
                        {"https://www.example.com/", false},
                        {"", false}};
  for (const Case& c : cases) EXPECT_EQ(is_local_place(c.path), c.place) << c.path;

  const pid_t pid = start_place_opener(file);
  ASSERT_GT(pid, 0);
  EXPECT_EQ(wait_for(pid), 0);
  EXPECT_EQ(vm_test::read_file(record_), "1|" + file + "|");
  EXPECT_TRUE(console_.lines().empty());

  // Drops the record of the successful start above; otherwise the last check could not tell
  // whether the pipe reached the opener.
  std::filesystem::remove(record_);
  EXPECT_EQ(start_place_opener(pipe), -1);
  open_local_place(pipe);
  const std::string line = "[open_link] Refused to open [" + pipe + "]: not a file or folder on this machine.";
  EXPECT_EQ(console_.lines(), (std::vector<std::string>{line, line}));
  EXPECT_FALSE(std::filesystem::exists(record_));
}
