// The top bar's refresh after every tick, on the generated 200 x 200 city of a mission with all
// six kinds of target: rounds of the game's tick alone and of the tick followed by the top bar's
// update alternate in the same run, and the benchmark reports the ticks per second of each and
// their ratio. The goal is a ratio of at most 1.1. Every text style has one free font, so every
// label and counter exists and is drawn into its memory bitmap as in the game. The goods header
// holds every goods it can and the picker is open, so both count the stock after every tick.
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_stage.h"
#include "bench_timing.h"
#include "catalogues/a_font.h"
#include "defs/a_mission.h"
#include "defs/a_mn_category.h"
#include "game/tile_scene.h"
#include "house_city_kinds.h"
#include "hud/hud_objectives.h"
#include "hud/hud_top.h"

namespace {
constexpr Z_Point screen{1920, 1080};
constexpr int round_ticks = 300;

struct Stage : bench::House_City_Stage {
  Stage() {
    whale = bench::make_whale(screen);
    Game_Data& data = *whale->game_data_;
    const bench::House_City_Kinds kinds = bench::make_house_city_kinds(data);
    if (!al_init() || !al_init_font_addon() || !al_init_ttf_addon()) std::exit(1);
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    font = al_load_font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14, 0);
    if (!font) std::exit(1);
    A_Font* styles = bench::add_atom<A_Font>(data.atom_system_, "base::fonts");
    for (Z_Font_Style A_Font::*member : A_Font::style_members) (styles->*member).font_ = font;
    data.font_atom_ = styles;
    A_Mn_Category* garden = bench::add_atom<A_Mn_Category>(data.atom_system_, "base::garden");
    mission = bench::add_atom<A_Mission>(data.atom_system_, "base::m1");
    mission->target_population_ = 100000;
    mission->target_money_ = 1000000;
    mission->target_prestige_ = 1000;
    mission->target_goods_atoms_ = {kinds.wheat};
    mission->target_goods_counts_ = {5000};
    mission->target_level_atoms_ = {kinds.low, kinds.high};
    mission->target_level_counts_ = {500, 500};
    mission->target_monument_atoms_ = {garden};
    mission->target_monument_counts_ = {1};
    bench::activate_house_city(data, kinds, {garden});

    map = std::make_unique<Tile_Scene>(screen, mission, false, 0.0f);
    const bench::House_City_Layout city = bench::lay_house_city(*map, kinds);
    bench::open_house_city(*map, city);
    warm_up();
  }
  ~Stage() {
    if (whale && map) bench::close_whale(whale, map);
    if (font) al_destroy_font(font);
  }
  ALLEGRO_FONT* font = nullptr;
};

Stage& stage() {
  static Stage s;
  return s;
}

void BM_top_bar_against_tick(benchmark::State& state) {
  Tile_Scene& map = *stage().map;
  Game& game = map.game_;
  HUD_Top* top = map.hud_top_;
  if (!top || !top->objectives_ || !top->objectives_shown()) {
    state.SkipWithError("the map has no top bar with its objectives panel shown");
    return;
  }
  // As many goods as the header holds, chosen in the picker, which then stays open.
  for (Z_Button* toggle : top->picker_toggles_) HUD_Top::release_on(toggle);
  if (!top->picker_shown()) HUD_Top::release_on(top->picker_button_);
  std::vector<double> alone;
  std::vector<double> with_bar;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int t = 0; t < round_ticks; ++t) game.update();
    alone.push_back(bench::seconds_since(start));
    start = std::chrono::steady_clock::now();
    for (int t = 0; t < round_ticks; ++t) {
      game.update();
      top->update();
    }
    with_bar.push_back(bench::seconds_since(start));
    state.SetIterationTime(with_bar.back());
  }
  const double tick_alone = bench::median(alone) / round_ticks;
  const double tick_with_bar = bench::median(with_bar) / round_ticks;
  state.counters["ticks_per_second_alone"] = 1.0 / tick_alone;
  state.counters["ticks_per_second_with_bar"] = 1.0 / tick_with_bar;
  state.counters["ratio"] = tick_with_bar / tick_alone;
  state.counters["counters"] =
      static_cast<double>(top->objectives_->goods_texts_.size() + top->objectives_->level_texts_.size() +
                          top->objectives_->monument_texts_.size() + top->header_counts_.size() +
                          (top->picker_shown() ? top->picker_counts_.size() : 0) + top->population_texts_.size() + 3);
  state.counters["header_goods"] = static_cast<double>(top->header_goods_.size());
}

BENCHMARK(BM_top_bar_against_tick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
}  // namespace

BENCHMARK_MAIN();
