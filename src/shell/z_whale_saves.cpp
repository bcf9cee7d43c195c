// Saves of the application object: the devices, the numbered rings of quick and automatic saves,
// and the missions progress file, kept as the union of the local and the cloud copy.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>

#include "data/z_file_device.h"
#include "shell/build_constants.h"
#include "shell/platform_manager.h"
#include "shell/z_check.h"
#include "shell/z_var.h"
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
// Adds the names of one progress file to the set; a file that cannot be read whole adds nothing.
void read_progress(Z_File_Device& device, std::set<std::string>& out) {
  const std::string path = device.progress_directory_path() + progress_file_name;
  std::unique_ptr<Z_Stream_File> stream = device.open_read(path);
  if (!stream) return;
  std::vector<std::string> names;
  // Every name takes at least its 4-byte length.
  const int count = stream->read_count(4);
  for (int i = 0; i < count && !stream->failed(); ++i) names.push_back(stream->read_string());
  const bool bad = stream->failed();
  stream->close();
  if (bad) {
    z_error() << "[Z_Whale::load_missions_progress] Cannot read missions progress file [" << path << "].";
    return;
  }
  out.insert(names.begin(), names.end());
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
  if (local_device_) read_progress(*local_device_, finished_missions_);
  if (platform_manager_ && platform_device_ && platform_manager_->storage_supported())
    read_progress(*platform_device_, finished_missions_);
  missions_progress_read_ = true;
}

void Z_Whale::save_missions_progress() {
  // A progress file that was not read in this run (start-up failed first) is left as it is.
  if (!missions_progress_read_) return;
  if (local_device_) write_progress(*local_device_, finished_missions_);
  if (platform_manager_ && platform_device_ && platform_manager_->storage_supported())
    write_progress(*platform_device_, finished_missions_);
}
