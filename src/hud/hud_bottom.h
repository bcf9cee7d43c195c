// The bottom build bar of the map screen: one icon per build menu, the demolish icon and, in the
// editor, the ground and tools icons; the panel of cards an icon opens above it, with its scroll
// arrows and its two check boxes. The bar only builds interface items and hands the map its tool.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "media/z_item.h"
#include "media/z_item_button.h"

class A_Build_All;
class A_Grid;
class A_Grid_Nature;
class A_Menu;
class A_Mn;
class A_Mn_Template;
class Tile_Scene;
class Z_Atom;
class Z_Flat_Texture;
class Z_Ui_Scaled_Item;

// One icon of the bar. Kinds: 0 a build menu, 1 the editor tools, 2 the editor ground, 3 demolish.
class HUD_Bottom_Icon : public Z_Button {
 public:
  static constexpr int kind_menu = 0;
  static constexpr int kind_tools = 1;
  static constexpr int kind_ground = 2;
  static constexpr int kind_demolish = 3;

  HUD_Bottom_Icon(Z_Point position, int kind, A_Menu* menu);
  ~HUD_Bottom_Icon() override;

  // Adds the states and the tooltip of the icon; `menu_number` counts the menu icons from 1 (the
  // first six show the key of their menu signal). The picture its highlight shows, or null.
  const Z_Flat_Texture* build_states(int menu_number);

  int kind_;
  A_Menu* menu_;
};

class HUD_Bottom : public Z_Ui_Item, public Z_Action_Listener {
 public:
  // Pixel lengths at interface scale 1.
  static constexpr float icon_pitch = 80.0f;
  static constexpr float card_pitch = 124.0f;

  explicit HUD_Bottom(Tile_Scene& map);
  ~HUD_Bottom() override;

  bool mouse_wheel(Z_Mouse_Record& rec) override;
  bool mouse_held(Z_Mouse_Record& rec) override;
  bool mouse_up(Z_Mouse_Record& rec) override;
  bool mouse_down(Z_Mouse_Record& rec) override;

  void on_icon(Z_Button_Action& action);
  void on_entry(Z_Button_Action& action);
  void on_arrow(Z_Button_Action& action);
  void on_keep_checkbox(Z_Button_Action& action);
  void on_range_checkbox(Z_Button_Action& action);

  void add_icon(int kind, A_Menu* menu, int index);
  // Closes the open panel; whether one was open.
  bool close_menus();
  // As a left click on icon i, counted without the editor's two icons; past the last, nothing.
  void click_icon(int i);

  // Opens the panel of icon idx, closes the open one when idx is its icon, or picks the demolish
  // tool.
  void build_panel(int idx);
  // Scrolls the open panel by dir cards (+1 reveals the previous card, -1 the next).
  void update_selection(int dir);
  void build_menu_panel(A_Menu* menu, Z_Ui_Item* container);
  void build_editor_panel(Z_Ui_Item* container);
  void build_editor_tools(Z_Ui_Item* container);

  // The index of the demolish icon: 2 in the editor, else 0.
  int demolish_index() const;

  Tile_Scene& map_;
  std::vector<A_Menu*> menus_;
  std::vector<A_Build_All*> allowed_buildings_;
  std::vector<A_Grid*> grids_;
  std::vector<A_Grid_Nature*> grid_natures_;
  std::vector<A_Mn*> allowed_monuments_;
  std::vector<A_Mn_Template*> allowed_templates_;
  std::vector<HUD_Bottom_Icon*> icons_;
  std::vector<Z_Ui_Item*> highlights_;
  Z_Ui_Scaled_Item* highlight_background_ = nullptr;
  Z_Ui_Item* selection_container_ = nullptr;
  // Pairs: entry 2j is card j's label, entry 2j + 1 its card button.
  std::vector<Z_Ui_Item*> entries_;
  Z_Button* keep_checkbox_ = nullptr;
  Z_Button* range_checkbox_ = nullptr;
  Z_Button* left_arrow_ = nullptr;
  Z_Button* right_arrow_ = nullptr;
  int icon_count_ = -1;

 private:
  // The normal and hover faces of a card being made.
  struct Faces;
  // Appends card j (j the cards so far): its label centred above it, shortened to fit when asked,
  // and its button showing the faces; the caller sets what the button stands for.
  Z_Button* add_card(Z_Ui_Item* container, Faces faces, const std::string& label, bool shorten);
  void add_building_card(A_Build_All* building, Z_Ui_Item* container);
  void add_kit_card(Z_Atom* record, int32_t icon, const std::string& name, bool monument, Z_Ui_Item* container);
  Z_Button* make_check_box(bool keep, int right_end);
  void remove_part(Z_Ui_Item*& item);
  template <class T>
  void remove_part(T*& item) {
    Z_Ui_Item* plain = item;
    remove_part(plain);
    item = nullptr;
  }
};
