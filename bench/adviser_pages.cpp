// The statistics and supply tree pages on content of 30 goods, 10 services and 10 house levels.
// The statistics table's refresh on an unchanged tick is measured against one text rendering in
// the table's style (the goal: at most 1x), and the building of the supply tree against making
// and adding as many text and picture items in a plain loop (the goal: at most 2x). Every text
// style has one free font, so every cell renders into its memory bitmap as in the game.
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "advisers/adviser.h"
#include "advisers/adviser_stats.h"
#include "advisers/adviser_tree.h"
#include "bench_stage.h"
#include "bench_timing.h"
#include "catalogues/a_font.h"
#include "defs/a_build_all.h"
#include "defs/a_goods_all.h"
#include "defs/a_hero_all.h"
#include "defs/a_house_level.h"
#include "defs/a_mission.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "sets/game_data.h"

namespace {
// Builds one small made-up game in memory and times two adviser pages over it. Both benchmarks
// take the game from stage(), which makes it at the first call, before their timing loops, and
// keeps it until the program ends. In each iteration a benchmark times the page's work and then
// the plain work, so both meet the same machine load. Only the page's time is handed to the
// benchmark library; the comparison is in the counters, as medians.
constexpr Z_Point screen{1920, 1080};
constexpr int goods_count = 30;
constexpr int service_count = 10;
constexpr int level_count = 10;

// Each goods grows on its own field of its own farm but one in three, which a worker makes from
// the two goods before it; each service is provided by a worker of its own shrine from a goods.
struct Stage {
  // The order matters: the font must exist before the styles point to it, and the atoms must be
  // active and indexed before the map is made from them.
  Stage() {
    whale = bench::make_whale(screen);
    Game_Data& data = *whale->game_data_;
    Z_Atom_System& atoms = data.atom_system_;
    const bench::Ground ground = bench::add_drawn_ground(data);
    if (!al_init() || !al_init_font_addon() || !al_init_ttf_addon()) std::exit(1);
    // No display is opened here, so bitmaps must live in memory. The flag is set before the font
    // loads, so it already holds for the font's glyph pages.
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    font = al_load_font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 14, 0);
    if (!font) std::exit(1);
    A_Font* styles = bench::add_atom<A_Font>(atoms, "base::fonts");
    // The styles only borrow the font: all of them share this one pointer, and the Stage destroys
    // it.
    for (Z_Font_Style A_Font::*member : A_Font::style_members) (styles->*member).font_ = font;
    data.font_atom_ = styles;

    std::vector<Z_Atom*> active{data.red_grid_, data.empty_surface_, data.red_surface_, ground.grass, ground.meadow};
    std::vector<A_Goods_All*> all;
    for (int i = 0; i < goods_count; ++i) {
      auto* goods = bench::add_atom<A_Goods>(atoms, "base::goods_" + std::to_string(i));
      goods->goods_id_ = i;
      all.push_back(goods);
      active.push_back(goods);
      auto* shrine = bench::add_atom<A_Build_Shrine>(atoms, "base::maker_" + std::to_string(i));
      // Goods 2, 5, ... 29 are made ones: 2 consumes 0 and 1, 29 consumes 27 and 28. The list
      // holds nothing but A_Goods in this loop, which the casts rely on.
      if (i % 3 == 2) {
        auto* worker = bench::add_atom<A_Hero_Production>(atoms, "base::worker_" + std::to_string(i));
        worker->product_ = goods;
        worker->consumption_ = {static_cast<A_Goods*>(all[i - 2]), static_cast<A_Goods*>(all[i - 1])};
        shrine->allowed_heroes_ = {worker};
        active.push_back(worker);
      } else {
        auto* field = bench::add_atom<A_Build_Field>(atoms, "base::field_" + std::to_string(i));
        field->crop_ = goods;
        shrine->agros_ = {field};
        active.push_back(field);
      }
      active.push_back(shrine);
    }
    for (int i = 0; i < service_count; ++i) {
      auto* service = bench::add_atom<A_Service>(atoms, "base::service_" + std::to_string(i));
      // Ids go on after the goods, so service 0 gets 30 and an id equals its index in the list.
      service->goods_id_ = goods_count + i;
      all.push_back(service);
      auto* worker = bench::add_atom<A_Hero_Service>(atoms, "base::server_" + std::to_string(i));
      worker->provide_ = service;
      // The index runs from 2 to 29, so each service consumes a made goods and the cast never
      // meets a service.
      worker->consumption_ = static_cast<A_Goods*>(all[static_cast<size_t>(3 * i + 2)]);
      auto* shrine = bench::add_atom<A_Build_Shrine>(atoms, "base::temple_" + std::to_string(i));
      shrine->allowed_heroes_ = {worker};
      active.insert(active.end(), {service, worker, shrine});
    }
    auto* house = bench::add_atom<A_Build_House>(atoms, "base::house");
    for (int i = 0; i < level_count; ++i) {
      auto* level = bench::add_atom<A_House_Level>(atoms, "base::house." + std::to_string(i));
      // Level 0 takes goods 2 and 5 and service 30; level 9 takes 29, then 32 % 30 = 2, and 39.
      // The last index needs level_count to be no more than service_count.
      level->stock_ = {all[static_cast<size_t>(3 * i + 2)], all[static_cast<size_t>((3 * i + 5) % goods_count)],
                       all[static_cast<size_t>(goods_count + i)]};
      house->levels_.push_back(level);
    }
    active.push_back(house);
    data.all_goods_ = all;
    // Marks where goods end and services begin in the list, so the goods must come first.
    data.goods_only_count_ = goods_count;
    atoms.set_active_atoms(active);
    atoms.index_active_atoms();

    mission = bench::add_atom<A_Mission>(atoms, "base::m1");
    map = std::make_unique<Tile_Scene>(screen, mission, false, 0.0f);
    map->init_empty({10, 10}, {}, {}, {});
  }
  // The content goes first, since its styles still point to the font.
  ~Stage() {
    if (whale && map) bench::close_whale(whale, map);
    if (font) al_destroy_font(font);
  }
  std::unique_ptr<Z_Whale> whale;
  std::unique_ptr<Tile_Scene> map;
  A_Mission* mission = nullptr;
  ALLEGRO_FONT* font = nullptr;
};

Stage& stage() {
  static Stage s;
  return s;
}

// Counts all descendants but not the item itself: two children, one with three of its own, give 5.
size_t count_items(const Z_Ui_Item& item) {
  size_t n = item.children_.size();
  for (const auto& child : item.children_) n += count_items(*child);
  return n;
}

void BM_stats_refresh_against_one_text(benchmark::State& state) {
  Tile_Scene& map = *stage().map;
  map.adviser_->show_tab(Adviser::tab_stats);
  auto* page = dynamic_cast<Adviser_Stats*>(map.adviser_->tabs_[Adviser::tab_stats]);
  if (!page || page->cells_.size() != (goods_count + service_count) * Adviser_Stats::cells_per_row) {
    state.SkipWithError("no statistics page over the whole content");
    return;
  }
  auto text = make_ui_text_item({0, 0}, stage().whale->game_data_->font_atom_->advs_text);
  constexpr int rounds = 200;
  std::vector<double> refresh;
  std::vector<double> render;
  int n = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    for (int r = 0; r < rounds; ++r) page->refresh();
    refresh.push_back(bench::seconds_since(start));
    start = std::chrono::steady_clock::now();
    // Alternates 1000 and 1001, running on across iterations, so no call sets the number already
    // shown and the text's length stays the same.
    for (int r = 0; r < rounds; ++r) text->set_int(1000 + (n++ % 2));
    render.push_back(bench::seconds_since(start));
    // This time covers all 200 refreshes; the counters below divide by the rounds to give one.
    state.SetIterationTime(refresh.back());
  }
  state.counters["refresh_us"] = bench::median(refresh) / rounds * 1e6;
  state.counters["one_text_us"] = bench::median(render) / rounds * 1e6;
  state.counters["ratio"] = bench::median(refresh) / bench::median(render);
}

void BM_tree_build_against_plain_items(benchmark::State& state) {
  const Z_Font_Style& style = stage().whale->game_data_->font_atom_->advt_current;
  std::vector<double> build;
  std::vector<double> plain;
  size_t items = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    auto page = std::make_unique<Adviser_Tree>(Adviser::tab_tree);
    build.push_back(bench::seconds_since(start));
    // Counted between the two timings, so the plain loop adds exactly as many items as the page
    // holds. The page lives to the end of the iteration, which keeps its destruction out of both
    // times.
    items = count_items(*page);
    start = std::chrono::steady_clock::now();
    auto parent = std::make_unique<Z_Ui_Item>(Z_Point{0, 0});
    for (size_t i = 0; i < items; ++i) {
      // One item in four is a text, the rest pictures: 100 items make 25 texts.
      if (i % 4 == 0) {
        auto text = make_ui_text_item({0, static_cast<int>(i)}, style);
        text->set_text("Level");
        parent->add_child(std::move(text));
      } else {
        parent->add_child(std::make_unique<Z_Ui_Scaled_Item>(Z_Point{0, static_cast<int>(i)}));
      }
    }
    plain.push_back(bench::seconds_since(start));
    state.SetIterationTime(build.back());
  }
  state.counters["items"] = static_cast<double>(items);
  state.counters["build_ms"] = bench::median(build) * 1e3;
  state.counters["plain_ms"] = bench::median(plain) * 1e3;
  state.counters["ratio"] = bench::median(build) / bench::median(plain);
}

BENCHMARK(BM_stats_refresh_against_one_text)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(20);
BENCHMARK(BM_tree_build_against_plain_items)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
}  // namespace

BENCHMARK_MAIN();
