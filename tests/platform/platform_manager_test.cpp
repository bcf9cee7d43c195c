// The platform manager on our platform client: achievement tables, the exact callback lines, and
// unlocks that wait until the statistics have arrived.
#include <gtest/gtest.h>

#include "../support/log_capture.h"
#include "../support/test_home.h"
#include "platform/platform_sdk.h"
#include "platform/platform_gog_manager.h"

namespace {
using Lines = std::vector<std::string>;

// The client, then the manager on it, torn down in the application's order.
struct Platform_Fixture : ::testing::Test {
  void SetUp() override {
    // A fresh temporary folder each time, because the client keeps achievements in a file there
    // and an unlock saved by one test would show up in the next.
    platform_sdk::init({"", "", vm_test::make_temp_dir("platform")});
    manager = std::make_unique<Platform_Gog_Manager>();
    ASSERT_TRUE(manager->init());
  }
  void TearDown() override {
    // The manager goes first because its destructor takes its listeners off the client's
    // registrar, and that registrar is null once the client has shut down.
    manager->shutdown();
    manager.reset();
    platform_sdk::shutdown();
  }
  // Two frames: the sign-in answer, then the statistics.
  void arrive() {
    // One update delivers one round of answers, so a single call would leave the manager signed in
    // but still without statistics.
    manager->update();
    manager->update();
  }
  // Being a member, the capture is already running when SetUp starts the client and the manager.
  // Each captured line is the level number, a bar and the text, so "2|" opens an error line.
  vm_test::Log_Capture log;
  std::unique_ptr<Platform_Gog_Manager> manager;
};

const std::string retrieved_line =
    "1|[Gog_Manager::OnUserStatsAndAchievementsRetrieveSuccess] Stats and achievements retrieved. User: 1";
}  // namespace

TEST_F(Platform_Fixture, tables_map_missions_to_keys) {
  // Indices count from 0 while the numbers in the keys count from 1: index 12 gives mission_13,
  // and index 13 starts the next group with orbalan_1.
  EXPECT_EQ(manager->achievement_key(0), "mission_1");
  EXPECT_EQ(manager->achievement_key(12), "mission_13");
  EXPECT_EQ(manager->achievement_key(13), "orbalan_1");
  EXPECT_EQ(manager->achievement_key(18), "orbalan_all");
  EXPECT_EQ(manager->achievement_key(21), "one_of_the_seven");
  const auto& missions = manager->mission_achievements();
  EXPECT_EQ(missions.size(), 13u);
  EXPECT_EQ(missions.at("base::mission.vl.1"), 0);
  EXPECT_EQ(missions.at("base::mission.vl.13"), 12);
  EXPECT_EQ(missions.count("base::mission.vl.14"), 0u);
  const auto& guides = manager->campaign_achievements();
  EXPECT_EQ(guides.size(), 5u);
  // The same mission name leads to a different index in each table: base::mission.vl.1 is 0 among
  // the missions and 13 among the guides. The five guides take 13 to 17, and 18 is the key for all
  // of them.
  EXPECT_EQ(guides.at("base::mission.vl.1"), 13);
  EXPECT_EQ(guides.at("base::mission.vl.5"), 17);
  EXPECT_TRUE(manager->storage_supported());
  EXPECT_FALSE(manager->workshop_supported());
  EXPECT_FALSE(manager->workshop_create_item());
  EXPECT_EQ(manager->workshop_upload_progress(), -1);
  EXPECT_TRUE(manager->workshop_items().empty());
}

TEST_F(Platform_Fixture, sign_in_then_statistics_with_exact_lines) {
  manager->update();
  // The client reports this sign-in as state 3, which the manager splits into the signed and
  // logged flags. No statistics line may appear yet, as that answer needs another frame.
  EXPECT_EQ(log.lines(), Lines{"1|[Gog_Manager::OnOperationalStateChanged] signed: 1, logged: 1"});
  EXPECT_TRUE(manager->signed_in());
  EXPECT_FALSE(manager->stats_retrieved());
  log.clear();
  manager->update();
  EXPECT_EQ(log.lines(), Lines{retrieved_line});
  EXPECT_TRUE(manager->stats_retrieved());
}

TEST_F(Platform_Fixture, pending_unlocks_are_flushed_once_statistics_arrive) {
  platform_sdk::Stats* stats = platform_sdk::stats();
  // Before the statistics arrive an unlock only enters the pending set: the client is not told and
  // no store is requested. The second argument is the key's table index and must match the key.
  manager->unlock_achievement("orbalan_2", 14);
  manager->unlock_achievement("mission_10", 9);
  manager->unlock_achievement("orbalan_2", 14);  // already pending: once
  ASSERT_EQ(manager->pending_achievements().size(), 2u);
  // Table order, not text order.
  EXPECT_EQ(*manager->pending_achievements().begin(), "mission_10");
  EXPECT_TRUE(manager->is_achievement_unlocked("orbalan_2"));  // answered from the pending set
  EXPECT_FALSE(manager->is_achievement_unlocked("mission_1"));
  EXPECT_EQ(stats->stores_requested(), 0);

  arrive();
  bool unlocked = false;
  uint32_t time = 0;
  // The client is asked directly, because the manager already answered true for this key while it
  // was only pending. Only the client's own answer shows that the flush got there.
  stats->get_achievement("orbalan_2", unlocked, time);
  EXPECT_TRUE(unlocked);
  stats->get_achievement("mission_10", unlocked, time);
  EXPECT_TRUE(unlocked);
  EXPECT_EQ(stats->stores_requested(), 1);  // one store for the whole flush
  // The flush hands the keys over but does not empty the pending set, so its size says nothing
  // about whether they were sent.
  EXPECT_EQ(manager->pending_achievements().size(), 2u);

  // After arrival every unlock goes out at once, each with its own store.
  manager->unlock_achievement("architect", 19);
  // Repeating an unlock after arrival is not filtered out: one store for the flush plus two for
  // these calls makes 3.
  manager->unlock_achievement("architect", 19);
  EXPECT_EQ(stats->stores_requested(), 3);
  EXPECT_TRUE(manager->is_achievement_unlocked("architect"));
  EXPECT_FALSE(manager->is_achievement_unlocked("mission_1"));
}

TEST_F(Platform_Fixture, all_five_pending_guide_keys_count_as_unlocked) {
  // No update runs in this test, so the five answers below can come only from the pending set.
  for (int i = 13; i <= 17; ++i) manager->unlock_achievement(manager->achievement_key(i), i);
  bool all = true;
  for (int i = 13; i <= 17; ++i) all = all && manager->is_achievement_unlocked(manager->achievement_key(i));
  EXPECT_TRUE(all);
}

TEST_F(Platform_Fixture, unlocked_achievements_are_listed_when_asked) {
  // With this hook answering true, the manager writes one line per unlocked achievement once the
  // statistics are in.
  manager->hooks_.show_platform_data = [] { return true; };
  manager->unlock_achievement("tower_of_babel", 20);
  manager->unlock_achievement("mission_2", 1);
  arrive();
  const Lines lines = log.lines();
  // The sign-in line, the retrieval line and one line for each of the two unlocks. mission_2 comes
  // before tower_of_babel although it was unlocked later.
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[1], retrieved_line);
  EXPECT_EQ(lines[2], "0|Achievement 'mission_2' unlocked.");
  EXPECT_EQ(lines[3], "0|Achievement 'tower_of_babel' unlocked.");
}

TEST_F(Platform_Fixture, failure_and_overlay_lines) {
  bool paused = false;
  bool map = false;
  // The manager reaches the game through these hooks. The lambdas capture by reference, so
  // changing map below changes what the manager sees at its next call.
  manager->hooks_.map_running = [&] { return map; };
  manager->hooks_.set_game_paused = [&](bool p) { paused = p; };

  manager->on_overlay_visibility_changed(true);  // no map: nothing at all
  EXPECT_TRUE(log.lines().empty());
  map = true;
  manager->on_overlay_visibility_changed(true);
  EXPECT_TRUE(paused);
  manager->on_overlay_visibility_changed(false);
  EXPECT_FALSE(paused);
  // From here the callbacks are called directly, without an update, so the lines below come from
  // these calls and not from answers of the client.
  manager->on_overlay_state_changed(3);
  manager->on_operational_state_changed(platform_sdk::operational_logged_on);
  manager->on_stats_retrieve_failure(platform_sdk::local_user_id, platform_sdk::failure_connection);
  manager->on_stats_store_failure(platform_sdk::failure_storage);
  // A successful store writes nothing: the eight calls made once the map runs, this one included,
  // give just seven lines.
  manager->on_stats_store_success();
  manager->open_url("https://example.org");
  EXPECT_EQ(log.lines(),
            (Lines{
                "0|[Platform_Manager::overlay_changed] Overlay activated.",
                "0|[Platform_Manager::overlay_changed] Overlay deactivated.",
                "1|[Gog_Manager::OverlayStateChanged] state: 3",
                "1|[Gog_Manager::OnOperationalStateChanged] signed: 0, logged: 1",
                "2|[Gog_Manager::OnUserStatsAndAchievementsRetrieveFailure] Cannot retrieve stats and achievements. "
                "User: 1, reason: 1",
                "2|[Gog_Manager::OnUserStatsAndAchievementsRetrieveFailure] Cannot store stats and achievements. "
                "Reason: 2",
                "2|[Platform_Manager::open_url] Unsupported.",
            }));
  // The last state reported was logged on without signed in, and logged on alone does not count as
  // signed in.
  EXPECT_FALSE(manager->signed_in());
  EXPECT_FALSE(manager->stats_retrieved());  // a failure leaves unlocks waiting
  manager->unlock_achievement("mission_1", 0);
  EXPECT_EQ(manager->pending_achievements().size(), 1u);
}

TEST_F(Platform_Fixture, statistics_wait_for_arrival) {
  manager->set_stat("walked", 5);  // ignored before arrival
  EXPECT_EQ(manager->get_stat("walked"), 0);
  arrive();
  // Set again after arrival, so the 5 read back does not depend on the earlier call.
  manager->set_stat("walked", 5);
  EXPECT_EQ(manager->get_stat("walked"), 5);
}

// Written without the fixture, since it needs a manager both with a running client and with none.
TEST(Platform_Manager_Listeners, register_while_the_client_runs_and_leave_on_destruction) {
  platform_sdk::init({"", "", ""});
  platform_sdk::Listener_Registrar* reg = platform_sdk::listener_registrar();
  {
    Platform_Gog_Manager m;
    // Registration happens in the constructor, as init is not called here. Exactly one listener
    // per type also rules out registering twice.
    for (int t = 0; t < platform_sdk::listener_type_count; ++t)
      EXPECT_EQ(reg->listeners(static_cast<platform_sdk::Listener_Type>(t)).size(), 1u) << t;
  }
  // The manager has left its scope. A listener still registered now would be a pointer to a
  // destroyed object that the client could call.
  for (int t = 0; t < platform_sdk::listener_type_count; ++t)
    EXPECT_TRUE(reg->listeners(static_cast<platform_sdk::Listener_Type>(t)).empty()) << t;
  platform_sdk::shutdown();
  Platform_Gog_Manager without_client;  // nothing to register with; must not fail
  EXPECT_TRUE(without_client.init());
}
