// The whole-map picture. The map is far larger than any image the graphics device makes, so it is
// painted in square chunks through one off-screen image. The picture itself is never held: each
// row of chunks is read back into one band of rows, handed to the PNG writer and reused for the
// next row of chunks, so a map of any size needs one band of memory.
#include <allegro5/allegro.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "buildings/ship.h"
#include "buildings/walker.h"
#include "data/z_file_device_local.h"
#include "game/tile_scene.h"
#include "media/z_item_scene.h"
#include "media/z_png.h"
#include "core/z_console.h"

Tile_Scene::Screenshot_Setup Tile_Scene::screenshot_setup_;

namespace {
bool file_exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// "screen_<date>_<time>.png"; a name already taken (two pictures within one second) gets "_2",
// "_3", ... before ".png", so that no earlier picture is replaced.
std::string screenshot_file_path(const std::string& folder, std::time_t now) {
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64] = {};
  std::strftime(stamp, sizeof stamp, "screen_%Y-%m-%d_%H-%M-%S", &local);
  const std::string base = folder + stamp;
  std::string path = base + ".png";
  for (int n = 2; file_exists(path); ++n) path = base + "_" + std::to_string(n) + ".png";
  return path;
}

int32_t clamp_to(int32_t v, int32_t lo, int32_t hi) { return std::min(std::max(v, lo), hi); }
}  // namespace

void Tile_Scene::register_all_walkers() {
  game_.clear_walker_tiles();
  for (auto& [id, walker] : game_.walkers_) {
    if (walker->delete_flag_) continue;
    walker->register_tiles();
    for (Walker_Slave* slave : walker->slaves_)
      if (slave->delay_ <= 0) slave->register_tiles();
  }
  // Ships too, wherever they are.
  for (auto& [id, ship] : game_.ships_) ship->clear_tile();
  for (auto& [id, ship] : game_.ships_)
    if (!ship->delete_flag_ && ship->stage_ != Ship::STAGE_NONE) ship->register_tile();
}

bool Tile_Scene::take_screenshot() {
  // 1. The chunk image: the largest size the device can make.
  static const std::vector<int32_t> default_sizes{1024, 512, 256};
  const std::vector<int32_t>& sizes =
      screenshot_setup_.chunk_sizes.empty() ? default_sizes : screenshot_setup_.chunk_sizes;
  ALLEGRO_BITMAP* chunk = nullptr;
  int32_t s = 0;
  for (int32_t size : sizes) {
    // A size that is not positive cannot be made.
    if (size <= 0) continue;
    chunk = al_create_bitmap(size, size);
    if (chunk) {
      s = size;
      break;
    }
  }
  if (!chunk) {
    z_error() << "[Tile_Scene::take_screenshot] Cannot create texture for full scene screenshot.";
    return false;
  }

  // 2. The file.
  const std::time_t now = screenshot_setup_.clock ? screenshot_setup_.clock() : std::time(nullptr);
  const std::string folder =
      screenshot_setup_.folder.empty() ? Z_File_Device_Local::screen_directory_path() : screenshot_setup_.folder;
  screenshot_path_ = screenshot_file_path(folder, now);

  // 3. The picture: one pixel per scene pixel of the frame, whatever the zoom. Sizes that count
  // bytes are 64-bit: the largest maps give pictures of billions of bytes.
  const Z_Bounds frame = map_frame(editor_);
  const int32_t x0 = frame.left, y0 = frame.top;
  const int32_t W = frame.right - frame.left;
  const int32_t H = frame.bottom - frame.top;
  const int32_t nx = static_cast<int32_t>(std::ceil(static_cast<float>(W) / static_cast<float>(s)));
  const int32_t ny = static_cast<int32_t>(std::ceil(static_cast<float>(H) / static_cast<float>(s)));

  // 4. The writer.
  Z_png_Writer writer(screenshot_path_, {W, H});
  if (!writer.init_streaming()) {
    z_error() << "[Tile_Scene::take_screenshot] Screenshot failed.";
    al_destroy_bitmap(chunk);
    return false;
  }

  // 5. Every walker and ship on its tiles, not only those in view.
  register_all_walkers();

  // 6. Chunk by chunk, a row of chunks at a time.
  ALLEGRO_BITMAP* previous = al_get_target_bitmap();
  const bool held = al_is_bitmap_drawing_held();
  if (held) al_hold_bitmap_drawing(false);
  al_set_target_bitmap(chunk);
  const size_t pitch = static_cast<size_t>(W) * 4;
  std::vector<uint8_t> band(pitch * static_cast<size_t>(std::min(s, H)));
  bool ok = true;
  for (int32_t cy = 0; cy < ny && ok; ++cy) {
    const int32_t band_rows = std::min(s, H - cy * s);
    for (int32_t cx = 0; cx < nx; ++cx) {
      al_clear_to_color(al_map_rgba(0, 0, 0, 255));
      scene_offset = Z_Point(x0 + cx * s, y0 + cy * s);
      // Only the tiles whose pictures can reach the chunk: the rule of the view on screen.
      const Z_Point o = scene_offset;
      const int32_t left = clamp_to(o.x / 104 - 1, 0, tile_x_ - 1);
      const int32_t right = clamp_to((o.x + s) / 104 + 1, 0, tile_x_ - 1);
      const int32_t top = clamp_to(o.y / 26 - 1, 0, tile_y_ - 1);
      const int32_t bottom = clamp_to((o.y + s + sprite_overhang_) / 26 + 1, 0, tile_y_ - 1);
      auto tile = [this](int32_t x, int32_t y) -> Tile& { return *tiles_[static_cast<size_t>(y) * tile_x_ + x]; };
      // The ground from the usual top edge down, as on screen; the pictures of the top rows may
      // reach above it.
      const int32_t ground_from = clamp_to(ground_top(editor_) - o.y, 0, s);
      al_set_clipping_rectangle(0, ground_from, s, s - ground_from);
      al_hold_bitmap_drawing(true);
      for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) tile(x, y).draw_ground();
      if (left == 0) draw_left_edge_ground(top, bottom);
      al_hold_bitmap_drawing(false);
      al_reset_clipping_rectangle();
      al_hold_bitmap_drawing(true);
      for (int32_t y = top; y <= bottom; ++y)
        for (int32_t x = left; x <= right; ++x) {
          if (info_layer_ != -1)
            tile(x, y).draw_highlight(info_layer_);
          else if (map_layer_ != Info_Layer::none)
            tile(x, y).draw_info_layer(static_cast<int32_t>(map_layer_));
          else
            tile(x, y).draw();
        }
      al_hold_bitmap_drawing(false);

      // The chunk's part of the band, a row at a time; what lies past the picture is dropped.
      const int32_t cols = std::min(s, W - cx * s);
      ALLEGRO_LOCKED_REGION* lock =
          al_lock_bitmap(chunk, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
      if (!lock) {
        ok = false;
        break;
      }
      for (int32_t y = 0; y < band_rows; ++y) {
        const auto* src = static_cast<const uint8_t*>(lock->data) + static_cast<ptrdiff_t>(lock->pitch) * y;
        std::memcpy(band.data() + pitch * static_cast<size_t>(y) + static_cast<size_t>(cx) * s * 4, src,
                    static_cast<size_t>(cols) * 4);
      }
      al_unlock_bitmap(chunk);
    }
    if (ok) ok = writer.write_rows(band.data(), band_rows);
  }
  band.clear();
  band.shrink_to_fit();

  // 7. The end of the file.
  if (ok) ok = writer.finish();

  // 8. The chunk goes; drawing goes back to the screen.
  ALLEGRO_DISPLAY* display = al_get_current_display();
  al_set_target_bitmap(display ? al_get_backbuffer(display) : previous);
  al_destroy_bitmap(chunk);
  if (held) al_hold_bitmap_drawing(true);

  // 9. The time the picture took is not caught up; the camera is as before.
  tick_counter_ = -1;
  scene_offset = offset_;

  if (!ok) {
    // A picture cut short is no picture: the partial file goes, and the player is told.
    z_error() << "[Tile_Scene::take_screenshot] Screenshot failed.";
    std::remove(screenshot_path_.c_str());
    return false;
  }
  return true;
}
