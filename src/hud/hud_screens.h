// The screens a map shows when the game runs with its interface: bars, minimap, adviser, victory
// panel, notices, tutorial rows, messages and the building windows. The application installs them
// at start-up; they make their items on the map's scene and keep the map's pointers to them.
#pragma once

#include <memory>

#include "game/map_screens.h"

class HUD_Screens : public Map_Screens {
 public:
  // Every map made from now on gets these screens; uninstall gives plain maps again.
  static void install();
  static void uninstall();

  explicit HUD_Screens(Tile_Scene& map) : Map_Screens(map) {}

  void start() override;
  void make_minimap() override;
  void minimap_ready(bool zoom_read) override;
  void goods_header_changed() override;

  void game_stepped() override;
  void tick() override;
  void frame() override;

  void speed_changed() override;
  void layers_reset() override;
  void overlays_reset() override;
  void requests_changed() override;
  void demands_changed() override;
  void moods_changed() override;
  void tutorial_opened(A_Tutorial* tutorial) override;
  void tiles_changed(const std::vector<Z_Point>& tiles, Redraw when) override;
  void map_changed(bool reshaped) override;
  void view_moved() override;

  void esc_menu(bool open) override;
  void update_pause_overlay() override;
  void hide_pause_mark() override;
  void slide(Z_Point offset, bool with_top_bar) override;
  int top_bar_bottom() const override;
  void victory(bool shown) override;
  Z_Item_Event* add_notice(A_Event* event, int type, const void* data) override;
  void remove_notice(Z_Ui_Item* item) override;
  void add_tutorial(A_Tutorial* tutorial) override;
  void remove_tutorials() override;
  void open_adviser() override;
  void close_adviser() override;
  void toggle_adviser_tab(int tab) override;
  bool adviser_open() const override;
  Z_Bounds adviser_bounds() const override;
  void show_message(const std::string& text) override;
  void show_warning(const std::string& text) override;
  void show_note(Z_Point at, const std::string& text) override;
  void legend(bool shown) override;
  void open_context_menu(Z_Point position) override;
  void close_context_menu() override;
  bool context_menu_open() const override;
  void ask_monument_removal(int32_t monument_id) override;

  void goods_picker_key() override;
  void goods_key(int32_t index) override;
  void menu_key(int32_t index) override;
  void adviser_key(int32_t index) override;
  bool close_build_menus() override;
  bool bottom_bar_covers(int32_t x) const override;

  std::unique_ptr<Popup> house_window(House* house) override;
  std::unique_ptr<Popup> port_window(Port* port, int32_t columns) override;
  std::unique_ptr<Popup> warehouse_window(Warehouse* warehouse, int32_t columns) override;
  std::unique_ptr<Popup> shrine_window(Shrine* shrine) override;
};
