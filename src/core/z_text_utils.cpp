// Splitting, trimming and UTF-8 widening.
#include "core/z_text_utils.h"

#include <algorithm>
#include <cstdint>

// Works on text byte by byte: trimming, splitting into trimmed tokens, widening UTF-8 to UTF-16
// and fitting text to a pixel width. Splitting builds on the trimming helpers, while fit_lines
// takes its words from split_non_empty and its cuts from ellipsize_text. Widths come solely from
// the caller's measure function, so the fitting code knows no font. Nothing is kept between calls;
// the results are new strings and vectors.
bool is_white_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

// The inserted value is not searched again, so a mark inside it stays. An empty mark is found at
// position 0, which puts the value in front of the text.
std::string replace_first(std::string text, const std::string& mark, const std::string& value) {
  const size_t at = text.find(mark);
  if (at != std::string::npos) text.replace(at, mark.size(), value);
  return text;
}

std::string trim_left(const std::string& text) {
  size_t first = first_non_space(text);
  // Blank text needs its own case, because substr with npos as its start would throw.
  return first == std::string::npos ? std::string() : text.substr(first);
}

std::string trim_right(const std::string& text) {
  size_t end = text.size();
  while (end > 0 && is_white_space(text[end - 1])) --end;
  return text.substr(0, end);
}

std::string trim(const std::string& text) { return trim_right(trim_left(text)); }

size_t first_non_space(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (!is_white_space(text[i])) return i;
  return std::string::npos;
}

// For example, "a,,b," split at ',' moves start through 0, 2, 3 and 5 and gives "a", "" and "b".
std::vector<std::string> split(const std::string& text, char delimiter) {
  std::vector<std::string> tokens;
  size_t start = 0;
  // A token ends at a delimiter or at the end; reading stops when nothing is left after the last
  // delimiter, which is why a trailing delimiter adds no empty token.
  while (start < text.size()) {
    size_t end = text.find(delimiter, start);
    if (end == std::string::npos) end = text.size();
    tokens.push_back(trim(text.substr(start, end - start)));
    start = end + 1;
  }
  return tokens;
}

// Tokens arrive trimmed, so one made of blanks alone is dropped too.
std::vector<std::string> split_non_empty(const std::string& text, char delimiter) {
  std::vector<std::string> tokens;
  for (auto& token : split(text, delimiter))
    if (!token.empty()) tokens.push_back(std::move(token));
  return tokens;
}

std::u16string utf8_to_wide(const std::string& text) {
  std::u16string out;
  const auto* s = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  size_t i = 0;
  while (i < n && s[i] != 0) {
    const unsigned char b = s[i];
    uint32_t cp = 0;
    size_t len = 0;
    // Smallest code point a sequence of this length may encode: C1 81 decodes to 0x41, below 0x80,
    // and is refused as overlong.
    uint32_t min = 0;
    if (b < 0x80) {
      cp = b, len = 1;
    } else if ((b & 0xE0) == 0xC0) {
      cp = b & 0x1F, len = 2, min = 0x80;
    } else if ((b & 0xF0) == 0xE0) {
      cp = b & 0x0F, len = 3, min = 0x800;
    } else if ((b & 0xF8) == 0xF0) {
      cp = b & 0x07, len = 4, min = 0x10000;
    } else {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // k counts the bytes taken, lead byte included, so even a failed sequence moves i forward by
    // at least one.
    size_t k = 1;
    for (; k < len && i + k < n; ++k) {
      if ((s[i + k] & 0xC0) != 0x80) break;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (k < len || cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
      out.push_back(0xFFFD);
      i += k;  // resynchronise at the first byte that did not continue the sequence
      continue;
    }
    if (cp >= 0x10000) {
      // U+1F600 becomes 0xF600 here; its upper ten bits, 0x3D, give D83D and its lower ten, 0x200,
      // give DE00.
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += len;
  }
  return out;
}

namespace {
bool utf8_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

std::string ellipsize_text(const std::string& text, int width, const Text_Width& measure) {
  int text_width = measure(text);
  // A text of no width always fits; the overflow ratio below would divide by it.
  if (text_width <= width || text_width <= 0) return text;
  float ratio = static_cast<float>(text_width - width) / static_cast<float>(text_width);
  long code_points = std::count_if(text.begin(), text.end(), [](char c) { return !utf8_continuation(c); });
  if (code_points <= 1) return text;
  // Keeps the share of characters that fits, less three to make room for the dots: 20 characters
  // measuring 200 for a width of 100 give 20 * 0.5 - 3 = 7. At least one is kept.
  long keep = std::max(1L, static_cast<long>(static_cast<float>(code_points) * (1.0f - ratio) - 3.0f));
  size_t end = 0;
  // Stops at the first byte of the character after the kept ones, so no multi-byte character is
  // cut in half.
  for (long seen = 0; end < text.size(); ++end) {
    if (!utf8_continuation(text[end])) {
      if (seen == keep) break;
      ++seen;
    }
  }
  return text.substr(0, end) + "...";
}

std::vector<std::string> split_to_width(const std::string& text, int width, const Text_Width& measure) {
  std::vector<std::string> pieces;
  std::string piece;
  for (size_t at = 0; at < text.size();) {
    size_t next = at + 1;
    while (next < text.size() && utf8_continuation(text[next])) ++next;
    const std::string character = text.substr(at, next - at);
    // The piece is measured together with the new character. A character too wide by itself still
    // enters an empty piece, which guarantees progress and prevents empty pieces.
    if (!piece.empty() && measure(piece + character) > width) {
      pieces.push_back(std::move(piece));
      piece.clear();
    }
    piece += character;
    at = next;
  }
  if (!piece.empty()) pieces.push_back(std::move(piece));
  return pieces;
}

std::vector<std::string> fit_lines(const std::string& text, int width, int lines, const Text_Width& measure,
                                   bool* cut) {
  if (cut) *cut = false;
  std::vector<std::string> out;
  const std::vector<std::string> words = split_non_empty(text, ' ');
  if (words.empty() || lines <= 0) return out;
  size_t next = 0;
  // Stops one line short, leaving the last line for the rest; with lines == 1 it never runs. The
  // first word of a line is taken unmeasured, so an overlong word cannot stall the loop.
  while (next < words.size() && static_cast<int>(out.size()) < lines - 1) {
    std::string line = words[next++];
    while (next < words.size() && measure(line + " " + words[next]) <= width) line += " " + words[next++];
    out.push_back(line);
  }
  if (next < words.size()) {
    // The last line takes the rest, shortened when it overflows.
    std::string rest = words[next++];
    while (next < words.size()) rest += " " + words[next++];
    out.push_back(rest);
  }
  for (std::string& line : out) {
    std::string shortened = ellipsize_text(line, width, measure);
    if (shortened == line) continue;
    line = std::move(shortened);
    if (cut) *cut = true;
  }
  return out;
}
