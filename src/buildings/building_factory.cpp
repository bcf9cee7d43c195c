/*
 * Turns a building definition into a live object: the definition's atom_type alone picks the
 * class, and the new pointer is then filed with the game. Every kind except the plain channel and
 * the plain shrine goes into a registry of its own, and after that either into the registry of all
 * buildings or to one of the game's register_ methods. Houses, pumps, warehouses and some
 * decorations also touch further game state, partly depending on whether play has begun. A new
 * kind needs its own case here.
 */
#include "buildings/building_factory.h"

#include <cmath>

#include "buildings/agro.h"
#include "buildings/building_kinds.h"
#include "buildings/house.h"
#include "buildings/market.h"
#include "buildings/mn_warehouse.h"
#include "buildings/port.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "defs/a_build_all.h"
#include "game/game.h"
#include "game/tile_scene.h"
#include "core/z_check.h"

namespace {
// The argument order changes here: the factory takes the id last, while the building constructors
// take it first.
template <class T>
T* make(A_Build_All* atom, Z_Point position, int32_t rotation, int32_t id) {
  return new T(id, atom, position, rotation);
}

template <class Registry, class T>
T* enter(Registry& registry, T* building) {
  // The key is read from the finished building, not from the factory's id argument, which may be
  // -1 and is then not the id the building carries. Assignment replaces whatever the registry held
  // under that id, so ids must be unique.
  registry[building->id_] = building;
  return building;
}

// False both when there is no scene and while one is loading, so callers can test it at any time.
bool play_begun() { return tscene() && !tscene()->is_loading(); }
}  // namespace

Building* create_building(A_Build_All* atom, Z_Point position, int32_t rotation, Game& game, int32_t id) {
  Z_ASSERT_AS(atom, "atom");
  switch (atom->atom_type()) {
    case AT_build_nature: {
      Nature* b = enter(game.natures_, make<Nature>(atom, position, rotation, id));
      // The same pointer now sits in two registries, so taking a building out of the game means
      // clearing both entries but deleting it once.
      return enter(game.buildings_, static_cast<Building*>(b));
    }
    case AT_build_nature_grid: {
      Nature_Grid* b = enter(game.nature_grids_, make<Nature_Grid>(atom, position, rotation, id));
      return enter(game.buildings_, static_cast<Building*>(b));
    }
    case AT_build_path: {
      Path* b = enter(game.paths_, make<Path>(atom, position, rotation, id));
      return enter(game.buildings_, static_cast<Building*>(b));
    }
    case AT_build_house: {
      House* b = enter(game.houses_, make<House>(atom, position, rotation, id));
      enter(game.buildings_, static_cast<Building*>(b));
      // In play the new house is indexed at once. Otherwise the index is only marked as not built,
      // so loading 500 houses clears one flag 500 times and never calls reindex_house.
      if (play_begun()) {
        game.restart_house_cycle();
        game.reindex_house(*b, false);
      } else {
        game.houses_indexed_ = false;
      }
      return b;
    }
    case AT_build_irrig: {
      Irrig* b = make<Irrig>(atom, position, rotation, id);
      game.register_irrig(b);
      return b;
    }
    case AT_build_irrig_bridge: {
      // A channel bridge is also an Irrig, so besides its own registry it goes through the same
      // registration as a plain channel.
      Irrig_Bridge* b = enter(game.irrig_bridges_, make<Irrig_Bridge>(atom, position, rotation, id));
      game.register_irrig(b);
      return b;
    }
    case AT_build_irrig_pump: {
      Irrig_Pump* b = enter(game.pumps_, make<Irrig_Pump>(atom, position, rotation, id));
      enter(game.buildings_, static_cast<Building*>(b));
      game.water_pending_ = true;
      return b;
    }
    case AT_build_shrine: {
      Shrine* b = make<Shrine>(atom, position, rotation, id);
      game.register_shrine(b);
      return b;
    }
    case AT_build_market: {
      Market* b = enter(game.markets_, make<Market>(atom, position, rotation, id));
      game.register_shrine(b);
      return b;
    }
    case AT_build_warehouse: {
      Warehouse* b = enter(game.warehouses_, make<Warehouse>(atom, position, rotation, id));
      if (play_begun()) game.activate_tutorial("warehouse");
      return enter(game.buildings_, static_cast<Building*>(b));
    }
    case AT_build_field: {
      Field* b = enter(game.fields_, make<Field>(atom, position, rotation, id));
      game.register_agro(b);
      return b;
    }
    case AT_build_pasture: {
      Pasture* b = enter(game.pastures_, make<Pasture>(atom, position, rotation, id));
      game.register_agro(b);
      return b;
    }
    case AT_build_port: {
      Port* b = enter(game.ports_, make<Port>(atom, position, rotation, id));
      return enter(game.buildings_, static_cast<Building*>(b));
    }
    case AT_build_shrine_anchorage: {
      Shrine_Anchorage* b = enter(game.shrine_anchorages_, make<Shrine_Anchorage>(atom, position, rotation, id));
      game.register_shrine(b);
      return b;
    }
    case AT_build_mn_warehouse: {
      Mn_Warehouse* b = enter(game.mn_warehouses_, make<Mn_Warehouse>(atom, position, rotation, id));
      return enter(game.buildings_, static_cast<Building*>(b));
    }
    case AT_build_passive: {
      Passive* b = enter(game.passives_, make<Passive>(atom, position, rotation, id));
      return enter(game.buildings_, static_cast<Building*>(b));
    }
    case AT_build_decor: {
      Decor* b = enter(game.decors_, make<Decor>(atom, position, rotation, id));
      enter(game.buildings_, static_cast<Building*>(b));
      // The cast relies on the case label. Only a decoration with a pollution profile raises the
      // flag; others leave pollution as it is.
      if (static_cast<A_Build_Decor*>(atom)->pollution_block_) game.pollution_pending_ = true;
      return b;
    }
    case AT_build_bridge_edge:
    // Edge and fill pieces share one class, so telling them apart later takes the definition's
    // atom_type.
    case AT_build_bridge_fill: {
      Bridge_Low* b = enter(game.low_bridges_, make<Bridge_Low>(atom, position, rotation, id));
      return enter(game.buildings_, static_cast<Building*>(b));
    }
    case AT_build_bridge_center: {
      Bridge_High* b = enter(game.high_bridges_, make<Bridge_High>(atom, position, rotation, id));
      return enter(game.buildings_, static_cast<Building*>(b));
    }
    default:
      Z_ASSERT_MSG("Wrong building type");
  }
}
