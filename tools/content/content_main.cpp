// The content tool: vm_content <repository root> <data folder> [<system font folder>]
// Writes the start-up content of the game from the sources in content/; see content_generators.h.
#include <chrono>
#include <iostream>

#include "content_files.h"
#include "content_generators.h"

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) {
    std::cerr << "usage: vm_content <repository root> <data folder> [<system font folder>]\n";
    return 2;
  }
  content::Paths paths{argv[1], argv[2], argc == 4 ? argv[3] : "/usr/share/fonts/truetype/dejavu"};
  auto start = std::chrono::steady_clock::now();
  // The first part that fails ends the run: its sources need mending before anything else.
  bool ok = content::write_locale(paths) && content::write_textures(paths) && content::write_fonts(paths) &&
            content::write_audio(paths);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!ok) {
    std::cerr << "content: failed\n";
    return 1;
  }
  std::cout << "content: written to " << paths.out << " in " << seconds << " s\n";
  return 0;
}
