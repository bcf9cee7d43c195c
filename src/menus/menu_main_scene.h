// The main menu: the title picture with the logo, six menu buttons, the version labels, a row of
// links to the player's own files, and at most one notice left for it by the application (mods skipped, content sets
// missing for a save, a save that does not match the content).
#pragma once

#include <string>
#include <vector>

#include "media/z_item_advanced.h"
#include "media/z_item_button.h"
#include "media/z_scene.h"

class Menu_Main_Scene : public Z_Scene, public Z_Action_Listener {
 public:
  static constexpr int link_count = 6;
  // The links, right to left: the place on the player's machine each opens (a file or folder, its
  // absolute path; empty when it cannot be named) and its caption.
  struct Link {
    std::string (*place)();
    const char* caption;
  };
  static const Link links[link_count];

  explicit Menu_Main_Scene(Z_Point size);

  void draw() override;
  void update() override;
  int audio_mode() override { return 0; }

  // Opens the notice popup and returns its second button, or null without a second label. No
  // popup may be open.
  Z_Button* open_popup(const std::string& title, const std::string& text, const std::string& second_label);

  void on_button(Z_Button_Action& action);
  void open_link(Z_Button_Action& action);

  Z_Ui_Item* popup() const { return popup_; }
  // The body of notice 3: the names between colour marks, separated by ", " and ended by ".".
  static std::string missing_sets_text(const std::vector<std::string>& sets);

 private:
  void close_popup();

  Z_Ui_Item* popup_ = nullptr;
  // The title picture and the logo are decoded at the first draw: the menu is built beneath the
  // loading screen, which would otherwise hold them with its own full-screen picture. The title
  // picture's item is placed from the file's header.
  Z_Ui_Scaled_Item* background_ = nullptr;
  std::string background_path_;
  Z_Ui_Item* logo_ = nullptr;
  std::string logo_path_;
};
