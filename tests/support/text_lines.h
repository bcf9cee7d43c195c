// Splitting a file's text into lines for layout checks, and the shape of a ctime date line.
#pragma once

#include <string>
#include <vector>

namespace vm_test {
// The lines of a text; a final line end adds no empty last line.
inline std::vector<std::string> text_lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// "Www Mmm dd hh:mm:ss yyyy", the C library's ctime form without its line end.
inline bool is_ctime_line(const std::string& line) {
  return line.size() == 24 && line[3] == ' ' && line[7] == ' ' && line[10] == ' ' && line[13] == ':' &&
         line[16] == ':' && line[19] == ' ';
}
}  // namespace vm_test
