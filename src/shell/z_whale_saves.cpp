// Saves of the application object: the devices, the numbered rings of quick and automatic saves,
// and the missions progress file, kept as the union of the local and the cloud copy.
#include <allegro5/allegro.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ctime>
#include <string>

#include "catalogues/a_locale.h"
#include "sets/game_data.h"
#include "data/z_file_device.h"
#include "defs/z_map_paths.h"
#include "data/z_stream_local.h"
#include "core/z_text_utils.h"
#include "defs/a_mission.h"
#include "game/tile_scene.h"
#include "core/build_constants.h"
#include "platform/platform_manager.h"
#include "core/z_check.h"
#include "core/z_var.h"
#include "shell/z_whale.h"

namespace {
constexpr const char* progress_file_name = "missions.zpf";

// The ring number of a save name with the prefix: the decimal digits right after it, up to the
// first other character. -1 when there is no digit there or the number does not fit an int.
int32_t ring_number(const std::string& name, const std::string& prefix) {
  if (name.compare(0, prefix.size(), prefix) != 0) return -1;
  int64_t n = -1;
  for (size_t i = prefix.size(); i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i) {
    n = (n < 0 ? 0 : n) * 10 + (name[i] - '0');
    if (n > INT32_MAX) return -1;
  }
  return static_cast<int32_t>(n);
}

// The position after a kept number in a ring of the count (a count below 1 counts as 1).
int32_t ring_next(int32_t kept, int32_t count) {
  const int64_t ring = count < 1 ? 1 : count;
  return static_cast<int32_t>((static_cast<int64_t>(kept) + 1) % ring);
}

// The number of the newest save of a prefix in a list sorted oldest first; -1 when none.
int32_t newest_ring_number(const std::vector<Save_Info>& saves, const std::string& prefix) {
  int32_t kept = -1;
  for (const Save_Info& info : saves) {
    const int32_t n = ring_number(info.file_name, prefix);
    if (n >= 0) kept = n;
  }
  return kept;
}
}  // namespace

Z_File_Device* Z_Whale::get_device(int32_t type) {
  if (type == device_local) return local_device_.get();
  if (type == device_platform) return platform_device_.get();
  Z_ASSERT_MSG("[Z_Whale::get_device] Unknown device type.");
}

int32_t Z_Whale::quick_auto_device_type() {
  const bool cloud = platform_manager_ && platform_device_ && platform_manager_->storage_supported() &&
                     v_quick_auto_cloud.int_value_ != 0;
  return cloud ? device_platform : device_local;
}

namespace {
// The header every save and mission map begins with; the map record follows.
void write_save_header(Z_Stream& stream) {
  stream.write_int(supported_map_version);
  stream.write_string(build::game_version);
  stream.write_int(static_cast<int>(std::time(nullptr)));
}

// Reads the header of an opened save or mission map; false (logged) when the version is another
// one or the header is cut short.
bool read_save_header(Z_Stream& stream, const std::string& path) {
  const bool version_ok = check_map_version(stream);
  if (version_ok) {
    stream.read_string();  // game version
    stream.read_int();     // save time
  }
  if (stream.failed()) {
    z_error() << "[Z_Whale] Cannot read save header [" << path << "].";
    return false;
  }
  return version_ok;
}
}  // namespace

bool Z_Whale::save_game(const std::string& name, int32_t device_type) {
  Tile_Scene* map = tscene();
  if (!map) {
    z_error() << "You are not in the scene.";
    return false;
  }
  Z_File_Device* device = get_device(device_type);
  if (!device) return false;
  std::unique_ptr<Z_Stream_File> stream = device->open_write(device->save_directory_path() + name + save_extension);
  if (!stream) return false;
  write_save_header(*stream);
  map->save(*stream);
  stream->close();
  // A write that failed leaves the old file where it was; the stream has said why.
  if (stream->failed()) {
    z_error() << "Save file [" << name << "] could not be written.";
    return false;
  }
  z_warning() << "Save file [" << name << "] for mission [" << (map->mission_ ? map->mission_->name() : "")
              << "] saved.";
  return true;
}

bool Z_Whale::write_mission_file(bool city) {
  Tile_Scene* map = tscene();
  Z_ASSERT(map && map->mission_);
  const std::string folder = mission_map_path(*map->mission_);
  const std::string file = mission_file_name(*map->mission_, city);
  if (folder.empty() || file.empty()) return false;
  if (!al_make_directory(native_path(folder).c_str())) {
    z_error() << "[Z_File_Device_Local::write_mission_file] Cannot create directory structure for mission map file.";
    return false;
  }
  Z_Stream_Local stream;
  if (!stream.open_write(file)) return false;
  write_save_header(stream);
  map->save(stream);
  stream.close();
  if (stream.failed()) {
    z_error() << "Map file [" << (city ? "city" : "empty") << "] could not be written.";
    return false;
  }
  z_message() << "Map file [" << (city ? "city" : "empty") << "] for mission [" << map->mission_->name() << "] saved.";
  return true;
}

bool Z_Whale::open_save_file(const std::string& name, int32_t device_type) {
  Z_File_Device* device = get_device(device_type);
  if (!device) return false;
  const std::string path = device->save_directory_path() + name + save_extension;
  std::unique_ptr<Z_Stream_File> stream = device->open_read(path);
  if (stream && !read_save_header(*stream, path)) {
    stream->close();
    return false;
  }
  if (!read_scene_stream(std::move(stream))) return false;
  request_ = code_saved_game;
  loading_mode_ = loading_may_wait;
  return true;
}

bool Z_Whale::start_mission(A_Mission* mission, bool city, bool editor, float difficulty) {
  Z_ASSERT(mission);
  const std::string file = mission_file_name(*mission, city);
  if (file.empty()) return false;
  std::unique_ptr<Z_Stream_File> stream = local_device_->open_read(file);
  if (stream && !read_save_header(*stream, file)) {
    stream->close();
    return false;
  }
  if (!read_scene_stream(std::move(stream))) return false;
  Z_ASSERT_AS((!editor) || (difficulty == normal_difficulty), "(! editor) || (difficulty == NORMAL_DIFF)");
  request_ = code_mission_map;
  request_arg_ = editor ? 1 : 0;
  request_difficulty_ = difficulty;
  loading_mode_ = loading_may_wait;
  return true;
}

bool Z_Whale::read_scene_stream(std::unique_ptr<Z_Stream_File> stream) {
  if (!stream) {
    z_error() << "[Z_Whale] Cannot open tile scene file stream.";
    return false;
  }
  const std::string name = stream->read_string();
  if (stream->failed()) {
    z_error() << "[Z_Whale] Cannot read the mission name of the tile scene file.";
    stream->close();
    return false;
  }
  Z_Atom* atom = game_data_ ? game_data_->atom_system_.find_atom(name) : nullptr;
  if (!atom || atom->atom_type() != AT_mission) {
    z_error() << "[Z_Whale] Cannot find mission atom [" << name << "]";
    stream->close();
    return false;
  }
  A_Mission* mission = static_cast<A_Mission*>(atom);
  request_atom_ = mission;
  if (scene_stream_) scene_stream_->close();
  scene_stream_ = std::move(stream);
  requested_atoms_.clear();
  collect_mission_atoms(requested_atoms_, mission);
  return true;
}

void Z_Whale::quicksave() {
  Z_ASSERT_AS(not_nil(quicksave_next_id_), "not_nil(quicksave_next_id_)");
  if (!tscene()) {
    z_error() << "You are not in the scene.";
    return;
  }
  const std::string name = build::quicksave_prefix + std::to_string(quicksave_next_id_);
  z_warning() << "Saving quicksave: " << name << "...";
  if (!save_game(name, quick_auto_device_type())) return;
  quicksave_last_id_ = quicksave_next_id_;
  quicksave_next_id_ = ring_next(quicksave_last_id_, v_quicksave_count.int_value_);
  tscene()->show_message(interface_text(&A_Locale::hudm_quicksave, "hudm_quicksave"));
}

void Z_Whale::autosave() {
  Z_ASSERT_AS(not_nil(autosave_next_id_), "not_nil(autosave_next_id_)");
  if (!tscene()) {
    z_error() << "You are not in the scene.";
    return;
  }
  const std::string name = build::autosave_prefix + std::to_string(autosave_next_id_);
  z_warning() << "Saving autosave: " << name << "...";
  if (!save_game(name, quick_auto_device_type())) return;
  autosave_next_id_ = ring_next(autosave_next_id_, v_autosave_count.int_value_);
  tscene()->show_message(interface_text(&A_Locale::hudm_autosave, "hudm_autosave"));
}

void Z_Whale::quickload() {
  if (quicksave_last_id_ == -1) {
    z_error() << "[Z_Whale::quickload] No valid quicksave position.";
    return;
  }
  const std::string name = build::quicksave_prefix + std::to_string(quicksave_last_id_);
  z_warning() << "Loading quicksave: " << name << "...";
  open_save_file(name, quick_auto_device_type());
}

void Z_Whale::init_save_slots() {
  Z_File_Device* device = get_device(quick_auto_device_type());
  if (!device) return;
  std::vector<Save_Info> saves = device->list_save_games();
  std::stable_sort(saves.begin(), saves.end(), [](const Save_Info& a, const Save_Info& b) { return a.time < b.time; });

  autosave_next_id_ = ring_next(newest_ring_number(saves, build::autosave_prefix), v_autosave_count.int_value_);
  quicksave_last_id_ = newest_ring_number(saves, build::quicksave_prefix);
  quicksave_next_id_ = ring_next(quicksave_last_id_, v_quicksave_count.int_value_);
}

namespace {
// Copies a file's bytes beside it as "<path>.bad"; false when the copy could not be made.
bool keep_damaged_copy(Z_File_Device& device, const std::string& path) {
  std::unique_ptr<Z_Stream_File> in = device.open_read(path);
  if (!in) return false;
  std::string bytes;
  while (in->bytes_left() > 0 && !in->failed()) bytes += in->read_char();
  const bool read_ok = !in->failed();
  in->close();
  if (!read_ok) return false;
  std::unique_ptr<Z_Stream_File> out = device.open_write(path + ".bad");
  if (!out) return false;
  out->write_text(bytes);
  out->close();
  return !out->failed();
}

// Adds the names of one progress file to the set: every name read before a damaged part. False
// when the file must not be written over at shut-down: it exists but cannot be opened, or it is
// damaged and no copy of it could be kept.
bool read_progress(Z_File_Device& device, std::set<std::string>& out) {
  const std::string path = device.progress_directory_path() + progress_file_name;
  if (!device.file_exists(path)) return true;
  std::unique_ptr<Z_Stream_File> stream = device.open_read(path);
  if (!stream) {
    z_error() << "[Z_Whale::load_missions_progress] Cannot read missions progress file [" << path
              << "]; it is left as it is.";
    return false;
  }
  // Every name takes at least its 4-byte length.
  const int count = stream->read_count(4);
  for (int i = 0; i < count && !stream->failed(); ++i) {
    std::string name = stream->read_string();
    if (!stream->failed()) out.insert(std::move(name));
  }
  const bool bad = stream->failed();
  stream->close();
  if (!bad) return true;
  z_error() << "[Z_Whale::load_missions_progress] Cannot read missions progress file [" << path << "].";
  if (!keep_damaged_copy(device, path)) {
    z_error() << "[Z_Whale::load_missions_progress] Cannot keep a copy of the damaged file [" << path
              << "]; it is left as it is.";
    return false;
  }
  z_warning() << "[Z_Whale::load_missions_progress] The damaged file is kept as [" << path << ".bad].";
  return true;
}

void write_progress(Z_File_Device& device, const std::set<std::string>& names) {
  std::unique_ptr<Z_Stream_File> stream = device.open_write(device.progress_directory_path() + progress_file_name);
  if (!stream) return;
  stream->write_int(static_cast<int>(names.size()));
  for (const std::string& name : names) stream->write_string(name);
  stream->close();
}
}  // namespace

void Z_Whale::load_missions_progress() {
  progress_kept_devices_.clear();
  if (local_device_ && !read_progress(*local_device_, finished_missions_))
    progress_kept_devices_.insert(local_device_->device_type());
  if (platform_manager_ && platform_device_ && platform_manager_->storage_supported() &&
      !read_progress(*platform_device_, finished_missions_))
    progress_kept_devices_.insert(platform_device_->device_type());
  missions_progress_read_ = true;
}

void Z_Whale::save_missions_progress() {
  // A progress file that was not read in this run (start-up failed first) is left as it is.
  if (!missions_progress_read_) return;
  // A device whose file could not be read, nor kept aside, keeps that file untouched.
  auto writable = [this](Z_File_Device& device) { return !progress_kept_devices_.count(device.device_type()); };
  if (local_device_ && writable(*local_device_)) write_progress(*local_device_, finished_missions_);
  if (platform_manager_ && platform_device_ && platform_manager_->storage_supported() && writable(*platform_device_))
    write_progress(*platform_device_, finished_missions_);
}
