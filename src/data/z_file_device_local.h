// The local disk device and the user folders: everything lives under "KorrowinGames/Velmoria/" in
// the user's documents folder as the windowing library reports it.
#pragma once

#include <string>
#include <vector>

#include "data/z_file_device.h"

class A_Mn_Template;

class Z_File_Device_Local final : public Z_File_Device {
 public:
  Z_File_Device_Local() = default;
  ~Z_File_Device_Local() = default;

  // Creates save, save/progress, the configuration folder, screenshots and mods, in that order,
  // with one log line each; false at the first folder that cannot be made.
  bool init() override;
  int device_type() const override { return 0; }
  std::string save_directory_path() const override;
  std::string progress_directory_path() const override;
  std::vector<std::string> save_files() override;
  std::unique_ptr<Z_Stream_File> open_read(const std::string& path) override;
  std::unique_ptr<Z_Stream_File> open_write(const std::string& path) override;
  void remove_file(const std::string& path) override;
  bool file_exists(const std::string& path) override;
  // A read stream on one rotation's plan file of a monument template, or none.
  std::unique_ptr<Z_Stream_File> template_data_path(const A_Mn_Template& plan, int rotation);

  // The documents folder ending with "/"; empty (with a log line) when there is none, including
  // before the windowing library is initialised.
  static std::string primary_directory_path();
  // Each folder ends with "/"; empty (with a log line) when the documents folder is missing.
  static std::string config_directory_path();
  static std::string screen_directory_path();
  static std::string user_mods_directory_path();
  static std::string developer_mods_directory_path();
};
