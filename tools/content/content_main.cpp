// The content tool: vm_content <repository root> <data folder> [<system font folder>]
// Writes the start-up content of the game from the sources in content/; see content_generators.h.
#include <chrono>
#include <iostream>
#include <string>
#include <vector>

#include "content_files.h"
#include "content_generators.h"

int main(int argc, char** argv) {
  // "--overview=<folder>" anywhere asks for the overview sheets of the content sets.
  std::vector<std::string> args;
  std::string overview;
  const std::string overview_flag = "--overview=";
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind(overview_flag, 0) == 0)
      overview = arg.substr(overview_flag.size());
    else
      args.push_back(arg);
  }
  if (args.size() < 2 || args.size() > 3) {
    std::cerr << "usage: vm_content <repository root> <data folder> [<system font folder>] [--overview=<folder>]\n";
    return 2;
  }
  content::Paths paths{args[0], args[1], args.size() == 3 ? args[2] : "/usr/share/fonts/truetype/dejavu", overview};
  auto start = std::chrono::steady_clock::now();
  // The first part that fails ends the run: its sources need mending before anything else.
  bool ok = content::write_locale(paths) && content::write_textures(paths) && content::write_fonts(paths) &&
            content::write_audio(paths) && content::write_art(paths);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!ok) {
    std::cerr << "content: failed\n";
    return 1;
  }
  std::cout << "content: written to " << paths.out << " in " << seconds << " s\n";
  return 0;
}
