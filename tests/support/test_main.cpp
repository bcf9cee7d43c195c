// Entry of every test program: a fresh HOME, then GoogleTest.
#include <gtest/gtest.h>

#include <filesystem>

#include "test_home.h"

namespace vm_test {
void init_home();
}

int main(int argc, char** argv) {
  vm_test::init_home();
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(vm_test::home(), ec);
  return rc;
}
