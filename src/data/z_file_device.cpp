// The save list, the map-version check and the path-text helpers shared by both devices.
#include "data/z_file_device.h"

#include "core/build_constants.h"
#include "core/z_console.h"

// Builds the save list from file headers, and checks versions and path texts for the devices. The
// concrete device supplies names, folder and streams; each header is read in stored order: map
// version, game version, time in seconds, mission name. A file that does not open is left out.
std::vector<Save_Info> Z_File_Device::list_save_games() {
  std::vector<Save_Info> list;
  const std::string folder = save_directory_path();
  for (const std::string& name : save_files()) {
    if (name.starts_with(build::framesave_prefix)) continue;
    const std::string path = folder + name + save_extension;
    std::unique_ptr<Z_Stream_File> stream = open_read(path);
    if (!stream) continue;
    Save_Info info;
    info.file_name = name;
    // A refused version does not stop the reading, so an old save is still listed with its
    // details.
    info.compatible = check_map_version(*stream);
    info.game_version = stream->read_string();
    info.time = std::chrono::system_clock::time_point(std::chrono::seconds(stream->read_int()));
    info.mission_name = stream->read_string();
    info.device_type = device_type();
    if (stream->failed()) {
      info.compatible = false;
      z_error() << "[Z_File_Device::list_save_games] Cannot read save header [" << path << "].";
    }
    stream->close();
    list.push_back(std::move(info));
  }
  return list;
}

bool check_map_version(Z_Stream& stream) {
  const int version = stream.read_int();
  if (stream.failed()) return false;
  if (version >= oldest_map_record_version && version <= supported_map_version) {
    stream.set_record_version(version);
    return true;
  }
  z_error() << "Cannot load map, map version is not compatible.";
  z_error() << "Map version: " << version << ", required version: " << supported_map_version;
  return false;
}

// "saves/a.b.zsf" with "zsf" gives "a.b", as the last dot counts; "a.zsf" gives the empty text for
// want of a folder.
std::string stem_if_extension(const std::string& path, const std::string& extension) {
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot == 0) return {};
  if (path.compare(dot, std::string::npos, "." + extension) != 0) return {};
  const size_t sep = path.rfind('/');
  if (sep == std::string::npos || sep > dot) return {};
  return path.substr(sep + 1, dot - sep - 1);
}

// Only one trailing separator is dropped, and "/" alone gives the empty text.
std::string last_path_component(const std::string& path) {
  std::string p = path;
  if (!p.empty() && p.back() == '/') p.pop_back();
  const size_t sep = p.rfind('/');
  return sep == std::string::npos ? p : p.substr(sep + 1);
}
