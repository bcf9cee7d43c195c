// Test helpers: the fresh HOME folder every test program runs in, and small file helpers.
#pragma once

#include <string>

namespace vm_test {
// The temporary HOME folder made for this test program.
const std::string& home();
// A new empty folder under the temporary HOME.
std::string make_temp_dir(const std::string& tag);
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& bytes);
bool file_exists(const std::string& path);
}  // namespace vm_test
