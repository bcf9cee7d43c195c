// The platform manager on our platform client: signs the local user in, listens to the client's
// answers (all delivered inside update) and keeps unlocks pending until the statistics arrive.
#pragma once

#include <set>
#include <string>

#include "platform/platform_sdk.h"
#include "platform/platform_manager.h"

class Platform_Gog_Manager
    : public Platform_Manager,
      public platform_sdk::Self_Registering_Listener<platform_sdk::Operational_State_Listener>,
      public platform_sdk::Self_Registering_Listener<platform_sdk::Overlay_Initialization_Listener>,
      public platform_sdk::Self_Registering_Listener<platform_sdk::Overlay_Visibility_Listener>,
      public platform_sdk::Self_Registering_Listener<platform_sdk::Stats_Retrieve_Listener>,
      public platform_sdk::Self_Registering_Listener<platform_sdk::Stats_Store_Listener> {
 public:
  Platform_Gog_Manager() = default;
  ~Platform_Gog_Manager() override = default;

  bool init() override;
  void shutdown() override;
  void update() override;
  bool storage_supported() override { return true; }
  bool workshop_supported() override { return false; }
  void set_stat(const std::string& name, int value) override;
  void unlock_achievement(const std::string& key, int index) override;
  int get_stat(const std::string& name) override;
  bool is_achievement_unlocked(const std::string& key) override;

  void on_operational_state_changed(uint32_t state) override;
  void on_overlay_state_changed(int state) override;
  void on_overlay_visibility_changed(bool visible) override;
  void on_stats_retrieve_success(platform_sdk::User_Id user) override;
  void on_stats_retrieve_failure(platform_sdk::User_Id user, platform_sdk::Failure_Reason reason) override;
  void on_stats_store_success() override {}
  void on_stats_store_failure(platform_sdk::Failure_Reason reason) override;

  bool signed_in() const { return signed_in_; }
  bool logged_on() const { return logged_on_; }
  bool stats_retrieved() const { return stats_retrieved_; }

  // Pending keys come out in key-table order, keys outside the table after them by text.
  struct Pending_Order {
    bool operator()(const std::string& a, const std::string& b) const;
  };
  const std::set<std::string, Pending_Order>& pending_achievements() const { return pending_achievements_; }

 private:
  bool signed_in_ = false;
  bool logged_on_ = false;
  bool stats_retrieved_ = false;
  std::set<std::string, Pending_Order> pending_achievements_;
};
