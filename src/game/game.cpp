// The game state's life cycle, registries, lookups and transport ids.
#include "game/game.h"

#include <algorithm>

#include "buildings/building.h"
#include "buildings/house.h"
#include "buildings/ship.h"
#include "buildings/shrine.h"
#include "buildings/walker.h"
#include "buildings/mn_warehouse.h"
#include "buildings/warehouse.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_map.h"
#include "defs/a_mission.h"
#include "defs/a_resident.h"
#include "game/tile_scene.h"
#include "game/transport_event.h"
#include "monuments/monument.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_var.h"

namespace {
template <class Registry>
void erase_id(Registry& registry, int32_t id) {
  auto it = registry.find(id);
  Z_ASSERT_AS(it != registry.end(), "Wrong building id");
  registry.erase(it);
}

// Once play has begun the map has its minimap; while a map is built or read it has none.
bool play_begun() { return tscene() && !tscene()->is_loading(); }
}  // namespace

Game::Game()
    : employees_(Game_Data::resident_count(), 0),
      need_employees_(Game_Data::resident_count(), 0),
      population_(Game_Data::resident_count(), 0),
      revenue_(4, 0) {
  const size_t all = Game_Data::all_goods_count();
  for (std::vector<int32_t>* stats :
       {&stats_production_, &stats_consumption_, &stats_import_, &stats_export_, &stats_max_production_,
        &stats_max_consumption_, &stats_max_import_, &stats_max_export_, &stats_last_production_,
        &stats_last_consumption_, &stats_last_import_, &stats_last_export_, &stats_last_max_production_,
        &stats_last_max_consumption_, &stats_last_max_import_, &stats_last_max_export_})
    stats->assign(all, 0);
}

Game::~Game() { Z_ASSERT_AS(buildings_.empty(), "buildings_.empty()"); }

void Game::init() {
  warehouses_goods_.resize(Game_Data::goods_count(), 0);
  if (v_start_paused.int_value_ != 0) paused_ = true;

  restart_house_cycle();

  Tile_Scene* scene = tscene();
  if (scene && scene->mission_ && scene->mission_->map_) {
    const std::vector<A_City*>& atoms = scene->mission_->map_->cities_;
    cities_.reserve(atoms.size());
    for (size_t i = 0; i < atoms.size(); ++i) cities_.emplace_back(static_cast<int32_t>(i), atoms[i]);
  }

  service_inputs_.assign(Game_Data::all_goods_count(), -1);
  if (!Game_Data::instance_) return;
  const Z_Atom_System& system = Game_Data::instance_->atom_system_;

  std::vector<A_Hero_Service*> services;
  system.active_atoms_of(services);
  for (A_Hero_Service* hero : services) {
    if (!hero->provide_ || !hero->consumption_) continue;
    if (hero->provide_->atom_type() != AT_service) continue;
    const int32_t provided = hero->provide_->id();
    if (provided < 0 || static_cast<size_t>(provided) >= service_inputs_.size()) continue;
    int32_t& entry = service_inputs_[static_cast<size_t>(provided)];
    if (not_nil(entry))
      z_error() << "[Game::init] Stats services dependecies conflict on [" << hero->provide_->name() << "]";
    entry = hero->consumption_->id();
  }

  std::vector<A_Build_House*> houses;
  system.active_atoms_of(houses);
  for (A_Build_House* house : houses)
    if (house->resident_) house_atoms_by_resident_[house->resident_->id()].push_back(house);

  std::vector<A_Build_All*> buildings;
  system.active_atoms_of(buildings);
  for (A_Build_All* building : buildings)
    if (not_nil(building->context_menu_texture_)) context_buildings_.push_back(building);
}

void Game::clear() {
  clearing_ = true;
  partners_unseen_ = false;
  storage_cells_.clear();

  std::vector<Building*> all;
  all.reserve(buildings_.size());
  for (const auto& [id, building] : buildings_) all.push_back(building);
  for (Building* building : all) {
    building->on_remove();
    unregister_building(building);
    delete building;
  }

  clear_walker_tiles();
  for (const auto& [id, walker] : walkers_) {
    Z_ASSERT_AS(walker->can_be_freed(), "walker->can_be_freed()");
    delete walker;
  }
  walkers_.clear();

  for (auto it = ships_.begin(); it != ships_.end();) {
    Ship* ship = it->second;
    it = ships_.erase(it);
    delete ship;
  }

  for (auto& [id, monument] : monuments_) delete monument;
  monuments_.clear();
}

void Game::unregister_building(Building* building) {
  Z_ASSERT(building && building->atom_);
  const int32_t id = building->id_;
  switch (building->atom_->atom_type()) {
    case AT_build_nature:
      erase_id(natures_, id);
      break;
    case AT_build_nature_grid:
      erase_id(nature_grids_, id);
      break;
    case AT_build_path:
      erase_id(paths_, id);
      break;
    case AT_build_house:
      erase_id(houses_, id);
      if (play_begun()) {
        // A map torn down visits no house again: taken out lowest first, each restart would look
        // past the gaps the others left.
        if (!clearing_) restart_house_cycle();
        reindex_house(*static_cast<House*>(building), true);
      } else {
        houses_indexed_ = false;
      }
      break;
    case AT_build_irrig_bridge:
      erase_id(irrig_bridges_, id);
      [[fallthrough]];
    case AT_build_irrig:
      erase_id(irrigs_, id);
      water_pending_ = true;
      break;
    case AT_build_irrig_pump:
      erase_id(pumps_, id);
      water_pending_ = true;
      break;
    case AT_build_market:
    case AT_build_shrine_anchorage:
    case AT_build_shrine: {
      if (building->atom_->atom_type() == AT_build_market) erase_id(markets_, id);
      if (building->atom_->atom_type() == AT_build_shrine_anchorage) erase_id(shrine_anchorages_, id);
      auto found = shrines_.find(id);
      Z_ASSERT_AS(found != shrines_.end(), "Wrong building id");
      auto it = std::find(sorted_shrines_.begin(), sorted_shrines_.end(), found->second);
      Z_ASSERT_AS(it != sorted_shrines_.end(), "it != sorted_shrines_.end()");
      sorted_shrines_.erase(it);
      caravan_shrines_.erase(id);
      shrines_.erase(found);
      if (static_cast<const A_Build_Shrine*>(building->atom_)->pollution_) pollution_pending_ = true;
      break;
    }
    case AT_build_warehouse:
      erase_id(warehouses_, id);
      break;
    case AT_build_field:
      erase_id(fields_, id);
      erase_id(agros_, id);
      break;
    case AT_build_pasture:
      erase_id(pastures_, id);
      erase_id(agros_, id);
      break;
    case AT_build_port:
      erase_id(ports_, id);
      break;
    case AT_build_mn_warehouse:
      erase_id(mn_warehouses_, id);
      break;
    case AT_build_passive:
      erase_id(passives_, id);
      break;
    case AT_build_decor:
      erase_id(decors_, id);
      if (static_cast<const A_Build_Decor*>(building->atom_)->pollution_block_) pollution_pending_ = true;
      break;
    case AT_build_bridge_edge:
    case AT_build_bridge_fill:
      erase_id(low_bridges_, id);
      break;
    case AT_build_bridge_center:
      erase_id(high_bridges_, id);
      break;
    default:
      Z_ASSERT_MSG("Wrong building type.");
  }
  erase_id(buildings_, id);
}

void Game::register_irrig(Building* building) {
  irrigs_[building->id_] = building;
  buildings_[building->id_] = building;
  water_pending_ = true;
}

void Game::register_agro(Building* building) {
  agros_[building->id_] = building;
  buildings_[building->id_] = building;
}

namespace {
bool allows_caravan(const A_Build_Shrine* atom) {
  for (const A_Hero_All* hero : atom->allowed_heroes_)
    if (hero && hero->atom_type() == AT_hero_caravan) return true;
  return false;
}
}  // namespace

void Game::register_shrine(Shrine* shrine) {
  const A_Build_Shrine* atom = shrine->shrine_atom();
  shrines_[shrine->id_] = shrine;
  // Employment index first, building id among equals: a read map registers its shrines in type
  // order, the running one in building order, and both must employ alike.
  auto at =
      std::upper_bound(sorted_shrines_.begin(), sorted_shrines_.end(), shrine, [](const Shrine* a, const Shrine* b) {
        const int32_t ia = a->shrine_atom()->employment_index_;
        const int32_t ib = b->shrine_atom()->employment_index_;
        return ia < ib || (ia == ib && a->id_ < b->id_);
      });
  sorted_shrines_.insert(at, shrine);
  buildings_[shrine->id_] = shrine;
  if (tscene() && &tscene()->game_ == this && !tscene()->is_loading()) activate_tutorial("shrine");
  if (allows_caravan(atom)) caravan_shrines_[shrine->id_] = shrine;
  if (atom->pollution_) pollution_pending_ = true;
}

void Game::add_money(int32_t amount) { money_ = saturated_add(money_, amount); }

// The shrines' transport planning listens here once it exists.
namespace {
// What a notice means seen from the other side: goods there are room here, and the other way round.
int32_t mirrored(int32_t type) {
  if (type == TET_goods_produced) return TET_goods_consumed;
  if (type == TET_goods_consumed) return TET_goods_produced;
  return type;
}

bool is_shrine_kind(const Building* building) {
  const int32_t type = building->atom_->atom_type();
  return type == AT_build_shrine || type == AT_build_market || type == AT_build_shrine_anchorage;
}
}  // namespace

// A shrine hears a notice in id order. A new storage building concerns only the shrines near it
// and a removed one only those that have it within reach; a notice about goods or a way concerns
// only the shrines that have the building within reach, and only the partners within the target's
// reach. A shrine named as the target (a new one, or one whose roles changed) hears of the storage
// buildings near it in registry order, so that it learns its part of the network at once. The
// others would let a notice pass, so only those are visited, in the same order, and a notice costs
// what it reaches, not the whole map. Once a read record named buildings some shrine had not heard
// of, new and removed buildings are told to every shrine, which then hears of them.
void Game::notify_transport(int32_t type, int32_t building_id, Building* target) {
  Building* concerned = building_id >= 0 && static_cast<size_t>(building_id) < fast_trans_id2building_.size()
                            ? fast_trans_id2building_[static_cast<size_t>(building_id)]
                            : nullptr;
  if (type == TET_building_removed && concerned) storage_cells_.remove(concerned);
  if (transport_listener_) transport_listener_(type, building_id, target);
  // Every shrine would let it pass: the tables being read replace what it would build.
  if (partners_pending_) return;
  // A new building is measured against the storage buildings near it, looked up once for the
  // shrines around it and, when it is a shrine, for itself.
  const bool local = type == TET_building_added && concerned && !partners_unseen_;
  std::vector<Building*> near;
  if (local) {
    storage_cells_.add(concerned);
    near = storage_near(*concerned);
  }
  // A removal changes only the shrines that have the building within reach (or, after an odd
  // record, may not have heard of it): the others hold nothing of it.
  const bool reach_only = (type >= TET_goods_produced && type <= TET_path_refresh && type != TET_roads_changed) ||
                          (type == TET_building_removed && !partners_unseen_);
  if (reach_only && building_id >= 0) {
    if (static_cast<size_t>(building_id) < trans_listeners_.size()) {
      const std::vector<Shrine*> listeners = trans_listeners_[static_cast<size_t>(building_id)];
      for (Shrine* shrine : listeners) shrine->on_transport_event(type, building_id);
    }
  } else if (local) {
    // A shrine out of reach would only note that it has heard of the building: none is kept.
    for (Building* other : near)
      if (is_shrine_kind(other)) static_cast<Shrine*>(other)->on_transport_event(type, building_id);
  } else {
    for (const auto& [id, shrine] : shrines_) shrine->on_transport_event(type, building_id);
  }
  if (!target || type < 0 || type > TET_path_refresh) return;
  Z_ASSERT_AS(type != TET_building_removed && type != TET_roads_changed, "Wrong transport type");
  Z_ASSERT_AS(is_shrine_kind(target), "target is a shrine");
  auto* receiver = static_cast<Shrine*>(target);
  const int32_t seen = mirrored(type);
  if (seen != TET_building_added) {
    for (Building* partner : receiver->partners_in_reach()) receiver->on_transport_event(seen, partner->transport_id());
    return;
  }
  if (!partners_unseen_) {
    if (!local || receiver != concerned) near = storage_near(*receiver);
    for (Building* other : near) receiver->on_transport_event(seen, other->transport_id());
    return;
  }
  for (const auto& [id, shrine] : shrines_) receiver->on_transport_event(seen, shrine->transport_id());
  for (const auto& [id, store] : warehouses_) receiver->on_transport_event(seen, store->transport_id());
  for (const auto& [id, store] : mn_warehouses_) receiver->on_transport_event(seen, store->transport_id());
}

std::vector<Building*> Game::storage_near(const Building& building) {
  if (storage_cells_.size() != shrines_.size() + warehouses_.size() + mn_warehouses_.size()) {
    storage_cells_.clear();
    for (const auto& [id, shrine] : shrines_) storage_cells_.add(shrine);
    for (const auto& [id, store] : warehouses_) storage_cells_.add(store);
    for (const auto& [id, store] : mn_warehouses_) storage_cells_.add(store);
  }
  std::vector<Building*> near;
  storage_cells_.near(building.pos_, building.size_, partner_reach, near);
  std::sort(near.begin(), near.end(), in_registry_order);
  return near;
}

void Game::listen_transport(int32_t fast_id, Shrine* shrine) {
  Z_ASSERT_AS(fast_id >= 0, "fast_id >= 0");
  if (trans_listeners_.size() <= static_cast<size_t>(fast_id))
    trans_listeners_.resize(static_cast<size_t>(fast_id) + 1);
  std::vector<Shrine*>& listeners = trans_listeners_[static_cast<size_t>(fast_id)];
  const auto at = std::lower_bound(listeners.begin(), listeners.end(), shrine,
                                   [](const Shrine* a, const Shrine* b) { return a->id_ < b->id_; });
  Z_ASSERT_AS(at == listeners.end() || *at != shrine, "a shrine listens once");
  listeners.insert(at, shrine);
}

void Game::unlisten_transport(int32_t fast_id, Shrine* shrine) {
  if (fast_id < 0 || static_cast<size_t>(fast_id) >= trans_listeners_.size()) return;
  std::erase(trans_listeners_[static_cast<size_t>(fast_id)], shrine);
}

void Game::goods_event(int32_t type, Shrine* source, Building* target) {
  Z_ASSERT_AS(source, "source");
  Z_ASSERT_AS(target, "target");
  Z_ASSERT_AS(type == TET_goods_produced || type == TET_goods_consumed,
              "(event.type_ == TET_goods_produced) || (event.type_ == TET_goods_consumed)");
  if (transport_listener_) transport_listener_(type, source->transport_id(), target);
  if (is_shrine_kind(target)) static_cast<Shrine*>(target)->on_transport_event(type, source->transport_id());
  source->on_transport_event(mirrored(type), target->transport_id());
}

void Game::remove_monument(Monument* monument) {
  Z_ASSERT(monument);
  auto it = monuments_.find(monument->id_);
  Z_ASSERT_AS(it != monuments_.end(), "Wrong monument id");
  monuments_.erase(it);
}

bool Game::exists_trans(int32_t building_id) const {
  return shrines_.count(building_id) != 0 || warehouses_.count(building_id) != 0 ||
         mn_warehouses_.count(building_id) != 0;
}

City& Game::city(size_t idx) {
  Z_ASSERT_AS(idx < cities_.size(), "idx < cities_.size()");
  return cities_[idx];
}

int32_t Game::alloc_transport_id(Building* building) {
  if (free_trans_ids_.empty()) {
    fast_trans_id2building_.push_back(building);
    return static_cast<int32_t>(fast_trans_id2building_.size()) - 1;
  }
  const int32_t result = *free_trans_ids_.begin();
  free_trans_ids_.erase(free_trans_ids_.begin());
  Z_ASSERT(result >= 0 && static_cast<size_t>(result) < fast_trans_id2building_.size());
  Z_ASSERT_AS(!fast_trans_id2building_[static_cast<size_t>(result)], "! fast_trans_id2building_[result]");
  fast_trans_id2building_[static_cast<size_t>(result)] = building;
  return result;
}

void Game::free_transport_id(int32_t id) {
  Z_ASSERT(id >= 0 && static_cast<size_t>(id) < fast_trans_id2building_.size());
  fast_trans_id2building_[static_cast<size_t>(id)] = nullptr;
  free_trans_ids_.insert(id);
}

int32_t Game::random_mod(uint32_t n) { return ::random_mod(randomizer_, n); }
