// Shared set-up of the media tests.
#include "media_test_support.h"

#include <allegro5/allegro_font.h>
#include <allegro5/allegro_image.h>
#include <allegro5/allegro_primitives.h>
#include <allegro5/allegro_ttf.h>
#include <gtest/gtest.h>

#include <cstring>

#include "media/z_png.h"
#include "media/z_texture.h"

namespace vm_test {
// Gives the media tests a ready Allegro, a console that collects log lines, and helpers that make,
// save and read small pictures. Allegro starts before its add-ons and the font add-on before TTF;
// the flag is set only after all succeed, so a failed start is tried again on the next call. The
// picture helpers ask a callback for each pixel, and the readers turn bitmaps back into bytes to
// compare.
void init_allegro() {
  static bool done = false;
  if (done) return;
  ASSERT_TRUE(al_init());
  ASSERT_TRUE(al_init_image_addon());
  ASSERT_TRUE(al_init_font_addon());
  ASSERT_TRUE(al_init_ttf_addon());
  ASSERT_TRUE(al_init_primitives_addon());
  done = true;
}

void use_memory_bitmaps() {
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  al_set_new_bitmap_format(ALLEGRO_PIXEL_FORMAT_ANY_WITH_ALPHA);
}

// The old console is remembered before the body installs the new one, so nested captures must end
// in reverse order.
Log_Capture::Log_Capture() : console_(std::make_unique<Z_Console>()), previous_(Z_Console::instance_) {
  Z_Console::instance_ = console_.get();
}

Log_Capture::~Log_Capture() {
  console_->shutdown();
  // Restored before `console_` is freed, so the global pointer never refers to a destroyed
  // console.
  Z_Console::instance_ = previous_;
}

std::vector<std::string> Log_Capture::errors() const {
  std::vector<std::string> out;
  for (const auto& e : console_->logs())
    if (e.type == 2) out.push_back(e.text);
  return out;
}

std::vector<std::string> Log_Capture::lines() const {
  std::vector<std::string> out;
  for (const auto& e : console_->logs()) out.push_back(e.text);
  return out;
}

Rgba pixel(ALLEGRO_BITMAP* bmp, int x, int y) {
  unsigned char r, g, b, a;
  al_unmap_rgba(al_get_pixel(bmp, x, y), &r, &g, &b, &a);
  return {r, g, b, a};
}

// The caller owns the result and destroys it. The thread's bitmap flags and target are put back,
// so later drawing is unaffected. Colours are stored as given, so a translucent one must already
// be premultiplied.
ALLEGRO_BITMAP* make_bitmap(int w, int h, const std::function<Rgba(int x, int y)>& colour) {
  const int flags = al_get_new_bitmap_flags();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  ALLEGRO_BITMAP* bmp = al_create_bitmap(w, h);
  al_set_new_bitmap_flags(flags);
  if (!bmp) return nullptr;
  al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ANY, ALLEGRO_LOCK_WRITEONLY);
  ALLEGRO_BITMAP* old = al_get_target_bitmap();
  al_set_target_bitmap(bmp);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Rgba c = colour(x, y);
      al_put_pixel(x, y, al_map_rgba(c[0], c[1], c[2], c[3]));
    }
  al_unlock_bitmap(bmp);
  al_set_target_bitmap(old);
  return bmp;
}

void save_picture(const std::string& path, int w, int h, const std::function<Rgba(int x, int y)>& colour) {
  ALLEGRO_BITMAP* bmp = make_bitmap(w, h, colour);
  ASSERT_NE(bmp, nullptr);
  ASSERT_TRUE(al_save_bitmap(path.c_str(), bmp)) << path;
  al_destroy_bitmap(bmp);
}

void write_rgba_png(const std::string& path, int w, int h, const std::function<Rgba(int x, int y)>& colour) {
  // The writer needs init before the first pixel, and nothing is checked on disk until write
  // reports success.
  Z_png_Writer writer(path, {w, h});
  ASSERT_TRUE(writer.init());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const Rgba c = colour(x, y);
      writer.set_pixel({x, y}, c[0], c[1], c[2], c[3]);
    }
  ASSERT_TRUE(writer.write()) << path;
}

std::vector<uint8_t> bitmap_bytes(ALLEGRO_BITMAP* bmp) {
  const int w = al_get_bitmap_width(bmp), h = al_get_bitmap_height(bmp);
  std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  // In this format the bytes lie in memory as R, G, B, A whatever the bitmap's own format is.
  ALLEGRO_LOCKED_REGION* r = al_lock_bitmap(bmp, ALLEGRO_PIXEL_FORMAT_ABGR_8888_LE, ALLEGRO_LOCK_READONLY);
  if (!r) return {};
  // Rows are copied one by one because the pitch may exceed w * 4 or be negative. A width of 10
  // copies 40 bytes a row.
  for (int y = 0; y < h; ++y)
    std::memcpy(out.data() + static_cast<size_t>(y) * w * 4, static_cast<const uint8_t*>(r->data) + r->pitch * y,
                static_cast<size_t>(w) * 4);
  al_unlock_bitmap(bmp);
  return out;
}

// The casts wrap at 256, so x = 300 reads as 44; positions are unique only in pictures up to 256 x
// 256.
Rgba coded(int x, int y) { return {static_cast<uint8_t>(x), static_cast<uint8_t>(y), 100, 255}; }
}  // namespace vm_test
