// The integer-format examples: the rows themselves (count, order, the telling rows, the sign and
// separator rules they follow). The formatter runs over every row in the catalogue tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "game/tile_examples.h"

namespace {
const Thousands_Format_Row& row(size_t number) { return thousands_format_expectations.at(number - 1); }

size_t digit_count(int64_t v) { return std::to_string(std::llabs(v)).size(); }
}  // namespace

TEST(Thousands_Format_Examples, rows) {
  ASSERT_EQ(thousands_format_expectations.size(), 93u);
  struct Case {
    size_t number;  // counted from 1
    int32_t value;
    const char* text;
  };
  const Case cases[] = {
      {1, 0, "0"},
      {2, 0, "0"},
      {12, 0, "0"},
      {3, 1, "1"},
      {4, 12, "12"},
      {5, 123, "123"},
      {6, 1234, "1,234"},
      {7, 12345, "12,345"},
      {8, 123456, "123,456"},
      {9, 1234567, "1,234,567"},
      {10, 12345678, "12,345,678"},
      {11, 123456789, "123,456,789"},
      {13, -1, "-1"},
      {15, -123, "-123"},
      {18, -123456, "-123,456"},
      {21, -123456789, "-123,456,789"},
      {22, 8, "8"},
      {23, 9, "9"},
      {24, 10, "10"},
      {31, 119, "119"},
      {32, 1110, "1,110"},
      {43, 111119, "111,119"},
      {44, 1111110, "1,111,110"},
      {56, 1111111110, "1,111,111,110"},
      {57, 1111111111, "1,111,111,111"},
      {92, -1111111110, "-1,111,111,110"},
      {93, -1111111111, "-1,111,111,111"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(row(c.number).value, c.value) << "row " << c.number;
    EXPECT_EQ(row(c.number).text, c.text) << "row " << c.number;
  }
}

TEST(Thousands_Format_Examples, make_up) {
  ASSERT_EQ(thousands_format_expectations.size(), 93u);
  // Zero three times, nothing else twice; each negative the mirror of a positive row.
  int zeros = 0;
  for (const Thousands_Format_Row& r : thousands_format_expectations) zeros += r.value == 0;
  EXPECT_EQ(zeros, 3);
  for (size_t k = 0; k < 9; ++k) {
    EXPECT_EQ(row(13 + k).value, -row(3 + k).value) << k;
    EXPECT_EQ(row(13 + k).text, "-" + row(3 + k).text) << k;
  }
  for (size_t k = 0; k < 36; ++k) {
    EXPECT_EQ(row(58 + k).value, -row(22 + k).value) << k;
    EXPECT_EQ(row(58 + k).text, "-" + row(22 + k).text) << k;
  }
  // Rows 22 to 57: n - 1 ones and a last digit of 0, 1, 8 or 9, by digit count.
  std::string expected_values;
  for (size_t r = 22; r <= 57; ++r) expected_values += std::to_string(row(r).value) + " ";
  EXPECT_EQ(expected_values,
            "8 9 10 11 18 19 110 111 118 119 1110 1111 1118 1119 11110 11111 11118 11119 111110 111111 111118 111119 "
            "1111110 1111111 1111118 1111119 11111110 11111111 11111118 11111119 111111110 111111111 111111118 "
            "111111119 1111111110 1111111111 ");
  // Every text: the digits of the value with a "," before each full group of three that has a
  // digit to its left, and "-" straight before the first digit.
  for (size_t r = 1; r <= 93; ++r) {
    const Thousands_Format_Row& x = row(r);
    std::string digits;
    for (char c : x.text)
      if (c != ',' && c != '-') digits += c;
    EXPECT_EQ(digits, std::to_string(std::llabs(x.value))) << "row " << r;
    const size_t d = digit_count(x.value);
    EXPECT_EQ(x.text.size(), d + (d - 1) / 3 + (x.value < 0 ? 1 : 0)) << "row " << r;
    for (size_t at = x.text.find(','); at != std::string::npos; at = x.text.find(',', at + 1)) {
      EXPECT_EQ((x.text.size() - at - 1) % 4, 3u) << "row " << r;  // three digits after, then the next group
      EXPECT_NE(x.text[at - 1], '-') << "row " << r;
    }
  }
}
