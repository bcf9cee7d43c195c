// Test helpers: the fresh HOME folder every test program runs in, a fresher one for a single test,
// and small file helpers.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <string>

namespace vm_test {
// The temporary HOME folder made for this test program.
const std::string& home();
// A new empty folder under the temporary HOME.
std::string make_temp_dir(const std::string& tag);
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);
// The bytes of a save's header (version, mission name, save time), 0 when it is cut short.
size_t save_header_size(const std::string& save);
// Where two saves of one map first differ past the header, whose save time always differs; the
// saves' size when they agree (and 0 when their sizes differ).
size_t save_difference(const std::string& first, const std::string& second);

// Points HOME at a new empty folder for the life of the object (user folders start from nothing).
class Fresh_Home {
 public:
  Fresh_Home() : old_(std::getenv("HOME") ? std::getenv("HOME") : ""), path_(make_temp_dir("home")) {
    setenv("HOME", path_.c_str(), 1);
  }
  ~Fresh_Home() { setenv("HOME", old_.c_str(), 1); }
  const std::string& path() const { return path_; }
  std::string config() const { return path_ + "/KorrowinGames/Velmoria/"; }

 private:
  std::string old_;
  std::string path_;
};
}  // namespace vm_test
