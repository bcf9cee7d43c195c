// The order of the libraries under src/: the floor each folder stands on, and a reader that lists
// every include and link line of a source tree that runs against that order.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace vm_layers {
// A folder under src/ (or the program's own file directly in it) and the floor it stands on.
struct Floor_Row {
  const char* name;
  int floor;
};

// Two folders on one floor that still must not reach each other.
struct Apart_Pair {
  const char* first;
  const char* second;
};

struct Layer_Table {
  std::vector<Floor_Row> rows;
  std::vector<Apart_Pair> apart;

  const Floor_Row* find(const std::string& name) const;
  // Whether a file of folder `from` may include from, or its library link, folder `to`.
  bool allows(const std::string& from, const std::string& to) const;
};

// The game's own order; a new folder under src/ gets its row here.
const Layer_Table& layer_table();

struct Violation {
  std::string file;  // relative to the tree's root, as "src/game/tile.cpp"
  int line = 0;      // 0 when the whole file or folder is at fault
  std::string what;
};

// "file:line: what", the form compilers use, so an editor can jump to it.
std::string describe(const Violation& v);

// Reads every source file under root/src and the link lines of root/src/*/CMakeLists.txt.
std::vector<Violation> check_tree(const std::filesystem::path& root, const Layer_Table& table);
}  // namespace vm_layers
