// A construction plan being placed with the template tool, and later the plan a monument is built
// from step by step. The plan's files are not read yet: a plan is its monument's whole area with
// the category's inner cells, and holds no step, so a monument started from it is done at its
// first tick. Its progress (level, timer, what is left, the price still due) is kept and carried.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/z_point.h"

class A_Mn;
class A_Mn_Template;
class Monument;

class Mn_Template {
 public:
  struct Cell {
    Z_Point pos;
    bool inner = false;
  };

  // False when the plan cannot be made for the rotation (no monument kind or no category).
  bool init(A_Mn_Template* atom, int32_t rotation);
  // Moves the plan's area to the anchor.
  void set_position(Z_Point anchor);
  // The area in tiles at the plan's rotation.
  Z_Point area() const { return area_; }
  // Every cell of the area at the current anchor, with whether it is inner.
  const std::vector<Cell>& cells() const { return cells_; }
  // Whether the plan holds parts for the tile of that index (its monument's tile order): the
  // inner cells, until the plan's own parts are read.
  bool part_at(size_t index) const;
  // Takes back a turned plan's progress: entries already built drop from the front of the queues.
  void restore_progress(int32_t current_height, int32_t timer, int32_t floors_left, int32_t pieces_left,
                        int32_t parts_left);
  // One construction step of the monument; false when the plan is done.
  bool update(Monument* monument);

  A_Mn_Template* atom_ = nullptr;
  A_Mn* monument_atom_ = nullptr;
  int32_t rotation_ = 0;
  Z_Point anchor_{0, 0};
  int32_t current_height_ = -1;
  int32_t timer_ = -1;
  int32_t floors_left_ = 0;
  int32_t pieces_left_ = 0;
  int32_t parts_left_ = 0;
  // What is still to be paid, per goods kind.
  std::vector<int32_t> price_;

 private:
  Z_Point area_{0, 0};
  std::vector<Cell> cells_;
};

// The plan the template tool holds: made for a rotation (null when it cannot be), cleared back to
// its first step, deleted.
Mn_Template* make_mn_template(A_Mn_Template* atom, int32_t rotation);
void reset_mn_template(Mn_Template* plan);
void delete_mn_template(Mn_Template* plan);
