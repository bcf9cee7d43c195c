// The cloud storage device: saves under "GOG/save/", progress files under "GOG/save/progress/".
#pragma once

#include <string>
#include <vector>

#include "data/z_file_device.h"

class Z_File_Device_Platform final : public Z_File_Device {
 public:
  static constexpr const char* save_prefix = "GOG/save/";
  static constexpr const char* progress_prefix = "GOG/save/progress/";

  Z_File_Device_Platform() = default;
  ~Z_File_Device_Platform() = default;

  bool init() override { return true; }
  int device_type() const override { return 1; }
  std::string save_directory_path() const override { return save_prefix; }
  std::string progress_directory_path() const override { return progress_prefix; }
  // Cloud names "GOG/save/<name>.zsf" whose first ".zsf" ends the name; sorted by the storage.
  std::vector<std::string> save_files() override;
  std::unique_ptr<Z_Stream_File> open_read(const std::string& path) override;
  std::unique_ptr<Z_Stream_File> open_write(const std::string& path) override;
  void remove_file(const std::string& path) override;
  bool file_exists(const std::string& path) override;
};
