// Keeps the loaded GL driver in memory for the rest of the test program.
#pragma once

#include <dlfcn.h>

#include <filesystem>
#include <string>

namespace vm_test {
// The GL driver is unloaded when the display goes; what it leaks would then be reported from an
// unknown module that no suppression can name. Pinning the loaded driver keeps its name.
inline void pin_gl_driver() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/usr/lib/x86_64-linux-gnu/dri", ec)) {
    const std::string path = entry.path().string();
    if (path.size() > 7 && path.compare(path.size() - 7, 7, "_dri.so") == 0)
      dlopen(path.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
  }
}
}  // namespace vm_test
