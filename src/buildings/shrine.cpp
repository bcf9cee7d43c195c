#include "buildings/shrine.h"

#include "defs/a_build_all.h"
#include "game/tile_scene.h"
#include "shell/z_check.h"

Shrine::Shrine(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation)
    : Building(id, atom, position, rotation) {
  atom_cast<A_Build_Shrine>(atom_);
  transport_id_ = tscene()->game_.alloc_transport_id(this);
}

// The id goes back to the game so that the next store or shrine reuses it.
Shrine::~Shrine() {
  if (tscene() && transport_id_ >= 0) tscene()->game_.free_transport_id(transport_id_);
}

A_Build_Shrine* Shrine::shrine_atom() const { return static_cast<A_Build_Shrine*>(atom_); }

bool Shrine::has_info_layer(int32_t layer) const {
  Z_ASSERT_AS(layer != static_cast<int32_t>(Info_Layer::none), "layer != Info_Layer::none");
  return layer == static_cast<int32_t>(Info_Layer::pollution) && shrine_atom()->pollution_ != nullptr;
}
