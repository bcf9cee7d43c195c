// Splitting, trimming, the first non-blank position, UTF-8 widening and pieces of a width.
#include "core/z_text_utils.h"

#include <gtest/gtest.h>

namespace {
using Tokens = std::vector<std::string>;

struct Split_Case {
  const char* text;
  Tokens all;        // split
  Tokens non_empty;  // split_non_empty
};

const Split_Case split_cases[] = {
    {"a, b ,c", {"a", "b", "c"}, {"a", "b", "c"}},
    {"a,,b", {"a", "", "b"}, {"a", "b"}},
    {"a,b,", {"a", "b"}, {"a", "b"}},
    {",", {""}, {}},
    {"", {}, {}},
    {"a,   ", {"a", ""}, {"a"}},
    {"\t x \t,y", {"x", "y"}, {"x", "y"}},
    {" \f\v\r\n", {""}, {}},
    // A non-breaking space is not white space and stays.
    {"\xC2\xA0x ,y", {"\xC2\xA0x", "y"}, {"\xC2\xA0x", "y"}},
};
}  // namespace

TEST(Text_Utils, split_table) {
  for (const auto& c : split_cases) {
    EXPECT_EQ(split(c.text, ','), c.all) << '"' << c.text << '"';
    EXPECT_EQ(split_non_empty(c.text, ','), c.non_empty) << '"' << c.text << '"';
  }
}

TEST(Text_Utils, trim_and_first_non_space) {
  EXPECT_EQ(trim(" \t a b \r\n"), "a b");
  EXPECT_EQ(trim_left("  a "), "a ");
  EXPECT_EQ(trim_right("  a "), "  a");
  EXPECT_EQ(trim(" \t "), "");
  EXPECT_EQ(first_non_space(""), std::string::npos);
  EXPECT_EQ(first_non_space(" \t \t"), std::string::npos);
  EXPECT_EQ(first_non_space("  x"), 2u);
}

// A language's text with its marks filled one at a time: only the first of a mark, and a text
// without the mark as it was.
TEST(Text_Utils, replace_first_fills_the_first_mark) {
  EXPECT_EQ(replace_first("$N$ of $N$", "$N$", "3"), "3 of $N$");
  EXPECT_EQ(replace_first("no mark", "$N$", "3"), "no mark");
  EXPECT_EQ(replace_first("$N$", "$N$", ""), "");
}

TEST(Text_Utils, utf8_to_wide) {
  // One wide character per code point of the Basic Multilingual Plane: 1-, 2- and 3-byte forms.
  EXPECT_EQ(utf8_to_wide("a\xC3\xA9\xE2\x82\xAC"), u"a\u00E9\u20AC");
  // Above the plane a surrogate pair.
  EXPECT_EQ(utf8_to_wide("\xF0\x9F\x98\x80"), u"\xD83D\xDE00");
  // Malformed input becomes the replacement character and decoding goes on.
  EXPECT_EQ(utf8_to_wide("\xFFx\xC3"), u"\uFFFDx\uFFFD");
  EXPECT_EQ(utf8_to_wide("\xE2\x82x"), u"\uFFFDx");
  // Stops at the first NUL.
  EXPECT_EQ(utf8_to_wide(std::string("ab\0cd", 5)), u"ab");
  EXPECT_EQ(utf8_to_wide(""), u"");
}

TEST(Text_Utils, split_to_width) {
  // Ten pixels a byte, so that a two-byte character is twenty wide.
  const Text_Width measure = [](const std::string& text) { return static_cast<int>(text.size()) * 10; };
  struct Case {
    const char* text;
    int width;
    Tokens pieces;
  };
  const Case cases[] = {
      {"", 30, {}},
      {"abc", 30, {"abc"}},
      {"abcdefg", 30, {"abc", "def", "g"}},
      // A character is never cut: the piece ends before it.
      {"ab\xC3\xA9"
       "cd",
       30,
       {"ab",
        "\xC3\xA9"
        "c",
        "d"}},
      // One wider than the width stands alone.
      {"a\xE2\x82\xAC"
       "b",
       20,
       {"a", "\xE2\x82\xAC", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_to_width(c.text, c.width, measure), c.pieces) << c.text;
}

TEST(Text_Utils, fit_lines) {
  // Ten pixels a byte.
  const Text_Width measure = [](const std::string& text) { return static_cast<int>(text.size()) * 10; };
  struct Case {
    const char* name;
    const char* text;
    int width;
    int lines;
    Tokens fitted;
    bool cut;
  } cases[] = {
      {"fits one line", "one two", 100, 2, {"one two"}, false},
      {"breaks at a space", "waiting for the crop", 125, 2, {"waiting for", "the crop"}, false},
      {"the rest on the last line, cut", "no route to the next stop", 125, 2, {"no route to", "the next ..."}, true},
      {"one line only", "waiting for the crop", 125, 1, {"waiting f..."}, true},
      {"a word wider than the width", "abcdefghijklmno ok", 105, 2, {"abcdefg...", "ok"}, true},
      {"spaces run together", "  a   b  ", 100, 2, {"a b"}, false},
      {"empty", "", 100, 2, {}, false},
  };
  for (const Case& c : cases) {
    bool cut = !c.cut;
    EXPECT_EQ(fit_lines(c.text, c.width, c.lines, measure, &cut), c.fitted) << c.name;
    EXPECT_EQ(cut, c.cut) << c.name;
  }
}
