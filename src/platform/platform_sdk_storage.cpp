// The cloud storage stand-in on a local folder.
#include "platform/platform_sdk_storage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "platform/platform_sdk.h"

namespace platform_sdk {
namespace {
// Keeps named files as plain files under one root folder. Reads, writes, size queries and deletes
// refuse an empty root or a name that valid_name rejects before root and name are joined into a
// path. storage() chooses its object anew at each call: the folder set by set_storage_root, else
// the client's storage, else a rootless one. file_name answers from the listing the last
// file_count took, so count first; writes and deletes in between do not refresh it.
std::unique_ptr<Storage> g_chosen;  // set_storage_root was called: keep that root, even an empty one
constexpr const char* temp_suffix = ".~cloud_tmp";

bool regular_file(const std::string& path, uint64_t* size = nullptr) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (size) *size = static_cast<uint64_t>(st.st_size);
  return true;
}
}  // namespace

Storage::Storage(std::string root_folder) : root_(std::move(root_folder)) {}

bool Storage::valid_name(const std::string& name) {
  if (name.empty() || name.front() == '/') return false;
  // A NUL would cut the path short in the C calls that take c_str().
  if (name.find('\\') != std::string::npos || name.find('\0') != std::string::npos) return false;
  if (name.ends_with(temp_suffix)) return false;
  size_t start = 0;
  while (true) {
    size_t end = name.find('/', start);
    const std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // "a//b" and "a/" both yield an empty part; ".." could climb out of the root.
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

bool Storage::write_file(const std::string& name, const void* data, uint32_t size) {
  if (root_.empty() || !valid_name(name)) return false;
  const std::string path = path_of(name);
  std::error_code ec;
  // An existing folder is no error, so ec is tested rather than the returned bool.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  if (ec) return false;
  // Whole-file replace: a failed write leaves the old file. Names cannot end in the temporary
  // suffix, so a temporary file left by a crash is never listed as a cloud file.
  const std::string tmp = path + temp_suffix;
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  // The call stands left of && so that the file is flushed and closed even after a failed write;
  // buffered data may fail only here.
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

uint32_t Storage::read_file(const std::string& name, void* buffer, uint32_t size) {
  if (root_.empty() || !valid_name(name) || size == 0) return 0;
  const std::string path = path_of(name);
  if (!regular_file(path)) return 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  const size_t got = std::fread(buffer, 1, size, f);
  std::fclose(f);
  return static_cast<uint32_t>(got);
}

bool Storage::file_exists(const std::string& name) {
  return !root_.empty() && valid_name(name) && regular_file(path_of(name));
}

uint32_t Storage::file_size(const std::string& name) {
  uint64_t size = 0;
  if (root_.empty() || !valid_name(name) || !regular_file(path_of(name), &size)) return 0;
  // Clamped, since a plain cast would turn 4294967296 bytes into 0, the answer for a missing file.
  return static_cast<uint32_t>(std::min<uint64_t>(size, UINT32_MAX));
}

uint32_t Storage::file_count() {
  listing_.clear();
  if (root_.empty()) return 0;
  std::error_code ec;
  std::filesystem::recursive_directory_iterator it(root_, ec), end;
  // A missing root or a failed step ends the walk; names gathered so far are kept.
  for (; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    std::string name = it->path().lexically_relative(root_).generic_string();
    if (!valid_name(name)) continue;
    listing_.push_back(std::move(name));
  }
  // Directory order is unspecified; sorting gives the indexes a stable meaning.
  std::sort(listing_.begin(), listing_.end());
  return static_cast<uint32_t>(listing_.size());
}

std::string Storage::file_name(uint32_t index) { return index < listing_.size() ? listing_[index] : std::string(); }

void Storage::delete_file(const std::string& name) {
  if (root_.empty() || !valid_name(name)) return;
  const std::string path = path_of(name);
  if (regular_file(path)) std::remove(path.c_str());
}

Storage* storage() {
  if (g_chosen) return g_chosen.get();
  if (Storage* s = client_storage()) return s;
  static Storage rootless{std::string()};
  return &rootless;
}

// Destroys the previously chosen storage, so pointers to it from storage() must not be kept across
// this call.
void set_storage_root(const std::string& root_folder) { g_chosen = std::make_unique<Storage>(root_folder); }

void clear_storage_root() { g_chosen.reset(); }

}  // namespace platform_sdk
