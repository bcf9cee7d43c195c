// Entry of every test program: a fresh HOME, then GoogleTest.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>

#include "test_home.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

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
#if defined(__SANITIZE_ADDRESS__)
  // The leak check runs here, while the threads the libraries keep wait idle, and not at exit:
  // there Allegro, X and the GL driver take their threads and connections down, and the
  // checker's tracer crashed now and then while it stopped them (after every case had passed).
  // It is the same check (it ends the program on a leak); the one at exit is then skipped.
  __lsan_do_leak_check();
#endif
  return rc;
}
