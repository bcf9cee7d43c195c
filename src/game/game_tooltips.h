// The tooltip panels that read the game's content: the supply panel of a shrine kind (what its
// workers use, make and hand out, and what its fields and pastures yield), and the panels of the
// running map's revenue, house levels, population and the relation terms of a foreign city.
#pragma once

#include <cstdint>
#include <set>
#include <string>

class A_Build_Shrine;
class Z_Tooltip_Item;
class Z_Ui_Item;

// Goods ids, each set in ascending order.
struct Supply_Sets {
  std::set<int32_t> consumes;
  std::set<int32_t> produces;
  std::set<int32_t> supplies;
};

// What the panel lists for a shrine kind: a production worker makes its product from its inputs,
// a service worker hands out its goods or service and may take one goods for it, a field yields
// its crop and a pasture each of its products. Worker and farm kinds are told apart by their exact
// type; a farm kind that is neither field nor pasture is a failed check.
Supply_Sets supply_sets(const A_Build_Shrine& shrine);

// The supply panel of the active shrine kind with that full name: one line per non-empty set in
// the order consumes, produces, supplies, each a label and the goods icons in one column, then the
// background and the side picture of one, two or three lines.
void build_supply_tooltip(Z_Tooltip_Item& tooltip, const std::string& shrine_name);

// The builder behind game_tooltip_builder: type 7 is the supply panel; types 11 to 16 the revenue,
// house level, population, request, trade and prestige panels, each with its background. An
// argument that names no resident class or city leaves the panel empty.
void build_game_tooltip(Z_Tooltip_Item& tooltip, Z_Ui_Item& source);
// Makes the toolkit call build_game_tooltip.
void install_game_tooltips();
