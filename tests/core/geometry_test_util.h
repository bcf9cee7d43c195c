// Helpers shared by the tile-geometry tests: readable points in failure messages, the expression
// text of a failed check, and a cap on how many failing table rows one test reports.
#pragma once

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/z_point.h"

inline void PrintTo(const Z_Point& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }

inline std::string show(Z_Point p) {
  std::ostringstream s;
  PrintTo(p, &s);
  return s.str();
}

// Runs f and returns the expression part of the failed check it raised ("code: ..." of the
// exception text), or a marker when nothing failed.
template <typename F>
std::string failed_check_code(F&& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    const std::string text = e.what();
    const std::string key = ", code: ";
    if (text.rfind("Assert exception. File: ", 0) != 0) return "<not a failed check: " + text + ">";
    const size_t at = text.rfind(key);
    return at == std::string::npos ? "<no code in: " + text + ">" : text.substr(at + key.size());
  }
  return "<no failure>";
}

// Reports the first few failing rows of a table by their values and counts the rest, so a broken
// function does not bury the output under thousands of lines.
class Row_Failures {
 public:
  explicit Row_Failures(const char* table) : table_(table) {}
  ~Row_Failures() { EXPECT_EQ(count_, 0) << "failing rows in " << table_; }

  void add(size_t row, const std::string& what) {
    if (++count_ <= 20) ADD_FAILURE() << table_ << " row " << row << ": " << what;
  }

 private:
  const char* table_;
  int count_ = 0;
};
