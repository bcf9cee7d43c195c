// How the interface writes numbers, years, dates and times. The language record hands in the few
// texts these depend on (separators and the era word); digits and signs are the same everywhere.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace catalogue {

struct Locale_Format_Texts {
  std::string_view thousand_separator;
  std::string_view decimal_separator;
  std::string_view bc;
};

// A whole number with the thousands separator between groups of three digits: "-1,234".
std::string format_int(const Locale_Format_Texts& texts, int32_t value);

// The integer part, the decimal separator and two fraction digits, cut (not rounded) after the
// second: 12.345 gives "12.34"; a magnitude below 0.01 gives "0.0". NaN and infinities give
// "0.0" too; integer parts beyond the int range are written in full.
std::string format_decimal(const Locale_Format_Texts& texts, float value);

// The value rounded to `decimals` places (-1: not rounded, up to six places) with its trailing
// zeros dropped: (2.5, -1) gives "2.5", (2.999, 2) gives "3.0". A count outside -1...9 is taken
// as the nearest of -1 and 9; NaN and infinities give "0.0".
std::string format_float(const Locale_Format_Texts& texts, float value, int32_t decimals);

// A year of the game's calendar: 2500 years before the common era (-2500) give "2500 BC".
std::string format_year(const Locale_Format_Texts& texts, int32_t year);

// Time points are 100-nanosecond ticks since 1970-01-01 00:00 UTC.
inline constexpr int64_t ticks_per_second = 10000000;

// The UTC date, day/month/year without leading zeros: "16/2/2021".
std::string format_date(const int64_t& ticks);
// The local time of day as hours and minutes: "09:05".
std::string format_time(const int64_t& ticks);

// The two steps after the calendar conversion; a null conversion result is the conversion's
// failure. A failed date gives "0/0/0"; a failed time logs an error and gives "00:00".
std::string format_date_of(const std::tm* utc);
std::string format_time_of(const std::tm* local);

}  // namespace catalogue
