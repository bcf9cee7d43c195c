// Platform manager callbacks and the pending-unlock queue. Every callback runs inside update, on
// the game's thread, so nothing here needs a lock.
#include "platform/platform_gog_manager.h"

#include "core/z_console.h"

namespace {
// User ids carry the id's kind in their top byte; the log shows the plain number below it.
unsigned long long shown_user_id(platform_sdk::User_Id id) { return id & ((platform_sdk::User_Id{1} << 56) - 1); }
}  // namespace

// An unknown key has index -1, which the cast turns into the largest unsigned value, behind the
// table's 0 to 21. So "mission_2" (1) comes before "architect" (19), and both before an unknown
// key. Two unknown keys tie on the index and are ordered by text; without that step the set would
// take them for duplicates and keep only one.
bool Platform_Gog_Manager::Pending_Order::operator()(const std::string& a, const std::string& b) const {
  const int ia = Platform_Manager::key_table_index(a);
  const int ib = Platform_Manager::key_table_index(b);
  const unsigned ua = static_cast<unsigned>(ia), ub = static_cast<unsigned>(ib);  // -1 sorts last
  if (ua != ub) return ua < ub;
  return a < b;
}

// The base call comes first because it fills the keys that achievement_key returns later. Signing
// in only queues an answer, so signed_in_ turns true in a later update, not here.
bool Platform_Gog_Manager::init() {
  if (!Platform_Manager::init()) return false;
  if (platform_sdk::User* u = platform_sdk::user()) u->sign_in(0, 0);
  return true;
}

void Platform_Gog_Manager::shutdown() {
  if (platform_sdk::User* u = platform_sdk::user()) u->sign_out();
}

// Start-up takes two updates: the first delivers the sign-in answer, whose callback requests the
// statistics, and the second delivers those, because answers queued during process_data wait for
// the next call.
void Platform_Gog_Manager::update() { platform_sdk::process_data(); }

// A value set before the statistics arrive is dropped, whereas an early unlock is kept pending.
void Platform_Gog_Manager::set_stat(const std::string& name, int value) {
  if (!stats_retrieved_) return;
  if (platform_sdk::Stats* s = platform_sdk::stats()) {
    s->set_stat_int(name, value);
    s->store_stats_and_achievements();
  }
}

int Platform_Gog_Manager::get_stat(const std::string& name) {
  platform_sdk::Stats* s = platform_sdk::stats();
  if (!stats_retrieved_ || !s) return stat_fallback_;
  return s->get_stat_int(name);
}

// The index is ignored. Until the statistics arrive the key waits in the set, where a repeated
// unlock leaves one entry.
void Platform_Gog_Manager::unlock_achievement(const std::string& key, int) {
  platform_sdk::Stats* s = platform_sdk::stats();
  if (stats_retrieved_ && s) {
    s->set_achievement(key);
    s->store_stats_and_achievements();
  } else {
    pending_achievements_.insert(key);
  }
}

bool Platform_Gog_Manager::is_achievement_unlocked(const std::string& key) {
  platform_sdk::Stats* s = platform_sdk::stats();
  if (stats_retrieved_ && s) {
    bool unlocked = false;
    uint32_t time = 0;
    s->get_achievement(key, unlocked, time);
    return unlocked;
  }
  // An unlock that is still waiting already counts as unlocked.
  return pending_achievements_.count(key) != 0;
}

void Platform_Gog_Manager::on_operational_state_changed(uint32_t state) {
  signed_in_ = (state & platform_sdk::operational_signed_in) != 0;
  logged_on_ = (state & platform_sdk::operational_logged_on) != 0;
  z_warning() << "[Gog_Manager::OnOperationalStateChanged] signed: " << (signed_in_ ? 1 : 0)
              << ", logged: " << (logged_on_ ? 1 : 0);
  if (signed_in_)
    if (platform_sdk::Stats* s = platform_sdk::stats()) s->request_user_stats_and_achievements(0);
}

void Platform_Gog_Manager::on_overlay_state_changed(int state) {
  z_warning() << "[Gog_Manager::OverlayStateChanged] state: " << state;
}

void Platform_Gog_Manager::on_overlay_visibility_changed(bool visible) {
  // An empty hook counts as no running map; the change is then neither logged nor passed on as a
  // pause.
  if (!hooks_.map_running || !hooks_.map_running()) return;
  if (visible)
    z_message() << "[Platform_Manager::overlay_changed] Overlay activated.";
  else
    z_message() << "[Platform_Manager::overlay_changed] Overlay deactivated.";
  if (hooks_.set_game_paused) hooks_.set_game_paused(visible);
}

void Platform_Gog_Manager::on_stats_retrieve_success(platform_sdk::User_Id user) {
  z_warning() << "[Gog_Manager::OnUserStatsAndAchievementsRetrieveSuccess] Stats and achievements retrieved. User: "
              << shown_user_id(user);
  stats_retrieved_ = true;
  platform_sdk::Stats* s = platform_sdk::stats();
  if (!s) return;
  // One store after the loop covers all pending keys. A repeated retrieve sends them again without
  // harm, as set_achievement leaves an unlocked key and its time alone.
  if (!pending_achievements_.empty()) {
    // The pending set keeps its keys: it is only read again before a later retrieve.
    for (const std::string& key : pending_achievements_) s->set_achievement(key);
    s->store_stats_and_achievements();
  }
  if (hooks_.show_platform_data && hooks_.show_platform_data()) {
    for (int i = 0; i < achievement_count; ++i) {
      bool unlocked = false;
      uint32_t time = 0;
      s->get_achievement(achievement_key(i), unlocked, time);
      if (unlocked)
        z_message() << "Achievement '" << s->get_achievement_display_name(achievement_key(i)) << "' unlocked.";
    }
  }
}

// The pending set stays untouched, so its keys can still go out with a later success.
void Platform_Gog_Manager::on_stats_retrieve_failure(platform_sdk::User_Id user, platform_sdk::Failure_Reason reason) {
  z_error() << "[Gog_Manager::OnUserStatsAndAchievementsRetrieveFailure] Cannot retrieve stats and achievements. User: "
            << shown_user_id(user) << ", reason: " << static_cast<int>(reason);
}

// The values remain in the client's memory, and the next store writes them all again.
void Platform_Gog_Manager::on_stats_store_failure(platform_sdk::Failure_Reason reason) {
  z_error() << "[Gog_Manager::OnUserStatsAndAchievementsRetrieveFailure] Cannot store stats and achievements. Reason: "
            << static_cast<int>(reason);
}
