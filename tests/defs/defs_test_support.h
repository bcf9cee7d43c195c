// Shared pieces of the definition-record tests: a log capture, a registry cleared before it dies,
// and small file writers.
#pragma once

#include <filesystem>
#include <string>

#include "data/data_test_support.h"
#include "support/test_home.h"

namespace defs_test {

using data_test::Log_Capture;
using data_test::Registry;

// Writes a file, creating its folders.
inline void put_file(const std::string& path, const std::string& text) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  vm_test::write_file(path, text);
}

// A fresh folder holding one file; returns the file's path.
inline std::string lua_file(const std::string& tag, const std::string& text) {
  const std::string path = vm_test::make_temp_dir(tag) + "/" + tag + ".lua";
  put_file(path, text);
  return path;
}

}  // namespace defs_test
