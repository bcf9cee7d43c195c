// Small text helpers shared by the loaders, the console, the streams and the interface: splitting
// at a delimiter into trimmed tokens, trimming, the first non-blank position and UTF-8 widening.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// The white space every trimming removes: blank, tab, line feed, carriage return, form feed,
// vertical tab. Nothing else (no non-breaking space, no multi-byte character) counts.
inline constexpr const char* z_white_space = " \t\n\r\f\v";

bool is_white_space(char c);

// Every token between delimiters, trimmed, empty ones included. An empty text gives no token and a
// delimiter at the very end gives no empty last token; two adjacent delimiters give an empty one.
std::vector<std::string> split(const std::string& text, char delimiter);
// The tokens of split without the empty ones.
std::vector<std::string> split_non_empty(const std::string& text, char delimiter);

std::string trim_left(const std::string& text);
std::string trim_right(const std::string& text);
std::string trim(const std::string& text);

// Index of the first character that is not white space; std::string::npos when there is none.
size_t first_non_space(const std::string& text);

// The text decoded from UTF-8 into UTF-16, up to the first NUL. A malformed sequence becomes
// U+FFFD; code points above the Basic Multilingual Plane become surrogate pairs.
std::u16string utf8_to_wide(const std::string& text);

// The text with the first `mark` in it (a "$NAME$" of a language's text) standing for `value`;
// the text as it was when the mark is not in it.
std::string replace_first(std::string text, const std::string& mark, const std::string& value);

// The pixel width of a text in some text style.
using Text_Width = std::function<int(const std::string& text)>;

// The text cut to about `width` pixels with "..." appended; unchanged when it fits, has no width or
// has a single character. The cut is estimated from the measured overflow and not measured again.
std::string ellipsize_text(const std::string& text, int width, const Text_Width& measure);
// The text in pieces no wider than `width` pixels, each as long as fits, for a text without spaces
// to break at; a UTF-8 character stays whole, and one wider than the width is a piece of its own.
// An empty text gives no piece.
std::vector<std::string> split_to_width(const std::string& text, int width, const Text_Width& measure);
// The text broken at its spaces into at most `lines` lines no wider than `width` pixels, each as
// long as fits; the last line takes the rest. A line still too wide (the rest, or a word wider than
// the width) is cut with ellipsize_text, and `cut` (when given) tells whether anything was. An
// empty text gives no line.
std::vector<std::string> fit_lines(const std::string& text, int width, int lines, const Text_Width& measure,
                                   bool* cut = nullptr);

// The form of a UTF-8 path the file interfaces take. Linux takes the bytes as they are.
inline const std::string& native_path(const std::string& utf8_path) { return utf8_path; }
