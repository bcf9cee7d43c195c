// The content singleton. Until the content loader exists it loads nothing: start-up content and
// the content sets succeed at once, and the registry stays empty. Everything reaches it through
// Game_Data::instance_.
#pragma once

#include "data/z_atom_system.h"

class Game_Data {
 public:
  // The one object while it lives; null before and after.
  static Game_Data* instance_;

  Game_Data();
  virtual ~Game_Data();
  Game_Data(const Game_Data&) = delete;
  Game_Data& operator=(const Game_Data&) = delete;

  // Start-up content; nothing to load yet.
  bool init() { return true; }
  // Empties the start-up content at shut-down.
  void clear() { atom_system_.clear(); }
  // The rules content of the content sets, behind the first loading screen.
  bool load_mods() { return true; }
  // Drops what belongs to the active content.
  void unload_mode() { atom_system_.clear_active_atoms(); }
  void log_texture_stats() {}

  Z_Atom_System atom_system_;
};
