// Message writers: the blank rules between items and the forms of points.
#include <gtest/gtest.h>

#include "core/z_console.h"

namespace {
// Checks how message items are joined into text, and where messages go when no console exists.
// Each row pairs a function that builds one message with the exact text expected, and a single
// loop compares them. Together the rows fix one rule: a blank goes between two neighbouring
// values, while a string literal joins its neighbours directly, as in 3 << "x" << 4L << 5u giving
// "3x4 5".
struct Writer_Case {
  const char* name;
  std::string (*build)();
  const char* expected;
};

template <typename F>
std::string text_of(F fill) {
  z_message m;
  fill(m);
  // Copied into a string of its own, since m is gone once the function returns.
  std::string t = m.text();
  return t;
}

const Writer_Case writer_cases[] = {
    {"literal, string, literal",
     [] { return text_of([](Z_Console_Wr& w) { w << "Saving quicksave: " << std::string("q_1") << "..."; }); },
     "Saving quicksave: q_1..."},
    {"two integers", [] { return text_of([](Z_Console_Wr& w) { w << 1 << 2; }); }, "1 2"},
    {"string first", [] { return text_of([](Z_Console_Wr& w) { w << std::string("abc") << 5; }); }, "abc 5"},
    {"literal then two numbers", [] { return text_of([](Z_Console_Wr& w) { w << "n=" << 3 << 4; }); }, "n=3 4"},
    {"points", [] { return text_of([](Z_Console_Wr& w) { w << Z_Point(1, -2) << Z_Grid_Point(3, 4); }); },
     "ZP{1,-2} ZGP{3,4}"},
    {"float default form", [] { return text_of([](Z_Console_Wr& w) { w << "f " << 1.0f / 3.0f; }); }, "f 0.333333"},
    {"empty", [] { return text_of([](Z_Console_Wr&) {}); }, ""},
    {"literals only",
     [] {
       return text_of([](Z_Console_Wr& w) {
         w << "a "
           << "b"
           << "c";
       });
     },
     "a bc"},
    {"two strings", [] { return text_of([](Z_Console_Wr& w) { w << std::string("a") << std::string("b"); }); }, "a b"},
    {"number then literal", [] { return text_of([](Z_Console_Wr& w) { w << 3 << "x" << 4L << 5u; }); }, "3x4 5"},
};
}  // namespace

TEST(Console_Writer, blank_rules) {
  for (const auto& c : writer_cases) EXPECT_EQ(c.build(), c.expected) << c.name;
}

TEST(Console_Writer, without_a_console_writes_to_standard_error_only) {
  // The expected text holds only while no console object exists, so a leftover instance stops the
  // test here.
  ASSERT_EQ(Z_Console::instance_, nullptr);
  testing::internal::CaptureStderr();
  // Each temporary message ends with its statement, so the three lines are complete before the
  // capture is read.
  z_warning() << "no console" << 1;
  z_error() << "twice";
  z_message() << "plain";
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "<WARNING> no console1\n<ERROR> twice\nplain\n");
}
