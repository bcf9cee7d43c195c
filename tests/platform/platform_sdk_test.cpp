// The platform client stand-in: the achievements file, its hostile forms, and answers that arrive
// only from process_data.
#include "platform/platform_sdk.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../support/log_capture.h"
#include "../support/test_home.h"

namespace {
using namespace platform_sdk;

// Takes all three kinds of answer into one list, so a test can check their order across kinds as
// well as their content. States, users and reasons are written as plain numbers.
struct Recorder : Operational_State_Listener, Stats_Retrieve_Listener, Stats_Store_Listener {
  std::vector<std::string> calls;
  void on_operational_state_changed(uint32_t state) override { calls.push_back("state " + std::to_string(state)); }
  void on_stats_retrieve_success(User_Id user) override { calls.push_back("retrieved " + std::to_string(user)); }
  void on_stats_retrieve_failure(User_Id, Failure_Reason reason) override {
    calls.push_back("retrieve failed " + std::to_string(reason));
  }
  void on_stats_store_success() override { calls.push_back("stored"); }
  void on_stats_store_failure(Failure_Reason reason) override {
    calls.push_back("store failed " + std::to_string(reason));
  }
};

void register_all(Recorder& r) {
  // The object has three listener bases, each at its own address inside it. The cast picks the
  // base that belongs to the listener type being registered.
  listener_registrar()->register_listener(listener_operational_state, static_cast<Operational_State_Listener*>(&r));
  listener_registrar()->register_listener(listener_stats_retrieve, static_cast<Stats_Retrieve_Listener*>(&r));
  listener_registrar()->register_listener(listener_stats_store, static_cast<Stats_Store_Listener*>(&r));
}

// The client is one global instance, so a session ends it in its destructor. It is then shut down
// even when an ASSERT leaves the test early, and the next test starts without a client.
struct Sdk_Session {
  explicit Sdk_Session(const std::string& folder) { init({"", "", folder}); }
  ~Sdk_Session() { shutdown(); }
};
}  // namespace

TEST(Platform_Sdk, answers_arrive_one_frame_at_a_time) {
  Sdk_Session sdk(vm_test::make_temp_dir("sdk"));
  Recorder r;
  register_all(r);
  // The call only queues its answer; listeners hear of it from the next process_data.
  user()->sign_in(0, 0);
  EXPECT_TRUE(r.calls.empty());  // nothing before process_data
  process_data();
  ASSERT_EQ(r.calls, std::vector<std::string>{"state 3"});
  stats()->request_user_stats_and_achievements(0);
  process_data();
  EXPECT_EQ(r.calls.back(), "retrieved " + std::to_string(local_user_id));
  // Nothing is waiting any more, so this frame adds no call and the count stays at 2: an answer is
  // delivered once, not repeated every frame.
  process_data();
  EXPECT_EQ(r.calls.size(), 2u);
}

TEST(Platform_Sdk, signed_out_user_gets_a_retrieve_failure) {
  Sdk_Session sdk("");
  Recorder r;
  register_all(r);
  // There was no sign_in, so the request fails with reason 1, the connection failure. The failure
  // too waits for process_data and is not reported from inside the request.
  stats()->request_user_stats_and_achievements(0);
  process_data();
  EXPECT_EQ(r.calls, std::vector<std::string>{"retrieve failed 1"});
}

TEST(Platform_Sdk, nothing_runs_before_init_or_after_shutdown) {
  // Holds only if no earlier test left a client running, which is why the tests here start it
  // through Sdk_Session.
  EXPECT_EQ(listener_registrar(), nullptr);
  EXPECT_EQ(user(), nullptr);
  EXPECT_EQ(stats(), nullptr);
  process_data();  // harmless
  {
    Sdk_Session sdk("");
    EXPECT_NE(stats(), nullptr);
  }
  EXPECT_EQ(stats(), nullptr);
}

TEST(Platform_Sdk, achievements_persist_in_the_configuration_folder) {
  const std::string dir = vm_test::make_temp_dir("sdk_persist");
  {
    // The two sessions share nothing but the folder, so whatever the second one knows was read
    // from the file the first one stored.
    Sdk_Session sdk(dir);
    Recorder r;
    register_all(r);
    stats()->set_achievement("mission_2");
    stats()->set_stat_int("walkers", -7);
    stats()->store_stats_and_achievements();
    process_data();
    EXPECT_EQ(r.calls, std::vector<std::string>{"stored"});
  }
  {
    Sdk_Session sdk(dir);
    bool unlocked = false;
    uint32_t time = 0;
    stats()->get_achievement("mission_2", unlocked, time);
    EXPECT_TRUE(unlocked);
    EXPECT_GT(time, 0u);
    // The flag is still true from mission_2, so this passes only if the call writes false for a
    // key it does not know.
    stats()->get_achievement("mission_3", unlocked, time);
    EXPECT_FALSE(unlocked);
    EXPECT_EQ(stats()->get_stat_int("walkers"), -7);
  }
}

TEST(Platform_Sdk, store_into_a_missing_folder_fails_with_its_callback) {
  vm_test::Log_Capture log;
  Sdk_Session sdk(vm_test::home() + "/no/such/folder");
  Recorder r;
  register_all(r);
  stats()->set_achievement("architect");
  // The missing folder is not created. The store reports this through its callback as reason 2,
  // the storage failure.
  stats()->store_stats_and_achievements();
  process_data();
  EXPECT_EQ(r.calls, std::vector<std::string>{"store failed 2"});
}

TEST(Platform_Sdk, unreadable_file_is_kept_aside_and_play_starts_empty) {
  vm_test::Log_Capture log;
  const std::string dir = vm_test::make_temp_dir("sdk_bad");
  const std::string path = dir + "/" + stats_file_name;
  // The first line is a valid record and only the second is broken, yet the file is refused as a
  // whole: mission_1 does not count as unlocked.
  vm_test::write_file(path, "achievement mission_1 12\ngarbage here\n");
  Sdk_Session sdk(dir);
  // Starts as true so that the false expected below must have been written by the call.
  bool unlocked = true;
  uint32_t time = 0;
  stats()->get_achievement("mission_1", unlocked, time);
  EXPECT_FALSE(unlocked);
  // The file is moved to the .bad name, so its contents are kept and a later store cannot write
  // over them.
  EXPECT_FALSE(vm_test::file_exists(path));
  EXPECT_TRUE(vm_test::file_exists(path + ".bad"));
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.lines()[0].substr(0, 2), "2|");
}

TEST(Platform_Sdk, stats_file_reader_refuses_hostile_text) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  };
  // The number limits are tried at their edges: a time fits 32 bits unsigned, so 4294967295 passes
  // and 4294967296 fails; a stat fits 32 bits signed, so -2147483648 passes and 2147483648 fails.
  // The last text is one byte over 64 KiB.
  const Case cases[] = {
      {"empty", "", true},
      {"both kinds, CRLF", "achievement a.b-c_1 5\r\nstat x -2147483648\r\n", true},
      {"largest time", "achievement k 4294967295\n", true},
      {"unknown kind", "medal k 1\n", false},
      {"missing number", "achievement k\n", false},
      {"extra word", "stat k 1 2\n", false},
      {"letters in number", "stat k 12ab\n", false},
      {"negative time", "achievement k -1\n", false},
      {"time too large", "achievement k 4294967296\n", false},
      {"stat too large", "stat k 2147483648\n", false},
      {"very long number", "stat k 99999999999999999999999999\n", false},
      {"slash in name", "stat ../k 1\n", false},
      {"name too long", "stat " + std::string(65, 'a') + " 1\n", false},
      {"oversized", std::string(64 * 1024 + 1, '\n'), false},
  };
  for (const Case& c : cases) {
    // A new Stats for each case, so records read from one text cannot affect the next. The parser
    // needs no running client.
    Stats s;
    EXPECT_EQ(parse_stats_file(c.text, s), c.ok) << c.name;
  }
}

TEST(Platform_Sdk, stats_file_round_trip) {
  Sdk_Session sdk("");
  stats()->set_achievement("one_of_the_seven");
  stats()->set_stat_int("count", 42);
  // Words in a record are separated by spaces, so a name with a space in it would read back as an
  // extra word.
  stats()->set_achievement("bad name");  // refused: the file keeps one record per line
  const std::string text = stats_file_text(*stats());
  Stats back;
  ASSERT_TRUE(parse_stats_file(text, back));
  // Comparing the texts covers names, unlock times and values in one step, since the text holds
  // all that the file keeps.
  EXPECT_EQ(stats_file_text(back), text);
  EXPECT_EQ(text.find("bad name"), std::string::npos);
}
