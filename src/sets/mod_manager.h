// Mods: finding them (user folder, developer folder, the platform's workshop), reading each mod's
// "mod.lua", turning v_active_mods into the ordered list of active mods the content loader layers,
// the pending list the mod screen edits, and the modding console commands (mod_init, mod_update,
// mod_upload). Owned by the application object.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/z_atom_system.h"

class A_Mod;

constexpr int32_t mod_type_none = 0;
constexpr int32_t mod_type_local = 1;
constexpr int32_t mod_type_developer = 2;
constexpr int32_t mod_type_steam = 3;

// "__none__", "local", "developer", "steam"; empty for any other code.
std::string mod_type_word(int32_t type);
// Mod names become folder names and Lua text: only letters, digits, '_' and '-', not empty.
bool safe_mod_name(const std::string& name);
// The error line for a name that safe_mod_name refuses.
std::string unsafe_mod_name_message(const std::string& name);

struct Mod_Entry {
  std::string name;
  // The folder holding "mod.lua", ending with "/".
  std::string folder;
  int32_t type = mod_type_none;
  // Position in Mod_Manager::all_mods_.
  int32_t index = -1;
  // Borrowed from the mod's own registry.
  A_Mod* atom = nullptr;
};

// What the platform offers for mods. Empty hooks mean no workshop, which is the case on every
// platform this game runs on today.
struct Mod_Workshop {
  std::function<bool()> supported;
  // (name, folder) of every subscribed workshop item.
  std::function<std::vector<std::pair<std::string, std::string>>()> items;
  int32_t mod_type = mod_type_steam;
  // Asks for a new item; the platform stores its id in the record and mod.lua, then calls
  // Mod_Manager::upload_content.
  std::function<void(A_Mod&)> create_item;
  std::function<void(A_Mod&, const std::string& folder, const std::string& preview)> upload_item;
  // stage × 1000 + percent of the running upload, or -1 when none runs.
  std::function<int32_t()> upload_progress;
};

class Mod_Manager {
 public:
  // Answers the three modding console commands while it lives.
  Mod_Manager();
  virtual ~Mod_Manager();
  Mod_Manager(const Mod_Manager&) = delete;
  Mod_Manager& operator=(const Mod_Manager&) = delete;

  // Finds every mod and reads its descriptor, then activates v_active_mods and writes the
  // normalised list back. Runs once, at the end of the start-up content.
  void load_mods();
  // Rebuilds a list from v_active_mods; each refused entry is one error line.
  void activate_mods(std::vector<Mod_Entry>& target);
  // Writes pending_mods_ into v_active_mods.
  void mod_label();
  // Appends a copy of all_mods_[all_idx] to the pending list and rewrites v_active_mods; false,
  // nothing changed, when a pending mod already has that name (whatever its kind): two content
  // sets of one name cannot be loaded together.
  bool add_pending(size_t all_idx);
  // Erases one pending entry, the others keeping their order, and rewrites v_active_mods.
  void remove_pending(size_t pending_idx);
  // Moves a run of consecutive pending entries one place up or down; false (nothing moved) for a
  // selection that is empty, not consecutive and ascending, or already at the end.
  bool move_pending(std::vector<int32_t>& selection_out, const std::vector<int32_t>& selection, bool up);

  void init_mod(const std::string& name);
  void update_mod(const std::string& name);
  void upload_mod(const std::string& name);
  // The second half of an upload, once the record has its workshop id.
  void upload_content();
  // Logs the upload's stages and progress; runs every frame.
  void poll_upload();

  // Writes the fourteen-line "mod.lua" through a temporary file; false when it failed (logged).
  bool write_mod_info(const std::string& path, const A_Mod& mod);
  // The bytes of "mod.lua" for a record; texts are written as Lua strings.
  static std::string mod_info_text(const A_Mod& mod);
  // The game version mods are written for: the build version without its trailing letters.
  static std::string mods_game_version(const std::string& build_version);

  A_Mod* upload_atom_ = nullptr;
  std::string upload_name_;
  std::unique_ptr<Z_Atom_System> upload_registry_;
  int32_t upload_stage_ = -1;
  int32_t upload_percent_ = 0;
  std::string game_version_;
  std::vector<std::unique_ptr<Z_Atom_System>> mod_registries_;
  std::vector<Mod_Entry> all_mods_;
  std::vector<Mod_Entry> active_mods_;
  std::vector<Mod_Entry> pending_mods_;
  std::string saved_active_mods_;
  Mod_Workshop workshop_;

 private:
  // The folder of a developer mod: the mod's folder inside an outer folder of the same name.
  static std::string developer_mod_folder(const std::string& name);
  // Refuses an unsafe name with its error line.
  static bool check_command_name(const std::string& name);
  // The checks shared by mod_update and mod_upload; false after their error lines.
  static bool check_developer_mod(const std::string& name, std::string& folder);
};
