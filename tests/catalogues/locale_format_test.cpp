// Number, year, date and time formatting: the worked cases, separators of other lengths, values
// outside the usual range, and fixed time zones for the local time of day.
#include "catalogues/locale_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <memory>

#include "support/log_capture.h"

using catalogue::Locale_Format_Texts;

namespace {

const Locale_Format_Texts english{",", ".", "BC"};

struct Int_Case {
  int32_t value;
  const char* separator;
  const char* expected;
};

const Int_Case int_cases[] = {
    {0, ",", "0"},
    {123, ",", "123"},
    {999, ",", "999"},
    {1000, ",", "1,000"},
    {1234, ",", "1,234"},
    {-1234, ",", "-1,234"},
    {9999, ",", "9,999"},
    {999999, ",", "999,999"},
    {1000000, ",", "1,000,000"},
    {123456789, ",", "123,456,789"},
    {-123456789, ",", "-123,456,789"},
    {1111111111, ",", "1,111,111,111"},
    {-1111111110, ",", "-1,111,111,110"},
    {2147483647, ",", "2,147,483,647"},
    {std::numeric_limits<int32_t>::min(), ",", "-2,147,483,648"},
    {-12, ",", "-12"},
    {-123, ",", "-123"},
    {1234567, "", "1234567"},
    {-1234567, "", "-1234567"},
    {1234567, "\xC2\xA0",
     "1\xC2\xA0"
     "234\xC2\xA0"
     "567"},
    {-12345, "::", "-12::345"},
};

TEST(Locale_Format, format_int) {
  for (const auto& c : int_cases) {
    Locale_Format_Texts texts{c.separator, ".", "BC"};
    EXPECT_EQ(catalogue::format_int(texts, c.value), c.expected) << c.value << " with [" << c.separator << "]";
  }
}

struct Decimal_Case {
  float value;
  const char* before;
  const char* after;
};

const Decimal_Case decimal_cases[] = {
    {0.0f, "0", "0"},
    {0.005f, "0", "0"},
    {-0.005f, "0", "0"},
    {0.01f, "0", "01"},
    {0.25f, "0", "25"},
    {0.5f, "0", "50"},
    {1.5f, "1", "50"},
    {3.0f, "3", "00"},
    {1.999f, "1", "99"},
    {12.345f, "12", "34"},
    {1234.5678f, "1234", "56"},
    {-1.5f, "-1", "50"},
    {-0.5f, "-0", "50"},
    // A fraction within half a millionth below 1 renders as "1.000000"; its digits are taken by
    // position, the integer part stays.
    {0.9999996f, "0", "00"},
    // Beyond the int range the integer part is written in full; NaN and infinities as zero.
    {3.0e9f, "3000000000", "00"},
    {-3.0e9f, "-3000000000", "00"},
    {std::numeric_limits<float>::quiet_NaN(), "0", "0"},
    {std::numeric_limits<float>::infinity(), "0", "0"},
    {-std::numeric_limits<float>::infinity(), "0", "0"},
};

TEST(Locale_Format, format_decimal) {
  for (const char* sep : {".", ",", "<>"}) {
    Locale_Format_Texts texts{",", sep, "BC"};
    for (const auto& c : decimal_cases)
      EXPECT_EQ(catalogue::format_decimal(texts, c.value), std::string(c.before) + sep + c.after) << c.value;
  }
}

struct Float_Case {
  float value;
  int32_t decimals;
  const char* before;
  const char* after;
};

const Float_Case float_cases[] = {
    {2.0f, -1, "2", "0"},
    {2.5f, -1, "2", "5"},
    {1.25f, -1, "1", "25"},
    {1.123456789f, -1, "1", "123457"},
    {0.001f, -1, "0", "0"},
    {-1.25f, -1, "-1", "25"},
    {-0.5f, -1, "-0", "5"},
    {2.6f, 0, "3", "0"},
    {-2.5f, 0, "-3", "0"},
    {0.29f, 1, "0", "3"},
    {3.14159f, 2, "3", "14"},
    {1.2f, 2, "1", "2"},
    {2.999f, 2, "3", "0"},
    {2.675f, 2, "2", "68"},
    {0.004f, 2, "0", "0"},
    {1.005f, 3, "1", "0"},
    {1.3333333f, 4, "1", "3333"},
    {12.5f, 4, "12", "5"},
    {0.1234567f, 7, "0", "123457"},
    // Counts outside -1...9 are taken as the nearest of them.
    {1.25f, -5, "1", "25"},
    {1.25f, 12, "1", "25"},
    {0.1234567f, std::numeric_limits<int32_t>::max(), "0", "123457"},
    {2.75f, std::numeric_limits<int32_t>::min(), "2", "75"},
    // Beyond 2^24 the rounding itself moves the value, as single precision does.
    {3.0e9f, 2, "2999999744", "0"},
    // A product with the scale too large for a float leaves the value as it is.
    {1.0e38f, 9, "99999996802856924650656260769173209088", "0"},
    {std::numeric_limits<float>::quiet_NaN(), 2, "0", "0"},
    {-std::numeric_limits<float>::infinity(), -1, "0", "0"},
};

TEST(Locale_Format, format_float) {
  for (const auto& c : float_cases)
    EXPECT_EQ(catalogue::format_float(english, c.value, c.decimals), std::string(c.before) + "." + c.after)
        << c.value << " to " << c.decimals;
  Locale_Format_Texts comma{".", ",", "BC"};
  EXPECT_EQ(catalogue::format_float(comma, 3.14159f, 2), "3,14");
}

TEST(Locale_Format, format_year) {
  EXPECT_EQ(catalogue::format_year(english, 0), "0");
  EXPECT_EQ(catalogue::format_year(english, 12000), "12000");
  EXPECT_EQ(catalogue::format_year(english, -1), "1 BC");
  EXPECT_EQ(catalogue::format_year(english, -2500), "2500 BC");
  EXPECT_EQ(catalogue::format_year(english, std::numeric_limits<int32_t>::min()), "2147483648 BC");
  Locale_Format_Texts other{".", ",", "av. J.-C."};
  EXPECT_EQ(catalogue::format_year(other, -2500), "2500 av. J.-C.");
  Locale_Format_Texts empty{"", "", ""};
  EXPECT_EQ(catalogue::format_year(empty, -7), "7 ");
}

// Sets TZ for the test's lifetime and restores the previous zone afterwards.
class Time_Zone {
 public:
  explicit Time_Zone(const char* zone) {
    const char* old = std::getenv("TZ");
    had_ = old != nullptr;
    if (had_) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~Time_Zone() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  bool had_ = false;
  std::string old_;
};

constexpr int64_t second = catalogue::ticks_per_second;
constexpr int64_t day = 86400 * second;
// 16 February 2021, 14:41:28 UTC.
constexpr int64_t build_time = int64_t(1613486488) * second;

TEST(Locale_Format, format_date_is_utc) {
  for (const char* zone : {"UTC0", "XST-9", "YST10"}) {
    Time_Zone tz(zone);
    EXPECT_EQ(catalogue::format_date(0), "1/1/1970") << zone;
    EXPECT_EQ(catalogue::format_date(build_time), "16/2/2021") << zone;
    EXPECT_EQ(catalogue::format_date(day - 1), "1/1/1970") << zone;
    EXPECT_EQ(catalogue::format_date(day), "2/1/1970") << zone;
    // Ticks are truncated toward zero to whole seconds.
    EXPECT_EQ(catalogue::format_date(-1), "1/1/1970") << zone;
    EXPECT_EQ(catalogue::format_date(-second), "31/12/1969") << zone;
  }
  // The ends of the 64-bit range still give their proleptic calendar dates.
  EXPECT_EQ(catalogue::format_date(std::numeric_limits<int64_t>::max()), "14/9/31197");
  EXPECT_EQ(catalogue::format_date(std::numeric_limits<int64_t>::min()), "19/4/-27258");
}

struct Time_Case {
  const char* zone;
  int64_t ticks;
  const char* expected;
};

const Time_Case time_cases[] = {
    {"UTC0", 9 * 3600 * second + 5 * 60 * second, "09:05"},
    {"UTC0", 0, "00:00"},
    {"UTC0", (23 * 3600 + 59 * 60 + 59) * second + second - 1, "23:59"},
    {"UTC0", (12 * 3600 + 30 * 60) * second, "12:30"},
    {"UTC0", build_time, "14:41"},
    // Nine hours east of UTC.
    {"XST-9", 0, "09:00"},
    {"XST-9", build_time, "23:41"},
    {"XST-9", (15 * 3600 + 30 * 60) * second, "00:30"},
};

TEST(Locale_Format, format_time_is_local) {
  for (const auto& c : time_cases) {
    Time_Zone tz(c.zone);
    EXPECT_EQ(catalogue::format_time(c.ticks), c.expected) << c.zone << " " << c.ticks;
  }
}

TEST(Locale_Format, date_and_time_use_different_zones) {
  // Half past midnight local time east of UTC still shows the previous day's UTC date.
  Time_Zone east("XST-9");
  int64_t ticks = 10 * day + (15 * 3600 + 30 * 60) * second;
  EXPECT_EQ(catalogue::format_time(ticks), "00:30");
  EXPECT_EQ(catalogue::format_date(ticks), "11/1/1970");
}

TEST(Locale_Format, failed_conversions) {
  vm_test::Log_Capture log;
  EXPECT_EQ(catalogue::format_time_of(nullptr), "00:00");
  EXPECT_EQ(catalogue::format_date_of(nullptr), "0/0/0");
  EXPECT_EQ(log.lines(),
            (std::vector<std::string>{"2|[A_Locale::format_time] Cannot convert UTC time to local time."}));
}

}  // namespace
