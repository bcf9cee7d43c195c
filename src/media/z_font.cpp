// The font cache, font holders and the ellipsis of texts too wide for their place.
#include "media/z_font.h"

#include "shell/z_check.h"
#include "shell/z_console.h"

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

ALLEGRO_FONT* Z_Font::load(Z_Font_Cache& cache, const std::string& path, int size) {
  const std::string key = cache_key(path, size);
  if (auto it = cache.font_index_.find(key); it != cache.font_index_.end())
    return cache.fonts_[static_cast<size_t>(it->second)]->font();
  auto font = std::make_unique<Z_Font>();
  font->font_ = al_load_font(path.c_str(), size, 0);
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
  const int w = al_get_text_width(style.font_, text.c_str());
  if (w <= max_width) return text;
  const float x = static_cast<float>(w - max_width) / static_cast<float>(w);
  ALLEGRO_USTR_INFO info;
  const ALLEGRO_USTR* u = al_ref_buffer(&info, text.data(), text.size());
  const int n = static_cast<int>(al_ustr_length(u));
  if (n <= 1) return text;
  int keep = static_cast<int>(static_cast<float>(n) * (1.0f - x) - 3.0f);
  if (keep < 1) keep = 1;
  const int cut = al_ustr_offset(u, keep);
  if (cut <= 0 || cut >= static_cast<int>(text.size())) return text;
  return text.substr(0, static_cast<size_t>(cut)) + "...";
}
