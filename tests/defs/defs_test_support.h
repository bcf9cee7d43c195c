// Shared pieces of the definition-record tests: a log capture, a registry cleared before it dies, a
// content singleton for the records that ask it for texts and pictures, and small file writers.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "data/data_test_support.h"
#include "sets/game_data.h"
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

// A content singleton for the test's lifetime (the guide records ask it for texts and pictures).
class With_Game_Data {
 public:
  With_Game_Data() : data_(std::make_unique<Game_Data>()) {}
  ~With_Game_Data() { data_->clear(); }
  Game_Data& data() { return *data_; }

 private:
  std::unique_ptr<Game_Data> data_;
};

}  // namespace defs_test
