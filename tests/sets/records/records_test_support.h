// The definition-record tests that load records into the content singleton: the shared pieces of
// the record tests, and the content for the test's lifetime (the records ask it for texts,
// pictures, sprites and tables).
#pragma once

#include <memory>

#include "defs/defs_test_support.h"
#include "sets/game_data.h"

namespace defs_test {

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
