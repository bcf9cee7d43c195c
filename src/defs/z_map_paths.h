// Where a content set keeps the files the editor and the monuments write: the map files of a
// mission ("maps/<campaign>/<mission>.city.zsf" and ".empty.zsf") and the construction plans of
// a monument ("mn_templates/<monument>/<plan><rotation>.zmf").
#pragma once

#include <string>

class A_Mission;
class A_Mn;

// The folder of the mission's map files, ending with "/": the content set of map_mod_override_
// (or of the mission's own name), "maps/", then the campaign's short name or "_scenarios". Empty,
// with a log line, when that content set is not loaded.
std::string mission_map_path(const A_Mission& mission);
// The mission's ready city map or its empty map; empty when the folder is.
std::string mission_file_name(const A_Mission& mission, bool city);

// The folder of a monument's plans in a content set, ending with "/"; empty, with a log line, when
// the set is not loaded.
std::string monument_template_directory(const A_Mn& monument, const std::string& set);
// One rotation's plan file (rotations 0 to 3); empty when the folder is.
std::string monument_template_file(const A_Mn& monument, const std::string& set, const std::string& plan, int rotation);
