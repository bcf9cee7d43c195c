// The literal rows of the worked-example tables, constant-initialised so that they exist before
// any table is built from them.
#pragma once

#include "game/tile_examples.h"
#include "core/z_types.h"

extern const Tile_Step_Row tile_step_rows[800];
extern const Manhattan_Pos_Row manhattan_pos_rows[100];
extern const Tile_Distance_Row tile_distance_rows[128];
extern const Tile_Distance_Row tile_step_count_rows[128];
extern const Tile_Walk_Row tile_walk_rows[8000];
extern const Scene_Pick_Row scene_to_tile_rows[10000];
