// The game's tick on the generated 200 x 200 house city with a sea along its lower side: a coast of
// ports, each with warehouses of grain in reach, and fishing shrines whose boats fish at random
// spots, and eight open trade cities whose ships come in from the four sea ends, trade grain both
// ways at the ports and leave. The goal is 50 times real time (30 ticks a second), that is 1,500
// ticks a second; the benchmark reports its ticks per second and that ratio, and prints the ship
// route cache's size after the long run (up to two routes per fishing spot reached until the next
// clear). Built with a fixed layout through the map's own new-map path, headless.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_stage.h"
#include "house_city_kinds.h"
#include "buildings/port.h"
#include "buildings/ship.h"
#include "buildings/ship_fishing.h"
#include "buildings/ship_trade.h"
#include "buildings/shrine.h"
#include "buildings/warehouse.h"
#include "defs/a_build_all.h"
#include "defs/a_city.h"
#include "defs/a_grid.h"
#include "defs/a_mission.h"
#include "defs/a_ship_all.h"
#include "game/city.h"
#include "game/game.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"

namespace {
constexpr Z_Point screen{1920, 1080};
constexpr int32_t trade_cities = 8;
// Rows of tiles between the city's lowest building and the coast.
constexpr int32_t shore = 4;

struct Sea_Kinds {
  A_Grid* sea;
  A_Ship_Skin* hull;
  A_Ship_Fishing* boat;
  A_Ship_Trade* trader;
  A_Build_Shrine_Anchorage* jetty;
  A_Build_Port* port;
  A_Build_Warehouse* store;
  std::vector<A_City*> cities;
};

Sea_Kinds make_sea_kinds(Game_Data& data, const bench::House_City_Kinds& city) {
  Z_Atom_System& atoms = data.atom_system_;
  const int32_t picture = city.picture;
  Sea_Kinds k{};
  // Open water that buildings with ground subsoil may stand on, as on a shore of piles.
  k.sea = bench::add_atom<A_Grid>(atoms, "base::sea");
  k.sea->is_water_ = true;
  k.sea->supported_subsoils_ = "g";
  k.hull = bench::add_atom<A_Ship_Skin>(atoms, "base::hull");
  for (int32_t* m : {&k.hull->masque_north_east_, &k.hull->masque_east_, &k.hull->masque_south_east_,
                     &k.hull->masque_south_, &k.hull->masque_south_west_, &k.hull->masque_west_,
                     &k.hull->masque_north_west_, &k.hull->masque_north_})
    *m = picture;
  k.hull->offsets_.assign(8, Z_Point{4, 4});
  k.boat = bench::add_atom<A_Ship_Fishing>(atoms, "base::boat");
  k.boat->skin_sea_ = k.boat->skin_anchorage_ = k.boat->skin_fishing_ = k.hull;
  k.boat->speed_ = 0.2f;
  k.boat->speed_tolerance_ = 0.1f;
  k.boat->sea_time_ = 30;
  k.boat->anchorage_time_ = 20;
  k.boat->fishing_range_ = 12;
  k.trader = bench::add_atom<A_Ship_Trade>(atoms, "base::trader");
  k.trader->skin_sea_ = k.trader->skin_anchorage_ = k.hull;
  k.trader->speed_ = 0.15f;
  k.trader->speed_tolerance_ = 0.05f;
  k.trader->anchorage_time_ = 30;
  k.jetty = bench::one_tile_kind(bench::add_atom<A_Build_Shrine_Anchorage>(atoms, "base::jetty"), picture);
  k.jetty->ship_ = k.boat;
  bench::berths(*k.jetty);
  k.port = bench::one_tile_kind(bench::add_atom<A_Build_Port>(atoms, "base::port"), picture);
  k.port->warehouse_range_ = 4;
  bench::berths(*k.port);
  k.store = bench::one_tile_kind(bench::add_atom<A_Build_Warehouse>(atoms, "base::store"), picture);
  k.store->positions_ = {{10, 20}, {30, 22}, {50, 24}, {70, 26}};
  k.store->positions_SE_ = k.store->positions_SW_ = k.store->positions_NW_ = k.store->positions_;
  // A warehouse shows grain by its count, a picture for each of the eight a place holds.
  for (int32_t n = 1; n <= 8; ++n)
    city.wheat->storage_textures_.push_back(data.add_mode_zoom_texture("bench/grain/" + std::to_string(n), {20 + 2 * n, 10 + n}));
  // Cities that buy and sell grain, two from each side of the sea.
  for (int32_t c = 0; c < trade_cities; ++c) {
    auto* town = bench::add_atom<A_City>(atoms, "base::town" + std::to_string(c));
    town->export_goods_ = {city.wheat};
    town->export_limits_ = {100};
    town->export_prices_ = {10};
    town->import_goods_ = {city.wheat};
    town->import_limits_ = {100};
    town->import_prices_ = {8};
    town->trade_ship_ = k.trader;
    town->trade_direction_ = c % 4;
    k.cities.push_back(town);
  }
  return k;
}

void stock(Warehouse& store, int32_t goods, int32_t units) {
  for (int32_t i = 0; i < units && store.can_store(goods); ++i) {
    store.alloc_reserve_in(goods);
    store.store(goods, store.free_reserve_in(goods));
  }
}

struct Stage : bench::House_City_Stage {
  Stage() {
    whale = bench::make_whale(screen);
    Game_Data& data = *whale->game_data_;
    Z_Atom_System& atoms = data.atom_system_;
    const bench::House_City_Kinds city = bench::make_house_city_kinds(data);
    const Sea_Kinds sea = make_sea_kinds(data, city);
    mission = bench::add_atom<A_Mission>(atoms, "base::m1");
    std::vector<Z_Atom*> more{sea.sea, sea.hull, sea.boat, sea.trader, sea.jetty, sea.port, sea.store};
    more.insert(more.end(), sea.cities.begin(), sea.cities.end());
    std::vector<Z_Atom*> active{data.red_grid_, data.empty_surface_, data.red_surface_, city.grass, city.meadow,
                                city.wheat, city.faith, city.walker, city.people, city.low, city.high, city.road,
                                city.hut, city.gleaner, city.priest, city.carrier, city.temple};
    active.insert(active.end(), more.begin(), more.end());
    atoms.set_active_atoms(std::move(active));
    atoms.index_active_atoms();
    city.wheat->activate();
    city.faith->activate();
    city.people->activate();
    sea.store->capacity_by_goods_ = {8};

    map = std::make_unique<Tile_Scene>(screen, mission, false, 0.0f);
    const bench::House_City_Layout layout = bench::lay_house_city(*map, city);
    bench::open_house_city(*map, layout);
    Game& game = map->game_;

    // The sea: every tile from a few rows below the city's lowest building to the lower edge.
    int32_t lowest = 0;
    for (const Tile* tile : map->tiles_)
      if (tile->building_) lowest = std::max(lowest, tile->pos_.y);
    const int32_t coast = lowest + shore;
    if (coast + 30 >= map->tile_y_) {
      std::fprintf(stderr, "The city leaves no room for the sea (lowest row %d).\n", lowest);
      std::exit(1);
    }
    for (int32_t y = coast; y < map->tile_y_; ++y)
      for (int32_t x = 0; x < map->tile_x_; ++x)
        for (int32_t corner = 0; corner < 4; ++corner) {
          const Z_Point g = tile_grid_corner({x, y}, corner);
          if (g.x >= 0 && g.y >= 0 && g.x < map->grid_x_ && g.y < map->grid_y_) map->set_grid(g, sea.sea);
        }
    // Along the coast: by turns a port with two warehouses of grain on the land behind it, and a
    // fishing shrine.
    const int32_t grain = city.wheat->goods_id_;
    for (int32_t x = 6; x + 6 < map->tile_x_; x += 6) {
      const Z_Point at{x, coast + 2};
      if ((x / 6) % 2 == 0) {
        if (map->free2build(sea.port, at, 0) == 0) continue;
        map->build(sea.port, at, 0, -1);
        for (const Z_Point p : {Z_Point{x, coast - 1}, Z_Point{x + 1, coast - 1}})
          if (map->tile_at(p) && map->free2build(sea.store, p, 0) != 0)
            stock(*static_cast<Warehouse*>(map->build(sea.store, p, 0, -1)), grain, 16);
      } else if (map->free2build(sea.jetty, at, 0) != 0) {
        map->build(sea.jetty, at, 0, -1);
      }
    }
    for (const auto& [id, port] : game.ports_) linked += static_cast<int64_t>(port->warehouses_.size());
    if (game.ports_.empty() || game.shrine_anchorages_.empty() || linked == 0) {
      std::fprintf(stderr, "The coast found no room (%zu ports, %lld warehouses linked, %zu fishing shrines).\n",
                   game.ports_.size(), static_cast<long long>(linked), game.shrine_anchorages_.size());
      std::exit(1);
    }
    // The four sea ends on the lower edge, and the cities open with ships due through the year, as a
    // year's start plans them.
    for (int32_t d = 0; d < 4; ++d) map->navy_ends_[d] = {20 + 50 * d, map->tile_y_ - 2};
    game.money_ = 1000000;
    for (int32_t c = 0; c < trade_cities; ++c) {
      game.cities_.emplace_back(c, sea.cities[static_cast<size_t>(c)]);
      City& town = game.cities_.back();
      town.opened_ = true;
      town.tier_ = 5;
      town.change_export_limit(0, 100);
      town.change_import_limit(0, 100);
      for (int32_t v = 0; v < town.tier_; ++v) town.ship_ticks_.push_back(v * 720 + 37 * c);
    }
    warm_up();
  }

  int64_t linked = 0;
};

Stage& stage() {
  static Stage s;
  return s;
}

void BM_city_with_harbour_tick(benchmark::State& state) {
  Game& game = stage().map->game_;
  int64_t trade_ships = 0, fishing_ships = 0;
  const auto units = [&game] {
    int64_t n = 0;
    for (const int32_t v : game.stats_export_) n += v;
    for (const int32_t v : game.stats_import_) n += v;
    return n;
  };
  for (auto _ : state) game.update();
  for (const auto& [id, ship] : game.ships_) (dynamic_cast<Ship_Trade*>(ship) ? trade_ships : fishing_ships) += 1;
  state.counters["houses"] = static_cast<double>(stage().houses);
  state.counters["ports"] = static_cast<double>(game.ports_.size());
  state.counters["warehouses_linked"] = static_cast<double>(stage().linked);
  state.counters["fishing_shrines"] = static_cast<double>(game.shrine_anchorages_.size());
  state.counters["trade_ships"] = static_cast<double>(trade_ships);
  state.counters["fishing_ships"] = static_cast<double>(fishing_ships);
  // The trade statistics count the current year.
  state.counters["units_traded_this_year"] = static_cast<double>(units());
  state.counters["walkers"] = static_cast<double>(game.walkers_.size());
  state.counters["route_cache"] = static_cast<double>(stage().map->navy_cache_.size());
  bench::count_tick_rate(state);
  std::printf("Route cache after the run: %zu routes; %lld trade and %lld fishing ships afloat\n",
              stage().map->navy_cache_.size(), static_cast<long long>(trade_ships),
              static_cast<long long>(fishing_ships));
}

// A long stretch of play across year ends, so that new trade visits are planned under it.
BENCHMARK(BM_city_with_harbour_tick)->Unit(benchmark::kMicrosecond)->Iterations(30000);
}  // namespace

BENCHMARK_MAIN();
