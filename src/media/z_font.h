// Fonts, the font cache and text styles. A font file is opened once per pixel size; text styles
// borrow the cached handles and pair them with three colours.
#pragma once

#include <allegro5/allegro.h>
#include <allegro5/allegro_font.h>

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Z_Font;

// Every font opened so far, in load order, and the index of each (file, size) in that list. The
// content owns one cache for the whole run; nothing is removed from it singly.
struct Z_Font_Cache {
  std::vector<std::unique_ptr<Z_Font>> fonts_;
  std::unordered_map<std::string, int> font_index_;

  // Closes every font.
  void clear();
};

class Z_Font {
 public:
  Z_Font() = default;
  ~Z_Font();
  Z_Font(const Z_Font&) = delete;
  Z_Font& operator=(const Z_Font&) = delete;

  // The cached font for the file at that pixel size, loading it on first use; null after one
  // error line when the file cannot be loaded (nothing is cached then, so a later call retries).
  static ALLEGRO_FONT* load(Z_Font_Cache& cache, const std::string& path, int size);
  // The cache key of a file at a size.
  static std::string cache_key(const std::string& path, int size);
  // The largest glyph-cache page a font of the size gets: twice its size rounded up to a power of
  // two, at least 256 and at most 8192 pixels a side, which holds any of its glyphs. Left to
  // itself the font library sizes a font's first page from its glyphs: a megabyte or more for a
  // heading of which a menu draws a few words. Smaller pages are added as they fill.
  static int glyph_page_limit(int size);

  // The font handle; it must be set.
  ALLEGRO_FONT* font() const;

  ALLEGRO_FONT* font_ = nullptr;
};

// A text style: a font borrowed from the cache and three colours (0 normal, 1 and 2 alternatives;
// the marker colour of wrapped text is colour 1).
struct Z_Font_Style {
  ALLEGRO_FONT* font_ = nullptr;
  std::array<ALLEGRO_COLOR, 3> colors_{};
};

// The text when it fits in max_width pixels, otherwise a copy shortened in proportion to the
// excess width and ending in "..." (ellipsize_text of the text utilities, measured in the style).
std::string ellipsize_text(const std::string& text, const Z_Font_Style& style, int max_width);
