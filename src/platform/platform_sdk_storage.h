// Our stand-in for the gaming platform's cloud storage: cloud files are plain files in a folder
// ("cloud_storage/" in the folder the platform client was started with), addressed by names such
// as "GOG/save/x.zsf". Names from outside are checked before they become paths.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform_sdk {

class Storage {
 public:
  // root_folder ends with "/"; an empty root makes every operation fail.
  explicit Storage(std::string root_folder);

  const std::string& root_folder() const { return root_; }

  // Replaces the whole file (through a temporary file and a rename); false when it failed or the
  // name was refused.
  bool write_file(const std::string& name, const void* data, uint32_t size);
  // Reads at most size bytes of the file into buffer; the number of bytes read, 0 on failure.
  uint32_t read_file(const std::string& name, void* buffer, uint32_t size);
  bool file_exists(const std::string& name);
  // 0 for a missing file or a refused name.
  uint32_t file_size(const std::string& name);
  // The number of files; the listing is taken again at every call and sorted by name.
  uint32_t file_count();
  // The name of file index in the listing of the last file_count; empty when out of range.
  std::string file_name(uint32_t index);
  // Removes the file; nothing is reported.
  void delete_file(const std::string& name);

  // A name is refused when it is empty, begins with "/", holds a "\" or a NUL, has a component
  // that is empty, "." or "..", or ends in the suffix of the storage's own temporary files.
  static bool valid_name(const std::string& name);

 private:
  std::string path_of(const std::string& name) const { return root_ + name; }

  std::string root_;
  std::vector<std::string> listing_;
};

// The folder of the storage inside the client's configuration folder.
constexpr const char* storage_folder_name = "cloud_storage/";

// The storage of the running platform client; while the client is not running, a storage without
// a root, on which every operation fails.
Storage* storage();
// Puts the storage in another folder for the rest of the process, whether the client runs or not
// (tests); ends with "/".
void set_storage_root(const std::string& root_folder);
// Gives the storage back to the running client, as before any set_storage_root (tests).
void clear_storage_root();

}  // namespace platform_sdk
