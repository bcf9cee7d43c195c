// Fallback rules of the language records; see locale_fallback.h.
#include "catalogues/locale_fallback.h"

#include <algorithm>

namespace catalogue {

// Settles what is shown when a language lacks a text: its own text comes first, then the default
// language's, then one made from the key. Interface texts are completed once and in place, while
// dynamic texts are resolved at each lookup. Labels copy the texts they are given, so completion
// has to come first.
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
  // The default language has nothing to fall back on, so its gap is not reported.
  if (own_is_default) return key;
  add_missing(key);
  if (default_texts) {
    if (auto it = default_texts->find(key); it != default_texts->end()) return it->second;
  }
  return key;
}

// The cast cuts the fraction: scale 1.25 gives 150, and 1.33 gives 159.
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
