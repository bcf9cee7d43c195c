// The floors of the libraries under src/ and the reader that holds a source tree to them: every
// include and every link line must run to the library's own floor or a lower one.
#include "layer_check.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace vm_layers {
namespace {
// Bottom to top. Folders sharing a floor may include each other (the map group, the screens
// group) unless they are listed apart below; main.cpp stands on top and may include anything.
const Layer_Table g_table{
    {
        {"core", 1},
        {"platform", 2},
        {"media", 2},
        {"data", 3},
        {"defs", 4},
        {"catalogues", 4},
        {"sets", 5},
        {"game", 6},
        {"buildings", 6},
        {"monuments", 6},
        {"shell", 7},
        {"hud", 8},
        {"advisers", 8},
        {"menus", 9},
        {"main.cpp", 10},
    },
    {
        {"defs", "catalogues"},
    },
};

std::vector<std::string> read_lines(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<fs::path> sorted_entries(const fs::path& folder) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(folder, ec)) entries.push_back(e.path());
  std::sort(entries.begin(), entries.end());
  return entries;
}

bool is_source(const fs::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".h" || ext == ".cpp" || ext == ".def";
}

std::string floor_text(const Floor_Row& row) { return "floor " + std::to_string(row.floor); }

// The includes of one file that name another library's folder ("game/tile.h"); a bare name is
// the file's own folder and always fine.
void check_includes(const fs::path& root, const fs::path& file, const std::string& from, const Layer_Table& table,
                    std::vector<Violation>& out) {
  static const std::regex include_line(R"(^\s*#\s*include\s*["<]([^">]+)[">])");
  const Floor_Row* from_row = table.find(from);
  const std::vector<std::string> lines = read_lines(file);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::smatch m;
    if (!std::regex_search(lines[i], m, include_line)) continue;
    const std::string target = m[1].str();
    const size_t slash = target.find('/');
    if (slash == std::string::npos) continue;
    const std::string to = target.substr(0, slash);
    const Floor_Row* to_row = table.find(to);
    // A header outside src/ (a system or third-party one) has no floor; a folder of src/ missing
    // from the table is reported once, as a folder.
    if (!to_row || to == "main.cpp") continue;
    if (table.allows(from, to)) continue;
    std::string why = from + " (" + floor_text(*from_row) + ") includes " + target + " (" + floor_text(*to_row) + ")";
    if (to_row->floor <= from_row->floor) why += ", which stands apart from it";
    out.push_back({fs::relative(file, root).generic_string(), int(i + 1), why});
  }
}

// The `vm_*` names in the target_link_libraries calls of one folder's CMakeLists.txt. A call may
// run over several lines, so each name is reported on the line it stands on.
void check_links(const fs::path& root, const fs::path& cmake, const std::string& from, const Layer_Table& table,
                 std::vector<Violation>& out) {
  static const std::regex call_start(R"(\btarget_link_libraries\s*\()", std::regex::icase);
  static const std::regex word(R"([^\s()]+)");
  static const std::regex library(R"(\bvm_([A-Za-z0-9_]+))");
  const Floor_Row* from_row = table.find(from);
  const std::string lib_from = "vm_" + from;
  const std::vector<std::string> lines = read_lines(cmake);
  bool in_call = false;
  bool target_seen = false;
  int depth = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    // CMake comments run from a '#' outside a quoted argument to the end of the line.
    std::string text;
    bool quoted = false;
    for (char c : lines[i]) {
      if (c == '"') quoted = !quoted;
      if (c == '#' && !quoted) break;
      text += c;
    }
    size_t pos = 0;
    while (pos < text.size()) {
      if (!in_call) {
        std::smatch m;
        const std::string rest = text.substr(pos);
        if (!std::regex_search(rest, m, call_start)) break;
        pos += m.position(0) + m.length(0);
        in_call = true;
        target_seen = false;
        depth = 1;
        continue;
      }
      // The arguments up to the closing parenthesis of the call, or to the end of the line.
      size_t end = pos;
      while (end < text.size()) {
        if (text[end] == '(') ++depth;
        if (text[end] == ')' && --depth == 0) break;
        ++end;
      }
      const std::string args = text.substr(pos, end - pos);
      for (auto w = std::sregex_iterator(args.begin(), args.end(), word); w != std::sregex_iterator(); ++w) {
        const std::string token = w->str();
        // The first argument is the target being linked, not a library it links.
        if (!target_seen) {
          target_seen = true;
          continue;
        }
        for (auto l = std::sregex_iterator(token.begin(), token.end(), library); l != std::sregex_iterator(); ++l) {
          const std::string to = (*l)[1].str();
          const Floor_Row* to_row = table.find(to);
          // vm_includes, vm_imgui, vm_game_examples and the like are no library of a floor.
          if (!to_row || to == "main.cpp") continue;
          if (table.allows(from, to)) continue;
          std::string why =
              lib_from + " (" + floor_text(*from_row) + ") links vm_" + to + " (" + floor_text(*to_row) + ")";
          if (to_row->floor <= from_row->floor) why += ", which stands apart from it";
          out.push_back({fs::relative(cmake, root).generic_string(), int(i + 1), why});
        }
      }
      if (end < text.size()) {
        in_call = false;
        pos = end + 1;
      } else {
        pos = text.size();
      }
    }
  }
}
}  // namespace

const Floor_Row* Layer_Table::find(const std::string& name) const {
  for (const Floor_Row& row : rows)
    if (name == row.name) return &row;
  return nullptr;
}

bool Layer_Table::allows(const std::string& from, const std::string& to) const {
  if (from == to) return true;
  const Floor_Row* a = find(from);
  const Floor_Row* b = find(to);
  if (!a || !b || b->floor > a->floor) return false;
  for (const Apart_Pair& p : apart)
    if ((from == p.first && to == p.second) || (from == p.second && to == p.first)) return false;
  return true;
}

const Layer_Table& layer_table() { return g_table; }

std::string describe(const Violation& v) {
  if (v.line > 0) return v.file + ":" + std::to_string(v.line) + ": " + v.what;
  return v.file + ": " + v.what;
}

std::vector<Violation> check_tree(const fs::path& root, const Layer_Table& table) {
  std::vector<Violation> out;
  const fs::path src = root / "src";
  if (!fs::is_directory(src)) {
    out.push_back({"src", 0, "no source folder here"});
    return out;
  }
  for (const fs::path& entry : sorted_entries(src)) {
    const std::string name = entry.filename().string();
    const std::string rel = fs::relative(entry, root).generic_string();
    if (fs::is_directory(entry)) {
      if (!table.find(name) || name == "main.cpp") {
        out.push_back({rel, 0, "folder not in the layer table"});
        continue;
      }
      std::vector<fs::path> files;
      for (const auto& e : fs::recursive_directory_iterator(entry))
        if (e.is_regular_file() && is_source(e.path())) files.push_back(e.path());
      std::sort(files.begin(), files.end());
      for (const fs::path& f : files) check_includes(root, f, name, table, out);
      if (fs::is_regular_file(entry / "CMakeLists.txt")) check_links(root, entry / "CMakeLists.txt", name, table, out);
    } else if (is_source(entry)) {
      // Only the program's own file stands directly in src/; it may include everything.
      if (!table.find(name)) out.push_back({rel, 0, "file not in the layer table"});
    }
  }
  return out;
}
}  // namespace vm_layers
