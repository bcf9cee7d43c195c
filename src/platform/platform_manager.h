// The game's one door to the distribution platform: achievement tables, the per-frame pump and
// the workshop operations a platform without a workshop leaves at their do-nothing defaults.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

class A_Mod;

// What the platform needs to know of the running game, supplied by the application; every hook
// may be left empty (no map, never paused, no extra logging).
struct Platform_Hooks {
  std::function<bool()> map_running;          // a map scene is on
  std::function<void(bool)> set_game_paused;  // pause or resume the running map
  std::function<bool()> show_platform_data;   // log unlocked achievements on arrival
};

class Platform_Manager {
 public:
  static constexpr int achievement_count = 22;

  Platform_Manager() = default;
  virtual ~Platform_Manager() = default;
  Platform_Manager(const Platform_Manager&) = delete;
  Platform_Manager& operator=(const Platform_Manager&) = delete;

  // Fills the key table and the two mission maps; true.
  virtual bool init();
  virtual void shutdown() {}
  // Called every frame.
  virtual void update() {}
  virtual bool storage_supported() = 0;
  virtual bool workshop_supported() = 0;
  virtual void set_stat(const std::string& name, int value) = 0;
  virtual void unlock_achievement(const std::string& key, int index) = 0;
  virtual bool workshop_create_item();
  virtual bool workshop_upload_item(const A_Mod* mod, const std::string& folder, const std::string& preview);
  // stage * 1000 + percent of the running upload, -1 when none runs.
  virtual int workshop_upload_progress();
  virtual int workshop_mod_type() { return 0; }
  // (name, folder) of every workshop mod.
  virtual std::vector<std::pair<std::string, std::string>> workshop_items() { return {}; }
  virtual void open_url(const std::string& address);
  virtual int get_stat(const std::string& name) = 0;
  virtual bool is_achievement_unlocked(const std::string& key) = 0;

  const std::string& achievement_key(int index) const { return keys_.at(static_cast<size_t>(index)); }
  // Index of a key in the table, -1 when it is not one of ours.
  static int key_table_index(const std::string& key);
  // Mission full name -> key index, for a won mission and for a finished guide.
  const std::map<std::string, int>& mission_achievements() const { return mission_achievements_; }
  const std::map<std::string, int>& campaign_achievements() const { return campaign_achievements_; }

  Platform_Hooks hooks_;

 protected:
  // What get_stat answers before the platform has sent the statistics.
  int stat_fallback_ = 0;

 private:
  std::array<std::string, achievement_count> keys_;
  std::map<std::string, int> mission_achievements_;
  std::map<std::string, int> campaign_achievements_;
};
