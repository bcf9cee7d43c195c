// The trade map page over the trade scenario's content with twelve open cities, drawn into video
// bitmaps of a window as the game draws it. The page's build (the map picture read and composed,
// every route drawn into it, markers, labels and the filter panel) is measured against reading the
// map picture's rows with libpng straight into a bitmap and drawing that into a texture of its size
// (the goal: at most 3x); one animation step of twelve growing routes, their pieces drawn, against
// drawing the same rotated pieces straight where the page has them (the goal: at most 1.5x). Each
// way ends when its drawing is done: one pixel of what it drew is read back, which waits for the
// graphics driver. Goals are judged by the median of a run's rounds.
#include "advisers/adviser_map.h"

#include <allegro5/allegro.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "advisers/adviser.h"
#include "bench_stage.h"
#include "bench_timing.h"
#include "catalogues/a_ui_texture.h"
#include "defs/a_city.h"
#include "defs/a_map.h"
#include "defs/a_mission.h"
#include "game/popup.h"
#include "game/tile_scene.h"
#include "media/z_item_advanced.h"
#include "media/z_scene.h"
#include "sets/game_data.h"

namespace {
constexpr Z_Point screen{1920, 1080};
constexpr int city_count = 12;
constexpr const char* mission_name = "base::mission.scenario.trade";

double fake_now = 0.0;

struct Stage {
  Stage() {
    display = bench::open_display(screen, "trade map");
    A_Mission* mission = bench::start_mission(whale, screen, mission_name, "trade map");
    al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP);
    A_Map* trade = mission->map_;
    if (!trade || trade->cities_.empty() || !trade->home_) {
      std::fprintf(stderr, "The trade map benchmark needs the scenario's trade map.\n");
      std::exit(1);
    }
    map_path = trade->map_;
    // Twelve cities after the first one's pattern, spread over the picture, each with a bent route.
    const A_City& model = *trade->cities_.front();
    std::vector<A_City*> cities;
    for (int i = 0; i < city_count; ++i) {
      auto* city = bench::add_atom<A_City>(whale->game_data_->atom_system_, "base::bench_city_" + std::to_string(i));
      city->name_key_ = "City " + std::to_string(i);
      city->position_ = {40 + 45 * i, 60 + (i % 4) * 150};
      city->control_point_ = {(city->position_.x + trade->home_->position_.x) / 2 + 60,
                              (city->position_.y + trade->home_->position_.y) / 2};
      city->label_alignment_ = {0, 1};
      city->export_goods_ = model.export_goods_;
      city->export_limits_ = model.export_limits_;
      city->export_prices_ = model.export_prices_;
      city->import_goods_ = model.import_goods_;
      city->import_limits_ = model.import_limits_;
      city->import_prices_ = model.import_prices_;
      cities.push_back(city);
    }
    trade->cities_ = cities;
    map = std::make_unique<Tile_Scene>(screen, mission, false, 0.0f);
    map->init_empty({10, 10}, {}, {}, {});
    for (City& city : map->game_.cities_) city.opened_ = true;
    target = al_create_bitmap(screen.x, screen.y);
    if (!target) std::exit(1);
    ui_services.clock = [] { return fake_now; };
  }
  ~Stage() {
    ui_services.clock = nullptr;
    if (target) al_destroy_bitmap(target);
    if (whale && map) bench::end_mission(whale, map);
    al_destroy_display(display);
  }
  ALLEGRO_DISPLAY* display = nullptr;
  std::unique_ptr<Z_Whale> whale;
  std::unique_ptr<Tile_Scene> map;
  std::string map_path;
  ALLEGRO_BITMAP* target = nullptr;
};

Stage& stage() {
  static Stage s;
  return s;
}

// Waits until the drawing into the bitmap is done: reading one of its pixels back waits for every
// drawing the driver still holds.
void wait_for_drawing(ALLEGRO_BITMAP* bitmap) {
  if (!bitmap) return;
  if (al_lock_bitmap_region(bitmap, 0, 0, 1, 1, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY))
    al_unlock_bitmap(bitmap);
}

// The picture's rows read with libpng straight into its locked bitmap, then the bitmap drawn into a
// texture of its size: the least a page showing that picture can do.
void decode_and_draw(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) std::abort();
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (!png || !info || setjmp(png_jmpbuf(png))) std::abort();
  png_init_io(png, file);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
  png_read_update_info(png, info);
  const int w = static_cast<int>(png_get_image_width(png, info));
  const int h = static_cast<int>(png_get_image_height(png, info));
  ALLEGRO_BITMAP* decoded = al_create_bitmap(w, h);
  ALLEGRO_LOCKED_REGION* lock = al_lock_bitmap(decoded, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_WRITEONLY);
  if (!lock) std::abort();
  for (int y = 0; y < h; ++y)
    png_read_row(png, static_cast<png_bytep>(lock->data) + static_cast<ptrdiff_t>(y) * lock->pitch, nullptr);
  al_unlock_bitmap(decoded);
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  ALLEGRO_BITMAP* texture = al_create_bitmap(w, h);
  al_set_target_bitmap(texture);
  al_clear_to_color(al_map_rgba(0, 0, 0, 0));
  al_draw_bitmap(decoded, 0.0f, 0.0f, 0);
  reset_target_to_backbuffer();
  wait_for_drawing(texture);
  al_destroy_bitmap(decoded);
  al_destroy_bitmap(texture);
}

void BM_page_build_against_one_picture(benchmark::State& state) {
  Stage& s = stage();
  std::unique_ptr<Adviser_Map> page;
  size_t routes = 0;
  bench::against_baseline(
      state,
      [&] {
        page = std::make_unique<Adviser_Map>(Adviser::tab_trade);
        routes = page->route_lengths_.size();
        wait_for_drawing(page->map_texture_ ? page->map_texture_->bitmap_ : nullptr);
        page.reset();
      },
      [&] { decode_and_draw(s.map_path); });
  state.counters["cities"] = static_cast<double>(routes);
}

void BM_route_step_against_rotated_pieces(benchmark::State& state) {
  Stage& s = stage();
  auto page = std::make_unique<Adviser_Map>(Adviser::tab_trade);
  const Z_Flat_Texture* piece = popup_parts::image(&A_Ui_Texture::adva_bezier_piece);
  if (!piece || !piece->bitmap_) {
    state.SkipWithError("no route piece picture");
    return;
  }
  // Every route grows from its start again whenever the last one has been drawn in.
  const auto restart = [&] {
    for (int i = 0; i < city_count; ++i) page->build_route(i);
    page->update_routes();
  };
  restart();
  size_t pieces = 0;
  // The restart comes first in a step, so that the pieces a step leaves are the ones it drew: the raw
  // way, which runs between two steps, draws those, and each of its rounds has one of the page's.
  const auto step = [&] {
    if (page->pending_beziers_.empty()) restart();
    fake_now += 1.0 / 60.0;
    // A route that completes draws itself into the map and leaves the back buffer as the target.
    page->update_routes();
    al_set_target_bitmap(s.target);
    pieces = 0;
    for (const auto& items : page->route_pieces_)
      for (Z_Ui_Rotated_Item* item : items) {
        item->draw();
        ++pieces;
      }
    reset_target_to_backbuffer();
    wait_for_drawing(s.target);
    // A completed route was drawn into the map: the step waits for that too, not the next raw round.
    wait_for_drawing(page->map_texture_ ? page->map_texture_->bitmap_ : nullptr);
  };
  // The same pieces drawn straight where the page has them, without the page's bookkeeping. They
  // must lie where the page's do: the graphics driver shares its work out by screen area, so pieces
  // piled on one spot cost more than the same pieces spread along the routes.
  const auto raw = [&] {
    al_set_target_bitmap(s.target);
    for (const auto& items : page->route_pieces_)
      for (const Z_Ui_Rotated_Item* item : items) {
        if (!item->picture_ || !item->picture_->bitmap_) continue;
        const Z_Point p = item->position_ + item->align_offset_;
        al_draw_tinted_rotated_bitmap(item->picture_->bitmap_, item->tint_, static_cast<float>(item->pivot_.x),
                                      static_cast<float>(item->pivot_.y), static_cast<float>(p.x),
                                      static_cast<float>(p.y), item->angle_, 0);
      }
    reset_target_to_backbuffer();
    wait_for_drawing(s.target);
  };
  step();
  bench::against_baseline(state, step, raw);
  state.counters["pieces"] = static_cast<double>(pieces);
}

BENCHMARK(BM_page_build_against_one_picture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_route_step_against_rotated_pieces)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(300);
}  // namespace

BENCHMARK_MAIN();
