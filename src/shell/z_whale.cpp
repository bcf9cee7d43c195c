// The application object's construction and the global pointer to it.
#include "shell/z_whale.h"

Z_Whale* whale_instance = nullptr;

Z_Whale::Z_Whale(int argc, char** argv) : argc_(argc), argv_(argv) {}

Z_Whale::~Z_Whale() = default;

std::string Z_Whale::crash_log_path() const { return {}; }
