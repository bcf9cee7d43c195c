// Shared set-up of the media tests: Allegro with its add-ons, a captured console, small pictures
// written to the temporary home, and pixel readers.
#pragma once

#include <allegro5/allegro.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/z_console.h"
#include "support/gl_driver.h"

namespace vm_test {
inline constexpr const char* dejavu_path = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// al_init and the image, font, TTF and primitives add-ons, once per program.
void init_allegro();
// Makes every new bitmap a memory bitmap (tests that need no display).
void use_memory_bitmaps();

// A console that collects the log lines of one test, installed as the one the writers post to.
class Log_Capture {
 public:
  Log_Capture();
  ~Log_Capture();
  Log_Capture(const Log_Capture&) = delete;
  Log_Capture& operator=(const Log_Capture&) = delete;
  std::vector<std::string> errors() const;
  std::vector<std::string> lines() const;

 private:
  std::unique_ptr<Z_Console> console_;
  Z_Console* previous_ = nullptr;
};

using Rgba = std::array<uint8_t, 4>;
// A pixel as stored in the bitmap (premultiplied alpha, as Allegro keeps it).
Rgba pixel(ALLEGRO_BITMAP* bmp, int x, int y);
// A memory bitmap filled by a function of the position.
ALLEGRO_BITMAP* make_bitmap(int w, int h, const std::function<Rgba(int x, int y)>& colour);
// Saves a bitmap made by make_bitmap as a picture file (the extension chooses the format).
void save_picture(const std::string& path, int w, int h, const std::function<Rgba(int x, int y)>& colour);
// Writes a picture as the content tool writes them (8-bit RGBA, no colour-space chunks: the fast
// decoder takes it), straight alpha.
void write_rgba_png(const std::string& path, int w, int h, const std::function<Rgba(int x, int y)>& colour);
// A bitmap's pixels as RGBA bytes, rows without gaps; empty when it cannot be locked.
std::vector<uint8_t> bitmap_bytes(ALLEGRO_BITMAP* bmp);
// A picture whose pixel (x, y) is (x, y, 100, 255): every pixel tells where it came from.
Rgba coded(int x, int y);
}  // namespace vm_test
