// Small pictures for the content tests: written as files of one colour or of a colour per
// position, and pixels read back from bitmaps.
#pragma once

#include <allegro5/allegro.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace data_test {
using Rgba = std::array<int, 4>;

// A memory bitmap whose pixel (x, y) is colour(x, y).
inline ALLEGRO_BITMAP* make_picture(int w, int h, const std::function<Rgba(int, int)>& colour) {
  const int flags = al_get_new_bitmap_flags();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  ALLEGRO_BITMAP* bmp = al_create_bitmap(w, h);
  al_set_new_bitmap_flags(flags);
  if (!bmp) return nullptr;
  ALLEGRO_BITMAP* old = al_get_target_bitmap();
  al_set_target_bitmap(bmp);
  al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_WRITEONLY);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba c = colour(x, y);
      al_put_pixel(x, y, al_map_rgba(c[0], c[1], c[2], c[3]));
    }
  al_unlock_bitmap(bmp);
  al_set_target_bitmap(old);
  return bmp;
}

inline void write_picture(const std::string& path, int w, int h, const std::function<Rgba(int, int)>& colour) {
  ALLEGRO_BITMAP* bmp = make_picture(w, h, colour);
  ASSERT_NE(bmp, nullptr);
  ASSERT_TRUE(al_save_bitmap(path.c_str(), bmp)) << path;
  al_destroy_bitmap(bmp);
}

inline void write_picture(const std::string& path, int w, int h, Rgba colour = {90, 120, 150, 255}) {
  write_picture(path, w, h, [&](int, int) { return colour; });
}

// A pixel as the bitmap stores it (premultiplied alpha).
inline Rgba pixel(ALLEGRO_BITMAP* bmp, int x, int y) {
  unsigned char r, g, b, a;
  al_unmap_rgba(al_get_pixel(bmp, x, y), &r, &g, &b, &a);
  return {r, g, b, a};
}
}  // namespace data_test
