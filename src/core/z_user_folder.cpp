// The user's folders in the documents folder.
#include "core/z_user_folder.h"

#include <allegro5/allegro.h>

#include "core/z_console.h"

std::string documents_folder_path() {
  ALLEGRO_PATH* path = al_is_system_installed() ? al_get_standard_path(ALLEGRO_USER_DOCUMENTS_PATH) : nullptr;
  if (!path) {
    z_error() << "[Z_File_Device_Local::primary_directory_path] Cannot create primary data path object.";
    return {};
  }
  // A documents path is a folder: it has no file name, so the rendering ends with "/".
  al_set_path_filename(path, nullptr);
  std::string text = al_path_cstr(path, '/');
  al_destroy_path(path);
  if (text.empty() || text.back() != '/') text += '/';
  return text;
}

std::string user_folder(std::initializer_list<const char*> components, const char* error_line) {
  const std::string base = documents_folder_path();
  if (base.empty()) {
    z_error() << error_line;
    return {};
  }
  std::string path = base;
  for (const char* c : components) path += std::string(c) + "/";
  return path;
}

std::string config_folder_path() {
  return user_folder({"KorrowinGames", "Velmoria"},
                     "[Z_File_Device_Local::config_directory_path] Cannot create user config data path object.");
}
