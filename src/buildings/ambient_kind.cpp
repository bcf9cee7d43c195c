/*
 * Sorts the building on a tile into one of the sound mix's classes by the type of its definition;
 * several kinds share a class, and only a shrine needs its own data looked at.
 */
#include "buildings/ambient_kind.h"

#include "buildings/building.h"
#include "defs/a_build_all.h"

Ambient_Building ambient_kind(const Building* building) {
  // A building without a definition counts as none, like an empty tile, while a kind the switch
  // does not list is quiet.
  if (!building || !building->atom_) return Ambient_Building::none;
  switch (building->atom_->atom_type()) {
    case AT_build_path:
      return Ambient_Building::city_and_agro;
    case AT_build_house:
    case AT_build_market:
    case AT_build_warehouse:
    case AT_build_shrine_anchorage:
      return Ambient_Building::city;
    case AT_build_irrig:
    case AT_build_irrig_pump:
    case AT_build_field:
    case AT_build_pasture:
      return Ambient_Building::agro;
    case AT_build_shrine: {
      // The cast relies on the type code just matched; the range flag and whether agros_ is empty
      // then settle the class.
      const auto* shrine = static_cast<const A_Build_Shrine*>(building->atom_);
      return ambient_shrine_kind(shrine->no_blue_range_, !shrine->agros_.empty());
    }
    case AT_build_port:
      return Ambient_Building::port;
    default:
      return Ambient_Building::quiet;
  }
}
