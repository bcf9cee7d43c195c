// The campaign list and the mission list of a campaign (or of no campaign). Until their cards
// exist they show a flat screen that remembers what it lists; Escape goes back to the main menu.
#pragma once

#include <cstdint>
#include <vector>

#include "media/z_scene.h"

class A_Campaign;

class Menu_Cms_Scene : public Z_Scene {
 public:
  explicit Menu_Cms_Scene(Z_Point size);

  // Builds the cards for a list mode.
  virtual void init(int32_t mode);
  void draw() override;
  bool on_key_down(Z_Key_Record& rec) override;

  int32_t mode() const { return mode_; }

 protected:
  int32_t mode_ = -1;
};

class Menu_Cms_Campaigns : public Menu_Cms_Scene {
 public:
  Menu_Cms_Campaigns(Z_Point size, std::vector<A_Campaign*> campaigns);
  const std::vector<A_Campaign*>& campaigns() const { return campaigns_; }

 private:
  std::vector<A_Campaign*> campaigns_;
};

class Menu_Cms_Missions : public Menu_Cms_Scene {
 public:
  // A null campaign lists the missions of no campaign.
  Menu_Cms_Missions(Z_Point size, A_Campaign* campaign);
  A_Campaign* campaign() const { return campaign_; }

 private:
  A_Campaign* campaign_;
};
