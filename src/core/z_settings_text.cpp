// Word splitting, number readings and the bounded file read of the settings files.
#include "core/z_settings_text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "core/z_file_read.h"
#include "core/z_text_utils.h"
#include "core/z_console.h"

namespace settings_text {

std::vector<std::vector<std::string>> word_lines(const std::string& bytes) {
  std::vector<std::vector<std::string>> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t cut = bytes.find('\n', pos);
    if (cut == std::string::npos) cut = bytes.size();
    lines.push_back(::split(bytes.substr(pos, cut - pos), ' '));
    pos = cut + 1;
  }
  return lines;
}

bool read_int(const std::string& text, int32_t& out) {
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(start, &end, 10);
  if (end == start || errno == ERANGE || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool read_float(const std::string& text, float& out) {
  const char* start = text.c_str();
  char* end = nullptr;
  errno = 0;
  float v = std::strtof(start, &end);
  if (end == start || errno == ERANGE) return false;
  out = v;
  return true;
}

File_Read read_file(const std::string& path, std::string& bytes) {
  switch (read_regular_file(path, max_settings_file_bytes, bytes)) {
    case ::File_Read::ok:
      return File_Read::ok;
    case ::File_Read::missing:
      return File_Read::missing;
    case ::File_Read::too_large:
      z_error() << "Settings file [" << path << "] is too large to read.";
      return File_Read::unreadable;
    case ::File_Read::unreadable:
      break;
  }
  // A folder, a pipe or a device under the file's name exists but is not a readable settings file.
  z_error() << "[Z_Stream_Local::open_read] Cannot open file for read [" << path << "]";
  return File_Read::unreadable;
}

}  // namespace settings_text
