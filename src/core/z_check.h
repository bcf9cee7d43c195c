// Internal consistency checks. A failed check writes a report (error output, crash log, log file)
// and throws; checks guard programming errors only, never bad input from files.
#pragma once

#include <stdexcept>
#include <string>

#define Z_CHECK_STR2(x) #x
#define Z_CHECK_STR(x) Z_CHECK_STR2(x)

// Writes the report of a failed check; returns normally.
void report_assertion(const std::string& file_text, const std::string& line_text, const std::string& code_text);

// The text of the runtime error a failed check throws.
std::string assertion_exception_text(const std::string& file_text, const std::string& line_text,
                                     const std::string& code_text);

[[noreturn]] void assertion_failed(const std::string& file_text, const std::string& line_text,
                                   const std::string& code_text);

// The file text is the source path as written inside a string literal: quoted, backslashes doubled.
#define Z_ASSERT(expr)                                                                  \
  do {                                                                                  \
    if (!(expr)) assertion_failed(Z_CHECK_STR(__FILE__), Z_CHECK_STR(__LINE__), #expr); \
  } while (0)

// A check whose report names the expression as given in code_text (a literal), for checks whose
// reported text must stay exactly as users and tools know it.
#define Z_ASSERT_AS(expr, code_text)                                                        \
  do {                                                                                      \
    if (!(expr)) assertion_failed(Z_CHECK_STR(__FILE__), Z_CHECK_STR(__LINE__), code_text); \
  } while (0)

// A check that carries a message instead of an expression; it always fails.
#define Z_ASSERT_MSG(msg) assertion_failed(Z_CHECK_STR(__FILE__), Z_CHECK_STR(__LINE__), msg)
