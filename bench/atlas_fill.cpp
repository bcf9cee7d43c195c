// Start-up atlas filling on the generated content: every picture under "../../data" (run from
// build/bench), interface pictures into a flat atlas and the rest into a zoom atlas, as the
// content load does. Measured in the same run, iteration by iteration:
//  - fill: the atlas fill (decode once, rows copied into the locked page);
//  - drawn: each picture loaded and drawn into its cell of a full page, the way pages were built
//    before (the reference the page tests compare against);
//  - libpng: libpng decoding the same files to RGBA, the raw baseline.
// Reports each (min and median) and the ratios to libpng. Runs without a display, on memory
// bitmaps.
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench_timing.h"
#include "media/z_texture.h"
#include "media/z_texture_atlas.h"

namespace {
using bench::median;
using bench::seconds_since;
struct Picture {
  std::string path;
  Z_Point size;
};

struct Content {
  std::vector<Picture> flat, zoom;
  Content() {
    al_init();
    al_init_image_addon();
    al_init_primitives_addon();
    al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> paths;
    for (fs::recursive_directory_iterator it("../../data", ec), end; !ec && it != end; it.increment(ec))
      if (it->path().extension() == ".png") paths.push_back(it->path().string());
    std::sort(paths.begin(), paths.end());
    for (const std::string& path : paths) {
      const Z_Point size = Z_Texture::preload(path);
      if (size.x <= 0 || size.x >= 2048 || size.y >= 2048) continue;
      (path.find("/ui/") != std::string::npos ? flat : zoom).push_back({path, size});
    }
  }
};

const Content& content() {
  static Content c;
  return c;
}

void fill(const std::vector<Picture>& flat, const std::vector<Picture>& zoom) {
  Z_Texture_Atlas flat_atlas, zoom_atlas;
  flat_atlas.set_size(2048);
  zoom_atlas.set_size(2048);
  std::vector<std::unique_ptr<Z_Flat_Texture>> flats(flat.size());
  std::vector<std::unique_ptr<Z_Zoom_Texture>> zooms(zoom.size());
  for (size_t id = 0; id < flat.size(); ++id)
    flat_atlas.add_request(static_cast<int>(id), flat[id].path, flat[id].size);
  for (size_t id = 0; id < zoom.size(); ++id)
    zoom_atlas.add_request(static_cast<int>(id), zoom[id].path, zoom[id].size);
  if (!flat_atlas.fill_flat(flats, 1.0f, -1, {}) || !zoom_atlas.fill_zoom(zooms, 0, -1, {})) std::abort();
}

template <typename T>
void draw_into(const std::vector<Picture>& pictures) {
  std::vector<const Picture*> order;
  for (const Picture& p : pictures) order.push_back(&p);
  std::stable_sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->size.x < b->size.x; });
  Z_Texture_Atlas atlas;
  atlas.set_size(2048);
  std::vector<std::unique_ptr<T>> textures;
  for (const Picture* p : order) {
    ALLEGRO_BITMAP* cell = atlas.append_bitmap(p->size);
    auto texture = std::make_unique<T>();
    bool ok = false;
    if constexpr (std::is_same_v<T, Z_Flat_Texture>)
      ok = texture->load_scaled(cell, p->path, 1.0f);
    else
      ok = texture->load(cell, p->path);
    if (!ok) std::abort();
    textures.push_back(std::move(texture));
  }
  textures.clear();
}

size_t decode_with_libpng(const std::vector<Picture>& pictures, std::vector<uint8_t>& buffer) {
  size_t bytes = 0;
  for (const Picture& p : pictures) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, p.path.c_str())) std::abort();
    image.format = PNG_FORMAT_RGBA;
    buffer.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) std::abort();
    bytes += buffer.size();
  }
  return bytes;
}

void BM_atlas_fill_against_libpng(benchmark::State& state) {
  const Content& c = content();
  if (c.flat.empty() && c.zoom.empty()) {
    state.SkipWithError("no pictures: run from build/bench with the content generated");
    return;
  }
  std::vector<double> filled, drawn, decoded;
  std::vector<uint8_t> buffer;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(decode_with_libpng(c.flat, buffer) + decode_with_libpng(c.zoom, buffer));
    decoded.push_back(seconds_since(start));
    start = std::chrono::steady_clock::now();
    draw_into<Z_Flat_Texture>(c.flat);
    draw_into<Z_Zoom_Texture>(c.zoom);
    drawn.push_back(seconds_since(start));
    start = std::chrono::steady_clock::now();
    fill(c.flat, c.zoom);
    filled.push_back(seconds_since(start));
    state.SetIterationTime(filled.back());
  }
  const double png_min = *std::min_element(decoded.begin(), decoded.end());
  const double fill_min = *std::min_element(filled.begin(), filled.end());
  const double drawn_min = *std::min_element(drawn.begin(), drawn.end());
  state.counters["pictures"] = static_cast<double>(c.flat.size() + c.zoom.size());
  state.counters["libpng_ms_min"] = png_min * 1e3;
  state.counters["libpng_ms_median"] = median(decoded) * 1e3;
  state.counters["fill_ms_min"] = fill_min * 1e3;
  state.counters["fill_ms_median"] = median(filled) * 1e3;
  state.counters["drawn_ms_min"] = drawn_min * 1e3;
  state.counters["drawn_ms_median"] = median(drawn) * 1e3;
  state.counters["fill_ratio_min"] = fill_min / png_min;
  state.counters["fill_ratio_median"] = median(filled) / median(decoded);
  state.counters["drawn_ratio_min"] = drawn_min / png_min;
  state.counters["drawn_ratio_median"] = median(drawn) / median(decoded);
}
BENCHMARK(BM_atlas_fill_against_libpng)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(3.0);
}  // namespace

BENCHMARK_MAIN();
