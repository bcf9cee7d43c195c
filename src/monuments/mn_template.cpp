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
  area_pos(anchor_);
  return true;
}

void Mn_Template::area_pos(Z_Point anchor) {
  anchor_ = anchor;
  cells_.clear();
  if (!monument_atom_) return;
  for (Z_Point p : footprint_tiles(area_, anchor_))
    cells_.push_back({p, template_inner_contains(anchor_, rotation_, monument_atom_, p)});
}

bool Mn_Template::update(Monument*) { return false; }

Mn_Template* make_mn_template(A_Mn_Template* atom, int32_t rotation) {
  auto* plan = new Mn_Template();
  if (plan->init(atom, rotation)) return plan;
  delete plan;
  return nullptr;
}

void reset_mn_template(Mn_Template* plan) {
  if (plan) plan->area_pos(plan->anchor_);
}

void delete_mn_template(Mn_Template* plan) { delete plan; }
