// Where save files live and how streams on them are opened: the local disk or the platform's
// cloud storage. Callers never build a save path themselves; they ask a device.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "data/z_stream_file.h"

// One entry of a save list.
struct Save_Info {
  std::string file_name;  // without folder and without ".zsf"
  std::chrono::system_clock::time_point time;
  std::string mission_name;
  int device_type = 0;  // 0 local, 1 platform
  std::string game_version;
  bool compatible = false;
};

// The map version every save and mission map header begins with.
inline constexpr int supported_map_version = map_record_version;
inline constexpr const char* save_extension = ".zsf";

// Devices hold no state and are kept by their concrete class, so the base has no virtual
// destructor; it is protected so that nobody deletes a device through the base.
class Z_File_Device {
 public:
  virtual bool init() = 0;
  virtual int device_type() const = 0;
  // Folder (local) or cloud prefix (platform), ending with "/".
  virtual std::string save_directory_path() const = 0;
  virtual std::string progress_directory_path() const = 0;
  // Save names without folder and without ".zsf".
  virtual std::vector<std::string> save_files() = 0;
  // An owned stream open in that direction, or none (the reason is logged).
  virtual std::unique_ptr<Z_Stream_File> open_read(const std::string& path) = 0;
  virtual std::unique_ptr<Z_Stream_File> open_write(const std::string& path) = 0;
  virtual void remove_file(const std::string& path) = 0;
  // Whether anything at all is stored under the path, readable or not.
  virtual bool file_exists(const std::string& path) = 0;

  // The header and mission name of every save except frame saves. A header that cannot be read
  // whole is listed as not compatible, with one log line.
  std::vector<Save_Info> list_save_games();

 protected:
  ~Z_File_Device() = default;
};

// Reads one int and accepts the versions from the oldest still read up to the current one (two log
// lines otherwise), telling the stream which one it holds. A stream that runs out before the int
// gives false without those lines: it is truncated, not old.
bool check_map_version(Z_Stream& stream);

// The folder separator is '/', the only one of this platform: a backslash is a character of a file
// name like any other, so that a listed name opens the file it was listed from.
// The file name between the last folder separator and the extension ("zsf", without the dot),
// or the empty text when the path does not end in exactly that extension after a folder part.
std::string stem_if_extension(const std::string& path, const std::string& extension);
// The last component of a path; a trailing separator is ignored ("mods/abc/" gives "abc").
std::string last_path_component(const std::string& path);
