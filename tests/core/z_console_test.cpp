// The console: the 250-line list, the log file and its layout, the command history file and the
// history rules of the input line.
#include "core/z_console.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "support/test_home.h"
#include "core_fixture.h"
#include "support/text_lines.h"

namespace {
std::vector<std::string> history_of(const Z_Console& c) {
  return {c.command_history().begin(), c.command_history().end()};
}
}  // namespace

TEST(Console, list_keeps_250_lines_while_the_log_keeps_all) {
  vm_test::Test_Console capture;
  const std::string log = vm_test::make_temp_dir("log") + "/vm_log.log";
  capture.console().open_log(log);
  for (int i = 1; i <= 251; ++i) z_message() << "line" << i;  // a literal then a number: no blank
  EXPECT_EQ(capture.console().logs_count(), 250);
  ASSERT_EQ(capture.console().logs().size(), 250u);
  EXPECT_EQ(capture.console().logs().front().text, "line2");
  EXPECT_EQ(capture.console().logs().back().text, "line251");
  const std::string text = vm_test::read_file(log);
  EXPECT_NE(text.find("\nline1\nline2\n"), std::string::npos);
  EXPECT_NE(text.find("\nline251\n"), std::string::npos);
  EXPECT_TRUE(capture.console().scroll_to_bottom());
}

TEST(Console, log_file_on_a_fresh_home) {
  vm_test::Fresh_Home home;
  {
    vm_test::Test_Console capture;
    ASSERT_FALSE(std::filesystem::exists(home.config()));
    EXPECT_TRUE(capture.console().init());
    z_message() << "plain";
    z_warning() << "careful";
    z_error() << "broken: " << std::string("x") << 3;
    z_message();
    // The list keeps the texts without their prefixes.
    ASSERT_EQ(capture.lines(), (std::vector<std::string>{"plain", "careful", "broken: x 3", ""}));
    EXPECT_EQ(capture.console().logs().back().type, 0);
  }
  const std::string text = vm_test::read_file(home.config() + "vm_log.log");
  const std::string dashes(60, '-');
  // Two empty lines, two dashed lines, the ctime line, two dashed lines, one empty line.
  const auto lines = vm_test::text_lines(text);
  ASSERT_EQ(lines.size(), 12u) << text;
  EXPECT_TRUE(vm_test::is_ctime_line(lines[4])) << lines[4];
  const std::vector<std::string> expected = {
      "", "", dashes, dashes, lines[4], dashes, dashes, "", "plain", "<WARNING> careful", "<ERROR> broken: x 3", ""};
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(text.back(), '\n');
}

TEST(Console, history_file_is_read_newest_first_up_to_32_lines) {
  vm_test::Fresh_Home home;
  std::filesystem::create_directories(home.config());
  std::string file;
  for (int i = 1; i <= 40; ++i) file += (i % 5 == 0 ? std::string(" \t") : "cmd  " + std::to_string(i)) + "\n";
  vm_test::write_file(home.config() + "commands.ini", file);
  vm_test::Test_Console capture;
  EXPECT_TRUE(capture.console().init_window({500, 700}, {0, 150}));
  EXPECT_EQ(capture.console().window_size(), Z_Point(500, 700));
  EXPECT_EQ(capture.console().window_pos(), Z_Point(0, 150));
  const auto history = history_of(capture.console());
  ASSERT_EQ(history.size(), 32u);
  EXPECT_EQ(capture.console().commands_count(), 32);
  // Lines 5, 10, ... hold no word; the 32 lines with words are 1..39 without them.
  EXPECT_EQ(history.front(), "cmd  1");
  EXPECT_EQ(history[3], "cmd  4");
  EXPECT_EQ(history[4], "cmd  6");
  EXPECT_EQ(history.back(), "cmd  39");

  // Shut-down writes the list back, newest first, one a line.
  capture.console().submit_input("newest");
  capture.console().shutdown();
  const std::string written = vm_test::read_file(home.config() + "commands.ini");
  EXPECT_EQ(written.rfind("newest\ncmd  1\ncmd  2\n", 0), 0u) << written;
  EXPECT_FALSE(vm_test::file_exists(home.config() + "commands.ini.tmp"));
}

TEST(Console, history_unread_is_not_overwritten) {
  vm_test::Fresh_Home home;
  std::filesystem::create_directories(home.config());
  vm_test::write_file(home.config() + "commands.ini", "kept\n");
  {
    vm_test::Test_Console capture;  // start-up failed before the console window: nothing was read
    capture.console().submit_input("lost");
  }
  EXPECT_EQ(vm_test::read_file(home.config() + "commands.ini"), "kept\n");
}

// A history that is not a readable regular file, or is larger than a settings file may be, is
// refused with its line and left as it is at shut-down.
TEST(Console, history_that_cannot_be_read_is_left_alone) {
  struct Case {
    const char* name;
    const char* line;
  } cases[] = {{"pipe", "[Z_Stream_Local::open_read] Cannot open file for read ["}, {"huge", "Settings file ["}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vm_test::Fresh_Home home;
    std::filesystem::create_directories(home.config());
    const std::string path = home.config() + "commands.ini";
    if (std::string(c.name) == "pipe") {
      ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    } else {
      vm_test::write_file(path, "kept\n");
      std::filesystem::resize_file(path, uint64_t{2} << 30);
    }
    {
      vm_test::Test_Console capture;
      EXPECT_TRUE(capture.console().init_window({500, 700}, {0, 150}));
      EXPECT_TRUE(capture.console().command_history().empty());
      EXPECT_TRUE(
          capture.has_line(std::string(c.line) + path + "]" + (c.name[0] == 'h' ? " is too large to read." : "")));
      capture.console().submit_input("lost");
      capture.console().shutdown();
    }
    struct stat st {};
    ASSERT_EQ(lstat(path.c_str(), &st), 0);
    if (std::string(c.name) == "pipe")
      EXPECT_TRUE(S_ISFIFO(st.st_mode));
    else
      EXPECT_EQ(static_cast<uint64_t>(st.st_size), uint64_t{2} << 30);
    EXPECT_FALSE(vm_test::file_exists(path + ".tmp"));
  }
}

TEST(Console, enter_rule_and_navigation) {
  vm_test::Fresh_Home home;
  vm_test::Test_Console capture;
  Z_Console& c = capture.console();
  std::string input = "typed";
  EXPECT_FALSE(c.navigate_history(true, input));  // empty history: nothing happens
  EXPECT_EQ(input, "typed");

  EXPECT_FALSE(c.submit_input(""));
  EXPECT_FALSE(c.submit_input(" load x"));
  EXPECT_TRUE(c.submit_input("a"));
  EXPECT_TRUE(c.submit_input("a"));  // queued again, but one history entry
  EXPECT_TRUE(c.submit_input("b"));
  EXPECT_TRUE(c.submit_input("a"));  // differs from the newest: entered again
  EXPECT_EQ(history_of(c), (std::vector<std::string>{"a", "b", "a"}));

  struct Step {
    bool up;
    const char* input;
    int id;
  };
  const Step steps[] = {{true, "a", 0},  {true, "b", 1},  {true, "a", 2},  {true, "a", 2},
                        {false, "b", 1}, {false, "a", 0}, {false, "", -1}, {false, "", -1}};
  for (const auto& s : steps) {
    ASSERT_TRUE(c.navigate_history(s.up, input));
    EXPECT_EQ(input, s.input);
    EXPECT_EQ(c.command_history_id(), s.id);
  }
  c.navigate_history(true, input);
  c.submit_input("z");
  EXPECT_EQ(c.command_history_id(), -1);

  for (int i = 0; i < 40; ++i) c.submit_input("c" + std::to_string(i));
  EXPECT_EQ(c.commands_count(), 32);
  EXPECT_EQ(c.command_history().front(), "c39");
  EXPECT_EQ(c.command_history().back(), "c8");
}
