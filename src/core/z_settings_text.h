// Small text helpers of the settings files and the console: word lines, the
// C-library number readings every setting uses, and a bounded whole-file read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace settings_text {

// The file as lines (split at line feeds, a last line without one included), each line split at
// single blanks like the console splits a command.
std::vector<std::vector<std::string>> word_lines(const std::string& bytes);

// The leading decimal integer of a text as the C library reads it: leading white space and a sign
// allowed, reading stops at the first non-digit. False when no digit is read or it overflows 32 bits.
bool read_int(const std::string& text, int32_t& out);
// The single-precision reading of strtof; false when nothing is converted or it is out of range.
bool read_float(const std::string& text, float& out);

enum class File_Read { missing, unreadable, ok };

// Settings files are small; anything larger is refused as unreadable.
inline constexpr size_t max_settings_file_bytes = 1 << 20;

// Reads the whole file. A file that exists but cannot be read (or is too large) logs one error line.
File_Read read_file(const std::string& path, std::string& bytes);

}  // namespace settings_text
