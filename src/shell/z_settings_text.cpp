// Word splitting, number readings and the bounded file read of the settings files.
#include "shell/z_settings_text.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/z_text_utils.h"
#include "shell/z_console.h"

namespace settings_text {

// Settings bytes are read whole by read_file, cut into lines of words by word_lines, and single
// words become numbers through read_int and read_float. The number readers write their result only
// on success, so a caller's default survives a refused word.
std::vector<std::vector<std::string>> word_lines(const std::string& bytes) {
  std::vector<std::vector<std::string>> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    // A last line without a newline still counts, and a final newline adds no empty line: "a\nb"
    // and "a\nb\n" both give two lines.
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
  // strtoll sets errno on overflow but does not clear it on success, so an old value would look
  // like a failure.
  errno = 0;
  long long v = std::strtoll(start, &end, 10);
  // The wider type lets 3000000000 be read and then refused by range. No digits at all is refused
  // too, while text after the number is ignored: "12x" gives 12.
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
  // The caller's bytes are emptied first and on each failure, so they hold data only when the
  // result is ok.
  bytes.clear();
  std::error_code ec;
  auto status = std::filesystem::status(path, ec);
  if (status.type() == std::filesystem::file_type::not_found) return File_Read::missing;
  // A path whose status cannot be determined counts as missing, with no error line.
  if (ec && status.type() == std::filesystem::file_type::none) return File_Read::missing;
  auto cannot_read = [&] {
    bytes.clear();
    z_error() << "[Z_Stream_Local::open_read] Cannot open file for read [" << path << "]";
    return File_Read::unreadable;
  };
  // A folder or a device under the file's name exists but is not a readable settings file.
  if (!std::filesystem::is_regular_file(status)) return cannot_read();
  std::ifstream in(path, std::ios::binary);
  if (!in.is_open()) return cannot_read();
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return cannot_read();
  // Checked before reading, so that an oversized file is not loaded into memory first. The length
  // is tested again afterwards because the file may grow in between.
  if (size > max_settings_file_bytes) {
    z_error() << "Settings file [" << path << "] is too large to read.";
    return File_Read::unreadable;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad() || bytes.size() > max_settings_file_bytes) return cannot_read();
  return File_Read::ok;
}

}  // namespace settings_text
