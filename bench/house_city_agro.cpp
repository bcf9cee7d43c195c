// The game's tick on the generated 200 x 200 house city with farm land beside it: farms whose
// farmers work 18 fields each and sheepfolds whose shepherds tend 18 pastures each, about 2,000
// fields and pastures on watered ground, the pastures' herds grazing and walking. The goal is 50
// times real time (30 ticks a second), that is 1,500 ticks a second; the benchmark reports its
// ticks per second and that ratio. A second measure times one hand-out of the pastures of a
// sheepfold with 18 shepherds, 18 pastures each, herds drawn again included. Built with a fixed
// layout through the map's own new-map path, headless.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "bench_stage.h"
#include "house_city_kinds.h"
#include "buildings/agro.h"
#include "buildings/hero_shepherd.h"
#include "buildings/shrine.h"
#include "defs/a_build_all.h"
#include "defs/a_field_man.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_mission.h"
#include "defs/a_pasture_herd.h"
#include "game/tile_scene.h"
#include "core/tiles_geometry_impl.h"

namespace {
constexpr Z_Point screen{1920, 1080};
// Fields and pastures of the farm land, half each.
constexpr int32_t agro_target = 2000;
constexpr int32_t shepherds_in_big_fold = 18;

struct Farm_Kinds {
  A_Field_Man* sower;
  A_Build_Field* wheatfield;
  A_Pasture_Animal* sheep;
  A_Pasture_Animal* lamb;
  A_Pasture_Herd* herd;
  A_Build_Pasture* pasture;
  A_Hero_Farmer* farmer;
  A_Hero_Shepherd* shepherd;
  A_Build_Shrine* farm;
  A_Build_Shrine* fold;
  A_Build_Shrine* big_fold;
};

// Sown in March, growing April to June, harvested in July, resting the rest of the year.
void wheat_calendar(A_Build_Field& field) {
  field.month_activity_ = {AM_idle, AM_idle, AM_sowning, AM_growing, AM_growing, AM_growing,
                           AM_harvesting, AM_idle, AM_idle, AM_idle, AM_idle, AM_idle};
  for (size_t m = 0; m < 12; ++m) {
    int32_t run = 1;
    for (size_t d = 1; d < 12 && field.month_activity_[(m + d) % 12] == field.month_activity_[m]; ++d) ++run;
    for (size_t d = 1; d < 12 && run < 12 && field.month_activity_[(m + 12 - d) % 12] == field.month_activity_[m];
         ++d)
      ++run;
    field.month_run_length_[m] = run;
  }
}

Farm_Kinds make_farm_kinds(Game_Data& data, const bench::House_City_Kinds& city) {
  Z_Atom_System& atoms = data.atom_system_;
  auto add = [&atoms](auto* type_tag, const std::string& name) {
    return bench::add_atom<std::remove_pointer_t<decltype(type_tag)>>(atoms, name);
  };
  const int32_t picture = city.picture;
  Farm_Kinds k{};
  k.sower = add(static_cast<A_Field_Man*>(nullptr), "base::sower");
  k.sower->masque_ = picture;
  k.wheatfield = bench::one_tile_kind(add(static_cast<A_Build_Field*>(nullptr), "base::wheatfield"), picture);
  k.wheatfield->crop_ = city.wheat;
  k.wheatfield->sowing_men_ = {k.sower};
  k.wheatfield->harvesting_men_ = {k.sower};
  for (auto& rotations : k.wheatfield->state_masques_) rotations.fill(picture);
  wheat_calendar(*k.wheatfield);
  // A herd of two: a sheep that walks and a lamb that stays.
  k.sheep = add(static_cast<A_Pasture_Animal*>(nullptr), "base::sheep");
  k.sheep->masque_idle_up_ = k.sheep->masque_idle_down_ = picture;
  k.sheep->masque_up_ = k.sheep->masque_down_ = k.sheep->masque_walk_ = picture;
  k.lamb = add(static_cast<A_Pasture_Animal*>(nullptr), "base::lamb");
  k.lamb->masque_idle_up_ = picture;
  k.herd = add(static_cast<A_Pasture_Herd*>(nullptr), "base::herd");
  k.herd->animals_ = {k.sheep, k.lamb};
  k.herd->animal_offsets_ = {{-8, 0}, {10, 4}};
  k.herd->animal_count_ = 2.0f;
  k.herd->movement_speed_ = 0.05f;
  k.herd->movement_period_ = 60;
  k.herd->idle_period_ = 90;
  k.pasture = bench::one_tile_kind(add(static_cast<A_Build_Pasture*>(nullptr), "base::pasture"), picture);
  k.pasture->products_ = {city.wheat};
  k.pasture->herd_ = k.herd;
  k.farmer = add(static_cast<A_Hero_Farmer*>(nullptr), "base::farmer");
  k.shepherd = add(static_cast<A_Hero_Shepherd*>(nullptr), "base::shepherd");
  for (A_Hero_All* job : std::initializer_list<A_Hero_All*>{k.farmer, k.shepherd}) job->resident_ = city.people;
  const auto shrine = [&](const std::string& name, A_Hero_All* job, int32_t jobs) {
    auto* s = add(static_cast<A_Build_Shrine*>(nullptr), name);
    s->size_ = {2, 2};
    s->masques_ = {picture, picture, picture, picture};
    s->no_work_masque_ = s->no_work_masque_SE_ = s->no_work_masque_SW_ = s->no_work_masque_NW_ = picture;
    s->subsoil_.assign(9, 'g');
    s->max_heroes_ = jobs;
    s->initial_heroes_.assign(static_cast<size_t>(jobs), job);
    s->storage_goods_ = {city.wheat};
    s->storage_capacity_ = {20};
    s->storage_goods_ids_ = {0};
    s->capacity_by_goods_ = {20};
    return s;
  };
  k.farm = shrine("base::farm", k.farmer, 1);
  k.fold = shrine("base::fold", k.shepherd, 1);
  k.big_fold = shrine("base::big_fold", k.shepherd, shepherds_in_big_fold);
  return k;
}

// A shrine at the corner of a square of `side` tiles, by manhattan steps from `corner`, with up to
// `count` of the agro kind on the free tiles of the square; the agros placed.
int32_t lay_holding(Tile_Scene& map, A_Build_Shrine* shrine_kind, A_Build_All* agro_kind, Z_Point corner,
                    int32_t side, int32_t count, Shrine** made = nullptr) {
  const Z_Point at = from_manhattan_pos(corner);
  if (!map.tile_at(at) || map.free2build(shrine_kind, at, 0) == 0) return 0;
  auto* shrine = static_cast<Shrine*>(map.build(shrine_kind, at, 0, -1));
  if (made) *made = shrine;
  int32_t placed = 0;
  for (int32_t i = 0; i < side && placed < count; ++i)
    for (int32_t j = 0; j < side && placed < count; ++j) {
      const Z_Point p = from_manhattan_pos(corner + Z_Point{i, j});
      if (!map.tile_at(p) || map.free2build(agro_kind, p, 0) == 0) continue;
      shrine->attach_agro(static_cast<Agro*>(map.build(agro_kind, p, 0, -1)));
      ++placed;
    }
  return placed;
}

struct Stage : bench::House_City_Stage {
  Stage() {
    whale = bench::make_whale(screen);
    Game_Data& data = *whale->game_data_;
    Z_Atom_System& atoms = data.atom_system_;
    const bench::House_City_Kinds city = bench::make_house_city_kinds(data);
    const Farm_Kinds farm = make_farm_kinds(data, city);
    // Every grid corner holds water, so every field and pasture is watered.
    city.grass->water_power_ = 1;
    mission = bench::add_atom<A_Mission>(atoms, "base::m1");
    bench::activate_house_city(data, city,
                               {farm.sower, farm.wheatfield, farm.sheep, farm.lamb, farm.herd, farm.pasture,
                                farm.farmer, farm.shepherd, farm.farm, farm.fold, farm.big_fold});

    map = std::make_unique<Tile_Scene>(screen, mission, false, 0.0f);
    const bench::House_City_Layout layout = bench::lay_house_city(*map, city);
    bench::open_house_city(*map, layout);
    // The farm land east of the city: squares of 5 x 5 tiles, farms and sheepfolds by turns, each
    // with 18 fields or pastures; then one sheepfold with 18 shepherds and a square of pastures
    // for them all, kept apart for the hand-out measure.
    const Z_Point start = layout.origin + Z_Point{layout.length + 3, -40};
    int32_t placed = 0;
    bool farm_next = true;
    for (int32_t i = 0; i < 120 && placed < agro_target; i += 5)
      for (int32_t j = 0; j < 200 && placed < agro_target; j += 5) {
        const int32_t count = std::min(AGRO_COUNT, agro_target - placed);
        const int32_t made = farm_next ? lay_holding(*map, farm.farm, farm.wheatfield, start + Z_Point{i, j}, 5, count)
                                       : lay_holding(*map, farm.fold, farm.pasture, start + Z_Point{i, j}, 5, count);
        if (made == 0) continue;
        (farm_next ? fields : pastures) += made;
        placed += made;
        farm_next = !farm_next;
      }
    for (int32_t i = 0; i < 200 && !big_fold; i += 5)
      for (int32_t j = -60; j < 200 && !big_fold; j += 5) {
        Shrine* made = nullptr;
        const int32_t count = shepherds_in_big_fold * AGRO_COUNT;
        const int32_t n = lay_holding(*map, farm.big_fold, farm.pasture, layout.origin + Z_Point{-i - 20, j}, 19,
                                      count, &made);
        if (n == count) big_fold = made;
      }
    if (!big_fold) {
      std::fprintf(stderr, "The big sheepfold found no room.\n");
      std::exit(1);
    }
    // The herds are out by the end of the warm-up too.
    warm_up();
  }

  Shrine* big_fold = nullptr;
  int32_t fields = 0;
  int32_t pastures = 0;
};

Stage& stage() {
  static Stage s;
  return s;
}

int64_t animals(const Game& game) {
  int64_t n = 0;
  for (const auto& [id, pasture] : game.pastures_) n += static_cast<int64_t>(static_cast<Pasture*>(pasture)->animals_.size());
  return n;
}

void BM_city_with_farm_land_tick(benchmark::State& state) {
  Game& game = stage().map->game_;
  for (auto _ : state) game.update();
  state.counters["houses"] = static_cast<double>(stage().houses);
  state.counters["shrines"] = static_cast<double>(game.shrines_.size());
  state.counters["fields"] = static_cast<double>(stage().fields);
  state.counters["pastures"] = static_cast<double>(stage().pastures);
  state.counters["animals"] = static_cast<double>(animals(game));
  state.counters["walkers"] = static_cast<double>(game.walkers_.size());
  bench::count_tick_rate(state);
}

// A fixed stretch of play that crosses month changes, so the fields change state under it.
BENCHMARK(BM_city_with_farm_land_tick)->Unit(benchmark::kMicrosecond)->Iterations(30000);

void BM_distribute_pastures(benchmark::State& state) {
  Shrine& fold = *stage().big_fold;
  for (auto _ : state) fold.distribute_pastures();
  int64_t tended = 0;
  for (Hero* job : fold.heroes_)
    if (job) tended += static_cast<int64_t>(static_cast<Hero_Shepherd*>(job)->pastures_.size());
  state.counters["shepherds"] = static_cast<double>(shepherds_in_big_fold);
  state.counters["pastures"] = static_cast<double>(fold.pastures_.size());
  state.counters["tended"] = static_cast<double>(tended);
}

BENCHMARK(BM_distribute_pastures)->Unit(benchmark::kMicrosecond);
}  // namespace

BENCHMARK_MAIN();
