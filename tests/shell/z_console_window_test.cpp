// The console input line: entering a command and completing names. The history rules themselves
// are the console's (z_console_test).
#include "shell/z_console_window.h"

#include <gtest/gtest.h>

namespace {
// Stands in for the application around the console's input line. The two actions are lambdas on
// the fixture: one collects commands in queued, the other offers the entries of names that begin
// with a prefix. The tests call console_enter and console_complete directly and compare the
// resulting line, the history and what was queued.
struct Console_Input : ::testing::Test {
  Console_Input() {
    state.logs = &logs;
    state.console = &console;
    state.scroll_to_bottom = &scroll;
    actions.queue_command = [this](const std::string& c) { queued.push_back(c); };
    actions.command_names = [this](const std::string& prefix) {
      std::vector<std::string> out;
      // Reads names at each call, so a test can replace the list after the fixture is built.
      for (const std::string& n : names)
        if (n.compare(0, prefix.size(), prefix) == 0) out.push_back(n);
      return out;
    };
  }
  std::list<Log_Entry> logs;
  Z_Console console;
  bool scroll = false;
  Console_Window_State state;
  Console_Window_Actions actions;
  std::vector<std::string> queued;
  std::vector<std::string> names = {"exit", "v_audio_master", "v_audio_music", "v_audio_music_volume", "v_warp"};
};
}  // namespace

// Enter goes through the console's own history rules; what they accept is queued.
TEST_F(Console_Input, enter_queues_what_the_history_accepts) {
  // Neither an empty line nor one that begins with a space is queued.
  console_enter(console, actions, "");
  console_enter(console, actions, " v_warp 2");
  EXPECT_TRUE(queued.empty());
  console_enter(console, actions, "v_warp 2");
  console_enter(console, actions, "v_warp 2");
  // The repeated command is queued both times, though the history keeps it once.
  EXPECT_EQ(queued, (std::vector<std::string>{"v_warp 2", "v_warp 2"}));
  EXPECT_EQ(console.command_history(), (std::list<std::string>{"v_warp 2"}));
}

TEST_F(Console_Input, tab_completes_or_asks_for_the_list) {
  struct Case {
    const char* input;
    const char* result;
    const char* queued;  // null: nothing queued
  };
  // A single match is completed with a space after it. Several matches are extended to their
  // longest common start, and when nothing can be added, or nothing matches, the list is asked for
  // with _complete.
  const Case cases[] = {
      {"ex", "exit ", nullptr},
      {"v_a", "v_audio_mus", nullptr},
      {"v_audio_m", "v_audio_mus", nullptr},
      {"v_audio_mus", "v_audio_mus", "_complete v_audio_mus"},
      {"v_", "v_", "_complete v_"},
      {"zz", "zz", "_complete zz"},
  };
  // With v_audio_mustard added, the names under v_a share only v_audio_mus, so completion stops in
  // the middle of a word. v_warp keeps v_ from being extended.
  names = {"exit", "v_audio_music", "v_audio_music_volume", "v_audio_mustard", "v_warp"};
  for (const Case& c : cases) {
    queued.clear();
    EXPECT_EQ(console_complete(actions, c.input), c.result) << c.input;
    EXPECT_EQ(queued, c.queued ? std::vector<std::string>{c.queued} : std::vector<std::string>{}) << c.input;
  }
}
