// A construction plan: one rotation's plan file read into three queues (floors, special pieces,
// details) that a monument builds level by level, each step paid from its site store first.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/z_point.h"

class A_Goods;
class A_Mn_Detail;
class A_Mn_Floor;
class A_Mn_Piece;
class A_Mn_Template;
class Monument;
class Z_Stream;

// Heights are bottoms; a global index orders entries of one height in the plan's build direction.
struct Tmpl_Floor {
  int32_t height_ = 0;
  int32_t local_idx_ = 0;
  int32_t global_idx_ = 0;
  A_Mn_Floor* floor_ = nullptr;
};

struct Tmpl_Piece {
  int32_t id_ = 0;
  int32_t height_ = -1;
  int32_t local_idx_ = 0;
  int32_t global_idx_ = -1;
  int32_t rotation_ = 0;
  A_Mn_Piece* piece_ = nullptr;
};

struct Tmpl_Part {
  int32_t height_ = 0;
  int32_t local_idx_ = 0;
  int32_t global_idx_ = 0;
  int32_t slot_ = 0;
  A_Mn_Detail* detail_ = nullptr;
  A_Mn_Piece* piece_ = nullptr;
  int32_t rotation_ = 0;
};

struct Tmpl_Tile_Part {
  int32_t color_a_ = 0;
  int32_t color_b_ = 0;
  int32_t height_ = 0;
  A_Mn_Piece* piece_ = nullptr;
  int32_t rotation_ = 0;
};

class Mn_Template {
 public:
  static constexpr int32_t step_period = 150;
  static constexpr int32_t detail_period = 15;

  // Reads the plan file of the rotation. A file that cannot be opened or read whole is refused
  // with one error line naming the file and the reason; the plan is then left unread.
  bool init(A_Mn_Template* atom, int32_t rotation);
  // The same from a stream already open (tests feed it bytes); name is what the lines call it.
  bool read(Z_Stream& stream, const std::string& name);
  void set_position(Z_Point front);
  // The map tile of a plan tile.
  Z_Point area(int32_t index) const;
  // Whether the design has parts on a plan tile.
  bool part_at(int32_t index) const;
  int32_t tile_count() const { return size_.x * size_.y; }
  // One tick of construction; false when the plan is done.
  bool update(Monument* monument);
  // Drops the entries already built from the queue fronts. False, with nothing changed, when a
  // count is negative or beyond its queue (a plan file changed under a save).
  bool restore_progress(int32_t current_height, int32_t timer, int32_t floors_left, int32_t pieces_left,
                        int32_t parts_left);
  int32_t price(int32_t goods) const;

  std::vector<std::vector<Tmpl_Tile_Part>> parts_all_;
  std::vector<Tmpl_Floor> floors_;
  std::vector<Tmpl_Piece> pieces_;
  std::vector<Tmpl_Part> parts_;
  int32_t total_ = 0;
  A_Mn_Template* atom_ = nullptr;
  Z_Point size_{-1, -1};
  Z_Point pos_{-1, -1};
  Z_Point origin_{-1, -1};
  int32_t rotation_ = 0;
  int32_t file_rotation_ = 0;
  std::vector<Z_Point> area_;
  std::vector<Z_Point> corners_;
  std::vector<int32_t> price_;
  std::set<int32_t> price_goods_;
  int32_t current_height_ = 0;
  int32_t timer_ = -1;
  int32_t period_ = step_period;

 private:
  bool advance_height(Monument* monument);
  void prepare_step(Monument* monument);
  void preview_piece(Monument* monument);
  // Whether the queue front at the current level can go up now; one that cannot is dropped.
  bool front_placeable(Monument* monument) const;
  void drop_front();
  void build_floor(Monument* monument);
  void build_piece(Monument* monument);
  void build_part(Monument* monument);
  void add_price(const std::vector<A_Goods*>* goods, const std::vector<int32_t>* amounts);
  int32_t tile_order(int32_t k) const;
  int32_t corner_order(int32_t n) const;
  // The colours of the design's first part at a plan tile and bottom, each within the palette.
  void design_colours(const Monument* monument, int32_t k, int32_t height, int32_t& a, int32_t& b) const;
};

// An empty, unread plan.
std::unique_ptr<Mn_Template> make_mn_template();

// The grid corner one step away in direction 0-3.
Z_Point grid_neighbour(Z_Point corner, int32_t direction);
