// The integer-format examples run through the text catalogue's formatter with the "," separator
// of the English locale.
#include <gtest/gtest.h>

#include "catalogues/locale_format.h"
#include "game/tile_examples.h"

TEST(Thousands_Format_Table, every_row_through_format_int) {
  const catalogue::Locale_Format_Texts texts{",", ".", "BC"};
  ASSERT_EQ(thousands_format_expectations.size(), 93u);
  int failed = 0;
  for (size_t i = 0; i < thousands_format_expectations.size(); ++i) {
    const auto& r = thousands_format_expectations[i];
    const std::string got = catalogue::format_int(texts, r.value);
    if (got != r.text && ++failed <= 20)
      ADD_FAILURE() << "row " << i + 1 << ": value " << r.value << " gives \"" << got << "\", expected \"" << r.text
                    << "\"";
  }
  EXPECT_EQ(failed, 0);
}
