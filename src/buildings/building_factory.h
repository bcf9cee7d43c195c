// Makes the building of a definition's kind and enters it in the game's registries.
#pragma once

#include <cstdint>

#include "core/z_point.h"

class A_Build_All;
class Building;
class Game;

// id -1 gives a new building the game's next id; a building read from a save passes its own. The
// game owns the result; tiles are linked and the add hook called by the map's build.
Building* create_building(A_Build_All* atom, Z_Point position, int32_t rotation, Game& game, int32_t id = -1);
