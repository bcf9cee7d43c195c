// The cloud storage device on the platform storage.
#include "data/z_file_device_platform.h"

#include "data/z_stream_platform_gog.h"
#include "platform/platform_sdk_storage.h"

// Keeps saves in the platform's cloud storage. save_files() turns storage entry names into bare
// save names, the open methods return a cloud stream or null on failure, and existence checks and
// deletion go straight to the storage.
std::vector<std::string> Z_File_Device_Platform::save_files() {
  std::vector<std::string> names;
  platform_sdk::Storage* storage = platform_sdk::storage();
  const std::string prefix = save_prefix;
  // The count is asked again after every entry, as the storage may change under us.
  for (uint32_t i = 0; i < storage->file_count(); ++i) {
    const std::string name = storage->file_name(i);
    if (!name.starts_with(prefix)) continue;
    const size_t ext = name.find(save_extension);
    // In "GOG/save/town.zsf" the extension starts at 13 and 13 + 4 is the length, 17, so the stem
    // is the 4 characters from 9, "town". "GOG/save/a.zsf.zsf" is skipped, as 10 + 4 is not 18.
    if (ext == std::string::npos || ext + 4 != name.size()) continue;
    std::string stem = name.substr(prefix.size(), name.size() - prefix.size() - 4);
    if (!stem.empty()) names.push_back(std::move(stem));
  }
  return names;
}

std::unique_ptr<Z_Stream_File> Z_File_Device_Platform::open_read(const std::string& path) {
  auto stream = std::make_unique<Z_Stream_Platform_Gog>();
  if (!stream->open_read(path)) return nullptr;
  return stream;
}

std::unique_ptr<Z_Stream_File> Z_File_Device_Platform::open_write(const std::string& path) {
  auto stream = std::make_unique<Z_Stream_Platform_Gog>();
  if (!stream->open_write(path)) return nullptr;
  return stream;
}

bool Z_File_Device_Platform::file_exists(const std::string& path) { return platform_sdk::storage()->file_exists(path); }

void Z_File_Device_Platform::remove_file(const std::string& path) { platform_sdk::storage()->delete_file(path); }
