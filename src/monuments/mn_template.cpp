// A construction plan as the template tool and a monument hold it.
#include "monuments/mn_template.h"

#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_template.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"
#include "monuments/monument.h"

bool Mn_Template::init(A_Mn_Template* atom, int32_t rotation) {
  if (!atom || !atom->monument_ || !atom->monument_->category_ || rotation < 0 || rotation > 3) return false;
  atom_ = atom;
  monument_atom_ = atom->monument_;
  rotation_ = rotation;
  area_ = Monument::area_of(monument_atom_, rotation_);
  set_position(anchor_);
  return true;
}

void Mn_Template::set_position(Z_Point anchor) {
  anchor_ = anchor;
  cells_.clear();
  if (!monument_atom_) return;
  for (Z_Point p : footprint_tiles(area_, anchor_))
    cells_.push_back({p, template_inner_contains(anchor_, rotation_, monument_atom_, p)});
}

bool Mn_Template::part_at(size_t index) const {
  if (!monument_atom_ || area_.x <= 0 || index >= static_cast<size_t>(area_.x * area_.y)) return false;
  // The monument's tiles run row by row from its back tile.
  const Z_Point back = to_manhattan_pos(tile_walk(tile_walk(anchor_, 6, area_.x - 1), 0, area_.y - 1));
  const int32_t c = static_cast<int32_t>(index) % area_.x, r = static_cast<int32_t>(index) / area_.x;
  return template_inner_contains(anchor_, rotation_, monument_atom_, from_manhattan_pos({back.x + c, back.y + r}));
}

void Mn_Template::restore_progress(int32_t current_height, int32_t timer, int32_t floors_left, int32_t pieces_left,
                                   int32_t parts_left) {
  current_height_ = current_height;
  timer_ = timer;
  floors_left_ = floors_left;
  pieces_left_ = pieces_left;
  parts_left_ = parts_left;
}

bool Mn_Template::update(Monument*) { return false; }

Mn_Template* make_mn_template(A_Mn_Template* atom, int32_t rotation) {
  auto* plan = new Mn_Template();
  if (plan->init(atom, rotation)) return plan;
  delete plan;
  return nullptr;
}

void reset_mn_template(Mn_Template* plan) {
  if (plan) plan->set_position(plan->anchor_);
}

void delete_mn_template(Mn_Template* plan) { delete plan; }
