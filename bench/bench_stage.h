// What the map benchmarks share: a window to draw into, the application around one map, and the
// handful of ground kinds every map needs. Header only, since every .cpp in this folder becomes a
// benchmark program of its own.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "shell/z_var_commands.h"
#include "sets/game_data.h"
#include "sets/mod_manager.h"
#include "data/z_atom_system.h"
#include "data/z_file_device_local.h"
#include "data/z_stream_memory.h"
#include "bench_timing.h"
#include "defs/a_build_all.h"
#include "defs/a_grid.h"
#include "defs/a_mission.h"
#include "defs/a_surface.h"
#include "game/path_cache.h"
#include "game/tile_scene.h"
#include "hud/hud_screens.h"
#include "media/z_scene.h"
#include "media/z_texture.h"
#include "core/z_console.h"
#include "core/z_var.h"
#include "core/z_var_manager.h"
#include "shell/z_whale.h"
#include "shell/z_window.h"

namespace bench {

// A window of the screen size drawing into video bitmaps; without an X display the benchmark
// named by `what` cannot measure anything, so it stops with a line saying so.
inline ALLEGRO_DISPLAY* open_display(Z_Point screen, const char* what) {
  if (!std::getenv("DISPLAY") || !al_init() || !al_init_primitives_addon()) {
    std::fprintf(stderr, "The %s benchmark needs an X display.\n", what);
    std::exit(1);
  }
  al_set_new_display_flags(ALLEGRO_WINDOWED);
  ALLEGRO_DISPLAY* display = al_create_display(screen.x, screen.y);
  if (!display) std::exit(1);
  al_set_new_bitmap_flags(ALLEGRO_VIDEO_BITMAP);
  return display;
}

// The application without its main loop: console, settings, a window holding a plain scene, the
// mod manager and empty content. With `local_files` it also reads and writes the user's folder
// (inside the program's own folder, where HOME points). Its maps show their bars, windows and
// adviser, as the game's do. The pointer rests at the screen's centre, where a player's would
// while watching: no mouse is installed, and a pointer read as (0, 0) would sit on the screen's
// corner and scroll the camera in every frame.
inline std::unique_ptr<Z_Whale> make_whale(Z_Point screen, bool local_files = false) {
  ui_services.mouse_position = [screen] { return Z_Point{screen.x / 2, screen.y / 2}; };
  HUD_Screens::install();
  auto whale = std::make_unique<Z_Whale>(0, nullptr);
  whale_instance = whale.get();
  whale->console_ = std::make_unique<Z_Console>();
  Z_Console::instance_ = whale->console_.get();
  whale->var_manager_ = std::make_unique<Z_Var_Manager>();
  whale->var_manager_->register_all();
  // No autosaves: they follow the wall clock, so a map played long enough (a large city on a
  // loaded machine) would save into the user's folder in the middle of a measured tick.
  v_autosave_count.set("0");
  register_commands(*whale->var_manager_);
  if (local_files) {
    whale->local_device_ = std::make_unique<Z_File_Device_Local>();
    whale->local_device_->init();
  }
  whale->window_ = std::make_unique<Z_Window>();
  set_ui_window(whale->window_.get());
  whale->window_->set_scene(std::make_unique<Z_Scene>(screen));
  whale->mod_manager_ = std::make_unique<Mod_Manager>();
  whale->game_data_ = std::make_unique<Game_Data>();
  whale->game_data_->mod_manager_ = whale->mod_manager_.get();
  whale->set_service_hooks();
  return whale;
}

// The application with the built content and the named mission's records active. Pictures and the
// fonts' glyph pages are memory bitmaps with no display; with a window open they are video bitmaps,
// as in the game, whose content loads after its window opens (text drawn from glyph pages in memory
// takes the library's software path). A missing mission, or one `usable` refuses, stops the
// benchmark named by `what` with a line saying so.
inline A_Mission* start_mission(std::unique_ptr<Z_Whale>& whale, Z_Point screen, const char* name, const char* what,
                                bool (*usable)(const A_Mission&) = nullptr) {
  if (!al_init() || !al_init_image_addon() || !al_init_font_addon() || !al_init_ttf_addon() ||
      !al_init_primitives_addon())
    std::exit(1);
  al_set_new_bitmap_flags(al_get_current_display() ? ALLEGRO_VIDEO_BITMAP : ALLEGRO_MEMORY_BITMAP);
  whale = make_whale(screen, true);
  whale->game_data_->init();
  whale->game_data_->load_mods();
  auto* mission = dynamic_cast<A_Mission*>(whale->game_data_->atom_system_.find_atom(name));
  if (!mission || (usable && !usable(*mission))) {
    std::fprintf(stderr, "The %s benchmark needs the built data (%s).\n", what, name);
    std::exit(1);
  }
  whale->collect_mission_atoms(whale->requested_atoms_, mission);
  if (!whale->activate_requested_atoms()) std::exit(1);
  return mission;
}

// Takes down the map (if one is left), then the window's scene and the content it still refers to.
inline void drop_map_and_content(std::unique_ptr<Z_Whale>& whale, std::unique_ptr<Tile_Scene>& map) {
  if (map) {
    map->reset();
    map.reset();
  }
  whale->window_->destroy_scene();
  set_ui_window(nullptr);
  ui_services.mouse_position = nullptr;
  whale->clear_service_hooks();
  whale->game_data_->clear();
}

// Takes down what start_mission started.
inline void end_mission(std::unique_ptr<Z_Whale>& whale, std::unique_ptr<Tile_Scene>& map) {
  drop_map_and_content(whale, map);
  whale->console_->shutdown();
  whale_instance = nullptr;
}

// A new 200 x 400 map of the mission with a road along every fourth row, and its record.
inline std::unique_ptr<Tile_Scene> road_grid_map(Z_Point screen, A_Mission* mission, bool editor, std::string& bytes) {
  Z_Atom* road = Game_Data::instance_->atom_system_.find_active_atom("base::path.road");
  Resize_Builds roads;
  for (int32_t y = 4; y < 400; y += 4)
    for (int32_t x = 0; x < 200; ++x) roads.push_back({0, Z_Grid_Point(x, y), road});
  auto map = std::make_unique<Tile_Scene>(screen, mission, editor, normal_difficulty);
  map->init_empty({200, 400}, {}, roads, {});
  Z_Stream_Memory memory;
  memory.open_write();
  map->save(memory);
  memory.close();
  bytes = memory.bytes();
  return map;
}

// Takes down what make_whale built. The console ends empty, as the application leaves it: one
// left holding the run's lines reports a failed check when it goes.
inline void close_whale(std::unique_ptr<Z_Whale>& whale, std::unique_ptr<Tile_Scene>& map) {
  drop_map_and_content(whale, map);
  whale->console_->shutdown();
  whale->game_data_.reset();
  whale->mod_manager_.reset();
  whale_instance = nullptr;
  whale.reset();
}

// A new atom of type T under the name.
template <typename T>
T* add_atom(Z_Atom_System& atoms, const std::string& name) {
  atoms.add_atom<T>(name);
  return static_cast<T*>(atoms.find_atom(name));
}

struct Ground {
  A_Grid* grass = nullptr;
  A_Surface* meadow = nullptr;
};

// The content's own grid and surfaces the map falls back on, and one kind of ground (meadow on
// grass) to cover the map with. Their pictures are left to the caller.
inline Ground add_ground(Game_Data& data) {
  Z_Atom_System& atoms = data.atom_system_;
  data.red_grid_ = add_atom<A_Grid>(atoms, "_red_grid");
  data.empty_surface_ = add_atom<A_Surface>(atoms, "__empty_surface");
  data.red_surface_ = add_atom<A_Surface>(atoms, "__red_surface");
  Ground ground;
  ground.grass = add_atom<A_Grid>(atoms, "base::grass");
  ground.meadow = add_atom<A_Surface>(atoms, "base::meadow");
  ground.meadow->grid_ = ground.grass;
  return ground;
}

// The same, each surface drawn with a built-in picture of its own.
inline Ground add_drawn_ground(Game_Data& data) {
  const Ground ground = add_ground(data);
  for (A_Surface* s : {data.empty_surface_, data.red_surface_, ground.meadow})
    s->masque_ = data.make_built_in_surface_masque("bench/" + s->name()).masque;
  return ground;
}

// The same, each surface showing a real 104 x 52 green ground picture, as the built content does;
// drawn on the display's pictures.
inline Ground add_painted_ground(Game_Data& data, ALLEGRO_DISPLAY* display) {
  const Ground ground = add_ground(data);
  for (A_Surface* s : {data.empty_surface_, data.red_surface_, ground.meadow}) {
    const Built_In_Masque made = data.make_built_in_surface_masque("bench/" + s->name());
    s->masque_ = made.masque;
    auto picture = std::make_unique<Z_Zoom_Texture>();
    if (!picture->allocate({104, 52})) std::exit(1);
    al_set_target_bitmap(picture->bitmap_);
    al_clear_to_color(al_map_rgba(0, 0, 0, 0));
    al_draw_filled_triangle(52, 0, 104, 26, 0, 26, al_map_rgb(90, 150, 70));
    al_draw_filled_triangle(0, 26, 104, 26, 52, 52, al_map_rgb(90, 150, 70));
    al_set_target_backbuffer(display);
    data.mode_zoom_textures_[static_cast<size_t>(made.texture)] = std::move(picture);
  }
  return ground;
}

// Paints the picture in one colour and installs it as the only texture of a new built-in masque
// under the name; the masque.
inline int32_t install_painted_picture(Game_Data& data, const std::string& name,
                                       std::unique_ptr<Z_Zoom_Texture> picture, ALLEGRO_COLOR colour,
                                       ALLEGRO_DISPLAY* display) {
  const Built_In_Masque made = data.make_built_in_surface_masque(name);
  al_set_target_bitmap(picture->bitmap_);
  al_clear_to_color(colour);
  al_set_target_backbuffer(display);
  data.mode_zoom_textures_[static_cast<size_t>(made.texture)] = std::move(picture);
  return made.masque;
}

// The drawing benchmarks' city: a 200 x 200 editor map with 3 x 2 halls wherever one fits,
// scanning the rows, and a road on every tile left over, seen at zoom 2 from (3000, 1500). The
// ground, hall and road pictures come from `picture(name, size, colour)`, which installs a
// picture as a built-in masque and gives the masque.
struct Hall_City {
  A_Mission* mission = nullptr;
  A_Build_Passive* hall = nullptr;
  A_Build_Path* road = nullptr;
  std::unique_ptr<Tile_Scene> map;
};

template <class Picture>
Hall_City lay_hall_city(Game_Data& data, Z_Point screen, Picture picture) {
  Hall_City city;
  Z_Atom_System& atoms = data.atom_system_;
  const auto [grass, meadow] = add_ground(data);
  grass->supported_subsoils_ = "g";
  for (A_Surface* s : {data.empty_surface_, data.red_surface_, meadow})
    s->masque_ = picture("bench/" + s->name(), Z_Point{104, 52}, al_map_rgb(90, 150, 70));

  const int32_t hall_picture = picture("bench/hall", Z_Point{260, 160}, al_map_rgb(150, 90, 60));
  const int32_t road_picture = picture("bench/road", Z_Point{104, 52}, al_map_rgb(120, 120, 120));
  city.hall = add_atom<A_Build_Passive>(atoms, "base::hall");
  city.hall->size_ = {3, 2};
  city.hall->masques_ = {hall_picture, hall_picture, hall_picture, hall_picture};
  city.hall->subsoil_.assign(12, 'g');
  city.road = add_atom<A_Build_Path>(atoms, "base::road");
  city.road->size_ = {1, 1};
  city.road->masques_ = {road_picture, road_picture, road_picture, road_picture};
  city.road->subsoil_.assign(4, 'g');
  city.mission = add_atom<A_Mission>(atoms, "base::m1");
  atoms.set_active_atoms({data.red_grid_, data.empty_surface_, data.red_surface_, grass, meadow, city.hall, city.road});
  atoms.index_active_atoms();

  Tile_Scene& map = *(city.map = std::make_unique<Tile_Scene>(screen, city.mission, true, 0.0f));
  map.init_empty({200, 200}, {}, {}, {});
  for (A_Build_All* kind : std::initializer_list<A_Build_All*>{city.hall, city.road})
    for (int32_t y = 0; y < map.tile_y_; ++y)
      for (int32_t x = 0; x < map.tile_x_; ++x)
        if (map.free2build(kind, {x, y}, 0) == 1) map.build(kind, {x, y}, 0, -1);
  map.zoom_ = 2.0f;
  map.set_offset({3000, 1500}, true);
  map.update();
  return city;
}

// Two berths beside an anchorage kind, the ships coming in at the tile past them, in every
// rotation.
inline void berths(AI_Anchorage& kind) {
  for (Anchor_Set& set : kind.anchor_sets_) {
    set.anchor_tiles_ = {{1, 0}, {0, 1}};
    set.anchor_tiles_offset_ = {{0, 0}, {0, 0}};
    set.anchor_rotations_ = {2, 4};
    set.approach_rotations_ = {6, 0};
    set.enter_tile_ = {1, 1};
    set.enter_rotation_ = 7;
  }
}

// The way searches recorded (Path_Cache::recorder_), replayed alone: their seconds.
inline double replay_searches(Path_Cache& paths, const std::vector<Path_Cache::Search>& searched) {
  std::vector<Z_Point> points;
  const auto t0 = std::chrono::steady_clock::now();
  for (const Path_Cache::Search& q : searched) {
    points.clear();
    int32_t length = -1;
    paths.a_star(q.from, q.to, q.user_a, q.user_b, points, length, q.flags);
    benchmark::DoNotOptimize(length);
  }
  return seconds_since(t0);
}

}  // namespace bench
