// Program entry: one application object through start-up, run and shut-down.
#include "shell/z_check.h"
#include "shell/z_whale.h"

int program_main(int argc, char** argv) {
  Z_ASSERT(!whale_instance);
  whale_instance = new Z_Whale(argc, argv);
  delete whale_instance;
  whale_instance = nullptr;
  return 0;
}

int main(int argc, char** argv) { return program_main(argc, argv); }
