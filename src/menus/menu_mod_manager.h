// The mod manager screen: every installed mod as a card with its preview on the left, the active
// list for the next start on the right, arrows between them and up and down. Each accepted change
// is written to v_active_mods at once; Cancel puts back the value the screen found.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "media/z_item_button.h"
#include "media/z_scene.h"

class HUD_Dialog_Ui;
class Mod_Manager;
class Z_Flat_Texture;
class Z_Ui_Scroll_Item;
class Z_Ui_Scrollbar_Item;
class Z_Ui_Text_Item;

class Menu_Mod_Manager : public Z_Scene, public Z_Action_Listener {
 public:
  // Keeps the current v_active_mods for Cancel; builds nothing.
  explicit Menu_Mod_Manager(Z_Point size);
  ~Menu_Mod_Manager() override;

  void init();
  bool on_key_up(Z_Key_Record& rec) override;

  void leave(Z_Button_Action& action);
  void on_clear_selection(Z_Button_Action& action);
  void on_toggle_active(Z_Button_Action& action);
  void on_move_left(Z_Button_Action& action);
  void on_move_right(Z_Button_Action& action);
  void on_move_up(Z_Button_Action& action);
  void on_move_down(Z_Button_Action& action);
  void on_save_mods(Z_Button_Action& action);
  void cancel(Z_Button_Action& action);

  void build_all_mods();
  // Brings card all_idx's overlay in line with the active list. The first call builds it; later
  // ones change its stripe and check box in place, since the box may be the one whose click is
  // being handled.
  void build_mod_controls(size_t all_idx);
  void rebuild_pending();
  bool enable_mod(size_t all_idx, bool rebuild);
  void disable_mod(size_t pending_idx, bool rebuild);

  bool initialised() const { return board_ != nullptr; }

  Z_Ui_Item* board_ = nullptr;
  Z_Ui_Scroll_Item* all_scroll_ = nullptr;
  Z_Ui_Scroll_Item* pending_scroll_ = nullptr;
  Z_Ui_Scrollbar_Item* pending_scrollbar_ = nullptr;
  std::vector<Z_Ui_Item*> card_overlays_;
  std::vector<Z_Button*> all_cards_;
  std::vector<Z_Button*> pending_cards_;
  // The parts of each overlay that follow the active list.
  std::vector<Z_Ui_Item*> card_stripes_;
  std::vector<Z_Button*> card_boxes_;
  Z_Ui_Text_Item* notice_ = nullptr;
  HUD_Dialog_Ui* dialog_ = nullptr;
  bool changed_ = false;
  std::unique_ptr<Z_Flat_Texture> card_, card_selected_, card_stripe_black_, card_stripe_green_, stripe_,
      stripe_selected_;
  std::vector<std::unique_ptr<Z_Flat_Texture>> previews_;
  std::vector<std::unique_ptr<Z_Flat_Texture>> thumbnails_;

 private:
  Mod_Manager& mods() const;
  void show_notice(const std::string& text);
  // Moves the selected rows one place; false when the move was refused.
  bool move_rows(bool up);
  // Positions of the buttons of a list that show the selected look, ascending.
  static std::vector<int32_t> selected(const std::vector<Z_Button*>& buttons);
  // A mod's picture shrunk to fit a black square of the side, or null.
  static std::unique_ptr<Z_Flat_Texture> fitted_square(const Z_Flat_Texture& picture, int side);
};
