// The record class behind each type id that a content set's definition files hold.
#include "defs/definition_classes.h"

#include "data/z_def_files.h"
#include "defs/a_build_all.h"
#include "defs/a_campaign.h"
#include "defs/a_city.h"
#include "defs/a_demand.h"
#include "defs/a_description.h"
#include "defs/a_event.h"
#include "defs/a_field_man.h"
#include "defs/a_goods_all.h"
#include "defs/a_grass.h"
#include "defs/a_grid.h"
#include "defs/a_grid_nature.h"
#include "defs/a_hero_all.h"
#include "defs/a_house_level.h"
#include "defs/a_map.h"
#include "defs/a_menu.h"
#include "defs/a_mission.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_detail.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_group.h"
#include "defs/a_mn_piece.h"
#include "defs/a_mn_piece_part.h"
#include "defs/a_mn_template.h"
#include "defs/a_pasture_herd.h"
#include "defs/a_prestige.h"
#include "defs/a_request.h"
#include "defs/a_resident.h"
#include "defs/a_ship_all.h"
#include "defs/a_spread.h"
#include "defs/a_surface.h"
#include "defs/a_walker.h"

// Ties record classes to the content loader, one template call per class. The class itself is the
// only argument, so there is no name or number here to keep in step with it. The calls use no
// result of one another and the function keeps no state of its own. A new kind of definition
// record needs both its header above and its line here; a class left out is not registered by this
// function, as is the case with A_Tutorial, whose pages do not come from a content set's
// definition files.
void register_definition_classes() {
  register_atom_class<A_Goods>();
  register_atom_class<A_Service>();
  register_atom_class<A_Resident>();
  register_atom_class<A_Campaign>();
  register_atom_class<A_Mission>();
  register_atom_class<A_Menu>();
  // The type id travels with the class: A_Walker declares AT_walker as its type_id, so that
  // constant must stay right for this line to mean walkers.
  register_atom_class<A_Walker>();
  register_atom_class<A_Ship_Skin>();
  register_atom_class<A_Ship_Trade>();
  register_atom_class<A_Ship_Fishing>();
  register_atom_class<A_Hero_Service>();
  register_atom_class<A_Hero_Production>();
  register_atom_class<A_Hero_Transport>();
  register_atom_class<A_Hero_Farmer>();
  register_atom_class<A_Hero_Caravan>();
  register_atom_class<A_Hero_Shepherd>();
  // Each building kind is a class of its own and needs its own line; registering one of them does
  // not cover the others, even where their names share a beginning.
  register_atom_class<A_Build_Nature>();
  register_atom_class<A_Build_Path>();
  register_atom_class<A_Build_Irrig>();
  register_atom_class<A_Build_Irrig_Bridge>();
  register_atom_class<A_Build_Irrig_Pump>();
  register_atom_class<A_Build_Warehouse>();
  register_atom_class<A_Build_Market>();
  register_atom_class<A_Build_Shrine>();
  register_atom_class<A_Build_Field>();
  register_atom_class<A_Build_House>();
  register_atom_class<A_Build_Pasture>();
  register_atom_class<A_Build_Nature_Grid>();
  register_atom_class<A_Build_Port>();
  register_atom_class<A_Build_Shrine_Anchorage>();
  register_atom_class<A_Build_Mn_Warehouse>();
  register_atom_class<A_Build_Passive>();
  register_atom_class<A_Build_Decor>();
  register_atom_class<A_Build_Bridge_Edge>();
  register_atom_class<A_Build_Bridge_Fill>();
  register_atom_class<A_Build_Bridge_Center>();
  register_atom_class<A_Build_Bridge>();
  register_atom_class<A_Grid>();
  register_atom_class<A_Grid_Nature>();
  register_atom_class<A_Surface>();
  register_atom_class<A_Grass>();
  register_atom_class<A_House_Level>();
  register_atom_class<A_Pasture_Animal>();
  register_atom_class<A_Pasture_Herd>();
  register_atom_class<A_Mn>();
  register_atom_class<A_Mn_Piece>();
  register_atom_class<A_Mn_Piece_Part>();
  register_atom_class<A_Mn_Floor>();
  register_atom_class<A_Mn_Group>();
  register_atom_class<A_Mn_Detail>();
  register_atom_class<A_Mn_Template>();
  register_atom_class<A_Mn_Category>();
  register_atom_class<A_Map>();
  register_atom_class<A_City>();
  register_atom_class<A_Field_Man>();
  register_atom_class<A_Event>();
  register_atom_class<A_Spread>();
  register_atom_class<A_Request>();
  register_atom_class<A_Demand>();
  register_atom_class<A_Prestige>();
  register_atom_class<A_Description_Mission>();
  register_atom_class<A_Description_Epilogue>();
}
