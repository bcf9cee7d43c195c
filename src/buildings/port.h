// A port on the map, where foreign trade ships call: its berths, the goods it trades and the
// warehouses it trades through come with it.
#pragma once

#include <vector>

#include "buildings/anchorage.h"
#include "buildings/building.h"

class A_Build_Port;

class Port : public Building {
 public:
  Port(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation);

  // The berth counters, then one bool per goods of the content.
  void save(Z_Stream& stream) override;
  void load(Z_Stream& stream, std::vector<Load_Ref>& refs) override;
  bool test_equal(const Building& other) const override;

  A_Build_Port* port_atom() const;

  Anchorage anchorage_;
  // One bit per goods of the content, all set when built: a set bit means the port trades it.
  std::vector<bool> trade_goods_;
};
