// Amenity and pollution block around their sources: a profile gives the value at the source tile
// and at every ring around it. Sources add their profile when built on a running map and withdraw
// it when removed; while a map is read the tiles bring their saved values instead.
#pragma once

#include <cstdint>
#include <vector>

#include "core/z_point.h"

class Building;

// sign +1 adds, -1 withdraws; a tile never goes below 0. The houses whose footprint was touched
// take the least amenity of their tiles. A missing or empty profile spreads nothing.
void spread_amenity(Z_Point tile, int32_t sign, const std::vector<float>* profile);
void spread_pollution(Z_Point tile, int32_t sign, const std::vector<float>* profile);
// Adds the road's or decoration's profiles at every tile of its footprint; other kinds spread
// nothing. Serves the full rebuild of the tile values.
void apply_building_spread(Building* building);
