// The console input line: submitting, walking the history and completing names.
#include "shell/z_console_window.h"

#include <gtest/gtest.h>

namespace {
struct Console_Input : ::testing::Test {
  Console_Input() {
    state.logs = &logs;
    state.command_history = &history;
    state.commands_count = &count;
    state.command_history_id = &id;
    state.scroll_to_bottom = &scroll;
    actions.queue_command = [this](const std::string& c) { queued.push_back(c); };
    actions.command_names = [this](const std::string& prefix) {
      std::vector<std::string> out;
      for (const std::string& n : names)
        if (n.compare(0, prefix.size(), prefix) == 0) out.push_back(n);
      return out;
    };
  }
  std::list<Log_Entry> logs;
  std::list<std::string> history;
  int count = 0;
  int id = -1;
  bool scroll = false;
  Console_Window_State state;
  Console_Window_Actions actions;
  std::vector<std::string> queued;
  std::vector<std::string> names = {"exit", "v_audio_master", "v_audio_music", "v_audio_music_volume", "v_warp"};
};
}  // namespace

TEST_F(Console_Input, submit_queues_and_keeps_a_history_without_repeats) {
  console_submit(state, actions, "");
  console_submit(state, actions, " v_warp 2");
  EXPECT_TRUE(queued.empty());
  console_submit(state, actions, "v_warp 2");
  console_submit(state, actions, "v_warp 2");
  EXPECT_EQ(queued.size(), 2u);
  EXPECT_EQ(history, (std::list<std::string>{"v_warp 2"}));
  for (int i = 0; i < 32; ++i) console_submit(state, actions, "c" + std::to_string(i));
  EXPECT_EQ(count, 32);
  EXPECT_EQ(history.size(), 32u);
  EXPECT_EQ(history.front(), "c31");
  EXPECT_EQ(history.back(), "c0");  // the 33rd distinct command dropped the oldest
}

TEST_F(Console_Input, up_and_down_walk_the_history) {
  EXPECT_EQ(console_history_step(state, true), "");  // empty history
  console_submit(state, actions, "old");
  console_submit(state, actions, "new");
  EXPECT_EQ(console_history_step(state, true), "new");
  EXPECT_EQ(console_history_step(state, true), "old");
  EXPECT_EQ(console_history_step(state, true), "old");  // stays at the oldest
  EXPECT_EQ(console_history_step(state, false), "new");
  EXPECT_EQ(console_history_step(state, false), "");
  EXPECT_EQ(id, -1);
  EXPECT_EQ(console_history_step(state, false), "");
  id = 5;  // out of range: a programming error
  EXPECT_THROW(console_history_step(state, false), std::runtime_error);
}

TEST_F(Console_Input, tab_completes_or_asks_for_the_list) {
  struct Case {
    const char* input;
    const char* result;
    const char* queued;  // null: nothing queued
  };
  const Case cases[] = {
      {"ex", "exit ", nullptr},
      {"v_a", "v_audio_mus", nullptr},
      {"v_audio_m", "v_audio_mus", nullptr},
      {"v_audio_mus", "v_audio_mus", "_complete v_audio_mus"},
      {"v_", "v_", "_complete v_"},
      {"zz", "zz", "_complete zz"},
  };
  names = {"exit", "v_audio_music", "v_audio_music_volume", "v_audio_mustard", "v_warp"};
  for (const Case& c : cases) {
    queued.clear();
    EXPECT_EQ(console_complete(actions, c.input), c.result) << c.input;
    EXPECT_EQ(queued, c.queued ? std::vector<std::string>{c.queued} : std::vector<std::string>{}) << c.input;
  }
}
