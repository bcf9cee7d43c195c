// The include and link order of the libraries under src/, on the real tree and on small trees
// written for each rule.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "layers/layer_check.h"
#include "support/test_home.h"

namespace fs = std::filesystem;

namespace {
// A throw-away source tree under the test's HOME.
class Tree {
 public:
  // Every row of the include table builds its tree with the same tag and expects only its own
  // file's result, so the folder handed back must hold no files from an earlier tree.
  explicit Tree(const std::string& tag) : root_(vm_test::make_temp_dir(tag)) {}

  // Creates the parent folders first, so a deep path such as src/shell/inner/z_window.cpp can be
  // written into an empty tree. Returning the tree itself lets calls be chained.
  Tree& file(const std::string& rel, const std::string& text) {
    const fs::path path = root_ / rel;
    fs::create_directories(path.parent_path());
    vm_test::write_file(path.string(), text);
    return *this;
  }

  // Reads the tree from disk afresh on each call, so a test can add a file and check again. It
  // uses the game's own table, so moving a folder to another floor changes the texts expected
  // below. The order is fixed: folders by name, then files by path, includes before links, and
  // lines from the top down.
  std::vector<std::string> violations() const {
    std::vector<std::string> lines;
    for (const auto& v : vm_layers::check_tree(root_, vm_layers::layer_table()))
      lines.push_back(vm_layers::describe(v));
    return lines;
  }

 private:
  fs::path root_;
};

using Lines = std::vector<std::string>;

struct Include_Case {
  const char* name;
  const char* file;      // the including file, under src/
  const char* includes;  // what it includes
  const char* refused;   // the violation expected, or nullptr when the include is fine
};

// The rows with nullptr cover lower floors, equal floors, the folder itself, main.cpp and a header
// whose folder has no floor. The refused rows go upward, or run between defs and catalogues, which
// share floor 4 but are listed apart.
const Include_Case include_cases[] = {
    {"downward", "src/game/tile.cpp", "core/z_point.h", nullptr},
    {"downward over several floors", "src/menus/menu_flat.cpp", "data/z_stream.h", nullptr},
    {"own folder", "src/hud/hud_top.cpp", "hud/hud_top.h", nullptr},
    {"own folder, bare name", "src/hud/hud_top.cpp", "hud_top.h", nullptr},
    {"same floor", "src/media/z_scene.h", "platform/crash_filter.h", nullptr},
    {"map group: game to buildings", "src/game/tile.cpp", "buildings/house.h", nullptr},
    {"map group: buildings to monuments", "src/buildings/house.cpp", "monuments/monument.h", nullptr},
    {"map group: monuments to game", "src/monuments/monument.h", "game/tile_scene.h", nullptr},
    {"screens group: hud to advisers", "src/hud/hud_top.cpp", "advisers/adviser.h", nullptr},
    {"screens group: advisers to hud", "src/advisers/adviser.cpp", "hud/hud_top.h", nullptr},
    {"program entry includes the top", "src/main.cpp", "menus/menu_main_scene.h", nullptr},
    {"header outside src", "src/core/z_var.h", "imgui/imgui.h", nullptr},
    {"upward one floor", "src/core/z_console.cpp", "platform/platform_sdk.h",
     "src/core/z_console.cpp:3: core (floor 1) includes platform/platform_sdk.h (floor 2)"},
    {"map to screens", "src/game/tile_scene.cpp", "hud/hud_top.h",
     "src/game/tile_scene.cpp:3: game (floor 6) includes hud/hud_top.h (floor 8)"},
    {"in a header", "src/data/z_atom.h", "sets/game_data.h",
     "src/data/z_atom.h:3: data (floor 3) includes sets/game_data.h (floor 5)"},
    {"in a deeper folder", "src/shell/inner/z_window.cpp", "menus/menu_flat.h",
     "src/shell/inner/z_window.cpp:3: shell (floor 7) includes menus/menu_flat.h (floor 9)"},
    {"defs to catalogues", "src/defs/a_map.cpp", "catalogues/a_font.h",
     "src/defs/a_map.cpp:3: defs (floor 4) includes catalogues/a_font.h (floor 4), which stands apart from it"},
    {"catalogues to defs", "src/catalogues/a_font.cpp", "defs/a_map.h",
     "src/catalogues/a_font.cpp:3: catalogues (floor 4) includes defs/a_map.h (floor 4), which stands apart from it"},
};
}  // namespace

TEST(Layer_Check, includes_against_the_table) {
  for (const auto& c : include_cases) {
    Tree tree("layers_include");
    tree.file(c.file, std::string("// ") + c.name + "\n#include <string>\n#include \"" + c.includes + "\"\n");
    // An accepted case expects an empty list, and a refused one exactly one line, so a surplus
    // violation fails the row too.
    const Lines expected = c.refused ? Lines{c.refused} : Lines{};
    EXPECT_EQ(tree.violations(), expected) << c.name;
  }
}

TEST(Layer_Check, every_upward_include_of_a_file_is_named_with_its_line) {
  Tree tree("layers_lines");
  tree.file("src/game/tile_scene.cpp",
            "// The running map.\n"
            "#include \"game/tile_scene.h\"\n"
            "  #  include \"hud/hud_top.h\"\n"
            "#include \"core/z_point.h\"\n"
            "#include \"advisers/adviser.h\"  // the adviser\n");
  EXPECT_EQ(tree.violations(), (Lines{
                                   "src/game/tile_scene.cpp:3: game (floor 6) includes hud/hud_top.h (floor 8)",
                                   "src/game/tile_scene.cpp:5: game (floor 6) includes advisers/adviser.h (floor 8)",
                               }));
}

TEST(Layer_Check, a_folder_missing_from_the_table_is_refused) {
  Tree tree("layers_folder");
  tree.file("src/core/z_point.h", "#pragma once\n");
  tree.file("src/extras/helper.cpp", "#include \"core/z_point.h\"\n");
  tree.file("src/game/tile.cpp", "#include \"extras/helper.h\"\n");
  // One line covers the whole folder: its files are not read once it has no row, and the include
  // from game is passed over because extras has no floor to compare.
  EXPECT_EQ(tree.violations(), (Lines{"src/extras: folder not in the layer table"}));
}

TEST(Layer_Check, only_the_program_entry_stands_directly_in_src) {
  Tree tree("layers_entry");
  tree.file("src/main.cpp", "#include \"menus/menu_flat.h\"\n#include \"core/z_var.h\"\n");
  // Neither a folder nor a source file by its extension, so check_tree passes it by and its link
  // line is not read.
  tree.file("src/CMakeLists.txt", "target_link_libraries(velmoria PRIVATE vm_menus vm_core)\n");
  EXPECT_TRUE(tree.violations().empty());
  // A .cpp file directly in src/ needs a row of its own, and of the files there only main.cpp has
  // one.
  tree.file("src/stray.cpp", "int stray;\n");
  EXPECT_EQ(tree.violations(), (Lines{"src/stray.cpp: file not in the layer table"}));
}

TEST(Layer_Check, a_link_line_in_order_passes) {
  Tree tree("layers_link_ok");
  // None of these may count: vm_hud in the comment, names without a row such as vm_imgui, and the
  // first argument of each call. The name vm_game_examples is matched whole, as "game_examples",
  // and so is not taken for vm_game.
  tree.file("src/game/CMakeLists.txt",
            "# The map; it links vm_hud nowhere.\n"
            "add_library(vm_game STATIC tile.cpp)\n"
            "target_link_libraries(vm_game PUBLIC vm_includes vm_imgui vm_core vm_data vm_defs\n"
            "                      vm_buildings vm_monuments PkgConfig::ALLEGRO)\n"
            "target_link_libraries(vm_game INTERFACE $<TARGET_OBJECTS:vm_game_examples>)\n"
            "add_library(vm_game_examples OBJECT tile_examples.cpp)\n"
            "target_link_libraries(vm_game_examples PRIVATE vm_includes)\n");
  EXPECT_TRUE(tree.violations().empty());
}

TEST(Layer_Check, a_link_line_against_the_order_names_the_file_and_line) {
  Tree tree("layers_link_up");
  tree.file("src/data/CMakeLists.txt",
            "# Streams and records.\n"
            "add_library(vm_data STATIC z_stream.cpp)\n"
            "target_link_libraries(vm_data PUBLIC vm_includes vm_core\n"
            "  vm_platform vm_sets  # the content\n"
            "  vm_media)\n"
            "target_link_libraries(vm_data PRIVATE vm_shell) target_link_libraries(vm_data PRIVATE vm_core)\n");
  // From floor 4, vm_data on floor 3 is fine, while vm_catalogues is refused as the other half of
  // the apart pair.
  tree.file("src/defs/CMakeLists.txt", "target_link_libraries(vm_defs PUBLIC vm_data vm_catalogues)\n");
  EXPECT_EQ(tree.violations(), (Lines{
                                   "src/data/CMakeLists.txt:4: vm_data (floor 3) links vm_sets (floor 5)",
                                   "src/data/CMakeLists.txt:6: vm_data (floor 3) links vm_shell (floor 7)",
                                   "src/defs/CMakeLists.txt:1: vm_defs (floor 4) links vm_catalogues (floor 4), "
                                   "which stands apart from it",
                               }));
}

// The real tree. Each line printed is one include or link to move below a hook.
TEST(Layers, layer_order) {
  // VM_SOURCE_DIR must name the folder that holds src/. If src/ is not there, check_tree returns a
  // violation, so a wrong path fails the test instead of passing with nothing read.
  const auto violations = vm_layers::check_tree(VM_SOURCE_DIR, vm_layers::layer_table());
  std::string lines;
  for (const auto& v : violations) lines += vm_layers::describe(v) + "\n";
  EXPECT_TRUE(violations.empty()) << violations.size() << " includes or links against the layer order:\n" << lines;
}
