// The cost previews the monument tools run on every hover and held report: a floor and a piece
// previewed on top of a 9 x 9 monument of five levels, against copying the monument's part and
// floor grids into grids kept between rounds, timed in turn in each iteration. Needs an X display
// (run it under Xvfb); the goal is each preview at most 3 x the copy, judged by the median.
// A preview runs the edit it prices on copies of those grids, so their copy is the least work it
// can do. The copy is of the real entries: a part entry is some 200 bytes (its pictures and
// details), and a copy of plain 28-byte structs would cost about a third of that, leaving the
// edit, the relink and the comparison no room under the goal at all.
#include <allegro5/allegro.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_stage.h"
#include "bench_timing.h"
#include "core/tiles_geometry_impl.h"
#include "defs/a_mn.h"
#include "defs/a_mn_category.h"
#include "defs/a_mn_floor.h"
#include "defs/a_mn_group.h"
#include "defs/a_mn_piece.h"
#include "defs/a_mn_piece_part.h"
#include "game/tile_scene.h"
#include "media/z_texture.h"
#include "monuments/monument.h"
#include "sets/game_data.h"
#include "shell/z_whale.h"

namespace {
constexpr Z_Point screen{1920, 1080};
constexpr int32_t levels = 5;
constexpr int32_t level_height = 18;

struct Preview_Stage {
  Preview_Stage() {
    display = bench::open_display(screen, "monument preview");
    whale = bench::make_whale(screen);
    Game_Data& data = *whale->game_data_;
    Z_Atom_System& atoms = data.atom_system_;
    auto picture = [&](const std::string& name, Z_Point size, ALLEGRO_COLOR colour) {
      auto texture = std::make_unique<Z_Zoom_Texture>();
      texture->bitmap_ = al_create_bitmap(size.x, size.y);
      if (!texture->bitmap_) std::exit(1);
      return bench::install_painted_picture(data, name, std::move(texture), colour, display);
    };
    bench::Hall_City city = bench::lay_hall_city(data, screen, picture);
    map = std::move(city.map);

    const int32_t storey = picture("bench/storey", {104, 70}, al_map_rgb(180, 170, 140));
    auto* group = bench::add_atom<A_Mn_Group>(atoms, "base::mng.storey");
    auto* part = bench::add_atom<A_Mn_Piece_Part>(atoms, "base::mnpp.storey");
    part->masques_ = {storey, storey, storey, storey};
    part->color_a_masques_ = {storey, storey, storey, storey};
    floor = bench::add_atom<A_Mn_Floor>(atoms, "base::mnf.storey");
    floor->group_size_ = group;
    for (int k = 0; k < 5; ++k) {
      auto* p = bench::add_atom<A_Mn_Piece>(atoms, "base::mnp.storey" + std::to_string(k));
      p->parts_ = {{part}};
      p->height_ = level_height;
      floor->pieces_.push_back(p);
    }
    piece = floor->pieces_[4];
    auto* category = bench::add_atom<A_Mn_Category>(atoms, "base::mnc.square");
    category->max_size_ = {9, 9};
    category->min_size_ = {3, 3};
    kind = bench::add_atom<A_Mn>(atoms, "base::mn.square");
    kind->category_ = category;
    kind->floors_ = {floor};
    kind->colors_real_ = {{0, 0, 0, 0}, {0.8f, 0.2f, 0.2f, 1.0f}};

    const Visible_Range v = map->compute_visible();
    const Z_Point front{(v.left + v.right) / 2 + 2, (v.top + v.bottom) / 2 + 8};
    monument = map->create_monument(kind, front, 0, -1);
    monument->cur_pieces_ = &monument->pieces_;
    for (int32_t level = 0; level < levels; ++level)
      for (Z_Point tile : monument->area_)
        monument->add_piece(piece, tile, 0, level * level_height, &monument->parts_, &monument->floors_);
    monument->update_range_tiles();
    monument->rebuild_heights();
  }
  ~Preview_Stage() {
    bench::close_whale(whale, map);
    al_destroy_display(display);
  }

  ALLEGRO_DISPLAY* display = nullptr;
  std::unique_ptr<Z_Whale> whale;
  A_Mn* kind = nullptr;
  A_Mn_Floor* floor = nullptr;
  A_Mn_Piece* piece = nullptr;
  Monument* monument = nullptr;
  std::unique_ptr<Tile_Scene> map;
};

Preview_Stage& stage() {
  static Preview_Stage s;
  return s;
}

// The middle tile of the footprint and its top corner, at the top of the stack.
void BM_preview_against_grid_copy(benchmark::State& state) {
  Preview_Stage& s = stage();
  Monument& m = *s.monument;
  const Z_Point middle = m.area_[m.area_.size() / 2];
  const int32_t top = levels * level_height;
  // The preview copies into grids it keeps between previews; so does the baseline.
  Monument::Parts_Grid parts = m.parts_;
  Monument::Floors_Grid floors = m.floors_;
  const bool floor_preview = state.range(0) == 0;
  bench::against_baseline(
      state,
      [&] {
        if (floor_preview)
          m.preview_floor_cost(s.floor, tile_grid_corner(middle, 0), top);
        else
          m.preview_piece_cost(s.piece, middle, 0, top);
        benchmark::DoNotOptimize(m.tool_price_.data());
      },
      [&] {
        parts = m.parts_;
        floors = m.floors_;
        benchmark::DoNotOptimize(parts.data());
        benchmark::DoNotOptimize(floors.data());
      });
  state.counters["previewed_tiles"] = static_cast<double>(m.preview_.size());
  state.SetLabel(floor_preview ? "preview_floor_cost" : "preview_piece_cost");
}

BENCHMARK(BM_preview_against_grid_copy)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(1.0);
}  // namespace

BENCHMARK_MAIN();
