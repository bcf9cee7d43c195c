// A foreign city's trade ship: it comes in at the city's sea map end, calls at every port of the map
// it can reach, nearest first, sells the city's goods into the port's warehouses and buys from
// them one unit a tick within the city's limits, and sails back to its map end when no port is left.
#pragma once

#include "buildings/ship.h"

class A_Ship_Trade;
class City;
class Port;

class Ship_Trade : public Ship {
 public:
  // The city is given by its index in the game's cities; the caller registers and starts the ship.
  Ship_Trade(int32_t id, A_Ship_Trade* atom, Z_Point start, int32_t city_id);

  void save(Z_Stream& stream) const override;
  bool load(Z_Stream& stream, const std::function<Z_Atom*(const std::string&)>& find) override;
  bool test_equal(const Ship& other) const override;
  void remap(const std::vector<Z_Point>& table, int32_t stride, int32_t turn) override;
  bool choose_target() override;
  bool at_anchorage(Anchorage* anchorage) override { return trade(anchorage); }
  bool at_target() override;

  // One tick at a port: at most one unit moves.
  bool trade(Anchorage* anchorage);
  // The city traded for; null when the index names none.
  City* city() const;
  A_Ship_Trade* trade_atom() const;

  Z_Point start_pos_{-1, -1};
  std::vector<int32_t> visited_ports_;
  int32_t city_id_ = -1;
  int32_t last_port_ = -1;
  int32_t last_import_ = 0;
  int32_t last_export_ = -1;

 private:
  bool export_unit(Port& port, City& city);
  bool import_unit(Port& port, City& city);
};
