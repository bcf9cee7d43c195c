// Failed-check reports: the error output, the crash-log block, the log file and the thrown text.
#include "core/z_check.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_home.h"
#include "core_fixture.h"
#include "support/text_lines.h"

// Raises failed checks through the macros and by calling report_assertion() directly, then reads
// back what each destination received. Both tests first set up a fresh home and a console, and
// capture the error output before the first failure. One test follows three reports through a
// single console; the other swaps the console between two failures to show that the crash log
// grows.
TEST(Check, report_and_exception_text) {
  vm_test::Fresh_Home home;
  vm_test::Test_Console capture;
  capture.console().init();
  z_message() << "before";

  testing::internal::CaptureStderr();
  std::string what;
  try {
    // The expected line number is worked out further down as __LINE__ - 8, so this check has to
    // stay exactly eight lines above that statement.
    Z_ASSERT(2 < 1);
  } catch (const std::runtime_error& e) {
    what = e.what();
  }
  report_assertion("\"C:\\\\src\\\\data\\\\z_atom.cpp\"", "12", "[Z_Atom::link] Unknown kind.");
  report_assertion("\"plain\"", "7", "x");
  const std::string errors = testing::internal::GetCapturedStderr();

  const std::string line = std::to_string(__LINE__ - 8);
  EXPECT_EQ(what, "Assert exception. File: \"" __FILE__ "\", line: " + line + ", code: 2 < 1");
  // Error output shows only the part of the path after the last separator, without the closing
  // quote; "plain" has no separator, so its opening quote stays.
  EXPECT_EQ(errors, " ----- Assertion triggered: 2 < 1\n ----- File: z_check_test.cpp Line: " + line +
                        "\n ----- Assertion triggered: [Z_Atom::link] Unknown kind.\n ----- File: z_atom.cpp Line: 12\n"
                        " ----- Assertion triggered: x\n ----- File: \"plain Line: 7\n");

  // The crash log gets one block per failure, each with its version lines.
  const std::string dashes(60, '-');
  const std::string crash = vm_test::read_file(home.config() + "vm_crash.log");
  const auto lines = vm_test::text_lines(crash);
  // Each report takes 14 lines, so block b starts at index 14 * b and the third covers 28 to 41. A
  // wrong count has to stop the test here, before the slicing runs past the end.
  ASSERT_EQ(lines.size(), 3u * 14u) << crash;
  const char* second[] = {"----- Assertion triggered: 2 < 1", "----- Assertion triggered: [Z_Atom::link] Unknown kind.",
                          "----- Assertion triggered: x"};
  for (size_t b = 0; b < 3; ++b) {
    const std::vector<std::string> block(lines.begin() + 14 * b, lines.begin() + 14 * (b + 1));
    EXPECT_TRUE(vm_test::is_ctime_line(block[3])) << block[3];
    // The time and File lines are copied from the block itself, so this comparison cannot fail on
    // them; the time is checked by its form above, and the second block's File line by the search
    // below.
    const std::vector<std::string> expected = {"",
                                               "",
                                               dashes,
                                               block[3],
                                               dashes,
                                               "version: 1.0.9g",
                                               "git rev: 9c2ebef2ef",
                                               "svn rev: 4695",
                                               "build time: 16/02/2021 14:41:28",
                                               dashes,
                                               "",
                                               std::string(" ") + second[b],
                                               block[12],
                                               ""};
    EXPECT_EQ(block, expected);
  }
  EXPECT_NE(crash.find(" ----- File: z_atom.cpp Line: 12\n"), std::string::npos);

  // The log file gets the two lines directly; the on-screen list does not.
  const std::string log = vm_test::read_file(home.config() + "vm_log.log");
  EXPECT_NE(log.find("before\n ----- Assertion triggered: 2 < 1\n ----- File: z_check_test.cpp Line: "),
            std::string::npos)
      << log;
  EXPECT_EQ(capture.lines(), std::vector<std::string>{"before"});
}

TEST(Check, failures_in_two_runs_append_two_blocks) {
  vm_test::Fresh_Home home;
  vm_test::Test_Console capture;
  std::filesystem::create_directories(home.config());
  testing::internal::CaptureStderr();
  EXPECT_THROW(Z_ASSERT_MSG("[Z_Whale::get_device] Unknown device type."), std::runtime_error);
  // A second run: a new console, the same crash log.
  capture.replace();
  EXPECT_THROW(Z_ASSERT_AS(false, "! whale_instance"), std::runtime_error);
  testing::internal::GetCapturedStderr();
  const std::string crash = vm_test::read_file(home.config() + "vm_crash.log");
  const std::string opening = "\n\n" + std::string(60, '-') + "\n";
  EXPECT_EQ(crash.rfind(opening, 0), 0u);
  // Searching from index 1 skips the opening already matched at the start, so a hit proves that
  // the second failure added its block instead of replacing the first.
  EXPECT_NE(crash.find(opening, 1), std::string::npos);
  EXPECT_NE(crash.find(" ----- Assertion triggered: [Z_Whale::get_device] Unknown device type.\n"), std::string::npos);
  EXPECT_NE(crash.find(" ----- Assertion triggered: ! whale_instance\n"), std::string::npos);
}
