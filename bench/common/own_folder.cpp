// Every benchmark program links this: before main it makes a folder of its own under the temporary
// folder and points HOME at it, so that nothing a benchmark writes (its scratch files, and the
// game's user folder when a stage reads and writes it) lands in the user's files; at exit the folder
// goes with all it holds.
#include "own_folder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

namespace bench {
namespace {
struct Own_Folder {
  Own_Folder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/vm_bench_" + program_invocation_short_name + "_XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!mkdtemp(name.data())) {
      std::fprintf(stderr, "Cannot make the benchmark's own folder %s: %s\n", pattern.c_str(), std::strerror(errno));
      std::exit(1);
    }
    path = name.data();
    setenv("HOME", path.c_str(), 1);
    // The XDG folders would otherwise lead the documents folder back out of it.
    unsetenv("XDG_CONFIG_HOME");
    unsetenv("XDG_DATA_HOME");
    unsetenv("XDG_DOCUMENTS_DIR");
  }
  ~Own_Folder() {
    std::error_code failed;
    std::filesystem::remove_all(path, failed);
    if (failed) std::fprintf(stderr, "Cannot remove %s: %s\n", path.c_str(), failed.message().c_str());
  }
  std::string path;
};

Own_Folder& folder() {
  static Own_Folder made;
  return made;
}

// Made during static initialisation, before anything asks for the user's folder; the stages the
// benchmarks make in main come later and so are taken down before the folder goes.
[[maybe_unused]] const Own_Folder& made_at_start = folder();
}  // namespace

const std::string& own_folder() { return folder().path; }

}  // namespace bench
