// The font cache, font holders and the ellipsis of texts too wide for their place.
#include "media/z_font.h"

#include <cstdint>
#include <string>

#include "core/z_text_utils.h"
#include "core/z_check.h"
#include "core/z_console.h"

void Z_Font_Cache::clear() {
  font_index_.clear();
  fonts_.clear();
}

Z_Font::~Z_Font() {
  if (font_) al_destroy_font(font_);
  font_ = nullptr;
}

std::string Z_Font::cache_key(const std::string& path, int size) {
  // A separator that no path holds keeps "font1" at 23 apart from "font12" at 3.
  std::string key = path;
  key.push_back('\0');
  key += std::to_string(size);
  return key;
}

int Z_Font::glyph_page_limit(int size) {
  const int64_t wanted = int64_t{2} * (size < 0 ? -int64_t{size} : int64_t{size});
  int64_t side = 256;
  while (side < wanted && side < 8192) side *= 2;
  return static_cast<int>(side);
}

ALLEGRO_FONT* Z_Font::load(Z_Font_Cache& cache, const std::string& path, int size) {
  const std::string key = cache_key(path, size);
  if (auto it = cache.font_index_.find(key); it != cache.font_index_.end())
    return cache.fonts_[static_cast<size_t>(it->second)]->font();
  auto font = std::make_unique<Z_Font>();
  // The font library reads the page limit when it loads a font; a limit of the player's own
  // library configuration is kept.
  ALLEGRO_CONFIG* config = al_get_system_config();
  const bool own_limit = config && !al_get_config_value(config, "ttf", "max_page_size");
  if (own_limit) al_set_config_value(config, "ttf", "max_page_size", std::to_string(glyph_page_limit(size)).c_str());
  font->font_ = al_load_font(path.c_str(), size, 0);
  if (own_limit) al_remove_config_key(config, "ttf", "max_page_size");
  if (!font->font_) {
    z_error() << "[Z_Font::load] Cannot load font [" << path << "].";
    return nullptr;
  }
  ALLEGRO_FONT* handle = font->font_;
  cache.fonts_.push_back(std::move(font));
  cache.font_index_.emplace(key, static_cast<int>(cache.fonts_.size()) - 1);
  return handle;
}

ALLEGRO_FONT* Z_Font::font() const {
  Z_ASSERT(font_);
  return font_;
}

std::string ellipsize_text(const std::string& text, const Z_Font_Style& style, int max_width) {
  Z_ASSERT(style.font_);
  return ellipsize_text(text, max_width,
                        [&style](const std::string& t) { return al_get_text_width(style.font_, t.c_str()); });
}
