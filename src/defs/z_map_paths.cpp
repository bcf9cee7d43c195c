// Map-file and plan-file paths inside the content sets' folders.
#include "defs/z_map_paths.h"

#include "data/record_host.h"
#include "data/z_file_device_local.h"
#include "defs/a_campaign.h"
#include "defs/a_mission.h"
#include "defs/a_mn.h"
#include "defs/a_mn_template.h"
#include "core/z_check.h"
#include "core/z_console.h"

namespace {
// The text before the first "::" of a full name; empty when it has none.
std::string set_of(const std::string& full_name) {
  const size_t at = full_name.find("::");
  return at == std::string::npos ? std::string() : full_name.substr(0, at);
}

// Record names come from content sets, mods among them, and become file names here: a name that
// would leave its folder is refused with a log line.
bool safe_component(const std::string& name, const char* origin) {
  const bool safe = !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos &&
                    name.find('\0') == std::string::npos;
  if (!safe) z_error() << "[" << origin << "] Name [" << name << "] cannot be part of a file path.";
  return safe;
}

// The folder of a loaded content set; false when the set is not loaded.
bool set_folder(const std::string& set, std::string& folder) {
  Z_ASSERT(record_host());
  const std::string* found = record_host()->set_folder(set);
  if (!found) return false;
  folder = *found;
  return true;
}
}  // namespace

std::string mission_map_path(const A_Mission& mission) {
  const std::string set = mission.map_mod_override_.empty() ? set_of(mission.name()) : mission.map_mod_override_;
  std::string folder;
  if (!set_folder(set, folder)) {
    z_error() << "[mission_map_path] Content set [" << set << "] of mission [" << mission.name() << "] is not loaded.";
    return {};
  }
  const A_Campaign* campaign = mission.campaign();
  const std::string group = campaign ? campaign->short_name() : std::string("_scenarios");
  if (!safe_component(group, "mission_map_path")) return {};
  return folder + "maps/" + group + "/";
}

std::string mission_file_name(const A_Mission& mission, bool city) {
  const std::string folder = mission_map_path(mission);
  if (folder.empty() || !safe_component(mission.short_name(), "mission_file_name")) return {};
  return folder + mission.short_name() + (city ? ".city" : ".empty") + ".zsf";
}

std::string monument_template_directory(const A_Mn& monument, const std::string& set) {
  std::string folder;
  if (!set_folder(set, folder)) {
    z_error() << "[monument_template_directory] Content set [" << set << "] is not loaded.";
    return {};
  }
  if (!safe_component(monument.short_name(), "monument_template_directory")) return {};
  return folder + "mn_templates/" + monument.short_name() + "/";
}

std::string monument_template_file(const A_Mn& monument, const std::string& set, const std::string& plan,
                                   int rotation) {
  const std::string folder = monument_template_directory(monument, set);
  if (folder.empty() || !safe_component(plan, "monument_template_file")) return {};
  return folder + plan + std::to_string(rotation) + ".zmf";
}

std::unique_ptr<Z_Stream_File> Z_File_Device_Local::template_data_path(const A_Mn_Template& plan, int rotation) {
  Z_ASSERT(plan.monument_);
  const std::string file = monument_template_file(*plan.monument_, set_of(plan.name()), plan.template_name_, rotation);
  if (file.empty()) return nullptr;
  return open_read(file);
}
