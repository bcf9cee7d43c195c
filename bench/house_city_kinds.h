// The kinds of the generated house city the tick benchmarks share: ground, a road, grain and
// faith, settlers, huts of two levels, and a temple whose gleaner, carrier and priest need no
// workers. Each benchmark adds its own kinds after these.
#pragma once

#include <benchmark/benchmark.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "bench_stage.h"
#include "house_city_layout.h"
#include "sets/game_data.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_grid.h"
#include "defs/a_hero_all.h"
#include "defs/a_house_level.h"
#include "defs/a_resident.h"
#include "defs/a_surface.h"
#include "defs/a_walker.h"
#include "buildings/hero.h"
#include "buildings/shrine.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"

namespace bench {
// The game's ticks in a second of real time.
constexpr double real_time_ticks = 30.0;

// A 1 x 1 building kind on "g" ground showing the picture in every rotation.
template <class Kind>
Kind* one_tile_kind(Kind* kind, int32_t picture) {
  kind->size_ = {1, 1};
  kind->masques_ = {picture, picture, picture, picture};
  kind->subsoil_.assign(4, 'g');
  return kind;
}

struct House_City_Kinds {
  A_Grid* grass;
  A_Surface* meadow;
  int32_t picture;
  A_Build_Path* road;
  A_Goods* wheat;
  A_Walker* walker;
  A_Resident* people;
  A_Service* faith;
  A_House_Level* low;
  A_House_Level* high;
  A_Build_House* hut;
  A_Hero_Production* gleaner;
  A_Hero_Service* priest;
  A_Hero_Service* carrier;
  A_Build_Shrine* temple;
};

inline House_City_Kinds make_house_city_kinds(Game_Data& data) {
  Z_Atom_System& atoms = data.atom_system_;
  auto add = [&atoms](auto* type_tag, const std::string& name) {
    return bench::add_atom<std::remove_pointer_t<decltype(type_tag)>>(atoms, name);
  };
  const auto [grass, meadow] = bench::add_drawn_ground(data);
  grass->supported_subsoils_ = "g";
  const int32_t picture = meadow->masque_;
  const auto building = [picture](auto* kind) { return one_tile_kind(kind, picture); };
  auto* road = building(add(static_cast<A_Build_Path*>(nullptr), "base::road"));
  auto* wheat = add(static_cast<A_Goods*>(nullptr), "base::wheat");
  auto* walker = add(static_cast<A_Walker*>(nullptr), "base::settler");
  walker->masque_ = picture;
  walker->offsets_ = {{10, 40}, {12, 42}, {14, 44}, {16, 46}};
  walker->speed_ = 0.1f;
  auto* people = add(static_cast<A_Resident*>(nullptr), "base::people");
  people->incoming_ = walker;
  people->leaving_ = walker;
  auto* faith = add(static_cast<A_Service*>(nullptr), "base::faith");
  auto* low = add(static_cast<A_House_Level*>(nullptr), "base::hut.low");
  low->residents_ = 6;
  auto* high = add(static_cast<A_House_Level*>(nullptr), "base::hut.high");
  high->residents_ = 4;
  high->stock_ = {wheat, faith};
  auto* hut = building(add(static_cast<A_Build_House*>(nullptr), "base::hut"));
  hut->resident_ = people;
  hut->consumption_ = 1;
  hut->capacity_ = 2.0f;
  hut->incoming_mult_ = 2;
  hut->levels_ = {low, high};
  // A shrine whose gleaner makes grain, whose carrier hands it out and whose priest hands out
  // faith; its jobs need no workers, so every one works.
  auto* gleaner = add(static_cast<A_Hero_Production*>(nullptr), "base::gleaner");
  gleaner->product_ = wheat;
  auto* priest = add(static_cast<A_Hero_Service*>(nullptr), "base::priest");
  priest->provide_ = faith;
  auto* carrier = add(static_cast<A_Hero_Service*>(nullptr), "base::carrier");
  carrier->provide_ = wheat;
  carrier->consumption_ = wheat;
  for (A_Hero_All* job : std::initializer_list<A_Hero_All*>{gleaner, priest, carrier}) job->resident_ = people;
  for (A_Hero_Service* job : {priest, carrier}) job->walker_ = walker;
  auto* temple = add(static_cast<A_Build_Shrine*>(nullptr), "base::temple");
  temple->size_ = {2, 2};
  temple->masques_ = {picture, picture, picture, picture};
  temple->no_work_masque_ = temple->no_work_masque_SE_ = temple->no_work_masque_SW_ = temple->no_work_masque_NW_ =
      picture;
  temple->subsoil_.assign(9, 'g');
  temple->max_heroes_ = 3;
  temple->initial_heroes_ = {gleaner, priest, carrier};
  temple->storage_goods_ = {wheat};
  temple->storage_capacity_ = {20};
  temple->storage_goods_ids_ = {0};
  temple->capacity_by_goods_ = {20};
  return {grass, meadow, picture, road, wheat, walker, people, faith, low, high, hut, gleaner, priest, carrier, temple};
}

// The city's kinds, then `more`, become the active records in that order, and the goods, the service
// and the residents the houses use are activated.
inline void activate_house_city(Game_Data& data, const House_City_Kinds& k, std::initializer_list<Z_Atom*> more = {}) {
  std::vector<Z_Atom*> active{data.red_grid_, data.empty_surface_, data.red_surface_, k.grass, k.meadow, k.wheat,
                              k.faith, k.walker, k.people, k.low, k.high, k.road, k.hut, k.gleaner, k.priest,
                              k.carrier, k.temple};
  active.insert(active.end(), more);
  data.atom_system_.set_active_atoms(std::move(active));
  data.atom_system_.index_active_atoms();
  k.wheat->activate();
  k.faith->activate();
  k.people->activate();
}

// Makes the 200 x 200 map unpaused and lays one block of the city on it.
inline House_City_Layout lay_house_city(Tile_Scene& map, const House_City_Kinds& k) {
  map.init_empty({200, 200}, {}, {}, {});
  map.game_.paused_ = false;
  const House_City_Layout city;
  lay_house_block(map, city, k.road, k.hut, k.temple);
  return city;
}

// Immigrants come in at the top of the trunk road, and the whole map is in view.
inline void open_house_city(Tile_Scene& map, const House_City_Layout& city) {
  map.ground_ends_[0] = city.at(0, 0);
  map.visible_ = {0, 0, map.tile_x_ - 1, map.tile_y_ - 1, map.tile_y_ - 1};
}

// What every house-city stage holds: the application, its mission and the map, taken down together.
struct House_City_Stage {
  House_City_Stage() = default;
  House_City_Stage(const House_City_Stage&) = delete;
  House_City_Stage& operator=(const House_City_Stage&) = delete;
  ~House_City_Stage() {
    if (whale && map) close_whale(whale, map);
  }
  // Counts the houses, then plays a minute, so that immigrants are on their way when the measure
  // starts.
  void warm_up() {
    houses = static_cast<int64_t>(map->game_.houses_.size());
    for (int32_t t = 0; t < 1800; ++t) map->game_.update();
  }

  std::unique_ptr<Z_Whale> whale;
  A_Mission* mission = nullptr;
  std::unique_ptr<Tile_Scene> map;
  int64_t houses = 0;
};

// The ticks a second the measure ran, and that rate as a multiple of real time.
inline void count_tick_rate(benchmark::State& state) {
  state.counters["ticks_per_second"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["x_real_time"] =
      benchmark::Counter(static_cast<double>(state.iterations()) / real_time_ticks, benchmark::Counter::kIsRate);
}
}  // namespace bench
