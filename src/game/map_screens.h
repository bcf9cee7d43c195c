// What the running map shows over itself: bars, minimap, adviser, victory panel, notices, tutorial
// rows and the building windows. The map tells its screens what changed; the screens stand above
// the map and keep the map's item pointers themselves. The base shows nothing, so a map without
// screens (a test of the simulation, the map baker) plays and saves exactly as a map with them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/z_point.h"
#include "media/z_item.h"

class A_Event;
class A_Tutorial;
class House;
class Popup;
class Port;
class Shrine;
class Tile_Scene;
class Warehouse;
class Z_Item_Event;
class Z_Ui_Item;

// The offset by which a hidden but kept interface item is moved off the screen.
inline constexpr Z_Point hud_parking_offset{0, -1000000};
// An item counts as hidden while it lies this far above the screen.
inline constexpr int hud_parked_below = -500000;
// How far an item slides out of view and back (the escape menu, a victory, a failed demand).
inline constexpr Z_Point hud_slide_offset{0, 1000000};

class Map_Screens {
 public:
  // Makes the screens of a map; the screens' library sets it at start-up. Empty gives the base.
  using Maker = std::function<std::unique_ptr<Map_Screens>(Tile_Scene& map)>;
  static Maker maker_;
  static std::unique_ptr<Map_Screens> make(Tile_Scene& map);

  explicit Map_Screens(Tile_Scene& map) : map_(map) {}
  virtual ~Map_Screens() = default;
  Map_Screens(const Map_Screens&) = delete;
  Map_Screens& operator=(const Map_Screens&) = delete;

  // ---- Made with the map ----
  // The adviser, the top and bottom bars and the victory panel, when the map starts.
  virtual void start() {}
  // The minimap, when play begins, before the camera is placed.
  virtual void make_minimap() {}
  // Play has begun: the minimap takes the map's zoom, which was read from a save or not.
  virtual void minimap_ready(bool zoom_read) { (void)zoom_read; }
  // The top bar shows the map's header goods again (a new map, a read one).
  virtual void goods_header_changed() {}

  // ---- Tick and frame ----
  // Right after the game's step: the top bar follows it.
  virtual void game_stepped() {}
  // Later in the tick: the adviser page on screen and the open notices follow the game.
  virtual void tick() {}
  // Once per frame while nothing covers the map: the minimap's countdown.
  virtual void frame() {}

  // ---- Notices ----
  virtual void speed_changed() {}
  // Every goods layer button is off again.
  virtual void layers_reset() {}
  // Both ground overlay buttons are off again.
  virtual void overlays_reset() {}
  virtual void requests_changed() {}
  virtual void demands_changed() {}
  // The cities' prestige terms were recomputed: the adviser's active page hears of it.
  virtual void moods_changed() {}
  // A tutorial appeared and the adviser opens at it.
  virtual void tutorial_opened(A_Tutorial* tutorial) { (void)tutorial; }
  // When the minimap shows changed tiles: at the next frame (a building), about two seconds after
  // the first of a run of changes (a monument's construction steps), or at once (a monument gone).
  enum class Redraw { next_frame, batched, now };
  // The ground of these tiles changed.
  virtual void tiles_changed(const std::vector<Z_Point>& tiles, Redraw when) { (void)tiles, (void)when; }
  // The ground of the whole map changed; reshaped when its size or orientation did.
  virtual void map_changed(bool reshaped) { (void)reshaped; }
  virtual void view_moved() {}

  // ---- Overlays ----
  // The escape menu comes (its pause mark goes) or goes.
  virtual void esc_menu(bool open) { (void)open; }
  // The pause mark stands exactly while the game is paused.
  virtual void update_pause_overlay() {}
  // A notice covers the pause: the mark goes.
  virtual void hide_pause_mark() {}
  // Moves the screens' items by the offset (into or out of view); the top bar stays where it is
  // unless with_top_bar.
  virtual void slide(Z_Point offset, bool with_top_bar) { (void)offset, (void)with_top_bar; }
  // The first screen row below the bar at the screen's top while it is in view; 0 without one.
  virtual int top_bar_bottom() const { return 0; }
  virtual void victory(bool shown) { (void)shown; }
  // An event notice, entered in the map's notices; none without screens.
  virtual Z_Item_Event* add_notice(A_Event* event, int type, const void* data);
  // Closes an open notice, keeping the others' order.
  virtual void remove_notice(Z_Ui_Item* item) { (void)item; }
  virtual void add_tutorial(A_Tutorial* tutorial) { (void)tutorial; }
  virtual void remove_tutorials() {}
  virtual void open_adviser() {}
  virtual void close_adviser() {}
  virtual void toggle_adviser_tab(int tab) { (void)tab; }
  virtual bool adviser_open() const { return false; }
  // Where the open adviser stands on the screen; empty while it is closed.
  virtual Z_Bounds adviser_bounds() const { return {}; }
  // A timed message line, entered in the map's messages.
  virtual void show_message(const std::string& text) { (void)text; }
  // A timed message line that stays longer, for a date that runs out.
  virtual void show_warning(const std::string& text) { (void)text; }
  // A short note at a screen point, entered in the map's messages.
  virtual void show_note(Z_Point at, const std::string& text) { (void)at, (void)text; }
  // The legend of the goods information layer stands while a goods layer is shown.
  virtual void legend(bool shown) { (void)shown; }
  virtual void open_context_menu(Z_Point position) { (void)position; }
  virtual void close_context_menu() {}
  virtual bool context_menu_open() const { return false; }
  // The question before the monument is taken off the map.
  virtual void ask_monument_removal(int32_t monument_id) { (void)monument_id; }

  // ---- The bars' keys ----
  virtual void goods_picker_key() {}
  // The goods counter at that place in the top bar.
  virtual void goods_key(int32_t index) { (void)index; }
  // The bottom bar's icon: 0 removes, 1-6 the build menus.
  virtual void menu_key(int32_t index) { (void)index; }
  // The adviser keys, in their signals' order: objectives, tutorial, tree, trade, stats, city.
  virtual void adviser_key(int32_t index) { (void)index; }
  // Closes an open build menu; whether one was open.
  virtual bool close_build_menus() { return false; }
  // Whether the bottom bar takes the mouse at that column of the screen's bottom row.
  virtual bool bottom_bar_covers(int32_t x) const {
    (void)x;
    return false;
  }

  // ---- Building windows ----
  virtual std::unique_ptr<Popup> house_window(House* house);
  virtual std::unique_ptr<Popup> port_window(Port* port, int32_t columns);
  virtual std::unique_ptr<Popup> warehouse_window(Warehouse* warehouse, int32_t columns);
  virtual std::unique_ptr<Popup> shrine_window(Shrine* shrine);

 protected:
  Tile_Scene& map_;
};
