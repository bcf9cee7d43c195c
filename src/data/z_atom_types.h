// Type ids of the definition records and the fixed table of their parents. The numbers are part of
// every record's fingerprint and of every save, so they never change.
#pragma once

#include <cstdint>

constexpr int32_t AT_atom = 0;
constexpr int32_t AT_menu = 1;
constexpr int32_t AT_walker = 2;
constexpr int32_t AT_goods_all = 3;
constexpr int32_t AT_goods = 4;
constexpr int32_t AT_service = 5;
constexpr int32_t AT_hero_all = 6;
constexpr int32_t AT_hero_transport = 7;
constexpr int32_t AT_hero_production = 8;
constexpr int32_t AT_hero_service = 9;
constexpr int32_t AT_hero_farmer = 10;
constexpr int32_t AT_hero_shepherd = 11;
constexpr int32_t AT_hero_caravan = 12;
constexpr int32_t AT_build_all = 13;
constexpr int32_t AT_build_nature = 14;
constexpr int32_t AT_build_nature_grid = 15;
constexpr int32_t AT_build_path = 16;
constexpr int32_t AT_build_house = 17;
constexpr int32_t AT_build_irrig = 18;
constexpr int32_t AT_build_irrig_bridge = 19;
constexpr int32_t AT_build_irrig_pump = 20;
constexpr int32_t AT_build_shrine = 21;
constexpr int32_t AT_build_market = 22;
constexpr int32_t AT_build_warehouse = 23;
constexpr int32_t AT_build_field = 24;
constexpr int32_t AT_build_agro = 25;
constexpr int32_t AT_build_pasture = 26;
constexpr int32_t AT_build_port = 27;
constexpr int32_t AT_build_shrine_anchorage = 28;
constexpr int32_t AT_build_mn_warehouse = 29;
constexpr int32_t AT_build_passive = 30;
constexpr int32_t AT_build_decor = 31;
constexpr int32_t AT_grid = 32;
constexpr int32_t AT_grid_nature = 33;
constexpr int32_t AT_surface = 34;
constexpr int32_t AT_grass = 35;
constexpr int32_t AT_house_level = 36;
constexpr int32_t AT_ui_texture = 37;
constexpr int32_t AT_locale = 38;
constexpr int32_t AT_audio = 39;
constexpr int32_t AT_font = 40;
constexpr int32_t AT_mission = 41;
constexpr int32_t AT_campaign = 42;
constexpr int32_t AT_mn = 43;
constexpr int32_t AT_mn_piece = 44;
constexpr int32_t AT_mn_piece_part = 45;
constexpr int32_t AT_mn_floor = 46;
constexpr int32_t AT_mn_group = 47;
constexpr int32_t AT_mn_detail = 48;
constexpr int32_t AT_mn_template = 49;
constexpr int32_t AT_ship_skin = 50;
constexpr int32_t AT_ship_all = 51;
constexpr int32_t AT_ship_trade = 52;
constexpr int32_t AT_ship_fishing = 53;
constexpr int32_t AT_pasture_animal = 54;
constexpr int32_t AT_pasture_herd = 55;
constexpr int32_t AT_tutorial = 56;
constexpr int32_t AT_map = 57;
constexpr int32_t AT_city = 58;
constexpr int32_t AT_field_man = 59;
constexpr int32_t AT_event = 60;
constexpr int32_t AT_resident = 61;
constexpr int32_t AT_guide = 62;
constexpr int32_t AT_spread = 63;
constexpr int32_t AT_request = 64;
constexpr int32_t AT_prestige = 65;
constexpr int32_t AT_description_mission = 66;
constexpr int32_t AT_demand = 67;
constexpr int32_t AT_guide_building = 68;
constexpr int32_t AT_mod = 69;
constexpr int32_t AT_mn_category = 70;
constexpr int32_t AT_description_epilogue = 71;
constexpr int32_t AT_build_bridge_edge = 72;
constexpr int32_t AT_build_bridge_fill = 73;
constexpr int32_t AT_build_bridge_center = 74;
constexpr int32_t AT_build_bridge = 75;

// Number of type ids; valid ids are 0 to atom_type_count - 1.
constexpr int32_t atom_type_count = 76;

// The parent of each type id, 0 for a type without a parent.
int32_t atom_type_default_parent(int32_t type);

// The constant's name ("AT_build_field"); "AT_?" for an id outside the table.
const char* atom_type_name(int32_t type);

// The record class that carries the type ("A_Build_Field"); "Z_Atom" for AT_atom.
const char* atom_type_class_name(int32_t type);

inline constexpr bool atom_type_valid(int32_t type) { return type >= 0 && type < atom_type_count; }
