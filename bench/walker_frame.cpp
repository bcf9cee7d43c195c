// The busiest baked map of the base set (the second valley mission, its city as the map baker
// wrote it) at 1920 x 1080 and zoom 2.0, drawn with the content tool's pictures: walkers of every
// kind the mission uses stand on every road tile in view, two on the way to each road neighbour. One
// map frame with every walker drawn behind or in front of the buildings (in its slices, or whole
// where nothing comes between them), against the same frame with no walker registered, and against
// that frame with the same pictures drawn raw over it (whole, held, at the same scale); each waited
// for until the pixels are drawn. Needs an X display (run it under Xvfb) and the built data. Goal:
// the walkers' share of the frame at most 1.3 x the raw drawing of their pictures.
#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench_stage.h"
#include "bench_timing.h"
#include "buildings/building.h"
#include "buildings/walker.h"
#include "core/tiles_geometry_impl.h"
#include "data/z_file_device_local.h"
#include "defs/a_build_all.h"
#include "defs/a_walker.h"
#include "game/tile.h"
#include "game/tile_scene.h"
#include "media/z_item_scene.h"
#include "media/z_masque_var.h"
#include "media/z_texture.h"
#include "sets/game_data.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"

namespace {
using bench::median;
using bench::seconds_since;
constexpr Z_Point screen{1920, 1080};
constexpr float zoom = 2.0f;
constexpr const char* mission_name = "base::mission.vl.2";

bool is_road(const Tile* tile) {
  return tile && tile->building_ && tile->building_->atom_ && tile->building_->atom_->atom_type() == AT_build_path;
}

struct Walker_Stage {
  Walker_Stage() {
    if (!std::getenv("DISPLAY") || !al_init() || !al_init_font_addon() || !al_init_ttf_addon()) {
      std::fprintf(stderr, "The walker frame benchmark needs an X display.\n");
      std::exit(1);
    }
    whale = bench::make_whale(screen, true);
    // The application's own window, opened as the game opens it, with the pictures in video memory.
    Window_Settings settings;
    settings.windowed = 1;
    settings.vsync = 0;
    settings.resolution = std::to_string(screen.x) + "x" + std::to_string(screen.y);
    settings.config_path = Z_File_Device_Local::config_directory_path();
    if (!whale->window_->init(settings)) std::exit(1);
    display = whale->window_->display();
    al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP);
    // A plain scene stands on top while the map is built beneath it, as the loading screen does.
    whale->menu_builder_.loading_screen = [](Z_Point size, bool) { return std::make_unique<Z_Scene>(size); };
    whale->game_data_->init();
    whale->game_data_->load_mods();
    auto* mission = dynamic_cast<A_Mission*>(whale->game_data_->atom_system_.find_atom(mission_name));
    if (!mission || !whale->start_mission(mission, true, false, normal_difficulty)) {
      std::fprintf(stderr, "The walker frame benchmark needs the built data (%s).\n", mission_name);
      std::exit(1);
    }
    whale->switch_scene();
    map = tscene();
    if (!map) std::exit(1);
    map->game_.set_paused(true);
    map->ui_hidden_ = true;
    map->zoom_ = zoom;
    map->center_on({52 * map->tile_x_, 13 * map->tile_y_});
    map->visible_ = map->compute_visible();

    std::vector<A_Walker*> kinds;
    for (const auto& atom : whale->game_data_->atom_system_.atoms_)
      if (atom->atom_type() == AT_walker)
        if (auto* active = dynamic_cast<A_Walker*>(whale->game_data_->atom_system_.find_active_atom(atom->name())))
          if (std::find(kinds.begin(), kinds.end(), active) == kinds.end()) kinds.push_back(active);
    if (kinds.empty()) std::exit(1);

    const Visible_Range& v = map->visible_;
    int32_t roads = 0;
    for (int32_t y = v.top; y <= v.bottom; ++y)
      for (int32_t x = v.left; x <= v.right; ++x) {
        if (!is_road(map->tile_at({x, y}))) continue;
        ++roads;
        for (int32_t d = 0; d < 8; d += 2) {
          const Z_Point next = tile_step({x, y}, d);
          if (!is_road(map->tile_at(next))) continue;
          for (const float progress : {0.0f, 0.5f}) {
            A_Walker* kind = kinds[walkers.size() % kinds.size()];
            auto* w = new Walker(map->game_.max_walker_id_, kind, WC_nomad);
            w->path_ = {{x, y}, next};
            w->start_path();
            w->clear_current_tiles();
            w->tile_progress_ = progress;
            walkers.push_back(w);
          }
        }
      }
    register_walkers();
    size_t slices = 0;
    for (const Walker* w : walkers)
      for (const Tile* tile : w->current_tiles_) slices += tile ? 1 : 0;
    std::printf("Map %s: %d x %d tiles, %d road tiles in view, %zu walkers of %zu kinds drawn in %zu slices\n",
                mission_name, map->tile_x_, map->tile_y_, roads, walkers.size(), kinds.size(), slices);
  }

  void register_walkers() {
    for (Walker* w : walkers) w->register_tiles();
  }
  void clear_walkers() {
    for (Walker* w : walkers) w->clear_current_tiles();
  }

  ~Walker_Stage() {
    clear_walkers();
    for (Walker* w : walkers) delete w;
    Z_Window& window = *whale->window_;
    if (window.get_scene()) window.destroy_scene();
    if (window.get_bottom_scene()) window.destroy_bottom_scene();
    set_ui_window(nullptr);
    whale->clear_service_hooks();
    whale->game_data_->clear();
    whale->game_data_.reset();
    whale->mod_manager_.reset();
    window.shutdown();
    whale->console_->shutdown();
    whale_instance = nullptr;
  }

  ALLEGRO_DISPLAY* display = nullptr;
  std::unique_ptr<Z_Whale> whale;
  Tile_Scene* map = nullptr;
  std::vector<Walker*> walkers;
};

Walker_Stage& stage() {
  static Walker_Stage s;
  return s;
}

// Waits until the drawing is done: reading one pixel back makes the renderer finish, so the times
// include the pixels and not only the queued commands.
void finish(ALLEGRO_DISPLAY* display) {
  ALLEGRO_BITMAP* back = al_get_backbuffer(display);
  if (al_lock_bitmap_region(back, 0, 0, 1, 1, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_READONLY)) al_unlock_bitmap(back);
}

// The frame as the window loop draws it, the ground cache valid.
void map_frame(Walker_Stage& s) {
  al_set_target_backbuffer(s.display);
  al_clear_to_color(al_map_rgb(0, 0, 0));
  s.map->draw();
  finish(s.display);
}

// Each walker's picture of its walking direction drawn whole at the map's scale, held, over what
// the target holds: as a plain drawing would, also where it reaches past the screen's edge.
void raw_walkers(Walker_Stage& s, size_t count) {
  const Game_Data& data = *Game_Data::instance_;
  ALLEGRO_TRANSFORM previous, scale;
  al_copy_transform(&previous, al_get_current_transform());
  al_identity_transform(&scale);
  al_scale_transform(&scale, 1.0f / zoom, 1.0f / zoom);
  al_use_transform(&scale);
  al_hold_bitmap_drawing(true);
  for (size_t i = 0; i < count; ++i) {
    const Walker* w = s.walkers[i];
    const Z_Masque_Form& form = w->masque_form_;
    const int id = form.masque_var_->texture_id(w->direction_, form.shown_frame());
    const Z_Point p = form.position_ - s.map->offset_;
    al_draw_bitmap(data.mode_zoom_textures_[static_cast<size_t>(id)]->bitmap_, static_cast<float>(p.x),
                   static_cast<float>(p.y), 0);
  }
  al_hold_bitmap_drawing(false);
  al_use_transform(&previous);
}

// Each iteration times, in turn, the frame with the walkers, the frame without them, that frame
// with every walker's picture drawn raw over it, and the raw pictures alone on the screen, so that
// the machine's load falls on all alike. Drawn alone over the last frame, the raw pictures cost
// more than over a frame drawn afresh: the software renderer then first reads the screen's earlier
// pixels into every tile they touch. Goal: (with - without) / (frame and raw - without) at most 1.3;
// ratio_alone divides by the raw pictures drawn alone.
void BM_walkers_in_the_map_frame_against_raw(benchmark::State& state) {
  Walker_Stage& s = stage();
  // The first frame fills the ground cache; the timed ones copy it.
  map_frame(s);
  std::vector<double> with, without, with_raw, alone, one;
  const auto timed = [](std::vector<double>& into, auto&& draw) {
    const auto start = std::chrono::steady_clock::now();
    draw();
    into.push_back(seconds_since(start));
  };
  const auto raw_alone = [&s](size_t count) {
    al_set_target_backbuffer(s.display);
    raw_walkers(s, count);
    finish(s.display);
  };
  for (auto _ : state) {
    timed(with, [&] { map_frame(s); });
    s.clear_walkers();
    timed(without, [&] { map_frame(s); });
    timed(with_raw, [&] {
      al_set_target_backbuffer(s.display);
      al_clear_to_color(al_map_rgb(0, 0, 0));
      s.map->draw();
      raw_walkers(s, s.walkers.size());
      finish(s.display);
    });
    s.register_walkers();
    timed(alone, [&] { raw_alone(s.walkers.size()); });
    timed(one, [&] { raw_alone(1); });
    state.SetIterationTime(with.back());
  }
  // Every timed drawing waits for the renderer once, which the differences take out; they are
  // taken within each iteration, so that a change of the machine's load between iterations
  // cancels out.
  std::vector<double> share, raw, raw_alone_net;
  for (size_t i = 0; i < with.size(); ++i) {
    share.push_back(with[i] - without[i]);
    raw.push_back(with_raw[i] - without[i]);
    raw_alone_net.push_back(alone[i] - one[i]);
  }
  state.counters["walkers"] = static_cast<double>(s.walkers.size());
  state.counters["with_us"] = median(with) * 1e6;
  state.counters["without_us"] = median(without) * 1e6;
  state.counters["share_us"] = median(share) * 1e6;
  state.counters["raw_us"] = median(raw) * 1e6;
  state.counters["raw_alone_us"] = median(raw_alone_net) * 1e6;
  state.counters["ratio"] = median(share) / std::max(median(raw), 1e-9);
  state.counters["ratio_alone"] = median(share) / std::max(median(raw_alone_net), 1e-9);
}

BENCHMARK(BM_walkers_in_the_map_frame_against_raw)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);
}  // namespace

BENCHMARK_MAIN();
