// The fishing ship of a fishing shrine: one trip from the shrine's first berth out to a spot found
// by a short random walk over open water, fishing there, home to a free berth, a rest there, and
// the end; the shrine then gets its next ship. It carries no goods: the shrine's jobs produce.
#pragma once

#include "buildings/ship.h"

class A_Ship_Fishing;
class Shrine_Anchorage;

class Ship_Fishing : public Ship {
 public:
  // A ship read from a save: no home or start until its record is read.
  Ship_Fishing(int32_t id, A_Ship_Fishing* atom);
  // A new ship of the shrine, at its first berth; the caller registers and starts it.
  Ship_Fishing(int32_t id, A_Ship_Fishing* atom, Shrine_Anchorage& home);
  // Frees the home's ship id, so that the next spawning step makes a new ship.
  ~Ship_Fishing() override;

  void save(Z_Stream& stream) const override;
  bool load(Z_Stream& stream, const std::function<Z_Atom*(const std::string&)>& find) override;
  bool test_equal(const Ship& other) const override;
  void remap(const std::vector<Z_Point>& table, int32_t stride, int32_t turn) override;
  bool choose_target() override;
  bool at_anchorage(Anchorage* anchorage) override;
  bool at_target() override;

  // The end of a short random walk over free open water from the start, preferring the direction.
  Z_Point fishing_spot(Z_Point start, int32_t direction);
  A_Ship_Fishing* fishing_atom() const;

  int32_t fishing_stage_ = 0;
  int32_t home_id_ = -1;
  Z_Point start_pos_{-1, -1};
  int32_t start_direction_ = -1;
  int32_t sea_counter_ = 0;
};
