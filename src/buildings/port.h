// A port on the map, where foreign trade ships call: its berths, the goods it trades and the
// warehouses it trades through come with it.
#pragma once

#include <memory>
#include <vector>

#include "buildings/anchorage.h"
#include "buildings/building.h"

class A_Build_Port;
class Warehouse;
class Z_Scene_Item;

class Port : public Building {
 public:
  Port(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation);

  // The berth counters, then one bool per goods of the content.
  void save(Z_Stream& stream) override;
  void load(Z_Stream& stream, std::vector<Load_Ref>& refs) override;
  bool test_equal(const Building& other) const override;
  // Drawn with the mark of its window or of a range that reaches it.
  void draw(Span span) override { draw_sprite(span, tint_); }

  // Links every warehouse of the game within reach.
  void on_add() override;
  // Takes the warehouse as a trading partner when its footprint shares a tile with the port's
  // footprint grown by the kind's warehouse range.
  void link_warehouse(Warehouse* warehouse);
  void unlink_warehouse(const Warehouse* warehouse);

  A_Build_Port* port_atom() const;

  // The port window, on the column count the map remembers for port windows.
  Popup* create_popup() override;

  // The outline of the warehouse range of a port of the kind lying in the rotation, relative to
  // its anchor tile's scene origin: the corner and side frames of the interface masque
  // "range_port", laid tile by tile round the footprint grown by the range. The build tool and
  // the port window show it.
  static std::unique_ptr<Z_Scene_Item> on_build_items(const A_Build_Port* atom, int32_t rotation);

  Anchorage anchorage_;
  // One bit per goods of the content, all set when built: a set bit means the port trades it.
  std::vector<bool> trade_goods_;
  // The warehouses within reach, its trading partners, in the order they were linked.
  std::vector<Warehouse*> warehouses_;
};
