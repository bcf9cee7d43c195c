// Entry of every test program: a fresh HOME, then GoogleTest.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "test_home.h"

namespace vm_test {
void init_home();
}

int main(int argc, char** argv) {
  // A test writing to a closed pipe (an X connection, a child) must fail its check, not die.
  std::signal(SIGPIPE, SIG_IGN);
  vm_test::init_home();
  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(vm_test::home(), ec);
  return rc;
}
