// The base of everything that walks the map's roads, and the followers that trail behind a walker.
// A walker follows a list of corner points tile by tile, plans a new way when the road ahead goes,
// registers itself each tick in the tiles that draw it, and is saved, compared and turned with the
// map. Houses and jobs make walkers, the game owns them through its walker registry; a walker owns
// its followers.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "media/z_masque_form.h"
#include "core/z_point.h"

class A_Walker;
class Game;
class Tile;
class Walker_Slave;
class Z_Stream;

// The class codes of the map record's walker list; followers are saved inside their master.
enum Walker_Class : int32_t {
  WC_nomad = 0,
  WC_service_man = 1,
  WC_transport_man = 2,
  WC_caravan_man = 3,
  WC_slave = 4,
};

class Walker {
 public:
  // Creators pass the game's max_walker_id_ as a new walker's id, followers -1; a read walker keeps
  // its saved id. The id counter is raised past the id either way.
  Walker(int32_t id, A_Walker* atom, int32_t walker_class);
  virtual ~Walker();
  Walker(const Walker&) = delete;
  Walker& operator=(const Walker&) = delete;

  virtual void save(Z_Stream& stream) const;
  // Reads the record written by save. False, with one line naming the bad field, when the record is
  // cut short or holds a value that would later index outside the map, the route or the tables.
  virtual bool load(Z_Stream& stream);
  // Logs every difference from the clone's walker; false when any.
  virtual bool test_equal(const Walker& other) const;
  // Whether nothing else still holds the walker, so that it may be deleted.
  virtual bool can_be_freed() const { return delete_flag_; }
  // The last corner is reached; true when the tick ends there.
  virtual bool arrive();
  // Asked every tick while waiting; true when the tick ends there.
  virtual bool wait() { return true; }
  // A tile was completed.
  virtual void step() {}
  // The road ahead went and no other way is left.
  virtual void path_lost() { delete_flag_ = true; }

  int32_t walker_class() const { return walker_class_; }

  // Sets out along path_ (at least one point).
  void start_path();
  // One tick; only the game's walker pass calls it.
  void move();
  // Changes the figure; also draws the look and the speed anew.
  void set_atom(A_Walker* atom);
  // After a quarter turn of the map: positions go through the table (old index x + stride * y).
  virtual void remap(const std::vector<Z_Point>& table, int32_t stride, int32_t turn);
  // Takes the walker and its followers off the tiles that list them, and out of the game's list
  // of walkers on tiles.
  void clear_current_tiles();
  // Takes the walker alone off the tiles that list it.
  void clear_own_tiles();
  // Registers the walking followers and the walker itself, each when its own tile is in view.
  void register_visible();
  // Registers the walker in the up to three tiles its picture crosses.
  void register_tiles();

  // The order of walkers drawn on one tile: by the master's id, a master before its followers, the
  // followers in their list order.
  int32_t draw_id() const;
  int32_t draw_rank() const { return rank_; }
  // The width of the box drawn for a figure whose picture is not built, so that it still reads.
  static constexpr int32_t placeholder_width = 12;

  // What every step reads stands first, so that the walker pass over a large city reads few
  // lines of each walker.
  bool delete_flag_ = false;
  bool wait_flag_ = false;
  bool on_bridge_ = false;
  float speed_ = 0.1f;
  float tile_progress_ = 0.0f;
  int32_t path_progress_ = -1;
  Z_Point pos_{-1, -1};
  std::vector<Z_Point> path_;
  std::vector<Walker_Slave*> slaves_;
  Z_Point next_{-1, -1};
  int32_t direction_ = -1;
  int32_t id_ = -1;
  A_Walker* atom_ = nullptr;
  int32_t walker_class_ = WC_nomad;
  Z_Point start_{-1, -1};
  Z_Point end_{-1, -1};
  int32_t path_user_a_ = -1;
  int32_t path_user_b_ = -1;
  Z_Point prog_a_{-1, -1};
  Z_Point prog_b_{-1, -1};
  Z_Point prog_c_{-1, -1};
  Z_Masque_Form masque_form_;
  std::array<Tile*, 3> current_tiles_{};

 protected:
  void advance_path();
  void next_tile();
  void update_screen_points();
  // Where the picture stands for the current progress between the three screen points.
  Z_Point draw_point() const;
  void create_slaves();
  void notify_slaves();
  void delete_slaves();
  // Reads the record's fields; checks come after, once the kind knows what it needs.
  bool load_fields(Z_Stream& stream);
  // The master's own checks of a read record.
  bool check_master() const;

  // The master of a follower; null for a walker of the registry.
  Walker* master_ = nullptr;
  int32_t rank_ = 0;
};

class Walker_Slave : public Walker {
 public:
  Walker_Slave(Z_Point pos, A_Walker* atom, int32_t delay);
  ~Walker_Slave() override;

  void save(Z_Stream& stream) const override;
  bool load(Z_Stream& stream) override;
  bool test_equal(const Walker& other) const override;
  void remap(const std::vector<Z_Point>& table, int32_t stride, int32_t turn) override;

  // The master announced the tile it walks into next.
  void push_step(Z_Point point);
  // One tick behind the master, at its speed.
  void follow(float speed);

  std::deque<Z_Point> deque_;
  int32_t delay_ = 0;

 private:
  friend class Walker;
};

// How the map reader makes a walker of one class code before it reads the walker's record. Each
// walker kind registers its maker once; a code nobody registered is a file this build cannot read.
using Walker_Maker = Walker* (*)(int32_t id, A_Walker* atom);
// A null maker takes the code back.
void set_walker_maker(int32_t walker_class, Walker_Maker maker);
// Null for a code without a maker, followers' among them.
Walker_Maker walker_maker(int32_t walker_class);
