// The entry-card lists: a board with a scrolling column of cards (title and description) on the
// left and the selected entry's picture in a frame on the right. The campaign list and the
// mission list of a campaign (or of no campaign: the scenarios) fill it from their records.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/z_item_button.h"
#include "media/z_scene.h"

class A_Campaign;
class Menu_Framed_Picture;
class A_Description_Epilogue;
class A_Mission;
class Z_Flat_Texture;
class Z_Ui_Scroll_Item;

class Menu_Cms_Scene : public Z_Scene, public Z_Action_Listener {
 public:
  explicit Menu_Cms_Scene(Z_Point size);

  // Builds the board from the entries and selects the first entry (entry 0 when it is outside
  // the list). Called once, when the subclass is complete.
  void init(int32_t first_entry);
  void select_entry(int32_t entry_id);
  bool on_signal_up(int& signal) override;

  virtual void on_back(Z_Button_Action& action);
  void on_select(Z_Button_Action& action);
  virtual void open_selected(Z_Button_Action& action);

  virtual std::string title() const = 0;
  // Empty: no subtitle.
  virtual std::string subtitle() const = 0;
  virtual int32_t entry_count() const = 0;
  virtual std::string entry_title(int32_t entry_id) const = 0;
  // Empty: the card holds only its title band.
  virtual std::string entry_description(int32_t entry_id) const = 0;
  // Null when the picture cannot be loaded.
  virtual std::unique_ptr<Z_Flat_Texture> entry_picture(int32_t entry_id) const = 0;

  int32_t selected_entry_ = 0;
  Z_Ui_Scroll_Item* scroll_item_ = nullptr;
  Menu_Framed_Picture* picture_item_ = nullptr;
  std::vector<Z_Button*> entry_buttons_;

 private:
  void add_card(int32_t entry_id, int& y);
};

class Menu_Cms_Campaigns : public Menu_Cms_Scene {
 public:
  Menu_Cms_Campaigns(Z_Point size, std::vector<A_Campaign*> campaigns);

  void on_back(Z_Button_Action& action) override;
  void open_selected(Z_Button_Action& action) override;
  std::string title() const override;
  std::string subtitle() const override { return {}; }
  int32_t entry_count() const override { return static_cast<int32_t>(campaigns_.size()); }
  std::string entry_title(int32_t entry_id) const override;
  std::string entry_description(int32_t entry_id) const override;
  std::unique_ptr<Z_Flat_Texture> entry_picture(int32_t entry_id) const override;

  std::vector<A_Campaign*> campaigns_;
};

class Menu_Cms_Missions : public Menu_Cms_Scene {
 public:
  // Lists the missions of the campaign the player has reached so far (and its epilogue once the
  // last one is finished); a null campaign lists the missions of no campaign.
  Menu_Cms_Missions(Z_Point size, A_Campaign* campaign);

  void on_back(Z_Button_Action& action) override;
  void open_selected(Z_Button_Action& action) override;
  std::string title() const override;
  std::string subtitle() const override;
  int32_t entry_count() const override { return static_cast<int32_t>(descs_.size()); }
  std::string entry_title(int32_t entry_id) const override;
  std::string entry_description(int32_t entry_id) const override;
  std::unique_ptr<Z_Flat_Texture> entry_picture(int32_t entry_id) const override;

  A_Campaign* campaign_;
  std::vector<A_Mission*> missions_;
  std::vector<A_Description_Epilogue*> descs_;
};
