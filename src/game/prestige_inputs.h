// What prestige, requests and the relation panels read of the population, the houses and the
// warehouses. Each is kept to a few lines over the game's own tables so that it can hand over to
// the game's operation of the same meaning as soon as that exists.
#pragma once

#include <cstdint>

class A_House_Level;
class A_Resident;
class Game;

// Residents of that id living in houses; 0 for an id outside the table.
int32_t resident_population(const Game& game, int32_t id);
// The average level fraction of the houses of that resident kind: the houses' level averages
// weighted by their counts; 0 without houses.
float resident_level_factor(const Game& game, const A_Resident* resident);
// Houses whose current level is that level, over every house kind.
int32_t houses_at_level_count(const Game& game, const A_House_Level* level);
// The average income of the completed years kept, the current year left out; 0 with only one.
int32_t average_income(const Game& game);
// Takes up to n units of the goods out of the warehouses in registry order, each by reserving it,
// releasing the reservation and taking it from the place named. Returns the units taken.
int32_t take_goods_from_warehouses(Game& game, int32_t goods, int32_t n);
