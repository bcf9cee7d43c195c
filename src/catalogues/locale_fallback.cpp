// Fallback rules of the language records; see locale_fallback.h.
#include "catalogues/locale_fallback.h"

#include <algorithm>

namespace catalogue {

void complete_locale_texts(const Locale_Text_Refs& texts, const Locale_Text_Views* default_texts, bool is_default,
                           const Missing_Text_Sink& add_missing) {
  for (int i = LT_font_def_override + 1; i < locale_text_count; ++i) {
    std::string& text = *texts[i];
    if (text.empty() && !is_default) {
      add_missing(locale_text_keys[i]);
      if (default_texts) text = *(*default_texts)[i];
    }
    if (text.empty()) text = std::string("@") + locale_text_keys[i];
  }
}

std::string find_dynamic_text(const Dynamic_Texts& own, bool own_is_default, const Dynamic_Texts* default_texts,
                              const std::string& key, const Missing_Text_Sink& add_missing) {
  if (auto it = own.find(key); it != own.end()) return it->second;
  if (own_is_default) return key;
  add_missing(key);
  if (default_texts) {
    if (auto it = default_texts->find(key); it != default_texts->end()) return it->second;
  }
  return key;
}

namespace {
bool utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string ellipsize_text(const std::string& text, int width, const Text_Width& measure) {
  int text_width = measure(text);
  // A text of no width always fits; the overflow ratio below would divide by it.
  if (text_width <= width || text_width <= 0) return text;
  float ratio = static_cast<float>(text_width - width) / static_cast<float>(text_width);
  long code_points = std::count_if(text.begin(), text.end(), [](char c) { return !utf8_continuation(c); });
  if (code_points <= 1) return text;
  long keep = std::max(1L, static_cast<long>(static_cast<float>(code_points) * (1.0f - ratio) - 3.0f));
  size_t end = 0;
  for (long seen = 0; end < text.size(); ++end) {
    if (!utf8_continuation(text[end])) {
      if (seen == keep) break;
      ++seen;
    }
  }
  return text.substr(0, end) + "...";
}

int status_label_width(float ui_scale) { return static_cast<int>(ui_scale * 120.0f); }

void make_short_text(Status_Label& label, const std::string& text, int width, const Text_Width& measure) {
  label.full = text;
  label.shortened = ellipsize_text(text, width, measure);
}

void fill_status_labels(Status_Labels& labels, const Locale_Text_Views& texts, float ui_scale,
                        const Text_Width& measure) {
  for (int k = 0; k < status_label_count; ++k)
    make_short_text(labels[k], *texts[status_label_sources[k]], status_label_width(ui_scale), measure);
}

}  // namespace catalogue
