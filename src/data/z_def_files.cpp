// The definition files of the content sets in load order, and the record class registered for each
// type id. Record classes live in other libraries; they register a factory here, and a file whose
// class has none is skipped.
#include "data/z_def_files.h"

#include <array>

namespace {
// Lists the definition files and ties each to the class that builds its records. A caller takes a
// row from def_files and hands it to load_def_file_step, which looks up the factory for the row's
// type and passes both to the registry's loader. Factories therefore have to be registered before
// the step that needs them runs. The step number is not read by that function, so the load order
// is the order in which the caller walks the rows, and position and number must agree. Some types
// have no row, among them the parent types AT_build_all and AT_build_agro.
const Def_File def_file_rows[] = {
    {1, "def/goods_goods.lua", AT_goods},
    {2, "def/goods_service.lua", AT_service},
    {3, "def/resident.lua", AT_resident},
    {4, "def/campaign.lua", AT_campaign},
    {5, "def/mission.lua", AT_mission},
    {6, "def/menu.lua", AT_menu},
    {7, "def/walker.lua", AT_walker},
    {8, "def/ship_skin.lua", AT_ship_skin},
    {9, "def/ship_trade.lua", AT_ship_trade},
    {10, "def/ship_fishing.lua", AT_ship_fishing},
    {11, "def/hero_service.lua", AT_hero_service},
    {12, "def/hero_production.lua", AT_hero_production},
    {13, "def/hero_transport.lua", AT_hero_transport},
    {14, "def/hero_farmer.lua", AT_hero_farmer},
    {15, "def/hero_caravan.lua", AT_hero_caravan},
    {16, "def/hero_shepherd.lua", AT_hero_shepherd},
    {17, "def/build_nature.lua", AT_build_nature},
    {18, "def/build_path.lua", AT_build_path},
    {19, "def/build_irrig.lua", AT_build_irrig},
    {20, "def/build_irrig_bridge.lua", AT_build_irrig_bridge},
    {21, "def/build_irrig_pump.lua", AT_build_irrig_pump},
    {22, "def/build_warehouse.lua", AT_build_warehouse},
    {23, "def/build_market.lua", AT_build_market},
    {24, "def/build_shrine.lua", AT_build_shrine},
    {25, "def/build_field.lua", AT_build_field},
    {26, "def/build_house.lua", AT_build_house},
    {27, "def/build_pasture.lua", AT_build_pasture},
    {28, "def/build_nature_grid.lua", AT_build_nature_grid},
    {29, "def/build_port.lua", AT_build_port},
    {30, "def/build_shrine_anchorage.lua", AT_build_shrine_anchorage},
    {31, "def/build_mn_warehouse.lua", AT_build_mn_warehouse},
    {32, "def/build_passive.lua", AT_build_passive},
    {33, "def/build_decor.lua", AT_build_decor},
    {34, "def/build_bridge_edge.lua", AT_build_bridge_edge},
    {35, "def/build_bridge_fill.lua", AT_build_bridge_fill},
    {36, "def/build_bridge_center.lua", AT_build_bridge_center},
    {37, "def/build_bridge.lua", AT_build_bridge},
    {38, "def/grid.lua", AT_grid},
    {39, "def/grid_nature.lua", AT_grid_nature},
    {40, "def/surface.lua", AT_surface},
    {41, "def/grass.lua", AT_grass},
    {42, "def/house_level.lua", AT_house_level},
    {43, "def/pasture_animal.lua", AT_pasture_animal},
    {44, "def/pasture_herd.lua", AT_pasture_herd},
    {45, "def/monument.lua", AT_mn},
    {46, "def/monument_piece.lua", AT_mn_piece},
    {47, "def/monument_piece_part.lua", AT_mn_piece_part},
    {48, "def/monument_floor.lua", AT_mn_floor},
    {49, "def/monument_group.lua", AT_mn_group},
    {50, "def/monument_detail.lua", AT_mn_detail},
    {51, "def/monument_template.lua", AT_mn_template},
    {52, "def/monument_category.lua", AT_mn_category},
    {53, "def/map.lua", AT_map},
    {54, "def/city.lua", AT_city},
    {55, "def/field_man.lua", AT_field_man},
    {56, "def/event.lua", AT_event},
    {57, "def/spread.lua", AT_spread},
    {58, "def/request.lua", AT_request},
    {59, "def/demand.lua", AT_demand},
    {60, "def/prestige.lua", AT_prestige},
    {61, "def/description_mission.lua", AT_description_mission},
    {62, "def/description_epilogue.lua", AT_description_epilogue},
};

// The table is built on the first call, so a registration made while other static objects are
// still being initialised finds it ready. The empty braces start each entry as null, meaning no
// class is registered.
std::array<Atom_Factory, atom_type_count>& factories() {
  static std::array<Atom_Factory, atom_type_count> table{};
  return table;
}
}  // namespace

// The span points at an array that lives as long as the program, so callers may keep it.
std::span<const Def_File> def_files() { return def_file_rows; }

// A second registration for a type replaces the first, and passing null removes it. An id outside
// the table is ignored without a report.
void set_atom_factory(int32_t type, Atom_Factory factory) {
  if (atom_type_valid(type)) factories()[type] = factory;
}

// Null means either an unregistered type or an id outside the table.
Atom_Factory atom_factory(int32_t type) { return atom_type_valid(type) ? factories()[type] : nullptr; }

void clear_atom_factories() { factories().fill(nullptr); }

// The row's type picks the factory and is also the type id given to each record made from the
// file.
bool load_def_file_step(Z_Atom_System& registry, const Def_File& def, const std::vector<std::string>& mods,
                        const Z_Def_Sources& sources) {
  Atom_Factory factory = atom_factory(def.type);
  // Returns true so that a caller stopping at the first false carries on. With no class for
  // AT_map, step 53 ends here and def/map.lua is not opened.
  if (!factory) return true;
  return registry.load_atoms_with(def.file, mods, sources, def.type, factory);
}
