// The load and save screens: one board over the full-screen background listing the saves of the
// local disk and of the platform's cloud, with a selection, a yes/no box for deleting and
// overwriting, and the quick- and autosave filter. The two screens differ only in their main
// action and a few texts, which the subclasses give.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/z_file_device.h"
#include "media/z_item_button.h"
#include "media/z_scene.h"

class A_Campaign;
class A_Mission;
class Z_Ui_Input_Text;
class Z_Ui_Scaled_Item;
class Z_Ui_Scroll_Item;
class Z_Ui_Scrollbar_Item;
struct Z_Font_Style;

// The two values of the confirmation box: overwrite a save, delete the selected one.
inline constexpr int ls_confirm_overwrite = 0;
inline constexpr int ls_confirm_delete = 1;

class Menu_Ls_Scene : public Z_Scene, public Z_Action_Listener {
 public:
  explicit Menu_Ls_Scene(Z_Point size);

  // Builds the board and fills the list; called once, right after the scene is shown.
  void init();
  // Rebuilds the list from the devices; whatever was selected is let go.
  void fill_saves();
  // Draws one look of a row (its texts in the style, the cloud mark, the separator) into the item.
  void add_save_row(Z_Ui_Item* item, const Z_Font_Style* style, const Save_Info& save, A_Mission* mission,
                    A_Campaign* campaign);
  void clear_selection();
  void open_confirmation(const std::string& text, int value);
  void close_confirmation();

  virtual std::string bottom_board_image() const = 0;
  virtual std::string title_text() const = 0;
  virtual std::string button_text() const = 0;
  virtual bool is_save() const = 0;
  virtual bool is_load() const = 0;

  bool on_mouse_up(Z_Mouse_Record& rec) override;
  bool on_signal_up(int& signal) override;

  // Handlers of the board's buttons.
  void select_row(Z_Button_Action& action);
  virtual void on_main_action(Z_Button_Action& action) = 0;
  void ask_delete(Z_Button_Action& action);
  void on_name_focus();
  void on_name_edit();
  // A typed character the name box did not take: the rule of a name shows below the box.
  void on_name_refused();
  void on_confirm(Z_Button_Action& action);
  void on_close_confirmation(Z_Button_Action& action);
  void back(Z_Button_Action& action);
  void toggle_quick_auto(Z_Button_Action& action);

  bool initialised() const { return panel_ != nullptr; }
  // The selected save, or null.
  const Save_Info* selected_save() const;

  Z_Ui_Item* panel_ = nullptr;
  int bottom_height_ = 0;
  Z_Ui_Scroll_Item* list_ = nullptr;
  Z_Ui_Scrollbar_Item* scrollbar_ = nullptr;
  std::vector<Z_Button*> rows_;
  std::vector<Save_Info> saves_;
  int32_t selected_position_ = -1;
  Z_Button* main_button_ = nullptr;
  Z_Button* delete_button_ = nullptr;
  Z_Ui_Input_Text* name_input_ = nullptr;
  // The rule of a save's name, shown while the last character typed was refused.
  Z_Ui_Item* name_rule_ = nullptr;
  Z_Button* cloud_box_ = nullptr;
  Z_Button* quick_auto_box_ = nullptr;
  Z_Ui_Item* confimation_ = nullptr;
  Z_Ui_Scaled_Item* gradient_ = nullptr;

 protected:
  // Both action buttons to one look (3 enabled, 4 disabled).
  void set_buttons(int key);
  // The text of the name field, empty on the load screen.
  std::string typed_name() const;
  // The device a new save goes to: the cloud when its box is ticked.
  int32_t chosen_device() const;
};

class Menu_Ls_Load : public Menu_Ls_Scene {
 public:
  explicit Menu_Ls_Load(Z_Point size);

  std::string bottom_board_image() const override;
  std::string title_text() const override;
  std::string button_text() const override;
  bool is_save() const override { return false; }
  bool is_load() const override { return true; }
  void on_main_action(Z_Button_Action& action) override { load_selected(action); }

  // Asks the application to load the selected save; nothing without a compatible selection.
  void load_selected(Z_Button_Action& action);
};

class Menu_Ls_Save : public Menu_Ls_Scene {
 public:
  explicit Menu_Ls_Save(Z_Point size);

  std::string bottom_board_image() const override;
  std::string title_text() const override;
  std::string button_text() const override;
  bool is_save() const override { return true; }
  bool is_load() const override { return false; }
  void on_main_action(Z_Button_Action& action) override { save(action); }

  // Saves the running map under the typed name, asking first before a listed save is replaced.
  void save(Z_Button_Action& action);
};
