// The registry of configuration variables and console commands by name, vars.ini, the settings
// screen's backup and restore, and the derived interface scale.
#pragma once

#include <map>
#include <string>

#include "core/z_point.h"
#include "core/z_var.h"

// The largest full-screen board of the interface (the campaign list, the briefing, the settings) at
// interface scale 1: the interface is never scaled beyond the size at which it fits the display.
inline constexpr Z_Point ui_board_size{1260, 780};

// The interface scale for a display: the scale asked for, lowered when it is above 1 and the board
// would not fit the display at it, to the largest scale (in thousandths, so that truncated lengths
// stay inside) that fits, but never below 1. A scale of 1 or less is kept: the interface is not
// made smaller than asked.
float fitted_ui_scale(float scale, Z_Point display);

class Z_Var_Manager {
 public:
  // Enters a variable or command under its name; a name already registered keeps its first entry.
  void add(Z_Var& var);
  // Every registered variable; the application adds its console commands after them.
  void register_all();
  // The entry of a name, or null.
  Z_Var* find(const std::string& name) const;
  // Name order is byte order ("_" before letters, a name before its longer extensions).
  const std::map<std::string, Z_Var*>& registry() const { return registry_; }

  // Reads vars.ini at the given path, then derives v_ui_scale. A missing or unreadable file leaves
  // the defaults (and v_ui_scale) as they are.
  void load(const std::string& path);
  // Writes vars.ini: one "name value" line per registered variable in name order. A file that
  // existed but could not be read at start-up (or a run that never read it) is left as it is.
  bool save(const std::string& path);
  // The bytes save writes.
  std::string file_text() const;
  // Whether save may replace the file: it was read, or there was none.
  bool may_save() const { return may_save_; }

  // The current texts of every registered variable, for the settings screen.
  void backup();
  // Sets back every registered variable whose text differs from its backup (validation runs again).
  void restore();

 private:
  std::map<std::string, Z_Var*> registry_;
  std::map<std::string, std::string> backup_;
  bool may_save_ = false;
};
