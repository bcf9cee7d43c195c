// The language fallback rules on plain data: completing empty texts, the dynamic-text lookup
// order, and the shortened hero-status labels.
#include "catalogues/locale_fallback.h"

#include <gtest/gtest.h>

#include <set>

using namespace catalogue;

namespace {

// A record's texts held in a plain array, with the views the rules take.
struct Texts {
  std::array<std::string, locale_text_count> values;
  Locale_Text_Refs refs() {
    Locale_Text_Refs r;
    for (int i = 0; i < locale_text_count; ++i) r[i] = &values[i];
    return r;
  }
  Locale_Text_Views views() const {
    Locale_Text_Views v;
    for (int i = 0; i < locale_text_count; ++i) v[i] = &values[i];
    return v;
  }
};

struct Missing {
  std::set<std::string> keys;
  int calls = 0;
  Missing_Text_Sink sink() {
    return [this](const std::string& key) {
      ++calls;
      keys.insert(key);
    };
  }
};

TEST(Locale_Fallback, completion_of_a_second_language) {
  Texts english, other;
  english.values[LT_hero_stopped] = "Stopped";
  english.values[LT_diag_yes] = "Yes";
  other.values[LT_diag_yes] = "Oui";
  other.values[LT_diag_no] = " ";
  Missing missing;
  Locale_Text_Views defaults = english.views();
  complete_locale_texts(other.refs(), &defaults, false, missing.sink());

  EXPECT_EQ(other.values[LT_hero_stopped], "Stopped");  // taken from the default
  EXPECT_EQ(other.values[LT_diag_yes], "Oui");          // never replaced
  EXPECT_EQ(other.values[LT_diag_no], " ");             // a blank is a text
  EXPECT_EQ(other.values[LT_month_1], "@month_1");      // lacking in both
  EXPECT_EQ(other.values[LT_font_def_override], "");    // not an interface text
  EXPECT_EQ(missing.keys.count("hero_stopped"), 1u);
  EXPECT_EQ(missing.keys.count("month_1"), 1u);
  EXPECT_EQ(missing.keys.count("diag_yes"), 0u);
  EXPECT_EQ(missing.keys.count("diag_no"), 0u);
  EXPECT_EQ(missing.keys.count("font_def_override"), 0u);
  EXPECT_EQ(missing.calls, locale_interface_text_count - 2);
  for (int i = 1; i < locale_text_count; ++i) EXPECT_FALSE(other.values[i].empty()) << locale_text_keys[i];
}

TEST(Locale_Fallback, completion_of_the_default_or_a_single_language) {
  Texts english;
  english.values[LT_bc] = "BC";
  Missing missing;
  complete_locale_texts(english.refs(), nullptr, true, missing.sink());
  EXPECT_EQ(english.values[LT_bc], "BC");
  EXPECT_EQ(english.values[LT_hero_no_employees], "@hero_no_employees");
  EXPECT_EQ(english.values[LT_menu_loading_press_any_key], "@menu_loading_press_any_key");
  EXPECT_EQ(missing.calls, 0);

  // A single language that is not the default: every empty text is recorded.
  Texts only;
  complete_locale_texts(only.refs(), nullptr, false, missing.sink());
  EXPECT_EQ(missing.calls, locale_interface_text_count);
  EXPECT_EQ(only.values[LT_hero_stopped], "@hero_stopped");
}

TEST(Locale_Fallback, dynamic_text_lookup_order) {
  Dynamic_Texts current = {{"guide.a", "Texte A"}, {"guide.empty", ""}};
  Dynamic_Texts fallback = {{"guide.a", "Text A"}, {"guide.b", "Text B"}};
  struct Case {
    const char* name;
    const Dynamic_Texts* own;
    bool own_is_default;
    const Dynamic_Texts* defaults;
    const char* key;
    const char* expected;
    bool recorded;
  };
  const Case cases[] = {
      {"own text", &current, false, &fallback, "guide.a", "Texte A", false},
      {"own empty text", &current, false, &fallback, "guide.empty", "", false},
      {"only the default has it", &current, false, &fallback, "guide.b", "Text B", true},
      {"nobody has it", &current, false, &fallback, "guide.c", "guide.c", true},
      {"the default itself lacks it", &fallback, true, &fallback, "guide.c", "guide.c", false},
      {"no default language", &current, false, nullptr, "guide.b", "guide.b", true},
  };
  for (const auto& c : cases) {
    Missing missing;
    EXPECT_EQ(find_dynamic_text(*c.own, c.own_is_default, c.defaults, c.key, missing.sink()), c.expected) << c.name;
    EXPECT_EQ(missing.keys.count(c.key), c.recorded ? 1u : 0u) << c.name;
  }
  // Asked twice, a key is recorded each time; the set keeps it once.
  Missing missing;
  find_dynamic_text(current, false, &fallback, "guide.b", missing.sink());
  find_dynamic_text(current, false, &fallback, "guide.b", missing.sink());
  EXPECT_EQ(missing.keys.size(), 1u);
}

// Ten pixels per byte, so widths are easy to reason about.
int ten_per_byte(const std::string& text) { return 10 * static_cast<int>(text.size()); }

TEST(Locale_Fallback, ellipsize_text) {
  EXPECT_EQ(ellipsize_text("Working", 120, ten_per_byte), "Working");
  EXPECT_EQ(ellipsize_text("Exactly twelve", 140, ten_per_byte), "Exactly twelve");  // equal width fits
  // 24 code points at 240 pixels into 120: keep int(24 * 0.5 - 3) = 9.
  EXPECT_EQ(ellipsize_text("Waiting for the crop now", 120, ten_per_byte), "Waiting f...");
  // Never fewer than one code point; a single character stays whole.
  EXPECT_EQ(ellipsize_text("Harvesting", 10, ten_per_byte), "H...");
  EXPECT_EQ(ellipsize_text("W", 5, ten_per_byte), "W");
  // Code points, not bytes: "\xC3\xA9" is one.
  EXPECT_EQ(ellipsize_text("\xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9 \xC3\xA9t\xC3\xA9", 60,
                           [](const std::string& t) { return 20 * static_cast<int>(t.size()); }),
            "\xC3\xA9...");
  // A text measured as having no width is returned as it is, whatever the width.
  EXPECT_EQ(ellipsize_text("abc", -5, [](const std::string&) { return 0; }), "abc");
}

TEST(Locale_Fallback, status_labels) {
  Texts english;
  for (int i = 1; i < locale_text_count; ++i) english.values[i] = locale_text_keys[i];
  english.values[LT_farmer_waiting] = "Waiting for the crop now";
  Status_Labels labels;
  fill_status_labels(labels, english.views(), 1.0f, ten_per_byte);
  EXPECT_EQ(labels[0].full, "hero_no_employees");
  EXPECT_EQ(labels[10].full, "Waiting for the crop now");
  EXPECT_EQ(labels[10].shortened, "Waiting f...");
  EXPECT_EQ(labels[11].full, "farmer_sowning");
  EXPECT_EQ(labels[12].full, "farmer_harvesting");
  EXPECT_EQ(labels[23].full, "service_no_route");
  EXPECT_EQ(labels[1].shortened, "hero_stopped");  // 120 pixels: fits exactly

  EXPECT_EQ(status_label_width(1.0f), 120);
  EXPECT_EQ(status_label_width(1.5f), 180);
  EXPECT_EQ(status_label_width(2.0f), 240);
  fill_status_labels(labels, english.views(), 2.0f, ten_per_byte);
  EXPECT_EQ(labels[10].shortened, "Waiting for the crop now");
}

}  // namespace
