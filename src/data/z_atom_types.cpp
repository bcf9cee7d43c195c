// The fixed tables behind the type ids: parents, constant names and record class names.
#include "data/z_atom_types.h"

namespace {
// Holds one constant row per type id, with its parent id, constant name and class name, and
// answers lookups by using the id as the index. Each of the three functions checks the id with
// atom_type_valid first and returns a fixed fallback outside 0 to 75, so none reads past the
// table. The data never changes at run time; a registry takes its own copy of the parents when it
// is constructed.
struct Type_Row {
  int32_t parent;
  const char* name;
  const char* class_name;
};

// Row position is the type id, so rows must stay in the order of the AT_ constants; the compiler
// does not notice two swapped rows. One row too many fails to compile, but one too few leaves a
// last row with parent 0 and null names. A parent may stand below its child: row 24
// (AT_build_field) names 25, and row 66 (AT_description_mission) names 71. Parent links must not
// form a cycle, because type_inherits follows them upwards.
constexpr Type_Row type_rows[atom_type_count] = {
    {0, "AT_atom", "Z_Atom"},
    {0, "AT_menu", "A_Menu"},
    {0, "AT_walker", "A_Walker"},
    {0, "AT_goods_all", "A_Goods_All"},
    {AT_goods_all, "AT_goods", "A_Goods"},
    {AT_goods_all, "AT_service", "A_Service"},
    {0, "AT_hero_all", "A_Hero_All"},
    {AT_hero_all, "AT_hero_transport", "A_Hero_Transport"},
    {AT_hero_all, "AT_hero_production", "A_Hero_Production"},
    {AT_hero_all, "AT_hero_service", "A_Hero_Service"},
    {AT_hero_all, "AT_hero_farmer", "A_Hero_Farmer"},
    {AT_hero_all, "AT_hero_shepherd", "A_Hero_Shepherd"},
    {AT_hero_all, "AT_hero_caravan", "A_Hero_Caravan"},
    {0, "AT_build_all", "A_Build_All"},
    {AT_build_all, "AT_build_nature", "A_Build_Nature"},
    {AT_build_all, "AT_build_nature_grid", "A_Build_Nature_Grid"},
    {AT_build_all, "AT_build_path", "A_Build_Path"},
    {AT_build_all, "AT_build_house", "A_Build_House"},
    {AT_build_all, "AT_build_irrig", "A_Build_Irrig"},
    {AT_build_all, "AT_build_irrig_bridge", "A_Build_Irrig_Bridge"},
    {AT_build_all, "AT_build_irrig_pump", "A_Build_Irrig_Pump"},
    {AT_build_all, "AT_build_shrine", "A_Build_Shrine"},
    {AT_build_shrine, "AT_build_market", "A_Build_Market"},
    {AT_build_all, "AT_build_warehouse", "A_Build_Warehouse"},
    {AT_build_agro, "AT_build_field", "A_Build_Field"},
    {AT_build_all, "AT_build_agro", "A_Build_Agro"},
    {AT_build_agro, "AT_build_pasture", "A_Build_Pasture"},
    {AT_build_all, "AT_build_port", "A_Build_Port"},
    {AT_build_shrine, "AT_build_shrine_anchorage", "A_Build_Shrine_Anchorage"},
    {AT_build_all, "AT_build_mn_warehouse", "A_Build_Mn_Warehouse"},
    {AT_build_all, "AT_build_passive", "A_Build_Passive"},
    {AT_build_all, "AT_build_decor", "A_Build_Decor"},
    {0, "AT_grid", "A_Grid"},
    {0, "AT_grid_nature", "A_Grid_Nature"},
    {0, "AT_surface", "A_Surface"},
    {0, "AT_grass", "A_Grass"},
    {0, "AT_house_level", "A_House_Level"},
    {0, "AT_ui_texture", "A_Ui_Texture"},
    {0, "AT_locale", "A_Locale"},
    {0, "AT_audio", "A_Audio"},
    {0, "AT_font", "A_Font"},
    {0, "AT_mission", "A_Mission"},
    {0, "AT_campaign", "A_Campaign"},
    {0, "AT_mn", "A_Mn"},
    {0, "AT_mn_piece", "A_Mn_Piece"},
    {0, "AT_mn_piece_part", "A_Mn_Piece_Part"},
    {0, "AT_mn_floor", "A_Mn_Floor"},
    {0, "AT_mn_group", "A_Mn_Group"},
    {0, "AT_mn_detail", "A_Mn_Detail"},
    {0, "AT_mn_template", "A_Mn_Template"},
    {0, "AT_ship_skin", "A_Ship_Skin"},
    {0, "AT_ship_all", "A_Ship_All"},
    {AT_ship_all, "AT_ship_trade", "A_Ship_Trade"},
    {AT_ship_all, "AT_ship_fishing", "A_Ship_Fishing"},
    {0, "AT_pasture_animal", "A_Pasture_Animal"},
    {0, "AT_pasture_herd", "A_Pasture_Herd"},
    {0, "AT_tutorial", "A_Tutorial"},
    {0, "AT_map", "A_Map"},
    {0, "AT_city", "A_City"},
    {0, "AT_field_man", "A_Field_Man"},
    {0, "AT_event", "A_Event"},
    {0, "AT_resident", "A_Resident"},
    {0, "AT_guide", "A_Guide"},
    {0, "AT_spread", "A_Spread"},
    {0, "AT_request", "A_Request"},
    {0, "AT_prestige", "A_Prestige"},
    {AT_description_epilogue, "AT_description_mission", "A_Description_Mission"},
    {0, "AT_demand", "A_Demand"},
    {0, "AT_guide_building", "A_Guide_Building"},
    {0, "AT_mod", "A_Mod"},
    {0, "AT_mn_category", "A_Mn_Category"},
    {0, "AT_description_epilogue", "A_Description_Epilogue"},
    {AT_build_all, "AT_build_bridge_edge", "A_Build_Bridge_Edge"},
    {AT_build_all, "AT_build_bridge_fill", "A_Build_Bridge_Fill"},
    {AT_build_all, "AT_build_bridge_center", "A_Build_Bridge_Center"},
    {AT_build_all, "AT_build_bridge", "A_Build_Bridge"},
};
}  // namespace

// An id outside the table gives 0, the same answer as a type without a parent, so the result
// cannot tell the two apart. AT_build_market (22) gives 21, and 76 gives 0.
int32_t atom_type_default_parent(int32_t type) { return atom_type_valid(type) ? type_rows[type].parent : 0; }

// No row holds the fallback text, so "AT_?" always means an id outside the table. The returned
// text is a literal and needs no freeing.
const char* atom_type_name(int32_t type) { return atom_type_valid(type) ? type_rows[type].name : "AT_?"; }

// The fallback equals the class name of row 0, so "Z_Atom" alone does not show that the id was
// valid.
const char* atom_type_class_name(int32_t type) { return atom_type_valid(type) ? type_rows[type].class_name : "Z_Atom"; }
