// The trade routes on the map page: a route's pieces, drawing a finished route into the map
// picture, and the growth of the routes opened while the page is shown.
#include "advisers/adviser_map.h"

void Adviser_Map::build_route(int) {}
void Adviser_Map::render_route(size_t) {}
void Adviser_Map::remove_route_items(size_t) {}
void Adviser_Map::update_routes() {}
