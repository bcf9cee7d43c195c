// The settings board: the controls list on the left (menu_settings_controls.cpp), the key bindings
// on the right, and the buttons that keep or revert what was changed since the board opened.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/z_signals.h"
#include "media/z_item_button.h"
#include "media/z_scene.h"

class HUD_Dialog_Ui;
class Z_Button;
class Z_Ui_Scroll_Item;
class Z_Ui_Slider_Item;
class Z_Ui_Text_Item;
class Z_Var;

class Menu_Settings : public Z_Scene, public Z_Action_Listener {
 public:
  // Takes the backups of the variables and the key bindings.
  explicit Menu_Settings(Z_Point size);
  ~Menu_Settings() override;

  // Builds the board and both lists.
  void init();
  void reset() override;
  // Keys are taken on release: Escape closes or stops a wait, the others go to the key capture.
  bool on_key_up(Z_Key_Record& rec) override;

  // The controls list.
  void on_combo(Z_Button_Action& action);
  void on_checkbox(Z_Button_Action& action);
  void on_slider(int slider);
  // The key list.
  void on_key_button(Z_Button_Action& action);
  // The board's buttons.
  void on_reset_defaults(Z_Button_Action& action);
  void on_save(Z_Button_Action& action);
  void on_cancel(Z_Button_Action& action);
  void on_close(Z_Button_Action& action);
  void ask_close();

  void build_controls();
  void build_key_list();
  // The shown text of a combo's choice; a walker size other than the two known ones is a failed
  // check (the variable admits no other).
  std::string combo_text(const Z_Var& var, const std::string& value) const;
  // The fixed resolutions, with the monitor's when it is not among them, in byte order.
  static std::vector<std::string> resolution_list(std::optional<Z_Point> monitor);
  // The variables whose change shows the restart notice.
  static const std::vector<const Z_Var*>& restart_vars();

  bool initialised() const { return panel_ != nullptr; }
  bool changed() const { return changed_; }
  const HUD_Dialog_Ui* dialog() const { return dialog_; }

  std::vector<Z_Ui_Text_Item*> combo_;
  std::vector<Z_Var*> combo_vars_;
  std::vector<int> combo_index_;
  std::vector<std::vector<std::string>> combo_texts_;
  std::vector<std::vector<std::string>> combo_values_;
  std::vector<Z_Button*> check_buttons_;
  std::vector<Z_Var*> check_vars_;
  std::vector<Z_Ui_Item*> check_dim_on_;
  std::vector<Z_Ui_Item*> check_dim_off_;
  std::vector<Z_Ui_Slider_Item*> sliders_;
  std::vector<Z_Var*> slider_vars_;
  std::vector<Z_Var*> slider_switches_;
  std::vector<Z_Button*> key_buttons_;
  Z_Button* active_control_ = nullptr;
  Z_Ui_Text_Item* notice_text_ = nullptr;
  Z_Ui_Text_Item* hint_text_ = nullptr;
  Z_Ui_Item* panel_ = nullptr;
  int row_y_ = 0;
  Z_Ui_Item* controls_box_ = nullptr;
  Z_Ui_Scroll_Item* controls_scroll_ = nullptr;
  Z_Ui_Item* keys_box_ = nullptr;
  Z_Ui_Scroll_Item* keys_scroll_ = nullptr;
  bool changed_ = false;
  bool finished_ = false;
  HUD_Dialog_Ui* dialog_ = nullptr;

 private:
  // Controls list.
  void bind_combo(Z_Var& var, const std::vector<std::string>& choices);
  void add_section_header(const std::string& text);
  void add_control_row(const std::string& text, bool indent, int combo, int check, int slider);
  void update_slider(int check, bool force_off);
  void refresh_audio_switches();
  void show_restart_notice();
  // Key list.
  void add_key_row(const std::string& text, Signal signal);
  void make_key_button(Signal signal, int y, int slot, int index);
  void refresh_key_button(Signal signal, int slot);
  void key_capture(int code);
  void end_wait();

  void open_close_dialog();
  void close_dialog();
  void restore_backups();
  void leave();
};
