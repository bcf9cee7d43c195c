// The links between the ships and the anchorages of a map just read, checked once the buildings
// exist: berths held by ships, fishing ships and their shrines.
#include <map>
#include <set>
#include <utility>

#include "buildings/anchorage.h"
#include "buildings/port.h"
#include "buildings/ship.h"
#include "buildings/ship_fishing.h"
#include "buildings/ship_trade.h"
#include "buildings/shrine.h"
#include "game/game.h"
#include "game/record_io.h"

bool link_loaded_ships(Game& game) {
  std::set<std::pair<int32_t, int32_t>> held;
  for (const auto& [id, ship] : game.ships_) {
    if (ship->delete_flag_) continue;
    const int32_t target = ship->target_.anchorage_id_;
    // Trade ships trade at ports only; a fishing shrine's anchorage would be taken for one.
    if (dynamic_cast<Ship_Trade*>(ship) && game.shrine_anchorages_.count(target))
      return refuse_field("Ship::load", "target_.anchorage_id_");
    if (ship->stage_ != Ship::STAGE_ENTERING && ship->stage_ != Ship::STAGE_ANCHORED) continue;
    const Anchorage* anchorage = find_anchorage(target);
    // A ship whose anchorage is gone plans again from where it is.
    if (!anchorage) continue;
    const int32_t slot = ship->slot_;
    if (slot < 0 || slot >= anchorage->slot_count() || anchorage->slots_[static_cast<size_t>(slot)] == 0 ||
        !held.insert({target, slot}).second)
      return refuse_field("Ship::load", "slot_");
  }
  // Which shrine names which ship; a ship is named by one shrine at most.
  std::map<int32_t, int32_t> named;
  for (const auto& [id, shrine] : game.shrine_anchorages_) {
    if (shrine->ship_id_ == -1) continue;
    const auto it = game.ships_.find(shrine->ship_id_);
    auto* fishing = it == game.ships_.end() ? nullptr : dynamic_cast<Ship_Fishing*>(it->second);
    if (!fishing || !named.emplace(shrine->ship_id_, id).second)
      return refuse_field("Shrine_Anchorage::load", "ship_id_");
  }
  for (const auto& [id, ship] : game.ships_) {
    auto* fishing = dynamic_cast<Ship_Fishing*>(ship);
    if (!fishing) continue;
    const auto shrine = named.find(id);
    if (fishing->delete_flag_) {
      // Saved with its flag only: the shrine naming it is its home, so that its end frees the
      // shrine for the next ship.
      fishing->home_id_ = shrine == named.end() ? -1 : shrine->second;
      continue;
    }
    if (shrine == named.end() || shrine->second != fishing->home_id_)
      return refuse_field("Ship_Fishing::load", "home_id_");
  }
  return true;
}
