// The content files below a folder with one extension, sorted, for the baselines.
#pragma once

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

inline std::vector<std::string> content_files(const std::string& root, const std::string& extension) {
  std::vector<std::string> out;
  std::error_code ec;
  for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
    if (it->path().extension() == extension) out.push_back(it->path().string());
  std::sort(out.begin(), out.end());
  return out;
}
