// The scene of a running map: a mission being played or a mission map open in the editor. It owns
// everything that exists only while a map is open: the tiles and grid corners, the camera, the
// game state, the path caches, the guide driver, the map's interface items and its render
// targets. At most one runs at a time, reached through tscene() from its start to its reset.
#pragma once

#include <allegro5/color.h>

#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/game.h"
#include "game/guide_manager.h"
#include "game/load_ref.h"
#include "game/map_start.h"
#include "game/map_screens.h"
#include "game/map_tool.h"
#include "game/navy_cache.h"
#include "game/path_cache.h"
#include "game/tile.h"
#include "game/z_allocator_fixed.h"
#include "media/z_audio_mix.h"
#include "media/z_scene.h"

class A_Build_Irrig_Bridge;
class A_Grid;
class A_Grid_Nature;
class A_Mission;
class A_Mn;
class A_Surface;
class A_Tutorial;
class Building;
class Monument;
class Popup;
class Adviser;
class Guide_Item;
class HUD_Bottom;
class HUD_Context;
class HUD_Esc;
class HUD_Info;
class HUD_Pause;
class HUD_Top;
class Minimap;
class Victory;
class Z_Flat_Texture;
class Z_Item_Event;
class Z_Ui_Item_With_Update;
class A_Event;
class Z_Stream;

// The ground layer's render target and the camera for which the ground was last drawn.
struct Map_Targets {
  Z_Point screen_size_;
  std::unique_ptr<Z_Flat_Texture> ground_;
  Z_Point cached_offset_{-1, -1};
  float cached_zoom_ = -1.0f;
};

// The tile rows and columns in view.
struct Visible_Range {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t bottom_ex = 0;
};

enum class Info_Layer { none = 0, pollution = 1, amenity = 2 };

// One vertical strip of a building's picture and the tile that draws it: scene columns [x0, x1).
struct Border_Strip {
  Z_Point tile;
  int32_t x0 = 0;
  int32_t x1 = 0;
};
// Why a placement is refused, in the order the rules ask: money below zero, the guide's marked
// places, the reach of the open farm's or monument's window, the map's edge, what already stands
// there, and the ground under a corner.
enum class Placement_Refusal { none, money, guide, shrine_reach, site_store, outside, taken, ground };

// A placement's answer: 0 refused (with its reason), 1 allowed on free ground, 2 allowed by
// replacing what stands at the anchor.
struct Placement_Verdict {
  int32_t allowed = 0;
  Placement_Refusal refusal = Placement_Refusal::none;
};

// How far from its farm's footprint a field or pasture may lie while the farm's window is open.
inline constexpr int32_t agro_reach = 3;

// The tile a pump at its anchor and rotation pours into: rotation 0 faces direction 4, 1 direction
// 6, 2 direction 0 and 3 direction 2.
Z_Point pump_outflow_tile(Z_Point anchor, int32_t rotation);

// The strips of a building of rotated size at its anchor: the tiles along its south-west side, the
// anchor, then the tiles along its south-east side.
std::vector<Border_Strip> building_border_positions(Z_Point anchor, Z_Point size);

// The map is also what the ambient sound surveys: the tiles in view, their water and their corners.
class Tile_Scene : public Z_Scene, public Ambient_Terrain {
 public:
  // The running map, from start_common to reset; null between maps and on the menus.
  static Tile_Scene* instance_;

  // Makes the map scene the application builds; empty makes a plain Tile_Scene. Tests install
  // their own.
  using Factory =
      std::function<std::unique_ptr<Tile_Scene>(Z_Point size, A_Mission* mission, bool editor, float difficulty)>;
  static Factory factory_;
  static std::unique_ptr<Tile_Scene> make(Z_Point size, A_Mission* mission, bool editor, float difficulty);

  // Nothing is loaded yet; the application places it under the loading screen.
  Tile_Scene(Z_Point size, A_Mission* mission, bool editor, float difficulty);
  // Only a reset scene may be deleted.
  ~Tile_Scene() override;

  // A new map of the size (rounded up to even, with a row of blocked ground above and below),
  // rebuilding the carried-over grid corners, buildings and agro links where they fit. Starts the
  // map first and begins play last.
  virtual void init_empty(Z_Point size, const Resize_Grids& grids, const Resize_Builds& builds,
                          const Resize_Parents& parents);
  // The shared start of every map, before it is filled: it becomes the running map.
  virtual void start_common();
  // Reads the map record after the residents count; false when the record is bad (a failed
  // stream counts as bad too).
  virtual bool load(Z_Stream& stream);
  // Finishes a new or loaded map before its first frame.
  virtual void begin_play(bool restored);
  // Writes the map record after the save header: mission, active records with their fingerprints
  // and whether the map uses them, the content sets of the used records, the goods table and the
  // residents count, then the map itself.
  virtual void save(Z_Stream& stream);
  // A timed message on the map (after a quick or automatic save).
  virtual void show_message(const std::string& text);
  // A short note at a screen point (a refusal at the pointer).
  void show_message_value(Z_Point screen, const std::string& text);
  // Pauses or resumes the game (the platform overlay does it).
  virtual void set_paused(bool paused);
  // Whether the escape menu is open; the window confines the mouse only while it is closed.
  virtual bool escape_menu_open() const { return esc_menu_open_; }
  // Whether the record is in use by this map; decided per kind of record.
  virtual bool uses_atom(const Z_Atom* atom) const;
  // What "resize_map" carries into the new map: every grid corner, the buildings other than
  // monument sites and nature grids, and each field's or pasture's shrine.
  virtual void fill_resize_lists(Resize_Grids& grids, Resize_Builds& builds, Resize_Parents& parents) const;
  // The leading sections of the map record, the part the application checks when a save is
  // opened: mission, active records, content sets of the used ones, goods table, residents count.
  void save_content_sections(Z_Stream& stream) const;
  // Reads past the leading content sections, as far as the map ends; false when cut short.
  static bool skip_content_sections(Z_Stream& stream);

  // ---- Clone self-check ----
  // Saves the map into memory, reads it into a clone that from then on ticks in lockstep, and
  // compares the two at once; a difference is a failed check.
  void clone();
  void unclone();
  // Logs every difference from the clone; false when any.
  bool test_equal(const Tile_Scene& other) const;
  // One lockstep tick of the clone, with the pause the source's tick began with, then the comparison.
  void tick_clone(bool paused);

  // The readers of the record's parts; each logs what was wrong and answers false.
  class Name_Cache;
  bool load_grid(Z_Stream& stream, Name_Cache& names);
  bool load_tiles(Z_Stream& stream);
  bool load_ships(Z_Stream& stream, Name_Cache& names);
  bool load_buildings(Z_Stream& stream, std::vector<Load_Ref>& refs, Name_Cache& names);
  bool load_walkers(Z_Stream& stream, Name_Cache& names);
  bool load_monuments(Z_Stream& stream);
  // Resolves the links objects read before the objects they name existed.
  bool link_loaded(const std::vector<Load_Ref>& refs);
  // The game's counters that follow from what was read.
  void load_epilogue();

  // ---- Placing and removing buildings ----
  // The rules that do not look at the ground: money, guide, the reach of an open window.
  bool can_place(A_Build_All* atom, Z_Point pos, int32_t rotation) const;
  // The same rules with the one that refused, none when they allow.
  Placement_Refusal place_refusal(A_Build_All* atom, Z_Point pos, int32_t rotation) const;
  // 0 refused, 1 allowed on free ground, 2 allowed by replacing what stands at the anchor.
  int32_t free2build(A_Build_All* atom, Z_Point pos, int32_t rotation) const;
  // The same answer with the reason of a refusal.
  Placement_Verdict judge_placement(A_Build_All* atom, Z_Point pos, int32_t rotation) const;
  // The channel bridge that a path laid over a channel, or a channel over a path, becomes.
  A_Build_Irrig_Bridge* crossing_variant(A_Build_All* atom, Z_Point pos) const;
  // What a path laid over another path or a channel bridge really places; null for none.
  A_Build_All* replacement_variant(A_Build_All* atom, Z_Point pos) const;
  bool can_remove(const Building* building) const;
  // Whether a road touches one of the footprint's sides (a corner contact does not count).
  static bool has_road_access(const Building* building);
  // The same for a footprint of the stored size at an anchor, built or only planned.
  bool has_road_access(Z_Point pos, Z_Point size) const;
  // Places a building (id -1 for a new one) on a position free2build allowed and returns it; a
  // crossing or a variant places another kind than the one asked for.
  Building* build(A_Build_All* atom, Z_Point pos, int32_t rotation, int32_t id);
  // Takes the building off the map and destroys it.
  void remove_building(Building* building, bool play_sound);
  // After any change of money: below zero, a mission in play shows its next money event.
  void apply_money_rule();

  // One step of the simulation: the game, then the interface that follows it, and on the first
  // tick of a mission its start.
  void tick() override;
  // Opens an event notice on the map; it pauses the game without the pause mark. Type 9 (a failed
  // demand) also hides the interface and blocks map input for the rest of the map.
  Z_Item_Event* add_floating_item(A_Event* event, int type, const void* data);

  // ---- Windows and overlays ----
  // Opens the building's window where windows are remembered, or closes it when it is the open one.
  // A building without a window leaves the open one as it was.
  void open_building_popup(Building* building);
  // Opens the window the monument's state asks for (or the maker's, when one is set); a monument
  // built by hand with no site store and no floor takes the removal tool.
  void open_monument_popup(Monument* monument);
  using Monument_Window_Maker = std::function<std::unique_ptr<Popup>(Monument* monument, Z_Point position)>;
  static Monument_Window_Maker monument_window_maker_;
  void close_popup();
  // Moves the open window, as little as it takes, to lie inside the screen and below the top bar;
  // the remembered opening place stays as it was.
  void fit_popup();
  // Builds the open window again for what it shows, at the place it stands now.
  void reopen_popup();
  // Serves one deferred window request of the tick: a close before a reopen.
  void serve_popup_requests();
  // Opens or closes the escape menu; the game pauses while it is open and the interface is hidden.
  void toggle_esc_menu();
  // The pause mark stands exactly while the game is paused.
  void update_pause_overlay();
  // Moves the interface into (true) or out of (false) view; always called in pairs, with the same
  // with_top_bar (false leaves the top bar in view).
  void slide_hud(bool show, bool with_top_bar = true);
  void toggle_victory();
  // Closes an open notice (or the monument-removal dialog), keeping the others' order.
  void remove_floating_item(Z_Ui_Item* item);
  // A tutorial row below the others, as wide as the widest shown or waiting title.
  void add_tutorial(A_Tutorial* tutorial);
  // Removes the rows of read tutorials; the rows below close up.
  void remove_tutorials();
  void open_adviser();
  void close_adviser();
  // Opens the adviser at the tab, or closes it when that tab is the one shown.
  void toggle_adviser_tab(int tab);
  // Whether an interface item is parked off screen.
  static bool parked(const Z_Ui_Item* item);

  // ---- Camera ----
  // The scene pixels the map occupies: x0, y0, x1, y1 (the editor shows half a tile more).
  Z_Bounds map_frame(bool editor) const;
  // The frame's usual top edge, where the ground starts: the frame rises above it only for the
  // pictures standing in the top rows, over the border row's ground, which is not shown.
  int32_t ground_top(bool editor) const;
  // The frame's left edge, x0 of map_frame, without the scan of the top rows map_frame makes.
  int32_t frame_left(bool editor) const;
  // How far the pictures of the buildings in the top rows reach above the frame's usual top edge;
  // the frame grows upward by that much, so that they show whole.
  int32_t top_sprite_reach(int32_t usual_top) const;
  void set_offset(Z_Point offset, bool clamp);
  void clamp_offset_x();
  void clamp_offset_y();
  // Moves by fractional scene pixels; source 0 keyboard, 1 screen edge, 2 middle-button drag.
  void scroll_x(float amount, int source);
  void scroll_y(float amount, int source);
  void center_on(Z_Point scene_point);
  // Zooms about the mouse; source 0 is the wheel.
  void zoom_at_mouse(float delta, int source);
  Z_Point screen_to_scene(Z_Point screen) const;
  Z_Point scene_to_screen(Z_Point scene) const;
  Z_Point screen_to_world(Z_Point p) override { return screen_to_scene(p); }

  // ---- Ambient survey ----
  Visible_Tiles visible_tiles() const override;
  bool watered(int x, int y) const override;
  bool land_corner(int x, int y) const override;
  Ambient_Building building(int x, int y) const override;

  // ---- Frame ----
  void update() override;
  void draw() override;
  // Scales the ground into the frame on screen, draws what stands on it over it and the frame's
  // border around it.
  void draw_frame(Z_Bounds frame);
  // A ground picture's bottom-left corner stands at its tile's bottom vertex, so every other row's
  // first picture starts half a tile right of the frame's left edge and would leave a black tooth
  // there: in play, the first tile's ground of those rows, top to bottom, is drawn once more a tile
  // further left.
  void draw_left_edge_ground(int32_t top, int32_t bottom);
  // Everything standing on the visible tiles, row by row, then the scene items, in scene pixels
  // less scene_offset.
  void draw_objects();
  // The tile rows and columns the camera shows now.
  Visible_Range compute_visible() const;
  // ---- Whole-map picture ----
  // Paints the whole map frame at scene scale, chunk by chunk, into a PNG file in the user's
  // screenshot folder, band by band; true when the file was written whole.
  bool take_screenshot();
  // What a test may change about it: the chunk sizes tried in turn, the clock that names the file
  // and the folder; empty ones take the defaults.
  struct Screenshot_Setup {
    std::vector<int32_t> chunk_sizes;
    std::function<std::time_t()> clock;
    std::string folder;
  };
  static Screenshot_Setup screenshot_setup_;
  // The path of the last file take_screenshot wrote or tried to write.
  std::string screenshot_path_;

  // ---- Rotation ----
  // Turns the whole map by a quarter turn, +1 clockwise or -1, with everything on it.
  void rotate_map(int32_t turn);
  // Takes every walker off the tiles that list it and registers again each one not flagged for
  // deletion, with its followers that walk, wherever it is on the map.
  void register_all_walkers();

  // The ground is drawn again on the next frame.
  void invalidate_ground() {
    targets_.cached_offset_ = {-1, -1};
    targets_.cached_zoom_ = -1.0f;
  }

  // Ends the map: objects removed, tiles returned, no longer the running map.
  void reset() override;
  bool is_game_scene() override { return true; }
  int audio_mode() override { return 1; }

  // True until play begins: placements take no price and make no sound.
  bool is_loading() const { return !play_begun_; }
  bool is_editor() const { return editor_; }
  int32_t rotation() const { return rotation_; }
  class Popup* popup() const {
    return popup_;
  }
  // Removes the right-click menu when one is open.
  void close_context_menu();

  // ---- Tools ----
  // Chooses the tool the left button uses; answers the replayed mouse move.
  bool set_tool(int32_t type, Z_Atom* atom);
  // The tool's atom when it is a building kind, else null.
  A_Build_All* tool_build_atom() const;
  // Turns the tool's building; answers the replayed mouse move.
  bool rotate_tool();
  // Backs out one step (menu, adviser, tool, layers, build menus); whether anything closed.
  bool cancel_tool();
  // The left button held or released over a tile (null when the mouse is off the map).
  bool tool_held(Tile* tile, Z_Point pos);
  bool tool_released(Tile* tile, Z_Point pos);
  // Replays a mouse move at the pointer so that the preview follows a change.
  bool replay_mouse_move();

  // ---- Monuments ----
  // Makes a monument (id -1 for a new one), enters it in the game's registry and widens the rows
  // the frame draws monuments over.
  Monument* create_monument(A_Mn* atom, Z_Point pos, int32_t rotation, int32_t id);
  // Closes a window showing it when asked, then takes it off the map and destroys it.
  void remove_monument(Monument* monument, bool close_window);
  // A tile an inner cell of a monument may cover: free ground whose four corners take 'G'.
  bool can_place_piece(Z_Point tile) const;
  // Whether a monument of the kind fits with its anchor at pos: no cell next to the map's edge or
  // a red-surface tile, no cell on another monument, inner cells on ground can_place_piece takes.
  bool can_place_template(Z_Point pos, int32_t rotation, A_Mn* atom) const;
  // The same test for the template tool's plan where it stands.
  bool check_template() const;
  // The tile rows covered by any monument's area, (-1, -1) for none.
  void update_monument_areas();
  // The window the monument's state asks for: finished, built from a plan, or built by hand.
  static std::unique_ptr<Popup> make_monument_window(Monument* monument, Z_Point position);
  // The monument and template tools: held and released left button, mouse moves.
  bool monument_tool_held(Z_Point screen);
  bool monument_tool_released(Z_Point screen);
  bool monument_tool_moved(Z_Point screen);
  // The scene point under the screen point, raised to the level the monument window shows for
  // the tools that pick at it (floor, piece, removal, part picker).
  Z_Point tool_scene_point(Z_Point screen) const;
  // What choosing a monument or template tool builds (cells, plan, window refresh), and its undoing.
  bool choose_monument_tool();
  void clear_monument_tool();
  // The template tool turned: its plan and rotation mark follow; false when the plan cannot turn.
  bool rotate_template_tool();
  static bool is_monument_tool(int32_t type) { return (type >= 6 && type <= 11) || type == 13; }

  // ---- Guide window ----
  void create_guide_item();
  void remove_guide_item();
  void refresh_guide_item();

  // ---- Tool previews ----
  // A footprint of size.x by size.y tiles filled with the colour, at the scale.
  std::unique_ptr<Z_Flat_Texture> make_preview_texture(ALLEGRO_COLOR colour, Z_Point size, float scale) const;
  // The building's picture for the rotation, dimmed; its variant is a draw of the game's generator.
  std::unique_ptr<Z_Flat_Texture> make_building_preview(A_Build_All* atom, int32_t rotation);
  // Fills the item with the preview of one placement; true when free2build allows it.
  bool make_preview(A_Build_All* atom, Z_Point pos, int32_t rotation, Z_Scene_Item* item);
  // The images the current tool shows, made when it is chosen or turned.
  void make_tool_previews();
  // The tool's preview for the tile under the mouse, which changed.
  void preview_tool(Z_Point pos);
  void preview_build(Z_Point pos);
  void show_count_label(const std::string& text, Z_Point tile);
  // Tints the buildings of the kinds within the radius of the footprint and enters their anchors
  // (tile indexes) in tinted; a port counts only when its own reach covers the footprint.
  void range_items(Z_Point pos, Z_Point size, int32_t radius, const std::vector<int32_t>& types,
                   ALLEGRO_COLOR colour, std::set<int32_t>& tinted, bool skip_no_blue);
  // The buildings in reach of one placement of the atom, tinted by the kind's rule.
  void tint_ranges(A_Build_All* atom, Z_Point pos, int32_t rotation);
  // Every building the tool tinted goes back to white.
  void reset_tints();
  // The build tool's range outlines for its kind and rotation, made again (none for other tools).
  void make_range_items();
  void delete_range_items();
  // The service checkpoint tool at the tile: the mark of whether the tile can be picked and the
  // edited job's route through its checkpoints and the tile.
  void preview_checkpoint(Z_Point pos);
  void remove_count_label();
  // The build tool's hint for its kind at the tile: the reason a single placement is refused, what
  // the kind does that its preview only marks, and the legend of the range frames it shows.
  std::vector<std::string> placing_hint_lines(A_Build_All* atom, Z_Point pos, int32_t rotation, bool single) const;
  // Shows the lines in a panel under the tile (none for no lines), in place of the one before.
  void show_placing_hint(const std::vector<std::string>& lines, Z_Point tile);
  void remove_placing_hint();

  // ---- Drag planning ----
  bool plan_line(Z_Point c);
  bool plan_bridge(Z_Point c);
  bool plan_area(Z_Point c, Z_Point size);
  bool plan_demolish_area(Z_Point c);
  // Whether the building is an edge, fill or centre piece of a bridge.
  static bool is_bridge_piece(const Building* building);
  // The sound of a map signal or a picked checkpoint.
  static void play_release_sound();
  // Every tile of the bridge that the piece at the position belongs to; empty for no bridge piece.
  std::vector<Z_Point> bridge_tiles(Z_Point pos) const;
  // Re-plans the current drag for the tile under the mouse; whether the plan changed.
  bool replan_drag(Z_Point c);

  // ---- Editing ----
  void set_grid(Z_Point pos, A_Grid* kind);
  void fill_grid(Z_Point start, A_Grid* kind);
  void paint_grid(Z_Point pos, A_Grid_Nature* nature);
  void validate_map();
  void log_tile_info();
  // The grid corner under a scene pixel, clamped to the grid's bounds (included).
  Z_Point screen_to_grid(Z_Point scene) const;

  // ---- Input ----
  bool on_mouse_down(Z_Mouse_Record& rec) override;
  bool on_mouse_up(Z_Mouse_Record& rec) override;
  bool on_mouse_held(Z_Mouse_Record& rec) override;
  bool on_mouse_move(Z_Mouse_Record& rec) override;
  bool on_mouse_wheel(Z_Mouse_Record& rec) override;
  bool on_signal_down(int& signal) override;
  bool on_signal_held(int& signal) override;
  bool on_signal_up(int& signal) override;
  // Where the middle button last went down (a press of another button does not move it).
  Z_Point middle_press_pos_{-1, -1};
  // Whether the left button's last press reached the map and no held report has come since: the
  // tools act on the held button, so the release of such a quick click acts once first.
  bool left_click_unheld_ = false;
  // Counts the held reports of the fast-forward key during the guide's step about it.
  int32_t speed_hold_count_ = 0;

  // The tile at a tile position, or null off the map.
  Tile* tile_at(Z_Point pos) const;
  // What a walker's step and the way search read of a tile, in tile_way_* bits: one byte per tile
  // beside the tiles, so that a step over a large map reads a byte instead of the tile and its
  // building. -1 off the map.
  static constexpr uint8_t tile_way_built = 1;
  static constexpr uint8_t tile_way_road = 2;
  static constexpr uint8_t tile_way_lift = 4;   // a bridge, which lifts the walkers on it
  static constexpr uint8_t tile_way_house = 8;  // a house, which the walkers beside it serve
  int32_t tile_way(Z_Point pos) const {
    const size_t at = tile_slot(pos);
    return at < tile_ways_.size() ? tile_ways_[at] : -1;
  }
  // The house on the tile at pos, or null (no house, or off the map): read from a list of one
  // pointer per tile, so that the houses beside a walker's way lie a few cache lines apart, not a
  // tile object each.
  Building* tile_house(Z_Point pos) const {
    const size_t at = tile_slot(pos);
    return at < tile_houses_.size() ? tile_houses_[at] : nullptr;
  }
  // The grid corner cell at a grid position; off the grid is a failed check.
  Grid& grid_at(Z_Point grid_pos);
  const Grid& grid_at(Z_Point grid_pos) const;
  // The grid corner cell at corner 0-3 of a tile.
  Grid& grid_at_corner(Z_Point tile, int32_t corner);

  // ---- Map-wide recomputations, run by the game's tick on request ----
  // The water of every grid corner from nothing: terrain, the pumps' channels in (x, y) order of
  // the pumps, then the seep; the channels show their new state and the ground is drawn again.
  void update_water();
  // Pollution of every tile and house from the polluting shrines' rings, less the tiles' block,
  // combined by maximum; then every house's pollution and amenity alert follows its level.
  void recompute_pollution_amenity();
  // Amenity and pollution block rebuilt from every decoration and road, then the recompute above.
  void rebuild_pollution_amenity();
  // The goods information layer of the goods id, -1 for none; its legend lives while one is shown.
  void set_info_layer(int32_t goods);

  // 1. Clone.
  std::unique_ptr<Tile_Scene> clone_;
  bool is_clone_ = false;
  int32_t clone_frames_ = 0;
  // 2. Game state.
  Game game_;
  // 3. Caches and guide.
  Path_Cache path_cache_;
  Navy_Cache navy_cache_;
  Guide_Manager guide_manager_;
  // 4. What the map shows, from the screens' maker; the screens set the item pointers below.
  std::unique_ptr<Map_Screens> screens_;
  // Interface items, owned by the scene's item list.
  HUD_Top* hud_top_ = nullptr;
  HUD_Bottom* hud_bottom_ = nullptr;
  HUD_Esc* hud_esc_ = nullptr;
  HUD_Info* hud_info_ = nullptr;
  HUD_Pause* hud_pause_ = nullptr;
  HUD_Context* hud_context_ = nullptr;
  Minimap* minimap_ = nullptr;
  Adviser* adviser_ = nullptr;
  Victory* victory_ = nullptr;
  Guide_Item* guide_item_ = nullptr;
  // Timed messages with their expiry time, and the items floating over the map (event notices and
  // monument-removal questions), ticked in the order they opened.
  std::vector<std::pair<Z_Ui_Item*, double>> messages_;
  std::vector<Z_Ui_Item_With_Update*> floating_items_;
  // 5. Deferred window requests.
  bool close_popup_requested_ = false;
  bool reopen_popup_requested_ = false;
  // 6. Store window widths in goods columns. The column buttons step without bound; a saved
  // count above `max_store_columns` (far wider than any screen) is a damaged record.
  static constexpr int32_t max_store_columns = 100;
  int32_t warehouse_columns_ = -1;
  int32_t port_columns_ = -1;
  int32_t mn_warehouse_columns_ = -1;
  // 7.
  bool input_blocked_ = false;
  // Whether the escape menu stands, and the game's pause state when it opened, given back when
  // it closes; whether the victory panel stands. Kept by the map so that a map without screens
  // pauses as one with them.
  bool esc_menu_open_ = false;
  bool esc_was_paused_ = false;
  bool victory_shown_ = false;
  // Set where play begins (the minimap is made there too).
  bool play_begun_ = false;
  // 8. Tile map.
  int32_t tile_x_ = 0;
  int32_t tile_y_ = 0;
  std::vector<Tile*> tiles_;
  // The place of the tile at pos in tiles_ and the lists kept beside it; SIZE_MAX off the map.
  size_t tile_slot(Z_Point pos) const {
    if (pos.x < 0 || pos.y < 0 || pos.x >= tile_x_ || pos.y >= tile_y_) return SIZE_MAX;
    return static_cast<size_t>(pos.y) * static_cast<size_t>(tile_x_) + static_cast<size_t>(pos.x);
  }
  // The tile_way bits of every tile, in the order of tiles_; set wherever a tile's building is.
  std::vector<uint8_t> tile_ways_;
  // Each tile's house where tile_way_house is set, null elsewhere; in the order of tiles_.
  std::vector<Building*> tile_houses_;
  // Sets the tile_way bits and the house of the tile at pos from its building.
  void mark_tile_way(Z_Point pos);
  std::unique_ptr<Z_Allocator_Fixed<Tile>> tiles_allocator_;
  // 9.
  Map_Targets targets_;
  int32_t grid_x_ = 0;
  int32_t grid_y_ = 0;
  std::vector<Grid> grid_;
  // 10. Camera.
  int32_t rotation_ = 0;
  float scroll_frac_[2] = {0.0f, 0.0f};
  Z_Point offset_{0, 0};
  float zoom_ = 1.0f;
  // The widest zoom the render targets hold: 2.0 unless the device refused targets that large.
  float max_target_zoom_ = 2.0f;
  // 11. Mission.
  A_Mission* mission_ = nullptr;
  // Maps made by "new_map" and started with "edit_map" are editor maps.
  bool editor_ = false;
  float start_difficulty_ = normal_difficulty;
  // 12. Tool state.
  Map_Tool tool_;
  // 13. Layers: the goods id of the goods information layer (-1 none) and the ground layer.
  int32_t info_layer_ = -1;
  Info_Layer map_layer_ = Info_Layer::none;
  // 14. Windows.
  class Popup* popup_ = nullptr;
  Z_Point popup_pos_{150, 150};
  bool popup_locked_ = true;
  // 15. Map ends.
  Z_Point ground_ends_[4] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
  Z_Point navy_ends_[4] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
  // 16. Frame bookkeeping.
  Visible_Range visible_;
  int32_t sprite_overhang_ = 0;
  Z_Point monument_rows_{-1, -1};
  // 17. Further tool state.
  std::vector<Placement> planned_;
  bool refresh_neighbours_ = true;
  std::vector<Z_Ui_Item*> tutorial_rows_;
  A_Build_All* last_build_atom_ = nullptr;
  // 18. The minimap zoom: read from a save or the automatic one from the start of play; the screens
  // keep it current.
  float minimap_zoom_ = -1.0f;
  static constexpr float max_minimap_zoom = 16.0f;
  // The top bar's goods, read from a save; the screens keep them current.
  std::vector<int32_t> header_goods_;
  // Reading a map draws from the generator (the speeds of the objects it makes); play begins with
  // the state the record held.
  Z_Randomizer loaded_randomizer_;
  bool restore_randomizer_ = false;
  // Whether the record read was written by a map in play, so that its herds are the ones drawn.
  bool herds_read_ = false;
  // The draws of what is only seen (sprite alternatives and frames, a market's figures): neither
  // saved nor compared, so that reading a map may choose them anew without touching the game.
  Z_Randomizer look_randomizer_;
  // The records the map's objects use, while a save collects them once.
  const std::set<const Z_Atom*>* used_atoms_ = nullptr;

  // The active surfaces in load order, taken when the map starts; tiles choose their ground
  // among them.
  std::vector<A_Surface*> active_surfaces_;
};

// The running map, or null.
Tile_Scene* tscene();

// Whether the cell lies in the inner area of a monument of the kind at pos: the centred rectangle
// of its category's smallest size (turned with the monument) inside its largest.
bool template_inner_contains(Z_Point pos, int32_t rotation, const A_Mn* atom, Z_Point cell);
// A tile of the three-tile band around an area and the side it lies on: 5, 4, 6, 7 at the corners,
// 1, 3, 2, 0 along the sides and 8 inside the band.
struct Frame_Tile {
  Z_Point tile;
  int32_t code = 8;
  bool operator==(const Frame_Tile&) const = default;
};
// The band around the area of size (w, h) at the anchor, column by column from its top corner.
std::vector<Frame_Tile> area_frame_positions(Z_Point anchor, Z_Point size);
