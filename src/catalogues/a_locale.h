// A_Locale, the language record: one fixed member per interface text (expanded from
// locale_texts.def), the dynamic texts looked up by key, the 27 hero-status label pairs, and the
// number, year, date and time formatting that depends on the language.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "catalogues/catalogue_tables.h"
#include "catalogues/locale_fallback.h"
#include "catalogues/locale_format.h"
#include "data/z_atom.h"

struct Z_Font_Style;

class A_Locale : public Z_Atom {
 public:
  static constexpr int32_t type_id = AT_locale;
  // The record start-up makes when no language file could be loaded.
  static constexpr const char* empty_locale_name = "_empty_locale";
  // The folder of the language files and the language every other one falls back to.
  static constexpr const char* locale_folder = "../../data/locale/";
  static constexpr const char* default_language = "english";

  A_Locale(Z_Atom_System* system, const std::string& name, int32_t type);
  ~A_Locale() override;

  // Reads every text present in the file (all are optional) and the dynamic texts; false after
  // reporting the first value that is not a text.
  bool load(Z_Lua& lua) override;
  // Completes the record: an empty interface text takes the default language's text (and is noted
  // missing unless this is the default language), else becomes "@" and its key. The current
  // language then makes its status labels, when the text styles are loaded.
  bool post_link() override;

  // The text member of an index of the table, and the same for every member.
  std::string& text(catalogue::Locale_Text index) { return this->*text_members[index]; }
  const std::string& text(catalogue::Locale_Text index) const { return this->*text_members[index]; }
  catalogue::Locale_Text_Refs text_refs();
  catalogue::Locale_Text_Views text_views() const;

  // Months 0 to 11 of the calendar; any other month is a failed check.
  const std::string& month_name(int32_t month) const;

  // The text of a dynamic key: this record's, else (noting the key missing unless this is the
  // default language) the default language's, else the key itself.
  std::string dynamic_text(const std::string& key) const;

  // Fills a label pair: the full text, and the text shortened to the width in the style's font.
  static void make_short_text(catalogue::Status_Label& label, const std::string& text, const Z_Font_Style& style,
                              int32_t width);

  // Numbers, years, dates and times as the interface shows them in this language.
  std::string format_int(int32_t value) const;
  std::string format_decimal(float value) const;
  std::string format_float(float value, int32_t decimals) const;
  std::string format_year(int32_t year) const;
  // Time points are 100-nanosecond ticks since 1970 (UTC); the date is the UTC date, the time of
  // day is local. Both are the same in every language.
  std::string format_date(const int64_t& ticks) const;
  std::string format_time(const int64_t& ticks) const;

  // ---- Members ----
#define VM_LOCALE_TEXT(key) std::string key;
#include "catalogues/locale_texts.def"
#undef VM_LOCALE_TEXT
  // The "dynamic" property while the record loads; empty afterwards.
  std::vector<std::pair<std::string, std::string>> dynamic;
  // The dynamic texts by key; of two entries with one key the first counts.
  std::unordered_map<std::string, std::string> dynamic_texts_;
  // Full and shortened hero-status texts; filled only in the current language.
  catalogue::Status_Labels status_labels_;

  // The text members in table order.
  static const std::array<std::string A_Locale::*, catalogue::locale_text_count> text_members;

 private:
  catalogue::Locale_Format_Texts format_texts() const;
  void fill_status_labels();
};
