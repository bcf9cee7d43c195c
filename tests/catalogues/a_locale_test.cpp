// The language record: loading the generated English file and the second-language fixture,
// completion from the default language, the dynamic-text lookup order, the hero-status labels,
// month names, the formatting members, and the value forms a language file may use.
#include "catalogues/a_locale.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue_test_support.h"
#include "catalogues/a_font.h"
#include "data/z_atom_hash.h"

using namespace vm_test;
using namespace catalogue;

namespace {

const std::string english_file = "../../data/locale/english.lua";
// This path comes from a macro set by the build, unlike the English file, which is found relative
// to the working directory.
const std::string french_file = std::string(VM_TEST_DATA_DIR) + "/catalogues/fixtures/locale/french.lua";

// A default language that lacks most texts, so that some keys are found nowhere.
std::string partial_default_file() {
  // Each entry serves a check on the French record: hero_no_employees fills a gap there,
  // hero_stopped must not replace the French text, and guide.only_default exists in this file
  // alone. What is left out matters too: month_2 is in neither language. The record is named
  // partial, not after the file.
  return write_record_file("partial_default.lua", "partial",
                           "  hero_no_employees = 'No workers',\n"
                           "  hero_stopped = 'Stopped',\n"
                           "  diag_yes = 'Yes',\n"
                           "  dynamic = {\n"
                           "    { 'guide.welcome', 'Welcome' },\n"
                           "    { 'guide.only_default', 'Only in the default' },\n"
                           "  },\n");
}

// Tests load one or two languages, name the current and the default one on the host, and then
// link. Completion of lacking texts, status labels and unknown-key warnings belong to the link
// pass, so before it a record shows just what its own file gave.
class Locale_Record : public ::testing::Test {
 protected:
  // Returns the record itself, not its slot in atoms_, so a pointer from an earlier load stays
  // usable when a second language is added. The registry keeps ownership.
  A_Locale* load(const std::string& path) {
    if (!registry_.load_atom<A_Locale>(path)) return nullptr;
    return static_cast<A_Locale*>(registry_.atoms_.back().get());
  }
  // Current and default language as start-up chooses them, then the link pass.
  void choose_and_link(A_Locale* current, A_Locale* fallback) {
    // Both choices have to be in place before linking, because the link pass reads them to
    // complete texts and note missing keys. A null fallback means a single language. The fatal
    // assertion leaves this helper alone, and the calling test goes on.
    host_.current_ = current;
    host_.default_ = fallback;
    ASSERT_TRUE(registry_.link_atoms());
  }

  Log_Capture log_;
  Fake_Catalogue_Host host_;
  Test_Registry registry_;
};

}  // namespace

TEST_F(Locale_Record, generated_english_file_has_every_text_and_nothing_unknown) {
  A_Locale* english = load(english_file);
  ASSERT_NE(english, nullptr);
  // A record loaded from a file carries the leading colons in its name.
  EXPECT_EQ(english->name(), "::english");
  EXPECT_TRUE(english->font_def_override.empty());
  int texts = 0;
  // The loop starts after font_def_override, the one text that is allowed to stay empty and was
  // checked as such above.
  for (int i = LT_font_def_override + 1; i < locale_text_count; ++i) {
    const std::string& text = english->text(static_cast<Locale_Text>(i));
    EXPECT_FALSE(text.empty()) << locale_text_keys[i];
    // An @ before the key is the placeholder for a text found nowhere. Linking has not run yet, so
    // this looks at what the file itself says.
    EXPECT_NE(text, std::string("@") + locale_text_keys[i]);
    if (!text.empty()) ++texts;
  }
  // Counts the texts without font_def_override. The same number is used for the missing keys in
  // the tests below, so adding a text means changing it there as well.
  EXPECT_EQ(texts, 499);
  // After a load the pairs are held in dynamic_texts_, and the member named after the key is
  // empty.
  EXPECT_TRUE(english->dynamic.empty());
  // The guides' and tutorial pages' texts.
  EXPECT_FALSE(english->dynamic_texts_.empty());
  EXPECT_EQ(english->dynamic_texts_.count("tutorial.welcome.title"), 1u);

  // With no default language nothing can fill a gap, so an empty missing list shows that the file
  // is complete by itself.
  choose_and_link(english, nullptr);
  EXPECT_TRUE(host_.missing_.empty());
  EXPECT_TRUE(lines_of(log_, '2').empty());
  EXPECT_FALSE(has_warning_containing(log_, "Unknwon member"));
  // Month numbers start at zero, so 0 is month_1 and 11 is month_12.
  EXPECT_EQ(english->month_name(0), english->month_1);
  EXPECT_EQ(english->month_name(11), english->month_12);
}

// Texts that tell a player the rule behind what they see: the road a building needs, how a
// shrine's jobs are filled and what leaving the guide does.
TEST_F(Locale_Record, english_texts_say_the_rule_behind_the_marks_and_buttons) {
  A_Locale* english = load(english_file);
  ASSERT_NE(english, nullptr);
  // Looks the key up without adding it and answers an absent one with an empty string, which the
  // emptiness check in the loop then reports.
  const auto dynamic = [english](const std::string& key) {
    const auto it = english->dynamic_texts_.find(key);
    return it == english->dynamic_texts_.end() ? std::string() : it->second;
  };
  // The words in says have to occur in the text and the phrases in never must not. The search
  // respects case and finds parts of words, so rewording a text in the language file can fail this
  // test.
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> says;
    std::vector<std::string> never;
  };
  const Case cases[] = {
      {"road mark", english->alert_path, {"side", "corner"}, {}},
      {"shrine page", dynamic("tutorial.shrines.text"), {"plus", "window"}, {"Every shrine hires"}},
      {"leave the guide", english->tooltip_guide_exit, {"guide"}, {}},
  };
  for (const Case& c : cases) {
    // Adds the case name to a failure message, since the three cases share the same lines.
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.text.empty());
    for (const std::string& word : c.says) EXPECT_NE(c.text.find(word), std::string::npos) << c.text;
    for (const std::string& words : c.never) EXPECT_EQ(c.text.find(words), std::string::npos) << c.text;
  }
}

TEST_F(Locale_Record, second_language_falls_back_to_the_default_and_then_to_the_key) {
  A_Locale* french = load(french_file);
  A_Locale* fallback = load(partial_default_file());
  ASSERT_NE(french, nullptr);
  ASSERT_NE(fallback, nullptr);
  choose_and_link(french, fallback);

  // The default has a text for hero_stopped too, so this would read "Stopped" if completion
  // overwrote what the language already had.
  EXPECT_EQ(french->hero_stopped, "Arrêté");           // own text, never replaced
  EXPECT_EQ(french->hero_no_employees, "No workers");  // from the default
  EXPECT_EQ(french->month_2, "@month_2");              // the default lacks it too
  EXPECT_EQ(french->month_name(0), "janvier");
  EXPECT_TRUE(french->font_def_override.empty());
  // The default language gets placeholders for its own gaps as well, so both records are without
  // empty texts after linking.
  EXPECT_EQ(fallback->month_2, "@month_2");
  EXPECT_EQ(fallback->diag_yes, "Yes");

  // Every key the French file lacks is noted once; the default language notes nothing.
  EXPECT_EQ(host_.missing_.size(), 499u - 7u);
  EXPECT_EQ(host_.missing_.count("hero_no_employees"), 1u);
  EXPECT_EQ(host_.missing_.count("month_2"), 1u);
  EXPECT_EQ(host_.missing_.count("hero_stopped"), 0u);
  EXPECT_EQ(host_.missing_.count("font_def_override"), 0u);
  for (int i = 1; i < locale_text_count; ++i) {
    EXPECT_FALSE(french->text(static_cast<Locale_Text>(i)).empty()) << locale_text_keys[i];
    EXPECT_FALSE(fallback->text(static_cast<Locale_Text>(i)).empty()) << locale_text_keys[i];
  }
  // No text-style record is loaded here: the labels are left empty instead of touching a font.
  for (const auto& label : french->status_labels_) EXPECT_TRUE(label.full.empty());

  // The formatting members use the language's separators and era word.
  EXPECT_EQ(french->format_int(1234567), "1 234 567");
  EXPECT_EQ(french->format_decimal(1.5f), "1,50");
  // The float nearest to 2.675 is about 2.67499995, so rounding its exact value would give 2,67.
  // The expected 2,68 pins the result a reader of the decimal number looks for, and a change of
  // rounding method would show up here.
  EXPECT_EQ(french->format_float(2.675f, 2), "2,68");
  // A negative year loses its sign and gets the era word. A positive one gets neither an era word
  // nor a thousand separator, even with five digits.
  EXPECT_EQ(french->format_year(-2500), "2500 av. J.-C.");
  EXPECT_EQ(french->format_year(12000), "12000");
  // Zero is the start of 1970, written as day, month and year without leading zeros.
  EXPECT_EQ(french->format_date(0), "1/1/1970");
  // The argument is in ticks, not seconds, and the 64-bit type keeps the product from overflowing.
  // The seconds amount to 18674 whole days after the start of 1970, which is 16 February 2021.
  EXPECT_EQ(french->format_date(int64_t{1613486488} * ticks_per_second), "16/2/2021");
}

TEST_F(Locale_Record, dynamic_texts_are_looked_up_in_the_record_then_the_default_then_returned_as_keys) {
  A_Locale* french = load(french_file);
  A_Locale* fallback = load(partial_default_file());
  ASSERT_NE(french, nullptr);
  ASSERT_NE(fallback, nullptr);
  // There is no link pass here: dynamic texts are not completed in advance but looked up at the
  // moment they are asked for.
  host_.current_ = french;
  host_.default_ = fallback;

  EXPECT_EQ(french->dynamic_text("guide.welcome"), "Bienvenue");
  EXPECT_TRUE(host_.missing_.empty());
  EXPECT_EQ(french->dynamic_text("guide.only_default"), "Only in the default");
  EXPECT_EQ(french->dynamic_text("guide.only_default"), "Only in the default");
  // The key was asked for twice and is held once, because the notes are a set. It is noted
  // although the default had an answer.
  EXPECT_EQ(host_.missing_, std::set<std::string>{"guide.only_default"});
  // An unknown dynamic key comes back bare, without the @ that marks a missing fixed text.
  EXPECT_EQ(french->dynamic_text("guide.nowhere"), "guide.nowhere");
  EXPECT_EQ(host_.missing_.count("guide.nowhere"), 1u);

  // The default language asked for a key it lacks answers the key and notes nothing.
  host_.missing_.clear();
  // The notes were cleared first, so one left over from the French lookups cannot hide what this
  // call does.
  EXPECT_EQ(fallback->dynamic_text("guide.elsewhere"), "guide.elsewhere");
  EXPECT_TRUE(host_.missing_.empty());

  // With a single language a lacking key is noted and answered with itself.
  host_.default_ = nullptr;
  EXPECT_EQ(french->dynamic_text("guide.alone"), "guide.alone");
  EXPECT_EQ(host_.missing_.count("guide.alone"), 1u);
}

TEST_F(Locale_Record, empty_locale_shows_every_key) {
  // This record is made without a file, so its name is kept as given, without leading colons, and
  // its texts are empty until the link pass.
  ASSERT_TRUE(registry_.add_atom<A_Locale>(A_Locale::empty_locale_name));
  auto* empty = registry_.first<A_Locale>();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->name(), "_empty_locale");
  choose_and_link(empty, nullptr);
  EXPECT_EQ(empty->hero_no_employees, "@hero_no_employees");
  EXPECT_EQ(empty->menu_loading_press_any_key, "@menu_loading_press_any_key");
  EXPECT_TRUE(empty->font_def_override.empty());
  // With no file and no default language, each text apart from font_def_override is noted as
  // missing.
  EXPECT_EQ(host_.missing_.size(), 499u);
  // Formatting still works on the placeholders.
  EXPECT_EQ(empty->format_int(1000), "1@format_thousand_separator000");
}

TEST_F(Locale_Record, month_outside_the_year_is_a_failed_check) {
  // The texts are set by hand and nothing is linked, since month_name needs just the members.
  ASSERT_TRUE(registry_.add_atom<A_Locale>("months"));
  auto* locale = registry_.first<A_Locale>();
  locale->month_1 = "January";
  locale->month_12 = "December";
  // Comparing addresses shows that month_name returns a reference to the member and not a copy.
  EXPECT_EQ(&locale->month_name(0), &locale->month_1);
  EXPECT_EQ(locale->month_name(11), "December");
  // The valid range is 0 to 11; both neighbours of it have to throw instead of reading another
  // text.
  EXPECT_THROW(locale->month_name(12), std::runtime_error);
  EXPECT_THROW(locale->month_name(-1), std::runtime_error);
}

TEST_F(Locale_Record, value_forms_of_a_language_file) {
  // The forms tried are a number used as a text, an empty text, a dynamic list with a number and a
  // repeated key, an unknown key and a private one.
  A_Locale* locale = load(write_record_file("forms.lua", "forms",
                                            "  diag_yes = 12,\n"
                                            "  diag_no = '',\n"
                                            "  dynamic = { { 'a', 'first' }, { 'b', 7 }, { 'a', 'second' } },\n"
                                            "  unknown_text = 'x',\n"
                                            "  __private = 'y',\n"));
  ASSERT_NE(locale, nullptr);
  EXPECT_EQ(locale->diag_yes, "12");
  EXPECT_EQ(locale->diag_no, "");
  EXPECT_TRUE(locale->dynamic.empty());
  EXPECT_EQ(locale->dynamic_texts_.size(), 2u);
  // Of two pairs with the same key the first one is kept.
  EXPECT_EQ(locale->dynamic_texts_.at("a"), "first");
  EXPECT_EQ(locale->dynamic_texts_.at("b"), "7");

  // The fingerprint: name and type, the texts present in key order, then every dynamic pair.
  Z_Atom_Hash expected;
  expected.add_string("::forms");
  expected.add_int(AT_locale);
  expected.add_string("12");
  // The empty diag_no is in the file, so it enters the hash, whereas a key that is left out adds
  // nothing.
  expected.add_string("");
  // Three pairs are hashed although the map holds two: the dropped second pair for a still changes
  // the fingerprint.
  expected.add_string_pairs({{"a", "first"}, {"b", "7"}, {"a", "second"}});
  // Compared before linking, while diag_no is still empty and has not yet become a placeholder.
  EXPECT_EQ(locale->atom_hash(), expected.value());

  EXPECT_TRUE(lines_of(log_, '1').empty());  // nothing at load
  choose_and_link(locale, nullptr);
  EXPECT_EQ(locale->diag_no, "@diag_no");  // an empty text counts as missing
  const auto warnings = lines_of(log_, '1');
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0], "[Z_Atom::post_link] Unknwon member [unknown_text] defined in atom [::forms].");
}

TEST_F(Locale_Record, malformed_values_fail_the_load_with_their_key) {
  struct Case {
    const char* fields;
    const char* key;
  };
  // A number passes as a text, but a table or a boolean does not. An entry of dynamic has to be a
  // pair of exactly two plain values, so three, one or a nested table are refused, and dynamic
  // itself has to be a list. In each case the error names the top-level key, not the entry.
  const Case cases[] = {
      {"  hero_stopped = { 'a' },\n", "hero_stopped"},     {"  month_12 = true,\n", "month_12"},
      {"  dynamic = { { 'a', 'b', 'c' } },\n", "dynamic"}, {"  dynamic = { { 'a' } },\n", "dynamic"},
      {"  dynamic = { { 'a', { 'b' } } },\n", "dynamic"},  {"  dynamic = 'text',\n", "dynamic"},
  };
  int n = 0;
  for (const Case& c : cases) {
    log_.clear();
    const std::string name = "bad" + std::to_string(n++);
    const std::string path = write_record_file(name + ".lua", name, c.fields);
    // A refused language adds no record, so the registry is still empty after the last case, yet
    // it remembers that a load failed.
    EXPECT_FALSE(registry_.load_atom<A_Locale>(path)) << c.fields;
    const auto errors = lines_of(log_, '2');
    ASSERT_EQ(errors.size(), 2u) << c.fields;
    EXPECT_EQ(errors[0], "Wrong format of property [" + std::string(c.key) + "] in the atom [::" + name + "].");
    EXPECT_EQ(errors[1], "Cannot load atom [::" + name + "].");
  }
  EXPECT_TRUE(registry_.atoms_.empty());
  EXPECT_TRUE(registry_.has_load_errors());
}

TEST_F(Locale_Record, status_labels_of_the_current_language_are_measured_in_the_card_style) {
  // The fixture does not set fonts up, because the other tests of this record need none. This has
  // to come before the font is opened below.
  init_fonts();
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  A_Locale* current = load(write_record_file("labels.lua", "labels",
                                             "  hero_no_employees = 'Idle',\n"
                                             "  farmer_waiting = 'Waiting',\n"
                                             "  farmer_sowning = 'Sowing',\n"
                                             "  farmer_harvesting = 'Harvesting',\n"
                                             "  service_no_route = 'There is no road from the shrine to any "
                                             "house that needs this service',\n"));
  A_Locale* fallback = load(partial_default_file());
  ASSERT_NE(current, nullptr);
  ASSERT_NE(fallback, nullptr);
  // The style record is added by hand with one style filled in; loading it from a file would
  // demand every style.
  ASSERT_TRUE(registry_.add_atom<A_Font>("styles"));
  auto* fonts = registry_.first<A_Font>();
  fonts->card_activity.font_ = Z_Font::load(host_.fonts_, "../../data/ui/fonts/DejaVuSans.ttf", 14);
  ASSERT_NE(fonts->card_activity.font_, nullptr);
  // The host has to know the style record before linking, which measures the labels. Without it
  // they stay empty, as in the second-language test.
  host_.font_record_ = fonts;
  choose_and_link(current, fallback);

  const Status_Labels& labels = current->status_labels_;
  EXPECT_EQ(labels[0].full, "Idle");
  // A label that fits the card is the same in both forms.
  EXPECT_EQ(labels[0].shortened, "Idle");
  EXPECT_EQ(labels[1].full, "Stopped");  // completed from the default first
  EXPECT_EQ(labels[10].full, "Waiting");
  EXPECT_EQ(labels[11].full, "Sowing");
  EXPECT_EQ(labels[12].full, "Harvesting");
  // Neither language has this text, so the placeholder itself becomes the label.
  EXPECT_EQ(labels[3].full, "@production_full_storage");
  const Status_Label& long_label = labels[23];
  EXPECT_EQ(long_label.full, current->service_no_route);
  // Guards the next line: with fewer than three characters the subtraction would wrap around and
  // substr would throw.
  ASSERT_GT(long_label.shortened.size(), 3u);
  EXPECT_EQ(long_label.shortened.substr(long_label.shortened.size() - 3), "...");
  // The dots must not use up what the cut saved: the short form, dots included, has to stay below
  // the full length.
  EXPECT_LT(long_label.shortened.size(), long_label.full.size());
  for (const auto& label : labels) EXPECT_FALSE(label.full.empty());
  // Only the current language has labels.
  for (const auto& label : fallback->status_labels_) {
    EXPECT_TRUE(label.full.empty());
    EXPECT_TRUE(label.shortened.empty());
  }
}
