// The driver of a mission's tutorial guide: the running guide, its page and the progress on the
// page's trigger, the pulsing markers of the page's positions, and the rule that limits placing
// to those positions while the guide's building pages are not done.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "media/z_item.h"
#include "media/z_item_scene.h"
#include "core/z_point.h"
#include "game/guide_place.h"

class A_Build_All;
class Building;
class A_Guide;
struct Z_Font_Style;
class Z_Stream;

// A pulsing mark on a tile of a guide page; frame is the frame of the "guide_area" image it shows.
class Guide_Marker : public Z_Pulse_Scene_Item {
 public:
  Guide_Marker(Z_Point tile, int32_t frame);
  Z_Point tile_;
  int32_t frame_ = 0;
};

// What the guide's state rows read of warehouses and shrines, in registry order. By default it is
// read from the running map's warehouses and shrines; tests put their own facts in its place.
struct Guide_Facts {
  struct Warehouse_Facts {
    // Per goods id: the local setting (0 keep, 3 give out, 1 and 2 between) and the quota.
    std::vector<int32_t> local;
    std::vector<int32_t> quota;
  };
  struct Job_Facts {
    // The full name of the job kind, and the route's checkpoints in tile form.
    std::string kind;
    std::vector<Z_Point> checkpoints;
  };
  struct Shrine_Facts {
    int32_t id = 0;
    // The full name of the shrine's kind.
    std::string kind;
    Z_Point anchor;
    std::vector<Job_Facts> jobs;
    // Units stored per goods id.
    std::vector<int32_t> storage;
    // Fields and pastures it owns.
    int32_t agros = 0;
  };
  std::vector<Warehouse_Facts> warehouses;
  std::vector<Shrine_Facts> shrines;
};

class Guide_Manager {
 public:
  // Mission full name -> guide full name, for the missions that teach the game.
  static const std::map<std::string, std::string>& mission_guide_map();
  // How the state rows learn the facts: it fills the given facts, which hold those of the last
  // tick, so that it can reuse their storage. Empty facts without one. map_facts by default.
  static void (*facts_)(Guide_Facts& facts);
  // The facts of the running map's warehouses and shrines, by id; none without a map.
  static void map_facts(Guide_Facts& facts);

  // Starts the mission's guide, when it has one, on a map begun afresh.
  void first_run();
  // The state rows of the current page, once per tick.
  void update();
  bool is_step(const std::string& name) const;
  // The guide building of the current page, -1 for an ordinary page.
  int32_t step_count() const;
  void next_step(bool sound);
  // Adds to the counter of the current page when its trigger is the name, and advances (with the
  // sound) when the counter then exceeds limit.
  void count_step(const std::string& name, int32_t limit);
  void refresh_markers();
  void create_building_markers();
  void create_tile_markers();
  // A page's "mk" records name a ground: the tiles around every grid corner of that ground on the
  // map are marked (the springs a page points to).
  void create_ground_markers();
  void delete_markers();
  // Kind 0 keys, 1 screen edge, 2 middle button; pixels signed.
  void on_camera_move(int32_t pixels, int32_t kind);
  void on_speed_keys();
  // A placement on a building page.
  void on_building_placed();
  // A building of the kind placed by the player: a "place <kind>" page advances.
  void on_placed(const std::string& kind);
  // The player opened the window of the building: a page that waits on such a window advances when
  // the building is as the page asks.
  void on_window_opened(const Building* building);
  // The exit button: a finished guide unlocks its achievement; the guide is dropped.
  void exit();
  // While the guide's building pages are not done it decides every placement and removal.
  bool limits_placing() const;
  bool allows_placing(const A_Build_All* atom, Z_Point pos) const;
  // After the map turned: positions through the table, building anchors to their new corner.
  void rotate(const std::vector<Z_Point>& table, int32_t old_width, int32_t turn);

  // The guide's part of the map record: the guide's name ("" for none), page, counter, finished
  // flag, then the position lists and the marked tiles.
  void save(Z_Stream& stream) const;
  // False, with a line naming the field, for a record that cannot be this map's guide.
  bool load(Z_Stream& stream);
  bool test_equal(const Guide_Manager& other) const;

  A_Guide* atom() const { return atom_; }
  // Drops the kept circuits, so that the next check searches them again.
  void forget_circuits() { circuits_.clear(); }

  A_Guide* atom_ = nullptr;
  int32_t step_ = 0;
  int32_t counter_ = 0;
  bool finished_ = false;
  std::vector<Z_Scene_Item*> markers_;
  std::vector<std::vector<Z_Point>> positions_;
  std::vector<Z_Point> tiles_;
  // Whether the mission's objectives were met at the last update while the guide still has pages
  // to show: the window then says that they are all that is left. Read anew each tick, not saved.
  bool objectives_met_ = false;

 private:
  // The trigger of the current page, "" when none.
  const std::string* trigger() const;
  bool row_met(const std::string& trigger);
  // Whether the building, whose window is open, meets the window page's trigger.
  bool window_met(const std::string& trigger, const Building* building) const;
  // One log line for the page now shown and the condition it waits on.
  void log_page() const;
  // A goods or job id of a name the content must hold; -1, logged once per page, when it lacks it.
  int32_t goods_id(const std::string& name);
  bool circuit_reaches_every_house(const Guide_Facts::Shrine_Facts& shrine, const Guide_Facts::Job_Facts& job) const;
  void add_marker(Z_Point tile, int32_t frame);
  // A circuit's answer depends only on roads, checkpoints and houses: it is kept per job until a
  // building is placed or removed, the map turns or the checkpoints change.
  struct Circuit {
    int32_t next_building_id = -1;
    size_t buildings = 0;
    int32_t rotation = -1;
    Z_Point anchor;
    std::vector<Z_Point> checkpoints;
    bool reaches = false;
  };
  // Orders (shrine id, job kind) keys and finds them by a kind that is not a string of its own.
  struct Circuit_Less {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const A& a, const B& b) const {
      return a.first != b.first ? a.first < b.first : std::string_view(a.second) < std::string_view(b.second);
    }
  };
  mutable std::map<std::pair<int32_t, std::string>, Circuit, Circuit_Less> circuits_;
  // The facts the state rows read, kept from tick to tick for their storage.
  Guide_Facts facts_read_;
  // The pages (guide, page) whose missing goods were logged.
  std::set<std::pair<const A_Guide*, int32_t>> logged_pages_;
};

// The guide's balloon window: the current page's elements from the top down, with the page's
// button. A flat panel until its pictures and styled texts are drawn. It stands where it hides the
// least of what its page points at (guide_window_place), and steps aside when the view moves or a
// window opens under it; a place the player dragged it to holds until the next page, or until a
// building or adviser window opens under it.
class Guide_Item : public Z_Ui_Item {
 public:
  explicit Guide_Item(Z_Point screen);
  // Lays out the current page: every element's height, then the page's button (none for a page
  // without one), and places the window for the page.
  void build();
  // Places the window anew when what it must leave in view changed since it was last placed: the
  // page's marks, the view, the building window, the adviser. Once per frame.
  void follow();
  // What the placing rule reads now, for a window of the size.
  Guide_Place_Input place_input(Z_Point size) const;
  void draw() override;
  bool mouse_down(Z_Mouse_Record& rec) override;
  bool mouse_up(Z_Mouse_Record& rec) override;
  bool mouse_held(Z_Mouse_Record& rec) override;
  void drag(Z_Mouse_Record& rec) override;
  void on_continue();
  void on_exit();
  // Where a window of the size stands when it opens and when it is sent back.
  Z_Point home(Z_Point size) const;

  // The page's lines of text: what, in which style, where (relative to the window), centred or not.
  struct Text_Line {
    std::string text;
    const Z_Font_Style* style = nullptr;
    Z_Point at;
    bool centred = false;
  };
  std::vector<Text_Line> lines_;
  Z_Point screen_;
  Z_Point drag_start_{-1, -1};
  // The page's button: 0 none, 1 continue, 2 exit; where it lies, relative to the window.
  int32_t button_ = 0;
  Z_Bounds button_bounds_;
  // The bare item over the exit button that carries its tooltip; none on other pages.
  Z_Ui_Item* exit_tip_ = nullptr;
  bool built_ = false;
  // Whether the player dragged the window where it stands, and the page it was placed for.
  bool player_placed_ = false;
  int32_t placed_step_ = -1;

 private:
  // What the window was last placed for; a change places it anew.
  struct Place_Key {
    int32_t step = -1;
    size_t marks = 0;
    Z_Point offset;
    float zoom = 0.0f;
    const void* popup = nullptr;
    Z_Bounds popup_bounds;
    Z_Bounds adviser_bounds;
    bool operator==(const Place_Key&) const = default;
  };
  Place_Key place_key() const;
  // Moves the window to the place, with the log line that tells where it stands.
  void stand_at(Z_Point at, Z_Point size);
  Place_Key key_;
};
