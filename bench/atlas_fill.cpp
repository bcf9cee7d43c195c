// Start-up atlas filling: a folder of generated pictures is registered (sizes read from the
// files) and built into a flat and a zoom atlas, as the content does at the end of start-up.
// Reports pictures per second. Runs without a display, on memory bitmaps.
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "media/z_png.h"
#include "media/z_texture.h"
#include "media/z_texture_atlas.h"

namespace {
struct Picture_Folder {
  std::string dir;
  std::vector<std::string> paths;

  Picture_Folder() {
    al_init();
    al_init_image_addon();
    al_init_primitives_addon();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    char tmpl[] = "/tmp/vm_bench_atlas_XXXXXX";
    dir = mkdtemp(tmpl);
    // 400 pictures from 8 to 135 pixels wide, the mix of icons and sprites of a content load.
    for (int i = 0; i < 400; ++i) {
      const Z_Point size(8 + (i * 37) % 128, 8 + (i * 53) % 96);
      const std::string path = dir + "/pic_" + std::to_string(i) + ".png";
      Z_png_Writer writer(path, size);
      if (!writer.init()) std::abort();
      for (int y = 0; y < size.y; ++y)
        for (int x = 0; x < size.x; ++x) writer.set_pixel({x, y}, uint8_t(i), uint8_t(x), uint8_t(y), 255);
      if (!writer.write()) std::abort();
      paths.push_back(path);
    }
  }
  ~Picture_Folder() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
};

const Picture_Folder& folder() {
  static Picture_Folder f;
  return f;
}

void BM_fill_startup_atlases(benchmark::State& state) {
  const Picture_Folder& pictures = folder();
  const int n = static_cast<int>(pictures.paths.size());
  for (auto _ : state) {
    Z_Texture::clear_size_cache();
    Z_Texture_Atlas flat_atlas, zoom_atlas;
    flat_atlas.set_size(2048);
    zoom_atlas.set_size(2048);
    std::vector<std::unique_ptr<Z_Flat_Texture>> flats(static_cast<size_t>(n));
    std::vector<std::unique_ptr<Z_Zoom_Texture>> zooms(static_cast<size_t>(n));
    for (int id = 0; id < n; ++id) {
      const Z_Point size = Z_Texture::preload(pictures.paths[static_cast<size_t>(id)]);
      flat_atlas.add_request(id, pictures.paths[static_cast<size_t>(id)], size);
      zoom_atlas.add_request(id, pictures.paths[static_cast<size_t>(id)], size);
    }
    if (!flat_atlas.fill_flat(flats, 1.0f, -1, {}) || !zoom_atlas.fill_zoom(zooms, 0, -1, {})) {
      state.SkipWithError("fill failed");
      break;
    }
    flats.clear();
    zooms.clear();
  }
  state.counters["pictures_per_second"] = benchmark::Counter(
      static_cast<double>(2 * n) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_fill_startup_atlases)->Unit(benchmark::kMillisecond);

// Registration alone: sizes from the PNG headers, against decoding every picture for its size.
void BM_learn_sizes(benchmark::State& state) {
  const Picture_Folder& pictures = folder();
  const bool from_header = state.range(0) != 0;
  for (auto _ : state) {
    Z_Texture::clear_size_cache();
    for (const std::string& path : pictures.paths) {
      if (from_header) {
        benchmark::DoNotOptimize(Z_Texture::preload(path));
      } else {
        ALLEGRO_BITMAP* bmp = al_load_bitmap(path.c_str());
        benchmark::DoNotOptimize(al_get_bitmap_width(bmp));
        al_destroy_bitmap(bmp);
      }
    }
  }
  state.SetLabel(from_header ? "header" : "full load");
  state.counters["pictures_per_second"] =
      benchmark::Counter(static_cast<double>(pictures.paths.size()) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}
BENCHMARK(BM_learn_sizes)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
