// The language record: loading its texts in table order, completing them after linking, the
// dynamic texts, the status labels and the language's number and date formats.
#include "catalogues/a_locale.h"

#include <allegro5/allegro_font.h>

#include "catalogues/a_font.h"
#include "catalogues/catalogue_host.h"
#include "data/z_atom_system.h"
#include "media/z_font.h"
#include "core/z_check.h"
#include "core/z_var.h"

// Loading runs in two phases: load copies the texts the definition holds into the members that
// text_members points to, and post_link fills the gaps from the host's default language. The
// pointers expand from the same rows as the enum and the key list, so index i means the same text
// in all three. Month names, status labels and dynamic lookups read the record afterwards, while
// the number and year methods hand the language's separators to free functions in namespace
// catalogue. The host is fetched anew at each use, and each use copes with none being installed.
const std::array<std::string A_Locale::*, catalogue::locale_text_count> A_Locale::text_members = {
#define VM_LOCALE_TEXT(key) &A_Locale::key,
#include "catalogues/locale_texts.def"
#undef VM_LOCALE_TEXT
};

namespace {
// Passed as the sink to the fallback functions; without a host the key is dropped.
void note_missing(const std::string& key) {
  if (Catalogue_Host* host = catalogue_host()) host->add_missing_text(key);
}
}  // namespace

A_Locale::A_Locale(Z_Atom_System* system, const std::string& name, int32_t type) : Z_Atom(system, name, type) {}

A_Locale::~A_Locale() = default;

// The pointers aim at this record's own members: writing through them changes the record, and they
// hold only while it lives.
catalogue::Locale_Text_Refs A_Locale::text_refs() {
  catalogue::Locale_Text_Refs refs;
  for (int i = 0; i < catalogue::locale_text_count; ++i) refs[i] = &(this->*text_members[i]);
  return refs;
}

catalogue::Locale_Text_Views A_Locale::text_views() const {
  catalogue::Locale_Text_Views views;
  for (int i = 0; i < catalogue::locale_text_count; ++i) views[i] = &(this->*text_members[i]);
  return views;
}

bool A_Locale::load(Z_Lua& lua) {
  if (!Z_Atom::load(lua)) return false;
  // Every text is optional: a missing one is filled after linking.
  for (int i = 0; i < catalogue::locale_text_count; ++i) {
    const std::string key = catalogue::locale_text_keys[i];
    // Marked before the existence test, so a key the file leaves out is marked too.
    mark_read(key);
    if (!lua.exists(name_, key)) continue;
    std::string value;
    Prop_Status status = lua.get_string(name_, key, value);
    if (status != PS_ok) return check_status(status, key, true);
    this->*text_members[i] = std::move(value);
    // The hash reads the member because value has just been moved from.
    hash_.add_string(this->*text_members[i]);
  }

  const std::string dynamic_key = "dynamic";
  mark_read(dynamic_key);
  if (lua.exists(name_, dynamic_key)) {
    std::vector<std::pair<std::string, std::string>> pairs;
    Prop_Status status = lua.get_string_pair_list(name_, dynamic_key, pairs);
    if (status != PS_ok) return check_status(status, dynamic_key, true);
    dynamic = std::move(pairs);
    hash_.add_string_pairs(dynamic);
  }
  // emplace keeps the text already there, so the first of two entries with one key counts.
  for (const auto& [key, value] : dynamic) dynamic_texts_.emplace(key, value);
  // By now the map holds the texts and the hash has been taken, so the list can go.
  dynamic.clear();
  return true;
}

bool A_Locale::post_link() {
  if (!Z_Atom::post_link()) return false;
  Catalogue_Host* host = catalogue_host();
  const A_Locale* fallback = host ? host->default_locale() : nullptr;
  // A null fallback, as when only one language is loaded, makes this false: empty texts are then
  // noted missing and become "@" and their key.
  const bool is_default = fallback == this;
  catalogue::Locale_Text_Views fallback_views;
  if (fallback && !is_default) fallback_views = fallback->text_views();
  // The result does not depend on which language links first: an empty default text copied here
  // turns into "@" and its key, the same string the default record gives itself.
  catalogue::complete_locale_texts(text_refs(), fallback && !is_default ? &fallback_views : nullptr, is_default,
                                   note_missing);
  // Has to follow the completion, because the labels copy the texts.
  if (host && host->current_locale() == this) fill_status_labels();
  return true;
}

// The labels are measured in the style the worker cards use. Without a loaded text-style record
// start-up fails anyway, so the labels are left empty rather than touching a missing font.
void A_Locale::fill_status_labels() {
  Catalogue_Host* host = catalogue_host();
  const A_Font* fonts = host ? host->font_record() : nullptr;
  if (!fonts || !fonts->card_activity.font_) return;
  const Z_Font_Style& style = fonts->card_activity;
  for (int k = 0; k < catalogue::status_label_count; ++k) {
    const int32_t width = catalogue::status_label_width(v_ui_scale.float_value());
    make_short_text(status_labels_[k], text(catalogue::status_label_sources[k]), style, width);
  }
}

void A_Locale::make_short_text(catalogue::Status_Label& label, const std::string& text, const Z_Font_Style& style,
                               int32_t width) {
  // The lambda below passes the font to Allegro and keeps style by reference, so both must be
  // valid while the text is measured.
  Z_ASSERT(style.font_);
  catalogue::make_short_text(label, text, width,
                             [&style](const std::string& t) { return al_get_text_width(style.font_, t.c_str()); });
}

const std::string& A_Locale::month_name(int32_t month) const {
  if (month < 0 || month > 11) Z_ASSERT_MSG("Wrong month.");
  // Relies on the twelve month texts being consecutive rows: month 0 gives LT_month_1 and month 11
  // the row eleven places later.
  return text(static_cast<catalogue::Locale_Text>(catalogue::LT_month_1 + month));
}

std::string A_Locale::dynamic_text(const std::string& key) const {
  Catalogue_Host* host = catalogue_host();
  const A_Locale* fallback = host ? host->default_locale() : nullptr;
  const bool is_default = fallback == this;
  // The maps are filled in load, so this lookup does not need post_link to have run.
  return catalogue::find_dynamic_text(dynamic_texts_, is_default,
                                      fallback && !is_default ? &fallback->dynamic_texts_ : nullptr, key, note_missing);
}

catalogue::Locale_Format_Texts A_Locale::format_texts() const {
  return {format_thousand_separator, format_decimal_separator, bc};
}

// Groups of three are counted from the right: 1234567 gives 1, 234 and 567 joined by the thousand
// separator.
std::string A_Locale::format_int(int32_t value) const { return catalogue::format_int(format_texts(), value); }
// Decimals are cut, not rounded: 2.999 gives 2, the separator and 99.
std::string A_Locale::format_decimal(float value) const { return catalogue::format_decimal(format_texts(), value); }
// Trailing zeros are dropped: 2.5 with two decimals gives 2, the separator and 5.
std::string A_Locale::format_float(float value, int32_t decimals) const {
  return catalogue::format_float(format_texts(), value, decimals);
}
// A negative year loses its sign and gains the bc text, so -44 gives 44, a space and bc.
std::string A_Locale::format_year(int32_t year) const { return catalogue::format_year(format_texts(), year); }
std::string A_Locale::format_date(const int64_t& ticks) const { return catalogue::format_date(ticks); }
std::string A_Locale::format_time(const int64_t& ticks) const { return catalogue::format_time(ticks); }
