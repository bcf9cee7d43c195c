// The mod manager: the mod search and activation, the pending list, the descriptor writer and the
// modding commands. Mod names come from folder names and settings, so each is checked before it
// becomes part of a path.
#include "sets/mod_manager.h"

#include <cctype>
#include <filesystem>

#include "data/z_file_device.h"
#include "data/z_file_device_local.h"
#include "core/z_guard.h"
#include "data/z_stream_local.h"
#include "core/z_text_utils.h"
#include "defs/a_mod.h"
#include "core/build_constants.h"
#include "core/z_check.h"
#include "core/z_console.h"
#include "core/z_quit_signal.h"
#include "core/z_file_write.h"
#include "core/z_var.h"

namespace {
// Uses the overload that takes an error code, so a path that cannot be queried counts as missing
// instead of throwing.
bool path_exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

// A plain file of that name yields false, and so does a failed query; neither throws.
bool folder_exists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_directory(path, ec);
}

// Searching backwards from position 0 can match only at the very start, so the rest of the text is
// never scanned.
bool starts_with(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Reverse of mod_type_word for the three real types. Any other word, including "__none__", gives
// mod_type_none, which activate_mods treats as an unknown type.
int32_t mod_type_of_word(const std::string& word) {
  if (word == "local") return mod_type_local;
  if (word == "developer") return mod_type_developer;
  if (word == "steam") return mod_type_steam;
  return mod_type_none;
}

// The body of a Lua double-quoted string holding the text: a quote, a backslash or a line break
// would otherwise end the string or the line and corrupt the file.
std::string lua_string_body(const std::string& text) {
  // Each special character becomes a backslash pair, so a title of a"b is written as a\"b. The
  // backslash itself must be escaped too, or it would combine with the character after it when the
  // file is read back.
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += "\\\"";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

// The registry's mod records.
std::vector<A_Mod*> mod_atoms(const Z_Atom_System& registry) {
  // The pointers are borrowed: the registry keeps ownership, so they dangle once it is cleared.
  // They come out in registry order, which matters to load_mods because it takes the last one.
  std::vector<A_Mod*> out;
  for (const auto& a : registry.atoms_)
    if (a->atom_inherits(AT_mod)) out.push_back(static_cast<A_Mod*>(a.get()));
  return out;
}
}  // namespace

// The words for the real types are also the prefixes stored in the active mods setting, so a
// change here needs the same change in mod_type_of_word or saved entries stop being recognised. An
// unlisted value gives an empty string.
std::string mod_type_word(int32_t type) {
  switch (type) {
    case mod_type_none:
      return "__none__";
    case mod_type_local:
      return "local";
    case mod_type_developer:
      return "developer";
    case mod_type_steam:
      return "steam";
    default:
      return {};
  }
}

// Besides path separators and dots, this keeps out ',' and ':', which delimit entries in the
// active mods setting. The loop variable is unsigned because std::isalnum is undefined for
// negative char values, as bytes above 127 can be.
bool safe_mod_name(const std::string& name) {
  if (name.empty()) return false;
  for (unsigned char c : name)
    if (!(std::isalnum(c) || c == '_' || c == '-')) return false;
  return true;
}

std::string unsafe_mod_name_message(const std::string& name) {
  return "Mod name [" + name + "] may contain only letters, digits, '_' and '-'.";
}

Mod_Manager::Mod_Manager()
    : upload_registry_(std::make_unique<Z_Atom_System>()), game_version_(mods_game_version(build::game_version)) {
  // The hooks capture this, so the manager must stay at the same address while they are set; the
  // destructor takes them away again. A second manager would replace the hooks of the first.
  var_hooks.mod_init = [this](const std::string& name) { init_mod(name); };
  var_hooks.mod_update = [this](const std::string& name) { update_mod(name); };
  var_hooks.mod_upload = [this](const std::string& name) { upload_mod(name); };
}

Mod_Manager::~Mod_Manager() {
  var_hooks.mod_init = nullptr;
  var_hooks.mod_update = nullptr;
  var_hooks.mod_upload = nullptr;
  // The entry lists go before the registries because their atom pointers refer to records the
  // registries own. The same order holds below for upload_atom_ and upload_registry_.
  active_mods_.clear();
  pending_mods_.clear();
  all_mods_.clear();
  for (auto& registry : mod_registries_) registry->clear();
  upload_atom_ = nullptr;
  upload_registry_->clear();
}

// Drops characters from the end until none of the listed letters is left anywhere, so digits
// behind a letter go as well: "1.4b2" becomes "1.4b", then "1.4". A version without these letters
// is returned unchanged, and one that starts with such a letter ends up empty.
std::string Mod_Manager::mods_game_version(const std::string& build_version) {
  std::string version = build_version;
  while (!version.empty() && version.find_first_of("sglrbd") != std::string::npos) version.pop_back();
  return version;
}

// A developer mod sits two levels deep, with its name repeated: "foo" gives "foo/foo/" under the
// developer mods directory. Names are joined directly to the directory path, so that path has to
// end with a separator.
std::string Mod_Manager::developer_mod_folder(const std::string& name) {
  return Z_File_Device_Local::developer_mods_directory_path() + name + "/" + name + "/";
}

// ---- Finding and activating ----

void Mod_Manager::load_mods() {
  z_warning() << "Loading mods configurations...";
  // Both lists must still be empty, so this runs once per manager. Loading again would append
  // every mod a second time and leave indices that no longer fit.
  Z_ASSERT(all_mods_.empty());
  Z_ASSERT(active_mods_.empty());

  std::vector<Mod_Entry> found;
  auto add_found = [&found](const std::string& name, const std::string& folder, int32_t type) {
    if (!safe_mod_name(name)) {
      z_error() << unsafe_mod_name_message(name);
      return;
    }
    // Index -1 and the null atom mark a candidate whose descriptor has not been read. Both are
    // filled in below just before the entry is copied to all_mods_, so no listed mod carries them.
    found.push_back({name, folder, type, -1, nullptr});
  };

  const std::string user_mods = Z_File_Device_Local::user_mods_directory_path();
  if (!user_mods.empty()) {
    for (const auto& dir : Z_Stream_Local::dirs_in_dir(user_mods)) {
      const std::string name = last_path_component(dir);
      add_found(name, user_mods + name + "/", mod_type_local);
    }
  }
  const std::string developer_mods = Z_File_Device_Local::developer_mods_directory_path();
  if (!developer_mods.empty() && folder_exists(developer_mods)) {
    for (const auto& dir : Z_Stream_Local::dirs_in_dir(developer_mods)) {
      const std::string name = last_path_component(dir);
      add_found(name, developer_mods + name + "/" + name + "/", mod_type_developer);
    }
  }
  // An unset items hook simply means there are no workshop mods. The folder is used as delivered
  // and must end with a separator, since "mod.lua" is appended to it directly.
  if (workshop_.items)
    for (const auto& [name, folder] : workshop_.items()) add_found(name, folder, workshop_.mod_type);

  // A quit signal ends start-up: no further mod is read (the one running stops at once), and the
  // active list stays as the settings gave it, since it was not checked.
  for (Mod_Entry& entry : found) {
    if (quit_signal_received()) return;
    const std::string path = entry.folder + "mod.lua";
    if (!path_exists(path)) {
      z_error() << "Mod info file [" << path << "] does not exist.";
      continue;
    }
    // Each mod gets its own registry, as every descriptor written here names its atom 'mod.info'.
    // The registry is held in mod_registries_ because entry.atom points into it for as long as the
    // entry is in use.
    mod_registries_.push_back(std::make_unique<Z_Atom_System>());
    Z_Atom_System& registry = *mod_registries_.back();
    if (!registry.load_atom<A_Mod>(path)) {
      z_error() << "Cannot load mod info file [" << path << "].";
      continue;
    }
    std::vector<A_Mod*> atoms = mod_atoms(registry);
    Z_ASSERT(!atoms.empty());
    entry.atom = atoms.back();
    // The index is the entry's position in all_mods_, so it has to be taken before the push.
    // Skipped candidates use up no number: if the second of three fails, the others get 0 and 1.
    entry.index = static_cast<int32_t>(all_mods_.size());
    all_mods_.push_back(entry);
  }
  if (quit_signal_received()) return;

  // Needs all_mods_ complete, since the setting's entries are looked up there. The setting is
  // rewritten from the result afterwards, and the pending list starts as a copy of it.
  activate_mods(active_mods_);

  // Entries that failed disappear from the setting.
  std::string text = ",";
  for (const Mod_Entry& mod : active_mods_) text += mod_type_word(mod.type) + ":" + mod.name + ",";
  v_active_mods.set(text);
  pending_mods_ = active_mods_;
}

// Rebuilds the target from the setting in two passes: first the entries are parsed and filtered,
// then each survivor is looked up among the found mods. A bad entry is reported and skipped
// without stopping the others, and the order of the setting is kept. The target receives copies
// that share the atom pointers of all_mods_.
void Mod_Manager::activate_mods(std::vector<Mod_Entry>& target) {
  target.clear();
  std::vector<std::pair<std::string, int32_t>> chosen;
  // The stored form is ",local:foo,steam:bar,", and the outer commas produce empty pieces that are
  // dropped here. A setting of just "," therefore means no active mods.
  for (const std::string& entry : split_non_empty(v_active_mods.value_, ',')) {
    const std::vector<std::string> parts = split(entry, ':');
    const std::string type_word = parts.empty() ? std::string() : parts[0];
    const std::string name = parts.size() > 1 ? parts[1] : std::string();
    if (name.empty()) {
      z_error() << "Mod entry [" << entry << "] has no mod name.";
      continue;
    }
    const int32_t type = mod_type_of_word(type_word);
    if (type == mod_type_none) {
      z_error() << "Unknown mod type [" << type_word << "].";
      continue;
    }
    // This tests a prefix, not a whole word, so "baseball" is refused as well as "base".
    if (starts_with(name, "base") || starts_with(name, "dlc")) {
      z_error() << "Mod name [" << name << "] cannot starts with 'base' or 'dlc'.";
      continue;
    }
    if (!safe_mod_name(name)) {
      z_error() << unsafe_mod_name_message(name);
      continue;
    }
    bool taken = false;
    // Only the name is compared, not the type: with "local:foo,steam:foo" the local entry wins
    // because it comes first, and the other is reported.
    for (const auto& c : chosen) taken = taken || c.first == name;
    if (taken) {
      z_error() << "Cannot have active multiple atoms with the same name [" << name << "].";
      continue;
    }
    chosen.emplace_back(name, type);
  }

  for (const auto& [name, type] : chosen) {
    const Mod_Entry* match = nullptr;
    for (const Mod_Entry& mod : all_mods_) {
      // Both name and type must match, so a steam entry is never satisfied by a local mod of the
      // same name.
      if (mod.name == name && mod.type == type) {
        match = &mod;
        break;
      }
    }
    if (match)
      target.push_back(*match);
    else
      z_error() << "Cannot find active mod [" << name << ":" << mod_type_word(type) << "].";
  }
}

// Stores the pending list, in its order, in the setting that activate_mods parses. The active list
// is not touched, so the two may differ after an edit.
void Mod_Manager::mod_label() {
  std::string text = ",";
  for (const Mod_Entry& mod : pending_mods_) text += mod_type_word(mod.type) + ":" + mod.name + ",";
  v_active_mods.set(text);
}

// Takes an index into all_mods_ and appends a copy at the end. Returns false, leaving list and
// setting alone, if a mod of that name is already pending under any type, matching the rule
// activate_mods applies to the setting.
bool Mod_Manager::add_pending(size_t all_idx) {
  Z_ASSERT_AS(all_idx < all_mods_.size(), "all_idx < all_mods_.size()");
  const Mod_Entry& mod = all_mods_[all_idx];
  for (const Mod_Entry& pending : pending_mods_)
    if (pending.name == mod.name) return false;
  pending_mods_.push_back(mod);
  mod_label();
  return true;
}

// Takes an index into the pending list, not into all_mods_. Entries behind the removed one move
// down by one, so indices kept by a caller go stale.
void Mod_Manager::remove_pending(size_t pending_idx) {
  Z_ASSERT_AS(pending_idx < pending_mods_.size(), "pending_idx < pending_mods_.size()");
  pending_mods_.erase(pending_mods_.begin() + static_cast<std::ptrdiff_t>(pending_idx));
  mod_label();
}

// Moves a block of neighbouring entries one place, and selection_out receives their new indices.
// The selection must be ascending without gaps; if it is empty, broken, out of range or already at
// the edge, nothing moves, the result is false and selection_out equals the selection.
bool Mod_Manager::move_pending(std::vector<int32_t>& selection_out, const std::vector<int32_t>& selection, bool up) {
  selection_out = selection;
  if (selection.empty()) return false;
  for (size_t i = 1; i < selection.size(); ++i)
    if (selection[i] != selection[i - 1] + 1) return false;
  const int32_t count = static_cast<int32_t>(pending_mods_.size());
  // Indices outside the list cannot be moved; refusing them keeps the swaps inside it.
  if (selection.front() < 0 || selection.back() >= count) return false;
  if (up) {
    if (selection.front() == 0) return false;
    // Going up, the lowest index is swapped first, so the displaced entry travels through the
    // block. With A, B, C and selection 1, 2, the swaps give B, A, C and then B, C, A, and the new
    // selection is 0, 1.
    for (size_t i = 0; i < selection.size(); ++i) {
      std::swap(pending_mods_[selection[i] - 1], pending_mods_[selection[i]]);
      --selection_out[i];
    }
  } else {
    if (selection.back() == count - 1) return false;
    // Going down needs the reverse order: starting at the front would carry the same entry along
    // and scramble the block. The index is unsigned, so it is tested before being decremented and
    // the loop ends cleanly after 0.
    for (size_t i = selection.size(); i-- > 0;) {
      std::swap(pending_mods_[selection[i]], pending_mods_[selection[i] + 1]);
      ++selection_out[i];
    }
  }
  return true;
}

// ---- The descriptor file ----

std::string Mod_Manager::mod_info_text(const A_Mod& mod) {
  // The description keeps its lines: they are joined with the two characters \ and n, which the
  // Lua reader turns back into line ends.
  std::string description;
  const std::vector<std::string> lines = split(mod.description_, '\n');
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) description += "\\n";
    // Each line is escaped by itself, before joining. Escaping the joined text instead would
    // double the backslash of the separators, and the reader would see a literal \n.
    description += lua_string_body(lines[i]);
  }
  // The whole file is generated from these fields, so a new descriptor field must be added here
  // too, or it is lost the next time update_mod rewrites the file.
  std::string text;
  text += "atom ('mod.info',\n";
  text += "{\n";
  text += "\ttitle = \"" + lua_string_body(mod.title_) + "\",\n";
  text += "\tdescription = \"" + description + "\",\n";
  text += "\tauthor = \"" + lua_string_body(mod.author_) + "\",\n";
  text += "\thomepage = \"" + lua_string_body(mod.homepage_) + "\",\n";
  text += "\tmod_version = \"" + lua_string_body(mod.mod_version_) + "\",\n";
  text += "\tgame_version = \"" + lua_string_body(mod.game_version_) + "\",\n";
  text += "\n";
  text += "\t-- Following lines are for external platforms (Steam) workshop mods only.\n";
  text += std::string("\tplatform_public = ") + (mod.platform_public_ ? "true" : "false") + ",\n";
  text += "\t-- Do not change the following line. It's auto generated.\n";
  text += "\tplatform_id = \"" + lua_string_body(mod.platform_id_) + "\",\n";
  text += "})\n";
  return text;
}

bool Mod_Manager::write_mod_info(const std::string& path, const A_Mod& mod) {
  return write_file_replacing(path, mod_info_text(mod), "[Mod_Manager::write_mod_info]");
}

// ---- Console commands ----

bool Mod_Manager::check_command_name(const std::string& name) {
  if (safe_mod_name(name)) return true;
  z_error() << unsafe_mod_name_message(name);
  return false;
}

// Shared precondition of the update and upload commands: an acceptable name, an existing folder
// and a descriptor in it. The folder is filled in as soon as the name passes, so it is meaningful
// to the caller only when the result is true.
bool Mod_Manager::check_developer_mod(const std::string& name, std::string& folder) {
  if (!check_command_name(name)) return false;
  folder = developer_mod_folder(name);
  if (!folder_exists(folder)) {
    z_error() << "Developer mod [" << name << "] does not exist.";
    return false;
  }
  if (!path_exists(folder + "mod.lua")) {
    z_error() << "Mod not initialized.";
    z_error() << "Call 'mod_init' first to initialize. See modding wiki for more info.";
    return false;
  }
  return true;
}

void Mod_Manager::init_mod(const std::string& name) {
  // The name is checked before a path is built from it. After that the folder must exist and the
  // descriptor must not, so an existing mod.lua is never overwritten by this command.
  if (!check_command_name(name)) return;
  const std::string folder = developer_mod_folder(name);
  if (!folder_exists(folder)) {
    z_error() << "Developer mod folder for mode [" << name << "] not created.";
    z_error() << "You must create it manually. See modding wiki for more info.";
    return;
  }
  if (path_exists(folder + "mod.lua")) {
    z_error() << "Mode [" << name << "] is already initialized.";
    z_error() << "Delete mod def file if you want to reinitialized it.";
    return;
  }
  Z_Atom_System registry;
  // Declared after the registry, so it is destroyed first, while the registry it captures by
  // reference still exists. It covers every way out of the function.
  Z_Guard guard([&registry] { registry.clear(); });
  registry.add_atom<A_Mod>("mod.info");
  std::vector<A_Mod*> atoms = mod_atoms(registry);
  Z_ASSERT(atoms.size() == 1);
  A_Mod& mod = *atoms.front();
  mod.title_ = name;
  mod.mod_version_ = "1.0";
  mod.game_version_ = game_version_;
  mod.platform_public_ = true;
  // This marker means the workshop has not assigned an id yet; upload_mod compares against it to
  // decide whether an item has to be created first.
  mod.platform_id_ = build::mod_platform_id_not_set;
  if (write_mod_info(folder + "mod.lua", mod))
    z_message() << "Mod successfully initialized.";
  else
    z_error() << "Cannot create mod def file [" << folder << "].";
}

void Mod_Manager::update_mod(const std::string& name) {
  std::string folder;
  if (!check_developer_mod(name, folder)) return;
  Z_Atom_System registry;
  Z_Guard guard([&registry] { registry.clear(); });
  if (!registry.load_atom<A_Mod>(folder + "mod.lua")) {
    z_error() << "Cannot load mod info file.";
    return;
  }
  std::vector<A_Mod*> atoms = mod_atoms(registry);
  Z_ASSERT(atoms.size() == 1);
  A_Mod& mod = *atoms.front();
  // Only the game version changes; the other fields are written back with the values just loaded.
  mod.game_version_ = game_version_;
  if (write_mod_info(folder + "mod.lua", mod))
    z_message() << "Mod successfully updated.";
  else
    z_error() << "Cannot create mod def file [" << folder << "].";
}

// Runs the checks from cheapest to most lasting: the registry is filled only after workshop
// support, name, folder and descriptor have passed, so a mistyped name does not use up the upload.
// The atom stays in upload_registry_ because poll_upload reads it in later calls.
void Mod_Manager::upload_mod(const std::string& name) {
  if (!workshop_.supported || !workshop_.supported()) {
    z_error() << "Your platform does not support any mods workshop.";
    return;
  }
  // The registry is never emptied during a run, so one upload per run is possible.
  if (!upload_registry_->atoms_.empty()) {
    z_error() << "Mod upload already in progress.";
    return;
  }
  std::string folder;
  if (!check_developer_mod(name, folder)) return;
  if (!upload_registry_->load_atom<A_Mod>(folder + "mod.lua")) {
    z_error() << "Cannot load mod info file.";
    return;
  }
  std::vector<A_Mod*> atoms = mod_atoms(*upload_registry_);
  Z_ASSERT(atoms.size() == 1);
  upload_atom_ = atoms.front();
  upload_name_ = name;
  // A mod that already has an id goes straight to its content. Otherwise only the creation of an
  // item is requested, and upload_content has to wait until the atom carries an id, as it asserts.
  if (upload_atom_->platform_id_ != build::mod_platform_id_not_set)
    upload_content();
  else if (workshop_.create_item)
    workshop_.create_item(*upload_atom_);
}

void Mod_Manager::upload_content() {
  Z_ASSERT(upload_atom_);
  Z_ASSERT_AS(upload_atom_->platform_id_ != build::mod_platform_id_not_set,
              "upload_atom_->platform_id_ != MOD_PLATFORM_ID_UNSET");
  // This is the outer of the two nested folders, so for "foo" the content is "foo/" while the
  // preview image lies in "foo/foo/" next to the descriptor.
  const std::string outer = Z_File_Device_Local::developer_mods_directory_path() + upload_name_ + "/";
  if (workshop_.upload_item)
    workshop_.upload_item(*upload_atom_, outer, outer + upload_name_ + "/" + build::mod_preview_file);
}

// Meant to be called repeatedly: each call compares the reported progress with the last stage and
// percentage and prints just what is new. It stays silent until an upload atom with a platform id
// exists.
void Mod_Manager::poll_upload() {
  if (!upload_atom_ || upload_atom_->platform_id_ == build::mod_platform_id_not_set) return;
  const int32_t code = workshop_.upload_progress ? workshop_.upload_progress() : -1;
  if (code == -1) return;
  // The code packs both numbers as stage * 1000 + percent, so 2045 is stage 2 at 45 percent. The
  // value -1 means there is nothing to report and must be filtered out before this division.
  const int32_t stage = code / 1000;
  const int32_t percent = code % 1000;
  // Walks through every stage since the last call, so one that passed between two calls still gets
  // its message. Going from 0 to 2 prints the lines of 1 and 2.
  for (int32_t s = upload_stage_ + 1; s <= stage; ++s) {
    switch (s) {
      case 0:
        z_message() << "Preparing config...";
        break;
      case 1:
        z_message() << "Preparing content...";
        break;
      case 2:
        z_message() << "100%";
        z_message() << "Uploading content...";
        break;
      case 3:
        z_message() << "100%";
        z_message() << "Uploading preview image...";
        break;
      case 4:
        z_message() << "Commiting changes...";
        break;
      default:
        break;
    }
    // Far enough below zero that the first percentage of a new stage passes the step test, even 0,
    // since 0 - (-100) is at least 5.
    upload_percent_ = -100;
  }
  upload_stage_ = stage;
  // Prints in steps of at least 5: after 10, a 14 is held back and a 15 is shown. A value of 100
  // is left out because entering stage 2 or 3 prints the closing "100%" of the stage before.
  if ((stage == 1 || stage == 2) && percent - upload_percent_ >= 5 && percent < 100) {
    z_message() << percent << "%";
    upload_percent_ = percent;
  }
}
