/*
 * Extends the shrine with an anchorage part and the id of one ship, -1 standing for none. Saving,
 * loading, removal and comparison each run the base shrine's step as well as their own. The record
 * holds the shrine, the ship id and the anchorage in that order, and reading must follow it.
 */
#include "buildings/shrine.h"
#include "buildings/ship.h"
#include "data/z_stream.h"
#include "defs/a_build_all.h"
#include "game/record_io.h"
#include "game/tile_scene.h"
#include "core/z_console.h"

Shrine_Anchorage::Shrine_Anchorage(int32_t id, A_Build_All* atom, Z_Point position, int32_t rotation)
    : Shrine(id, atom, position, rotation), anchorage_(static_cast<A_Build_Shrine_Anchorage*>(atom), this) {}

void Shrine_Anchorage::save(Z_Stream& stream) {
  Shrine::save(stream);
  stream.write_int(ship_id_);
  anchorage_.save(stream);
}

void Shrine_Anchorage::load(Z_Stream& stream, std::vector<Load_Ref>& refs) {
  // Shrine::load returns no result, so a refusal inside it shows only as a change in this count.
  const int64_t refused = refusals_logged();
  Shrine::load(stream, refs);
  if (refusals_logged() != refused || stream.failed()) return;
  ship_id_ = stream.read_int();
  if (stream.failed()) return;
  // The ships are read before the buildings: the id must name a fishing ship of the file.
  if (ship_id_ != -1 && (!tscene() || !tscene()->game_.ships_.count(ship_id_))) {
    refuse_field("Shrine_Anchorage::load", "ship_id_");
    return;
  }
  anchorage_.load(stream);
}

void Shrine_Anchorage::on_remove() {
  Shrine::on_remove();
  if (ship_id_ == -1 || !tscene()) return;
  const auto it = tscene()->game_.ships_.find(ship_id_);
  // The ship is only flagged here, not erased from the map.
  if (it != tscene()->game_.ships_.end()) it->second->delete_flag_ = true;
}

bool Shrine_Anchorage::test_equal(const Building& other_building) const {
  const auto* other = dynamic_cast<const Shrine_Anchorage*>(&other_building);
  if (!other) {
    z_error() << "TE: Shrine_Anchorage::kind ";
    return false;
  }
  bool equal = true;
  if (ship_id_ != other->ship_id_) {
    z_error() << "TE: Shrine_Anchorage::ship_id_ " << ship_id_ << " " << other->ship_id_;
    equal = false;
  }
  if (!anchorage_.test_equal(other->anchorage_)) equal = false;
  // The base comparison stands first so that it runs, and logs its differences, even when equal is
  // already false.
  return Shrine::test_equal(other_building) && equal;
}
