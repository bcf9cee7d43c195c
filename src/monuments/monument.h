// A monument on the map: its kind, anchor, rotation, its construction plan and site store, and
// the operations the map's monument tools call. It holds no floors, pieces or details yet: every
// tool operation answers as an empty monument does, and the map's side (placing, removing,
// picking, saving, turning) works on it in full. The operations are virtual so that the map's
// tools can be driven against monuments that do hold parts.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "core/z_point.h"

class A_Mn;
class A_Mn_Floor;
class A_Mn_Group;
class A_Mn_Piece;
class Building;
class Mn_Piece;
class Mn_Template;
class Mn_Warehouse;
class Tile;
class Z_Stream;

class Monument {
 public:
  // Id -1 takes the game's next monument id. The monument links itself to the tiles of its area,
  // which must lie on the map and hold no monument; the map enters it in the game's registry.
  Monument(int32_t id, A_Mn* atom, Z_Point position, int32_t rotation);
  // Unlinks its tiles and withdraws its amenity when it was finished.
  virtual ~Monument();
  Monument(const Monument&) = delete;
  Monument& operator=(const Monument&) = delete;

  // The area in tiles at the current rotation: the category's largest size, turned.
  Z_Point area() const;
  static Z_Point area_of(const A_Mn* atom, int32_t rotation);
  // Whether the tile lies in the monument's area.
  bool in_area(Z_Point tile) const;

  // The monument's own record after the fields the map writes for it: finished flag, the
  // construction plan's name ("" for none) and the site store's building id (-1 for none).
  void save(Z_Stream& stream) const;
  // False, with a line naming the field, for a record that cannot be this monument's.
  bool load(Z_Stream& stream);
  // Logs a "TE:" line per difference.
  bool compare(const Monument& other) const;

  // Turns the monument with the map: the anchor through the position table, the rotation, the
  // area, then the tile links.
  virtual void rebuild_drawing(const std::vector<Z_Point>& table, int32_t old_width, int32_t turn);

  // Construction plan and completion.
  void drop_template();
  void finish();
  void start_rebuild();
  void set_warehouse(Building* building);

  // ---- Parts on the tiles; none yet ----
  virtual std::vector<Mn_Piece*> parts(const Tile* tile) const;
  virtual bool part_middle(Z_Point tile, int32_t height) const;
  virtual Mn_Piece* part_above(Z_Point tile, int32_t height) const;

  // ---- What the map's tools call ----
  virtual bool place_part(A_Mn_Floor* floor, Z_Point corner, int32_t height);
  virtual bool place_floor_tool(A_Mn_Floor* floor, Z_Point corner, int32_t height);
  virtual void preview_floor_cost(A_Mn_Floor* floor, Z_Point corner, int32_t height);
  // Rotation in: -1 for any; out: the rotation the piece fits at.
  virtual bool fit_part(A_Mn_Piece* piece, Z_Point tile, int32_t& rotation, int32_t height);
  virtual void preview_piece_cost(A_Mn_Piece* piece, Z_Point tile, int32_t rotation, int32_t height);
  virtual bool place_piece_tool(A_Mn_Piece* piece, Z_Point tile, int32_t rotation, int32_t height);
  // Whether the floor at the corner and height, or the piece at the tile and height, may go.
  virtual bool can_place_floor(Z_Point corner, int32_t height);
  virtual bool can_place_piece(Z_Point tile, int32_t height);
  virtual void preview_remove_cost(Z_Point corner, int32_t height);
  virtual void preview_remove_floor_cost(Z_Point tile, int32_t height);
  virtual bool pay_step_cost();
  virtual void remove_floor(Z_Point corner, int32_t height);
  virtual void remove_piece(Z_Point tile, int32_t height);
  virtual void relink_parts();
  virtual void rebuild_heights();
  virtual void update_range_tiles();
  virtual void mark_range_tiles();
  virtual void clear_step_cost();
  virtual void refresh_popup_levels();
  virtual void set_detail(Mn_Piece* part, int32_t slot, A_Mn_Group* group, int32_t rotation);
  virtual void remove_detail(Mn_Piece* part, int32_t slot);
  // A piece of the group that fits at the tile, and its rotation; false when none.
  virtual bool find_part_for_piece(A_Mn_Group* group, Z_Point tile, int32_t height, A_Mn_Piece*& piece,
                                   int32_t& rotation);
  virtual A_Mn_Piece* find_detail_for_piece(A_Mn_Group* group, int32_t& rotation);
  virtual A_Mn_Piece* find_plain_part(A_Mn_Group* group, int32_t rotation);
  virtual Mn_Piece* detail_at(Z_Point tile, int32_t height) const;
  virtual bool in_monument_range(Z_Point tile) const;

  bool shows_step_cost() const { return !step_cost_.empty(); }

  Z_Point pos_;
  int32_t rotation_ = 0;
  A_Mn* atom_ = nullptr;
  int32_t id_ = 0;
  // The construction plan it is built from, owned; none for a monument built by hand.
  Mn_Template* tmpl_ = nullptr;
  // The site store's building id, -1 for none; looked up in the game's site-store registry, so
  // that a store taken off the map leaves no dangling link.
  int32_t warehouse_id_ = -1;
  Mn_Warehouse* warehouse() const;
  bool finished_ = false;
  // The levels its floors reach; the ground level alone for a monument without floors.
  std::set<int32_t> heights_{0};
  // Goods amounts of the step the tools preview; empty when no cost shows.
  std::vector<int32_t> step_cost_;
  // Set by an edit of the tools, cleared when the window records its undo step.
  bool changed_ = false;

 private:
  void link_tiles();
  void unlink_tiles();
  void apply_amenity(int32_t sign);
};
