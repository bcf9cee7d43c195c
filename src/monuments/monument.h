// A monument on the map: its footprint, the floor stacks on its grid corners, the part stacks on
// its tiles, the pieces placed on it, its levels and objective counters, site store and plan.
// Editing lives in monument_edit.cpp, the record and comparison in monument_record.cpp.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/z_point.h"
#include "monuments/mn_piece.h"
#include "monuments/mn_template.h"

class A_Goods_All;
class A_Mn;
class A_Mn_Floor;
class A_Mn_Group;
class A_Mn_Template;
class A_Mn_Piece;
class Building;
class Mn_Template;
class Mn_Warehouse;
class Tile;
class Z_Stream;
class Z_Texture;
class A_Mn_Piece_Part;
class A_Mn_Detail;

class Monument {
 public:
  using Part_Entry = std::pair<Mn_Piece, int32_t>;
  using Part_Stack = std::vector<Part_Entry>;
  using Parts_Grid = std::vector<Part_Stack>;
  using Floor_Entry = std::pair<A_Mn_Floor*, int32_t>;
  using Floor_Stack = std::vector<Floor_Entry>;
  using Floors_Grid = std::vector<Floor_Stack>;
  // Ordered by piece id, so the record and every walk over it come out the same in every run.
  using Piece_Map = std::map<int32_t, std::unique_ptr<Mn_Piece_Record>>;

  static constexpr const char* garden_atom_name = "base::mn.garden";
  static constexpr const char* temple_atom_name = "base::mn.temple.13";

  // Id -1 takes the game's next monument id. Links no tile: reading a record or the range-tile
  // update does, and the map enters the monument in the game's registry.
  Monument(int32_t id, A_Mn* atom, Z_Point position, int32_t rotation);
  virtual ~Monument();
  Monument(const Monument&) = delete;
  Monument& operator=(const Monument&) = delete;

  // The footprint in tiles of a kind at a rotation: the category's largest size, turned.
  static Z_Point area_of(const A_Mn* atom, int32_t rotation);
  Z_Point area() const { return size_; }

  // ---- Footprint and grids ----
  bool in_monument_range(Z_Point tile) const;
  bool in_monument_range_grid(Z_Point grid_pos) const;
  // Tile and corner indices; -1 outside.
  int32_t tile_index(Z_Point tile) const;
  int32_t corner_index(Z_Point grid_pos) const;
  Part_Stack& parts(Z_Point tile, Parts_Grid& grid) const;
  const Part_Stack& parts(Z_Point tile, const Parts_Grid& grid) const;
  // The own parts of a tile; empty for a tile outside the footprint.
  const Part_Stack& parts(const Tile* tile) const;
  Floor_Stack& floors(Z_Point grid_pos, Floors_Grid& grid) const;
  const Floor_Stack& floors(Z_Point grid_pos, const Floors_Grid& grid) const;

  // Lookups by height: the first entry whose bottom is the height (above), or that the height runs
  // strictly through (middle).
  A_Mn_Floor* floor_above(Z_Point grid_pos, int32_t height, const Floors_Grid& grid) const;
  A_Mn_Floor* floor_middle(Z_Point grid_pos, int32_t height, const Floors_Grid& grid) const;
  Mn_Piece* part_above(Z_Point tile, int32_t height, const Parts_Grid& grid) const;
  Mn_Piece* part_above(int32_t index, int32_t height, const Parts_Grid& grid) const;
  Mn_Piece* part_middle(Z_Point tile, int32_t height, const Parts_Grid& grid) const;
  Mn_Piece* part_middle(int32_t index, int32_t height, const Parts_Grid& grid) const;
  // On the monument's own grids.
  Mn_Piece* part_above(Z_Point tile, int32_t height) const { return part_above(tile, height, parts_); }
  Mn_Piece* part_middle(Z_Point tile, int32_t height) const { return part_middle(tile, height, parts_); }
  static int32_t part_bottom(const Part_Entry& entry);
  // Whether a part drawn in the pass lies at the level shown: its top in the first pass (the parts
  // up to the level), its bottom in the second (the parts above it).
  static bool at_shown_level(const Part_Entry& entry, bool upper_pass, int32_t level);
  static int32_t floor_bottom(const Floor_Entry& entry);
  static void pop(Part_Stack& stack);
  static void pop(Floor_Stack& stack);

  void rebuild_area();
  void rebuild_heights();
  int32_t next_height(int32_t height) const;
  // Whether the tile lies in the category's inner area of this footprint.
  bool in_inner_area(Z_Point tile) const;

  // ---- Structure editing (monument_edit.cpp) ----
  void add_floor(A_Mn_Floor* floor, Z_Point grid_pos, int32_t height, Parts_Grid* new_parts, Floors_Grid* new_floors);
  void remove_floor(Z_Point grid_pos, int32_t height, Parts_Grid* new_parts, Floors_Grid* new_floors);
  void add_piece(A_Mn_Piece* piece, Z_Point area_pos, int32_t rotation, int32_t height, Parts_Grid* new_parts,
                 Floors_Grid* new_floors);
  void remove_piece(Z_Point pos, int32_t height, Parts_Grid* new_parts, Floors_Grid* new_floors);
  void remove_part(Z_Point pos, int32_t height, Parts_Grid* new_parts, Floors_Grid* new_floors);
  void relink_parts(int32_t height, A_Mn_Floor* floor, Parts_Grid* new_parts, Floors_Grid* new_floors);
  bool can_place_floor(A_Mn_Floor* floor, Z_Point grid_pos, int32_t height) const;
  // Rotation -1 searches rotations and offsets; pos and rotation come back as the fit found.
  bool can_place_piece(A_Mn_Piece* piece, Z_Point& pos, int32_t& rotation, int32_t height) const;
  void update_range_tiles();
  void swap_floor_variant(const std::vector<A_Mn_Floor*>& floors, A_Mn_Floor* floor, int32_t height);
  void rotate(const std::vector<Z_Point>& table, int32_t width, int32_t direction);

  // ---- Placement checks, costs, tools and details (monument_costs.cpp) ----
  // The first special piece of the group that fits at the tile: a snapping one is tried with
  // rotation -1. On success pos and rotation are what the piece tools take; else nothing changes.
  bool find_special_piece(A_Mn_Group* group, Z_Point& pos, int32_t& rotation, int32_t height,
                          A_Mn_Piece*& piece) const;
  // Whether a snapping piece with its snap edge on the tile finds its floors there; only that tile
  // is looked at. Rotation -1 tries 0 to 3. On success pos becomes the piece's origin.
  bool snap_fits(A_Mn_Piece* piece, Z_Point& pos, int32_t& rotation, int32_t height) const;
  bool find_snap_piece(A_Mn_Group* group, Z_Point& pos, int32_t& rotation, int32_t height, A_Mn_Piece*& piece) const;
  bool find_plain_piece(A_Mn_Group* group, A_Mn_Piece*& piece) const;
  bool can_remove_floor(Z_Point grid_pos, int32_t height) const;
  bool can_remove_piece(Z_Point tile, int32_t height) const;
  // Each fills tool_price_ and preview_ from the edit run on copies of the grids.
  void preview_floor_cost(A_Mn_Floor* floor, Z_Point grid_pos, int32_t height);
  void preview_remove_floor_cost(Z_Point grid_pos, int32_t height);
  void preview_piece_cost(A_Mn_Piece* piece, Z_Point pos, int32_t rotation, int32_t height);
  void preview_remove_piece_cost(Z_Point tile, int32_t height);
  void build_preview(int32_t height, const Parts_Grid& edited);
  void add_part_price(const A_Mn_Piece_Part* part, bool add);
  void add_tool_price(int32_t goods, int32_t amount);
  void clear_step_cost();
  void mark_range_tiles();
  // False when the site store cannot pay a positive amount; nothing moves then.
  bool pay_step_cost();
  bool place_floor_tool(A_Mn_Floor* floor, Z_Point grid_pos, int32_t height);
  bool place_piece_tool(A_Mn_Piece* piece, Z_Point pos, int32_t rotation, int32_t height);
  // The removal tool on the own grids: the floor at the corner, else the piece on the tile; paid
  // (a refund) first. False when neither can go or the payment fails.
  bool remove_tool(Z_Point grid_pos, Z_Point tile, int32_t height);
  // The floor the part at the tile and height belongs to, and that part's two colours.
  bool floor_at(A_Mn_Floor** floor, int32_t* colours, Z_Point tile, int32_t height) const;
  void refresh_floor_marks();
  // A detail into a part's slot, its rotation relative to the piece; paid first without a plan.
  void set_detail(Mn_Piece* part, int32_t slot, A_Mn_Detail* detail, int32_t rotation);
  void remove_detail(Mn_Piece* part, int32_t slot);
  void set_color(int32_t slot, int32_t colour);

  // ---- Record (monument_record.cpp) ----
  void save(Z_Stream& stream) const;
  // False, with a refusal line naming the field, for a record that cannot be this monument's.
  bool load(Z_Stream& stream);
  bool test_equal(const Monument& other) const;
  // The construction-plan file: its header, then this record.
  void write_plan_file(Z_Stream& stream) const;
  struct Plan_Header {
    std::string monument;
    Z_Point pos;
    int32_t rotation = 0;
  };
  // Reads only the header; false when the stream ends first.
  static bool read_plan_header(Z_Stream& stream, Plan_Header& header);

  // ---- Plan, objectives and completion ----
  // The current value of an objective (0 area, 1 height, 2 parts, 3 on pieces of a group), or the
  // value the category requires.
  int32_t objective_value(int32_t index, bool required) const;
  int32_t objective_count() const;
  bool objectives_fulfilled() const;
  void drop_template();
  // Replaces the plan by the template's plan read for a rotation at the given progress. A plan
  // that cannot be read, or whose queues are shorter than the progress, is dropped with one line:
  // the monument goes on without it. False then.
  bool reread_plan(A_Mn_Template* atom, int32_t rotation, int32_t current_height, int32_t timer, int32_t floors_left,
                   int32_t pieces_left, int32_t parts_left);
  void finish();
  void start_rebuild();
  // Exports the monument as a plan of four files, one per quarter turn of the map, into the set's
  // plan folder; the map ends as it began. All four files replace older ones together or not at all.
  bool write_monument_file(const std::string& set, const std::string& plan);
  // Links the site store; a monument has one at most.
  void set_warehouse(Building* building);
  // The site store, looked up by id: the game removes buildings before monuments when cleared.
  Mn_Warehouse* warehouse() const;

  // ---- Drawing ----
  // The parts of a tile below or at the level (first pass) or above it (second pass).
  void draw_tile_parts(const Tile& tile, bool upper_pass, int32_t level, bool detail_tool) const;

  A_Mn* atom_ = nullptr;
  int32_t id_ = 0;
  // The site store's building id, -1 for none.
  int32_t warehouse_id_ = -1;
  std::vector<int32_t> used_goods_;
  int32_t rotation_ = 0;
  Z_Point size_{1, 1};
  Z_Point pos_;
  Z_Point origin_;
  std::unique_ptr<Mn_Template> tmpl_;
  std::vector<std::array<int32_t, 4>> floor_marks_;
  Parts_Grid parts_;
  Floors_Grid floors_;
  Piece_Map pieces_;
  Piece_Map* cur_pieces_ = nullptr;
  std::vector<Z_Point> area_;
  // The corner indices of each footprint tile, in tile_grid_corner's order; rebuilt with area_.
  std::vector<std::array<int32_t, 4>> area_corners_;
  int32_t colors_[2] = {0, 0};
  std::set<int32_t> heights_{0};
  int32_t inner_tiles_ = 0;
  int32_t parts_count_ = 0;
  std::vector<int32_t> group_counts_;
  bool finished_ = false;
  int32_t height_step_ = 1;
  bool changed_ = true;
  std::vector<std::pair<A_Goods_All*, int32_t>> tool_price_;
  // The tiles an edit changes, with what each shows while the tool hovers.
  struct Preview_Entry {
    bool removed = false;
    Z_Point position;
    const Z_Texture* picture = nullptr;
  };
  struct Point_Less {
    bool operator()(Z_Point a, Z_Point b) const { return a.y != b.y ? a.y < b.y : a.x < b.x; }
  };
  std::map<Z_Point, Preview_Entry, Point_Less> preview_;
  std::vector<A_Mn_Floor*> floor_atoms_;

 private:
  // The grids a preview edits, copied from parts_ and floors_ at each preview: kept between previews
  // (a hover or a held report each make one), so that the copy reuses their stacks' storage.
  Parts_Grid scratch_parts_;
  Floors_Grid scratch_floors_;
  // A preview: the edit run on copies of the grids (and on scratch pieces), then the parts
  // relinked and the preview built from them.
  template <class Edit>
  void preview_edit(int32_t height, A_Mn_Floor* relinked_floor, Edit edit);
  void apply_amenity(int32_t sign);
  // Links the tile to this monument and clears a building off it; true when it changed.
  bool link_tile(Z_Point tile);
  Mn_Piece_Record* new_record(A_Mn_Piece* piece, Z_Point pos, int32_t rotation);
};

// The tile of a snapping piece's anchor, from the tile of its snap edge.
Z_Point snap_origin(const A_Mn_Piece* piece, Z_Point pos, int32_t rotation);
// "S(2){ 0, 3, }\S": the form of a set in the comparison lines.
std::string set_text(const std::set<int32_t>& values);
// The diagonal coordinates of a grid corner.
Z_Point corner_manhattan(Z_Point grid_pos);
