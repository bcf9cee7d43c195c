// The berths of a building that receives ships: one counter per berth (0 free, 1 when a ship
// claims it, then one more per tick the ship lies there) and the order in which berths are tried,
// shuffled before every claim so that arriving ships spread over the berths.
#pragma once

#include <cstdint>
#include <vector>

class AI_Anchorage;
class Building;
class Z_Randomizer;
class Z_Stream;

class Anchorage {
 public:
  // As many berths as the building's definition has in its current rotation.
  Anchorage(const AI_Anchorage* anchor_data, Building* building);
  virtual ~Anchorage() = default;

  // One int per counter, then the claim order; the count follows from the definition and the
  // rotation.
  virtual void save(Z_Stream& stream) const;
  // False when the stream ran out, a counter is negative or the order is not one of the berths
  // (refused with a log line). An older record without the order starts from berth order.
  virtual bool load(Z_Stream& stream);
  // Compares the owners by id, the berth counts and the claim order; the counters themselves are
  // not compared.
  virtual bool test_equal(const Anchorage& other) const;

  // Shuffles the order and claims the first free berth in it (its counter becomes 1); -1 when none
  // is free. After a turn of the map the building may have fewer berths than it was made with: a
  // berth beyond the current count is never claimed.
  int32_t claim_slot(Z_Randomizer& random);
  // Whether the berth exists in the building's current rotation.
  bool slot_in_rotation(int32_t slot) const;
  // A ship lying at the berth counts one more tick; the berth must be claimed.
  void increment_slot(int32_t slot);
  void free_slot(int32_t slot);
  int32_t slot_count() const { return static_cast<int32_t>(slots_.size()); }

  const AI_Anchorage* anchor_data_ = nullptr;
  Building* building_ = nullptr;
  std::vector<int32_t> slots_;
  std::vector<int32_t> order_;
};
