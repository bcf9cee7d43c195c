// What a map is started with beyond its mission: the difficulty of the editor, the corners,
// buildings and agro links "resize_map" carries into a new map, and the texts the map shows.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/z_point.h"

class A_Grid;
class A_Grid_Nature;
class A_Locale;
class Z_Atom;

// The difficulty the editor always runs at.
inline constexpr float normal_difficulty = 0.0f;
// The easiest difficulty a mission starts at: prices fall by a tenth. A game runs between the two.
inline constexpr float easy_difficulty = 0.1f;

// What "resize_map" carries into the new map: grid corners by position, buildings, agro links.
struct Resize_Build {
  int32_t rotation = 0;
  Z_Grid_Point pos;
  Z_Atom* atom = nullptr;
};
using Resize_Grids = std::map<Z_Grid_Point, std::pair<A_Grid*, A_Grid_Nature*>>;
using Resize_Builds = std::vector<Resize_Build>;
using Resize_Parents = std::vector<std::pair<Z_Grid_Point, Z_Grid_Point>>;

// The player's language's text for a message on the map; "@" and the key while no language is
// loaded, as a language shows a text it lacks.
std::string interface_text(std::string A_Locale::*text, const char* key);
// The player's language's text of a key of the language's table by key (the dynamic texts); the
// key itself while no language is loaded.
std::string dynamic_interface_text(const std::string& key);
