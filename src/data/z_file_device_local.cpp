// The local disk device: user folder paths and their creation, save files on disk.
#include "data/z_file_device_local.h"

#include <allegro5/allegro.h>
#include <sys/stat.h>

#include <cstdio>
#include <initializer_list>

#include "data/z_stream_local.h"
#include "core/z_text_utils.h"
#include "core/z_console.h"
#include "core/z_user_folder.h"

// Keeps saves on the local disk: works out the user folders, creates them, and lists, opens, tests
// and deletes files. init() uses the same path methods as later callers, so each folder is made
// under the path handed out afterwards. Nothing here is kept between calls; a path is worked out
// anew each time. Listing, reading and writing go through Z_Stream_Local, while the direct system
// calls take their paths through native_path.
std::string Z_File_Device_Local::primary_directory_path() { return documents_folder_path(); }

std::string Z_File_Device_Local::config_directory_path() { return config_folder_path(); }

std::string Z_File_Device_Local::save_directory_path() const {
  return user_folder({"KorrowinGames", "Velmoria", "save"},
                     "[Z_File_Device_Local::save_directory_path] Cannot create user save data path object.");
}

std::string Z_File_Device_Local::progress_directory_path() const {
  return user_folder({"KorrowinGames", "Velmoria", "save", "progress"},
                     "[Z_File_Device_Local::progress_directory_path] Cannot create user save data path object.");
}

std::string Z_File_Device_Local::screen_directory_path() {
  return user_folder({"KorrowinGames", "Velmoria", "screenshots"},
                     "[Z_File_Device_Local::screen_directory_path] Cannot create user screen data path object.");
}

std::string Z_File_Device_Local::user_mods_directory_path() {
  return user_folder({"KorrowinGames", "Velmoria", "mods"},
                     "[Z_File_Device_Local::user_mods_directory_path] Cannot create user mods path object.");
}

std::string Z_File_Device_Local::developer_mods_directory_path() {
  return user_folder({"KorrowinGames", "Velmoria", "mods_developer"},
                     "[Z_File_Device_Local::developer_mods_directory_path] Cannot create developer mod path object.");
}

// The chain of && leaves folders after a failed one untried, and those already made stay on disk.
// The developer mods folder is not among them.
bool Z_File_Device_Local::init() {
  // Paths are taken one by one, so a missing documents folder stops at the first with its line.
  auto make = [](const std::string& path, const char* created, const char* failed) {
    if (path.empty()) return false;
    // Allegro also makes missing parent folders and reports success for a folder that already
    // exists, so a repeat launch passes and logs "created" again.
    if (!al_make_directory(native_path(path).c_str())) {
      z_error() << failed;
      return false;
    }
    z_message() << created << path << "]";
    return true;
  };
  return make(save_directory_path(), "[Z_File_Device_Local] User save data directory structure created. [",
              "[Z_File_Device_Local::init] Cannot create user save data directory structure.") &&
         make(progress_directory_path(), "[Z_File_Device_Local] User progress data directory structure created. [",
              "[Z_File_Device_Local::init] Cannot create user progress data directory structure.") &&
         make(config_directory_path(), "[Z_File_Device_Local] User config data directory structure created. [",
              "[Z_File_Device_Local::init] Cannot create user config data directory structure.") &&
         make(screen_directory_path(), "[Z_File_Device_Local] User screen data directory structure created. [",
              "[Z_File_Device_Local::init] Cannot create user screen data directory structure.") &&
         make(user_mods_directory_path(), "[Z_File_Device_Local] User mods data directory structure created. [",
              "[Z_File_Device_Local::init] Cannot create user mods data directory structure.");
}

std::vector<std::string> Z_File_Device_Local::save_files() {
  std::vector<std::string> names;
  // Drops the leading dot, so ".zsf" is compared as "zsf".
  const std::string extension = std::string(save_extension).substr(1);
  for (const std::string& path : Z_Stream_Local::files_in_dir(save_directory_path())) {
    std::string name = stem_if_extension(path, extension);
    // An empty stem marks a file to leave out; the others are listed as bare names, without folder
    // or extension.
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

std::unique_ptr<Z_Stream_File> Z_File_Device_Local::open_read(const std::string& path) {
  auto stream = std::make_unique<Z_Stream_Local>();
  // A stream that fails to open is destroyed here and the caller gets null, so the result must be
  // checked before use.
  if (!stream->open_read(path)) return nullptr;
  return stream;
}

std::unique_ptr<Z_Stream_File> Z_File_Device_Local::open_write(const std::string& path) {
  auto stream = std::make_unique<Z_Stream_Local>();
  if (!stream->open_write(path)) return nullptr;
  return stream;
}

bool Z_File_Device_Local::file_exists(const std::string& path) {
  struct stat st {};
  // lstat looks at a symbolic link itself, so a link whose target is gone still counts as
  // existing, as does a folder. Any failure, even denied access, reads as absent.
  return lstat(native_path(path).c_str(), &st) == 0;
}

void Z_File_Device_Local::remove_file(const std::string& path) {
  // A file that is already gone also fails here and is logged; the caller gets no result.
  if (std::remove(native_path(path).c_str()) != 0)
    z_error() << "[Z_File_Device_Local::remove_file] Cannot remove file [" << path << "]";
}
