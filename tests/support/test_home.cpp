// The temporary HOME folder and file helpers shared by every test program.
#include "test_home.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace vm_test {
namespace {
// Gives a test program a fresh HOME folder and helpers for files and saves in it. init_home() must
// run before make_temp_dir(), which builds its paths on this string.
std::string g_home;
}

void init_home() {
  // A writable array, because mkdtemp() replaces the X's in place.
  char tmpl[] = "/tmp/vm_test_home_XXXXXX";
  char* dir = mkdtemp(tmpl);
  if (!dir) std::abort();
  g_home = dir;
  setenv("HOME", dir, 1);
  // XDG paths would otherwise point outside the fresh home.
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_CONFIG_HOME");
  unsetenv("XDG_DOCUMENTS_DIR");
}

const std::string& home() { return g_home; }

std::string make_temp_dir(const std::string& tag) {
  static int counter = 0;
  std::string dir = g_home + "/tmp_" + tag + "_" + std::to_string(++counter);
  std::filesystem::create_directories(dir);
  return dir;
}

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

size_t save_header_size(const std::string& save) {
  if (save.size() < 5) return 0;
  // The length byte is read as unsigned, so 200 stays 200. With a length of 3 the header is 4 + 4
  // + 3 + 4 = 15 bytes.
  const size_t header = 4 + 4 + static_cast<unsigned char>(save[4]) + 4;
  return header <= save.size() ? header : 0;
}

size_t save_difference(const std::string& first, const std::string& second) {
  if (first.size() != second.size()) return 0;
  size_t at = save_header_size(first);
  while (at < first.size() && first[at] == second[at]) ++at;
  // Equal saves give their full size, not 0.
  return at;
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
}

bool file_exists(const std::string& path) { return std::filesystem::exists(path); }
}  // namespace vm_test
