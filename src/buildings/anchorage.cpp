/*
 * Keeps a building's berths as one counter each and hands them out in shuffled order. A claim sets
 * the counter to 1, each increment adds a tick and freeing sets it back to 0, so a nonzero counter
 * is what marks a berth as held. Both arrays get their size from the rotation at construction and
 * keep it, which is why a claim checks the berth count of the current rotation again.
 */
#include "buildings/anchorage.h"

#include <string>

#include "buildings/building.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "game/record_io.h"
#include "game/z_randomizer.h"
#include "core/z_check.h"
#include "core/z_console.h"

Anchorage::Anchorage(const AI_Anchorage* anchor_data, Building* building)
    : anchor_data_(anchor_data), building_(building) {
  Z_ASSERT_AS(anchor_data_ && building_, "anchor_data_ && building_");
  const size_t n = anchor_data_->berth_count(building_->rotation_);
  slots_.assign(n, 0);
  order_.resize(n);
  for (size_t i = 0; i < n; ++i) order_[i] = static_cast<int32_t>(i);
}

// The counts are not written, so load can only read into an object already built with the same
// number of berths, in this same order.
void Anchorage::save(Z_Stream& stream) const {
  for (const int32_t counter : slots_) stream.write_int(counter);
  if (stream.record_version() >= drawn_state_record_version)
    for (const int32_t slot : order_) stream.write_int(slot);
}

bool Anchorage::load(Z_Stream& stream) {
  for (int32_t& counter : slots_) {
    counter = stream.read_int();
    if (stream.failed()) return false;
    // A held berth counts the ticks its ship has lain there.
    if (!ticks_within(counter)) return refuse_field("Anchorage::load", "slots_");
  }
  // Every claim shuffles the order further: an older record that lacks it starts from berth order.
  if (stream.record_version() < drawn_state_record_version) return true;
  // Entries that are all in range and never repeat must form a permutation of the berths: of three
  // berths, 0, 2, 1 passes, while 0, 2, 2 is refused at its third entry.
  std::vector<bool> seen(order_.size(), false);
  for (int32_t& slot : order_) {
    slot = stream.read_int();
    if (stream.failed()) return false;
    if (slot < 0 || static_cast<size_t>(slot) >= seen.size() || seen[static_cast<size_t>(slot)])
      return refuse_field("Anchorage::load", "order_");
    seen[static_cast<size_t>(slot)] = true;
  }
  return true;
}

// Differences do not end the comparison early, so one call logs all that it finds.
bool Anchorage::test_equal(const Anchorage& other) const {
  bool equal = true;
  if (!building_ || !other.building_ || building_->id_ != other.building_->id_) {
    auto id = [](const Building* b) { return b ? std::to_string(b->id_) : std::string("NULL"); };
    z_error() << "TE_ID: Anchorage::building_ " << id(building_) << " " << id(other.building_);
    equal = false;
  }
  if (slots_.size() != other.slots_.size()) {
    z_error() << "TE: Anchorage::slots_.size() " << slots_.size() << " " << other.slots_.size();
    equal = false;
  }
  if (order_ != other.order_) {
    z_error() << "TE: Anchorage::order_ " << vector_text(order_) << " " << vector_text(other.order_);
    equal = false;
  }
  return equal;
}

bool Anchorage::slot_in_rotation(int32_t slot) const {
  return slot >= 0 && static_cast<size_t>(slot) < slots_.size() &&
         static_cast<size_t>(slot) < anchor_data_->berth_count(building_->rotation_);
}

int32_t Anchorage::claim_slot(Z_Randomizer& random) {
  // The shuffle comes before it is known whether a berth is free, so a claim that returns -1 can
  // also advance the generator and change the saved order.
  random_shuffle(order_, random);
  for (const int32_t slot : order_) {
    if (!slot_in_rotation(slot) || slots_[static_cast<size_t>(slot)] != 0) continue;
    slots_[static_cast<size_t>(slot)] = 1;
    return slot;
  }
  return -1;
}

void Anchorage::increment_slot(int32_t slot) {
  Z_ASSERT_AS(slot >= 0 && static_cast<size_t>(slot) < slots_.size(), "slot < slots_.size()");
  Z_ASSERT_AS(slots_[static_cast<size_t>(slot)] != 0, "slots_[slot] != 0");
  ++slots_[static_cast<size_t>(slot)];
}

// A slot out of range, such as the -1 of a failed claim, is ignored here, whereas increment_slot
// asserts on it; freeing a free berth changes nothing.
void Anchorage::free_slot(int32_t slot) {
  if (slot >= 0 && static_cast<size_t>(slot) < slots_.size()) slots_[static_cast<size_t>(slot)] = 0;
}
