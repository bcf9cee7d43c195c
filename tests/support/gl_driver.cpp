// Pins the loaded OpenGL driver modules (Mesa's DRI driver, LLVM, gallium) with RTLD_NODELETE.
#include "gl_driver.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace vm_test {
void keep_gl_driver_loaded() {
  std::vector<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        const std::string name = info->dlpi_name ? info->dlpi_name : "";
        if (name.find("/dri/") != std::string::npos || name.find("libLLVM") != std::string::npos ||
            name.find("libgallium") != std::string::npos)
          static_cast<std::vector<std::string>*>(data)->push_back(name);
        return 0;
      },
      &names);
  for (const std::string& name : names) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}
}  // namespace vm_test
