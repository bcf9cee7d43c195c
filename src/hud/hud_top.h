// The map's top bar: month and turning planet, money, city, population and speed, the menu, pause
// and speed buttons, the two ground overlays, the goods layers, the adviser column and the
// objectives panel's button. The map makes it when it starts and refreshes it after every tick.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "media/z_item_advanced.h"
#include "media/z_item_button.h"

class HUD_Objectives;

class HUD_Top : public Z_Ui_Item, public Z_Action_Listener {
 public:
  static constexpr int layer = 103;
  static constexpr int adviser_tabs = 6;
  // The population bar at scale 1: its left end from the screen's centre, and per resident (90
  // apart in the narrow form) the icon's left edge and the right end of the rate written after
  // it ("100%" is about 46 wide), clear of the next resident's icon.
  static constexpr float population_bar_left = 62.0f;
  static constexpr float population_pitch = 90.0f;
  static constexpr float population_icon_left = 6.0f;
  static constexpr float population_rate_right = 90.0f;

  // Builds the bar for the running map on a screen of the size. Without the interface records
  // (a headless test, the map baker) it builds its buttons and labels without pictures or texts.
  explicit HUD_Top(Z_Point screen_size);
  ~HUD_Top() override;

  // A click that no button took is still the bar's over its strip, corner, centre piece, adviser
  // column and shown objectives panel; anywhere else the map gets it.
  bool mouse_held(Z_Mouse_Record& rec) override;
  bool mouse_up(Z_Mouse_Record& rec) override;
  bool mouse_down(Z_Mouse_Record& rec) override;

  // ---- Button handlers ----
  // A goods information button (value: goods id): every button of that goods takes the new key,
  // all others go idle; on shows the layer and switches the overlays off.
  void on_layer_button(Z_Button_Action& action);
  void on_menu_button(Z_Button_Action& action);
  void on_pause_button(Z_Button_Action& action);
  // Value +1 or -1: the speed level within 1-3; the guide's "speed_buttons" page counts each
  // press, whether or not the level moved.
  void on_speed_button(Z_Button_Action& action);
  // Pollution (a) and amenity (b): at most one overlay is on, and either hides a goods layer.
  void on_overlay_mode_a(Z_Button_Action& action);
  void on_overlay_mode_b(Z_Button_Action& action);
  void on_adviser_button(Z_Button_Action& action);
  void toggle_objectives(Z_Button_Action& action);

  // Once per tick after the game's step, also while paused.
  virtual void update();
  // "0x" while paused, else the speed level times the fast-forward factor.
  void update_speed_label();
  // The adviser buttons follow the adviser: all idle while it is parked, the shown tab's lit.
  void update_adviser_buttons();
  // Every goods information button idle and the layer hidden; the overlays stay as they are.
  void reset_layer_buttons();
  // Whether the objectives panel is shown; the bar always has one.
  bool objectives_shown() const;
  // The first screen row below the bar's strip and its centre pieces within the upper half of a
  // screen that many rows high: the side columns (the adviser buttons, the objectives) and the
  // panels parked off screen or dropped down over the map are not the bar. 0 slid out of view.
  int bar_bottom(int screen_height) const;

  // ---- Goods header and picker ----
  // Once per map, after the bar is made: the saved list (empty for a new map), cut to what the
  // header holds; services, ids past the goods and repeats are dropped silently. Builds the
  // picker, hidden, and the header.
  void build_goods_header(const std::vector<int32_t>& goods);
  // The header strip again from header_goods_, sorted; the map is given the list it saves.
  void build_header();
  void build_picker();
  // A goods information button for the goods (or service) id at the position.
  void make_goods_info_button(std::unique_ptr<Z_Button>& out, Z_Point position, int32_t goods);
  // A picker row's arrow (value: row): adds its goods to the header or removes it; a full header
  // refuses and the arrow looks up again.
  void on_picker_entry(Z_Button_Action& action);
  // The picker button (key 0: open): shows the picker beside it, or hides it.
  void place_panel(Z_Button_Action& action);
  bool picker_shown() const;

  // A left release at (-1, -1), as a key or a right click sends it to a button.
  static void release_on(Z_Button* button);

  // ---- Population bar ----
  // The bar in the form v_population_bar asks for (0 narrow, else wide), built anew.
  void build_population_bar();
  // Its button: the other form, remembered in v_population_bar.
  void toggle_population_bar(Z_Button_Action& action);

  Z_Ui_Item* background_ = nullptr;
  Z_Ui_Item* centre_bottom_ = nullptr;
  Z_Ui_Item* left_corner_ = nullptr;
  Z_Ui_Item* adviser_column_ = nullptr;
  Z_Ui_Item* population_bar_ = nullptr;
  HUD_Objectives* objectives_ = nullptr;
  Z_Ui_Rotated_Item* planet_ = nullptr;
  Z_Ui_Text_Item* month_text_ = nullptr;
  std::vector<Z_Ui_Text_Item*> population_texts_;
  Z_Ui_Text_Item* money_text_ = nullptr;
  Z_Button* pause_button_ = nullptr;
  Z_Ui_Text_Item* speed_text_ = nullptr;
  Z_Ui_Text_Item* population_text_ = nullptr;
  Z_Ui_Item* header_ = nullptr;
  // Goods ids shown in the header, saved with the map.
  std::vector<int32_t> header_goods_;
  std::vector<Z_Button*> header_buttons_;
  std::vector<Z_Ui_Text_Item*> header_counts_;
  Z_Button* picker_button_ = nullptr;
  Z_Ui_Item* picker_ = nullptr;
  // The all-goods table split into goods proper and services, each ascending.
  std::vector<int32_t> goods_ids_;
  std::vector<int32_t> service_ids_;
  std::vector<Z_Button*> picker_info_buttons_;
  std::vector<Z_Button*> picker_toggles_;
  std::vector<Z_Ui_Text_Item*> picker_counts_;
  std::vector<Z_Button*> adviser_buttons_;
  Z_Button* objectives_button_ = nullptr;
  Z_Button* pollution_button_ = nullptr;
  Z_Button* amenity_button_ = nullptr;
  int32_t max_header_goods_ = 0;
  // The screen the bar was built for, the picker's size and the population bar's form button.
  Z_Point screen_size_;
  Z_Point picker_size_;
  Z_Button* population_button_ = nullptr;

  // Whether the point lies on a piece of the bar that keeps clicks from the map: the bar's bounds
  // reach past its pieces, down to its pickers' place.
  bool covers(Z_Point p) const;

 private:
  // The per-tick numbers of the header, the shown picker and the population bar.
  void update_goods_counts();
  void update_population_bar();
};
