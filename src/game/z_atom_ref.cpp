// What a started demand reads of its definition.
#include "game/z_atom_ref.h"

#include "defs/a_demand.h"
#include "defs/a_goods_all.h"
#include "core/z_check.h"

int32_t Z_Atom_Ref::index() const {
  Z_ASSERT_AS(atom_, "atom_");
  Z_ASSERT_AS(atom_->demand_goods_, "atom_->demand_goods_");
  return atom_->demand_goods_->id();
}

int32_t Z_Atom_Ref::value() const {
  Z_ASSERT_AS(atom_, "atom_");
  return atom_->demand_amount_;
}
