// Planning a drag of the build or demolish tool: the set of placements between the tile where the
// drag began and the tile under the mouse. All planning runs in diagonal coordinates (i, j), where
// a step up-left lowers i and a step up-right lowers j.
#include <cstdlib>
#include <set>
#include <tuple>

#include "buildings/building.h"
#include "defs/a_build_all.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"

namespace {
// Zero counts as positive, so a step built from the result is never 0 and the loops in plan_area
// always advance.
int32_t sign_of(int32_t v) { return v >= 0 ? 1 : -1; }

// Ties on y fall back to x, so the set in plan_demolish_area merges only points that match in both
// coordinates.
struct Point_Order {
  bool operator()(Z_Point a, Z_Point b) const { return std::tie(a.y, a.x) < std::tie(b.y, b.x); }
};

Z_Point rotated_size_of(const A_Build_All* atom, int32_t rotation) {
  return rotation % 2 != 0 ? Z_Point(atom->size_.y, atom->size_.x) : atom->size_;
}
}  // namespace

bool Tile_Scene::is_bridge_piece(const Building* building) {
  if (!building) return false;
  const int32_t type = building->get_atom()->atom_type();
  return type == AT_build_bridge_edge || type == AT_build_bridge_fill || type == AT_build_bridge_center;
}

// Lays an L-shaped path from planned_[0] to c. planned_[1] only tells which axis the first leg
// follows, so both must be read before the plan is cleared. With fewer than two placements there
// is no direction yet and the plan stays as it is.
bool Tile_Scene::plan_line(Z_Point c) {
  if (planned_.size() < 2) return true;
  const Z_Point s = to_manhattan_pos(planned_[0].pos);
  const Z_Point p = to_manhattan_pos(planned_[1].pos);
  const Z_Point e = to_manhattan_pos(c);
  const int32_t di = e.x - s.x;
  const int32_t dj = e.y - s.y;
  const int32_t si = sign_of(di);
  const int32_t sj = sign_of(dj);
  planned_.clear();
  auto add = [&](int32_t i, int32_t j) {
    planned_.push_back({from_manhattan_pos({i, j}), tool_.rotation_, tool_build_atom()});
  };
  // The first leg stops short of the corner and the second begins on it, so no tile is planned
  // twice. From (0,0) by way of (0,1) to (2,3), the first adds j 0 to 2 at i 0, the second i 0 to
  // 2 at j 3.
  if (p.x == s.x) {
    for (int32_t k = 0; k < std::abs(dj); ++k) add(s.x, s.y + k * sj);
    for (int32_t k = 0; k <= std::abs(di); ++k) add(s.x + k * si, e.y);
  } else {
    for (int32_t k = 0; k < std::abs(di); ++k) add(s.x + k * si, s.y);
    for (int32_t k = 0; k <= std::abs(dj); ++k) add(e.x, s.y + k * sj);
  }
  return true;
}

// A bridge runs straight along the axis from planned_[0] to planned_[1]; the mouse's offset across
// it is ignored. The new second placement lies on that axis again, so the direction holds for the
// next replan.
bool Tile_Scene::plan_bridge(Z_Point c) {
  if (planned_.size() < 2) return true;
  auto* bridge = atom_cast<A_Build_Bridge>(tool_build_atom());
  const Z_Point s = to_manhattan_pos(planned_[0].pos);
  const Z_Point p = to_manhattan_pos(planned_[1].pos);
  const Z_Point e = to_manhattan_pos(c);
  const bool along_j = p.x == s.x;
  const int32_t length = along_j ? e.y - s.y : e.x - s.x;
  const int32_t d = along_j ? (length >= 1 ? 2 : 0) : (length >= 1 ? 1 : 3);
  const Z_Point step = along_j ? Z_Point{0, sign_of(length)} : Z_Point{sign_of(length), 0};

  planned_.clear();
  Z_Point at = s;
  // The lambda reads at by reference, so each step must come before the add that uses it.
  auto add = [&](A_Build_All* atom, int32_t rotation) { planned_.push_back({from_manhattan_pos(at), rotation, atom}); };
  add(bridge->edge_, d);
  const int32_t k = std::abs(length) - 1;
  const int32_t n = bridge->center_ ? bridge->center_->size_.y : 0;
  // The center needs n of the k tiles between the edges, otherwise fill takes them all. With
  // length 7 and n 3, k is 6: one fill, the center, two fills, the odd one going to the far end.
  if (bridge->center_ && k >= n) {
    const int32_t before = (k - n) / 2;
    for (int32_t f = 0; f < before; ++f) {
      at = at + step;
      add(bridge->fill_, d);
    }
    // The center is one placement covering n tiles. Its position is the covered tile with the
    // highest coordinate on the axis, whichever way the drag went: the first one reached going
    // down, the last going up.
    const bool first = d == 0 || d == 3;
    for (int32_t t = 0; t < n; ++t) {
      at = at + step;
      if ((first && t == 0) || (!first && t == n - 1)) add(bridge->center_, d);
    }
    for (int32_t f = 0; f < k - before - n; ++f) {
      at = at + step;
      add(bridge->fill_, d);
    }
  } else {
    for (int32_t f = 0; f < k; ++f) {
      at = at + step;
      add(bridge->fill_, d);
    }
  }
  // The closing edge faces the opening one, half a turn round: 1 becomes 3.
  at = at + step;
  add(bridge->edge_, (d + 2) % 4);
  return true;
}

bool Tile_Scene::plan_area(Z_Point c, Z_Point size) {
  // A footprint without extent would repeat forever; the definition checks keep it from the game.
  if (planned_.empty() || size.x <= 0 || size.y <= 0) return true;
  const Z_Point s = to_manhattan_pos(planned_[0].pos);
  Z_Point e = to_manhattan_pos(c);
  const int32_t di = e.x - s.x;
  const int32_t dj = e.y - s.y;
  // Going up, the end moves out to a whole number of footprints: size 2 and offset 3 give 4, so
  // placements at 0, 2 and 4. Going down it stays, and -3 gives 0 and -2.
  if (di >= 0 && di % size.x != 0) e.x += size.x - di % size.x;
  if (dj >= 0 && dj % size.y != 0) e.y += size.y - dj % size.y;
  const int32_t step_i = size.x * sign_of(e.x - s.x);
  const int32_t step_j = size.y * sign_of(e.y - s.y);
  auto within = [](int32_t v, int32_t end, int32_t step) { return step > 0 ? v <= end : v >= end; };

  planned_.clear();
  auto add = [&](int32_t i, int32_t j) {
    planned_.push_back({from_manhattan_pos({i, j}), tool_.rotation_, tool_build_atom()});
  };
  // The inner loop follows the longer side. Either order starts at s, which keeps the drag's start
  // in planned_[0] for the next replan.
  if (std::abs(e.y - s.y) < std::abs(e.x - s.x)) {
    for (int32_t j = s.y; within(j, e.y, step_j); j += step_j)
      for (int32_t i = s.x; within(i, e.x, step_i); i += step_i) add(i, j);
  } else {
    for (int32_t i = s.x; within(i, e.x, step_i); i += step_i)
      for (int32_t j = s.y; within(j, e.y, step_j); j += step_j) add(i, j);
  }
  return true;
}

bool Tile_Scene::plan_demolish_area(Z_Point c) {
  if (planned_.empty()) return true;
  const Z_Point start = planned_[0].pos;
  const Z_Point a = to_manhattan_pos(start);
  const Z_Point b = to_manhattan_pos(c);
  // An ordered set, so that the removals run in the same order on every machine.
  std::set<Z_Point, Point_Order> collected;
  for (int32_t i = std::min(a.x, b.x); i <= std::max(a.x, b.x); ++i)
    for (int32_t j = std::min(a.y, b.y); j <= std::max(a.y, b.y); ++j) {
      const Z_Point pos = from_manhattan_pos({i, j});
      const Tile* tile = tile_at(pos);
      if (!tile) {
        collected.insert(pos);
        continue;
      }
      if (tile->building_) {
        // A building touched at one tile is collected whole, even beyond the dragged rectangle.
        for (Z_Point p : footprint_tiles(tile->building_->size_, tile->building_->pos_)) collected.insert(p);
        if (is_bridge_piece(tile->building_))
          for (Z_Point p : bridge_tiles(pos)) collected.insert(p);
      } else if (!tile->monument_) {
        collected.insert(pos);
      }
    }
  // The start tile stays first, even if it was not collected, because the next replan reads it
  // from there; the loop below skips it to avoid a repeat.
  planned_.resize(1);
  planned_[0] = {start, -1, nullptr};
  for (Z_Point p : collected)
    if (!(p == start)) planned_.push_back({p, -1, nullptr});
  return true;
}

std::vector<Z_Point> Tile_Scene::bridge_tiles(Z_Point pos) const {
  std::vector<Z_Point> out;
  const Tile* origin = tile_at(pos);
  if (!origin || !is_bridge_piece(origin->building_)) return out;
  const bool odd = origin->building_->rotation_ % 2 != 0;
  auto add = [&](Z_Point p) {
    for (Z_Point q : out)
      if (q == p) return;
    out.push_back(p);
  };
  auto holds_piece = [&](Z_Point p) {
    const Tile* tile = tile_at(p);
    return tile && is_bridge_piece(tile->building_);
  };
  // This walk begins one step away from pos and the next one on pos itself. Each ends at the first
  // tile that is off the map or holds no bridge piece.
  for (Z_Point p = tile_step(pos, odd ? 6 : 0); holds_piece(p); p = tile_step(p, odd ? 6 : 0)) add(p);
  for (Z_Point p = pos; holds_piece(p); p = tile_step(p, odd ? 2 : 4)) add(p);
  return out;
}

// False means the tool has no drag plan, and planned_ is then unchanged. Demolishing is handled
// first because it needs no definition.
bool Tile_Scene::replan_drag(Z_Point c) {
  if (planned_.empty()) return false;
  if (tool_.type_ == 2) return plan_demolish_area(c);
  A_Build_All* atom = tool_build_atom();
  if ((tool_.type_ != 1 && tool_.type_ != 12) || !atom) return false;
  switch (atom->atom_type()) {
    case AT_build_path:
    case AT_build_irrig:
    case AT_build_irrig_bridge:
      return plan_line(c);
    case AT_build_bridge:
      return plan_bridge(c);
    case AT_build_house:
    case AT_build_field:
    case AT_build_pasture:
    case AT_build_decor:
      return plan_area(c, rotated_size_of(atom, tool_.rotation_));
    default:
      return false;
  }
}
