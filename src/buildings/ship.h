// The base of the ships that sail the map's open water. A ship follows a route from the ship route
// cache tile by tile; at the end of a leg it either works at an open target (fishing, leaving the
// map) or claims a berth of an anchorage, lies there until its kind is done and sails on. The game
// owns every ship through its ship registry; a ship in view stands in the list of one tile, which
// draws it with its other items.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "media/z_masque_form.h"
#include "core/z_point.h"

class A_Ship_All;
class A_Ship_Skin;
class Anchorage;
class Tile;
class Z_Atom;
class Z_Stream;

class Ship {
 public:
  // Stages of the machine.
  enum Stage : int32_t { STAGE_NONE = -1, STAGE_SAILING = 0, STAGE_AT_TARGET = 1, STAGE_ENTERING = 2, STAGE_ANCHORED = 3 };

  struct Target {
    // The building whose anchorage ends the route; -1 for an open target.
    int32_t anchorage_id_ = -1;
    // Every tile of the route, start first.
    std::vector<Z_Point> path_;
  };

  // A new ship takes the game's next ship id (pass -1); a read one keeps its saved id. The speed is
  // drawn here, also for a ship read from a save, which does not keep it.
  Ship(int32_t id, A_Ship_All* atom);
  virtual ~Ship();
  Ship(const Ship&) = delete;
  Ship& operator=(const Ship&) = delete;

  virtual void save(Z_Stream& stream) const;
  // False when the record cannot be right (one refusal line logged) or the stream ran out. Names
  // are looked up through `find`.
  virtual bool load(Z_Stream& stream, const std::function<Z_Atom*(const std::string&)>& find);
  // Logs a "TE: " line per difference.
  virtual bool test_equal(const Ship& other) const;
  // After a quarter turn of the map: the position table (old index x + stride * y), the old map
  // width and the turn (+1 clockwise, -1 counter-clockwise).
  virtual void remap(const std::vector<Z_Point>& table, int32_t stride, int32_t turn);
  // A tile through the remap table (one outside it stays as it is), and a direction 0-7 after the
  // turn.
  static Z_Point remapped(const std::vector<Z_Point>& table, int32_t stride, Z_Point p);
  static int32_t turned(int32_t direction, int32_t turn) { return ((direction + 2 * turn) % 8 + 8) % 8; }
  // Fills target_ with the next leg; false when there is none (the ship ends).
  virtual bool choose_target() = 0;
  // One tick lying at the anchorage; true when the ship is done there.
  virtual bool at_anchorage(Anchorage* anchorage) = 0;
  // One tick at an open target; true when done.
  virtual bool at_target() = 0;

  // Starts the next leg from the tile; the offset is added to the first screen point (the offset of
  // the berth just left).
  void next_path_step(Z_Point start, Z_Point first_offset);
  // One tick of the stage machine; the ship's tile registration must have been emptied.
  void advance_stage();
  // Enters the ship in the list of the tile that draws it, and places the picture.
  void register_tile();
  // Takes the ship off that tile.
  void clear_tile();
  // The screen point of the tile for the direction the ship faces.
  Z_Point screen_point(Z_Point tile) const;
  // The drawn picture's position between render_pos_ and render_next_.
  void place_picture();
  // Draws the picture at its place, less the scene offset; a ship whose pictures are not built shows
  // a diamond of the placeholder colour centred on its place.
  void draw() const;
  // Shows the skin's sprite for the direction (0 for -1).
  void show(const A_Ship_Skin* skin, int32_t direction);

  int32_t id_ = 0;
  A_Ship_All* atom_ = nullptr;
  bool delete_flag_ = false;
  Tile* current_tile_ = nullptr;
  int32_t direction_ = -1;
  int32_t path_progress_ = 0;
  float tile_progress_ = 0.0f;
  float speed_ = 0.0f;
  Target target_;
  int32_t stage_ = STAGE_NONE;
  int32_t slot_ = -1;
  Z_Point pos_{0, 0};
  Z_Point next_{0, 0};
  Z_Point render_pos_{-1, -1};
  Z_Point render_next_{-1, -1};
  Z_Point first_offset_{-1, -1};
  Z_Masque_Form masque_form_;
  const A_Ship_Skin* skin_ = nullptr;

 private:
  void next_stage();
  // The ship lies in or enters a berth the turned building no longer has: the berth is given back
  // and the ship plans again from where it is. True when that happened.
  bool left_lost_berth(Anchorage* anchorage);
};

// The anchorage of the fishing shrine of that id, else of the port of that id, else none.
Anchorage* find_anchorage(int32_t building_id);

// Checks the links of the ships of a map just read against its anchorages and gives every deleted
// fishing ship its home back; false (one refusal line logged) when a link cannot be right.
class Game;
bool link_loaded_ships(Game& game);

// The colour of a ship whose pictures are not built.
inline constexpr unsigned char ship_placeholder_rgb[3] = {24, 48, 160};

// The console forms of the comparison lines.
std::string ship_grid_text(Z_Point p);
std::string ship_screen_text(Z_Point p);
