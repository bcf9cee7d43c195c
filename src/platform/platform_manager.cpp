// The achievement tables and the base workshop operations of the platform manager.
#include "platform/platform_manager.h"

#include "core/z_check.h"
#include "core/z_console.h"

namespace {
// Mission victories 0-12, the first campaign's guides 13-17, then the campaign and monuments.
constexpr const char* key_texts[Platform_Manager::achievement_count] = {
    "mission_1",   "mission_2", "mission_3",      "mission_4",       "mission_5",  "mission_6",
    "mission_7",   "mission_8", "mission_9",      "mission_10",      "mission_11", "mission_12",
    "mission_13",  "orbalan_1", "orbalan_2",      "orbalan_3",       "orbalan_4",  "orbalan_5",
    "orbalan_all", "architect", "tower_of_babel", "one_of_the_seven"};
}  // namespace

bool Platform_Manager::init() {
  for (size_t i = 0; i < keys_.size(); ++i) keys_[i] = key_texts[i];
  for (int n = 1; n <= 13; ++n) mission_achievements_["base::mission.vl." + std::to_string(n)] = n - 1;
  for (int n = 1; n <= 5; ++n) campaign_achievements_["base::mission.vl." + std::to_string(n)] = 12 + n;
  return true;
}

int Platform_Manager::key_table_index(const std::string& key) {
  for (int i = 0; i < achievement_count; ++i)
    if (key == key_texts[i]) return i;
  return -1;
}

// A platform that offers a workshop must bring its own upload; reaching the base ones is a bug.
bool Platform_Manager::workshop_create_item() {
  if (workshop_supported()) Z_ASSERT_MSG("! workshop_supported()");
  return false;
}

bool Platform_Manager::workshop_upload_item(const A_Mod*, const std::string&, const std::string&) {
  if (workshop_supported()) Z_ASSERT_MSG("! workshop_supported()");
  return false;
}

int Platform_Manager::workshop_upload_progress() {
  if (workshop_supported()) Z_ASSERT_MSG("! workshop_supported()");
  return -1;
}

void Platform_Manager::open_url(const std::string&) { z_error() << "[Platform_Manager::open_url] Unsupported."; }
