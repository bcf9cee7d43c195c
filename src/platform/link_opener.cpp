// The web-link opener: xdg-open started through posix_spawnp, reaped by a detached thread so that
// the menu never waits for the desktop.
#include "platform/link_opener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <vector>

#include "core/z_console.h"

extern char** environ;

bool is_web_address(const std::string& address) {
  const bool web = address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0;
  if (!web) return false;
  for (unsigned char c : address)
    if (c < 0x20 || c == 0x7f) return false;
  return true;
}

pid_t start_link_opener(const std::string& address) {
  if (!is_web_address(address)) {
    z_error() << "[open_link] Refused to open [" << address << "]: not a web address.";
    return -1;
  }
  std::string program = "xdg-open";
  std::string argument = address;
  std::vector<char*> argv = {program.data(), argument.data(), nullptr};
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (failed != 0) {
    z_error() << "[open_link] Cannot start xdg-open for [" << address << "]: " << std::strerror(failed);
    return -1;
  }
  return pid;
}

void open_link_address(const std::string& address) {
  const pid_t pid = start_link_opener(address);
  if (pid <= 0) return;
  std::thread([pid] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}
