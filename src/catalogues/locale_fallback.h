// The fallback rules of the language records, written against plain data so that the record, the
// tests and any tool share them: completing empty texts from the default language, looking up
// dynamic texts, and the shortened hero-status labels.
#pragma once

#include <array>
#include <functional>
#include <string>
#include <unordered_map>

#include "catalogues/catalogue_tables.h"
#include "core/z_text_utils.h"

namespace catalogue {

// Called with each key that a language other than the default one lacks.
using Missing_Text_Sink = std::function<void(const std::string& key)>;

// The 500 text members of one record, by Locale_Text index.
using Locale_Text_Refs = std::array<std::string*, locale_text_count>;
using Locale_Text_Views = std::array<const std::string*, locale_text_count>;

// Completes a record after linking: every empty interface text of a record that is not the
// default one is reported missing and takes the default's text when there is a default; a text
// still empty becomes "@" and its key. The text-style file name (member 0) is left alone.
void complete_locale_texts(const Locale_Text_Refs& texts, const Locale_Text_Views* default_texts, bool is_default,
                           const Missing_Text_Sink& add_missing);

using Dynamic_Texts = std::unordered_map<std::string, std::string>;

// A dynamic text: the record's own, else (reporting the key missing unless the record is the
// default one) the default language's, else the key itself, without "@".
std::string find_dynamic_text(const Dynamic_Texts& own, bool own_is_default, const Dynamic_Texts* default_texts,
                              const std::string& key, const Missing_Text_Sink& add_missing);

struct Status_Label {
  std::string full;
  std::string shortened;
};
using Status_Labels = std::array<Status_Label, status_label_count>;

// The width the status labels are shortened to: 120 pixels at interface scale 1.
int status_label_width(float ui_scale);

void make_short_text(Status_Label& label, const std::string& text, int width, const Text_Width& measure);

// Fills the 24 label pairs from the record's completed texts.
void fill_status_labels(Status_Labels& labels, const Locale_Text_Views& texts, float ui_scale,
                        const Text_Width& measure);

}  // namespace catalogue
