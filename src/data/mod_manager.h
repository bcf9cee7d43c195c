// Mods: finding, activating and describing them. Until mods are read, the manager holds nothing.
#pragma once

class Mod_Manager {
 public:
  Mod_Manager() = default;
  virtual ~Mod_Manager() = default;
  Mod_Manager(const Mod_Manager&) = delete;
  Mod_Manager& operator=(const Mod_Manager&) = delete;

  // Logs the upload's progress; runs every frame. No upload exists yet.
  void poll_upload() {}
};
