// The link opener: xdg-open started through posix_spawnp, reaped by a detached thread so that
// the menu never waits for the desktop.
#include "platform/link_opener.h"

#include <spawn.h>
#include <sys/stat.h>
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

namespace {
// xdg-open with the one argument, no shell in between; -1 after a log line when it cannot start.
pid_t spawn_opener(const std::string& what) {
  std::string program = "xdg-open";
  std::string argument = what;
  std::vector<char*> argv = {program.data(), argument.data(), nullptr};
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  if (failed != 0) {
    z_error() << "[open_link] Cannot start xdg-open for [" << what << "]: " << std::strerror(failed);
    return -1;
  }
  return pid;
}

void reap_in_background(pid_t pid) {
  if (pid <= 0) return;
  std::thread([pid] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}
}  // namespace

pid_t start_link_opener(const std::string& address) {
  if (!is_web_address(address)) {
    z_error() << "[open_link] Refused to open [" << address << "]: not a web address.";
    return -1;
  }
  return spawn_opener(address);
}

void open_link_address(const std::string& address) { reap_in_background(start_link_opener(address)); }

bool is_local_place(const std::string& path) {
  // An absolute path never reads as one of the opener's options.
  if (path.empty() || path[0] != '/') return false;
  for (unsigned char c : path)
    if (c < 0x20 || c == 0x7f) return false;
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && (S_ISDIR(info.st_mode) || S_ISREG(info.st_mode));
}

pid_t start_place_opener(const std::string& path) {
  if (!is_local_place(path)) {
    z_error() << "[open_link] Refused to open [" << path << "]: not a file or folder on this machine.";
    return -1;
  }
  return spawn_opener(path);
}

void open_local_place(const std::string& path) { reap_in_background(start_place_opener(path)); }
