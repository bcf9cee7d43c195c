// Number, year, date and time formatting. Every conversion is bounded: values beyond the int
// range, NaN and infinities never reach a float-to-int cast, and a failed calendar conversion is
// never read.
#include "catalogues/locale_format.h"

#include <cmath>
#include <cstdio>

#include "core/z_console.h"

namespace catalogue {
namespace {

// The fraction of a magnitude below 1 rounded to six places, as printf's "%f" renders it but
// independent of the C locale: "0." and six digits, or "1.000000" for a fraction within half a
// millionth below 1. The product fits a double exactly (24 + 20 bits), and rint rounds half to
// even like printf does.
std::string six_places(float fraction) {
  double scaled = static_cast<double>(fraction) * 1e6;
  long long n = std::llrint(scaled);
  if (n >= 1000000) return "1.000000";
  if (n < 0) n = 0;
  char buf[32];
  std::snprintf(buf, sizeof buf, "0.%06lld", n);
  return buf;
}

bool in_int_range(float whole) {
  double d = whole;
  return d >= -2147483648.0 && d < 2147483648.0;
}

// The decimal text of a whole float value.
std::string whole_text(float whole) {
  if (in_int_range(whole)) return std::to_string(static_cast<int32_t>(whole));
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(whole));
  return buf;
}

// As whole_text, with a minus sign in front of a zero integer part of a negative value.
std::string signed_whole_text(float value, float whole) {
  std::string text = whole_text(whole);
  if (value < 0.0f && whole == 0.0f) text.insert(text.begin(), '-');
  return text;
}

std::string zero_form(std::string_view separator) {
  std::string text = "0";
  text += separator;
  text += '0';
  return text;
}

}  // namespace

std::string format_int(const Locale_Format_Texts& texts, int32_t value) {
  int64_t magnitude = value < 0 ? -static_cast<int64_t>(value) : value;
  std::string digits = std::to_string(magnitude);
  size_t groups = (digits.size() - 1) / 3;
  size_t lead = digits.size() - 3 * groups;
  std::string text;
  if (value < 0) text += '-';
  text.append(digits, 0, lead);
  for (size_t g = 0; g < groups; ++g) {
    text += texts.thousand_separator;
    text.append(digits, lead + 3 * g, 3);
  }
  return text;
}

std::string format_decimal(const Locale_Format_Texts& texts, float value) {
  if (!std::isfinite(value) || std::fabs(value) < 0.01f) return zero_form(texts.decimal_separator);
  float whole = std::trunc(value);
  float fraction = std::fabs(value) - std::fabs(whole);
  std::string rendered = six_places(fraction);
  std::string text = signed_whole_text(value, whole);
  text += texts.decimal_separator;
  text.append(rendered, 2, 2);
  return text;
}

std::string format_float(const Locale_Format_Texts& texts, float value, int32_t decimals) {
  if (!std::isfinite(value)) return zero_form(texts.decimal_separator);
  if (decimals < -1) decimals = -1;
  if (decimals > 9) decimals = 9;
  if (decimals != -1) {
    float scale = static_cast<float>(static_cast<int32_t>(std::pow(10.0, decimals)));
    float product = value * scale;
    // A product too large for a float belongs to a value that has no fraction anyway.
    if (std::isfinite(product)) value = std::round(product) / scale;
  }
  float whole = std::trunc(value);
  float fraction = std::fabs(value) - std::fabs(whole);
  std::string rendered = six_places(fraction);
  if (decimals != -1 && rendered.size() > static_cast<size_t>(decimals) + 2) rendered.resize(decimals + 2);
  if (std::fabs(fraction) < 0.01f) {
    std::string text = whole_text(whole);
    text += texts.decimal_separator;
    text += '0';
    return text;
  }
  std::string digits = rendered.substr(2);
  size_t last = digits.find_last_not_of('0');
  if (last != std::string::npos) digits.resize(last + 1);
  std::string text = signed_whole_text(value, whole);
  text += texts.decimal_separator;
  text += digits;
  return text;
}

std::string format_year(const Locale_Format_Texts& texts, int32_t year) {
  if (year >= 0) return std::to_string(year);
  std::string text = std::to_string(-static_cast<int64_t>(year));
  text += ' ';
  text += texts.bc;
  return text;
}

std::string format_date_of(const std::tm* utc) {
  if (!utc) return "0/0/0";
  return std::to_string(utc->tm_mday) + "/" + std::to_string(static_cast<int64_t>(utc->tm_mon) + 1) + "/" +
         std::to_string(static_cast<int64_t>(utc->tm_year) + 1900);
}

std::string format_time_of(const std::tm* local) {
  if (!local) {
    z_error() << "[A_Locale::format_time] Cannot convert UTC time to local time.";
    return "00:00";
  }
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d", local->tm_hour, local->tm_min);
  return buf;
}

std::string format_date(const int64_t& ticks) {
  std::time_t seconds = static_cast<std::time_t>(ticks / ticks_per_second);
  std::tm utc{};
  return format_date_of(gmtime_r(&seconds, &utc));
}

std::string format_time(const int64_t& ticks) {
  std::time_t seconds = static_cast<std::time_t>(ticks / ticks_per_second);
  std::tm local{};
  return format_time_of(localtime_r(&seconds, &local));
}

}  // namespace catalogue
