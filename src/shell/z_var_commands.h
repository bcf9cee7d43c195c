// The developer and modding console commands. The application registers them with the variable
// manager after the variables.
#pragma once

#include <vector>

#include "core/z_var.h"

class Z_Var_Manager;

// The registered console commands, in registration order.
extern Z_Var c_clear_storage;
extern Z_Var c_fill_warhouses;
extern Z_Var c_update_water;
extern Z_Var c_add_money;
extern Z_Var c_get_scene_offset;
extern Z_Var c_set_scene_offset;
extern Z_Var c_export_monument;
extern Z_Var c_map_validation;
extern Z_Var c_buildings_price;
extern Z_Var c_recompute_pollamen;
extern Z_Var mod_init;
extern Z_Var mod_update;
extern Z_Var mod_upload;
extern Z_Var y_print_atlases;

const std::vector<Z_Var*>& registered_commands();
// Adds every command above to the manager, in registration order.
void register_commands(Z_Var_Manager& manager);
