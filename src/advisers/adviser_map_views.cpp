// The views of the trade map page: the trade overview, one city's view, the requests, relations
// and demands, the page's refresh and its answers to the game's notices.
#include "advisers/adviser_map.h"

#include "game/city.h"

void Adviser_Map::refresh() { update_routes(); }
void Adviser_Map::open_shown_city() {}
void Adviser_Map::on_requests_changed() {}
void Adviser_Map::on_prestige_changed() {}
void Adviser_Map::on_demands_changed() {}

void Adviser_Map::show_trade() {}
void Adviser_Map::show_city(int) {}
void Adviser_Map::add_trade_row(int&, bool, int, std::vector<Trade_Row>, int) {}
void Adviser_Map::refresh_trade_values(int) {}
void Adviser_Map::open_city(int) {}

void Adviser_Map::show_requests() {}
void Adviser_Map::show_relations() {}
void Adviser_Map::show_demands() {}
void Adviser_Map::add_request_row(const City&, const City_Request&, int, int, int, Z_Ui_Item*) {}
void Adviser_Map::add_demand_row(const A_Demand&, int, int, int, Z_Ui_Item*) {}

void Adviser_Map::on_deliver_button(Z_Button_Action&) {}
void Adviser_Map::on_export_more(Z_Button_Action&) {}
void Adviser_Map::on_export_less(Z_Button_Action&) {}
void Adviser_Map::on_import_more(Z_Button_Action&) {}
void Adviser_Map::on_import_less(Z_Button_Action&) {}
void Adviser_Map::on_request_button(Z_Button_Action&) {}
void Adviser_Map::on_demand_button(Z_Button_Action&) {}
