// The step lines of a successful start-up, in order; each follows one empty line.
#pragma once

#include <string>
#include <vector>

namespace vm_test {
inline const std::vector<std::string> start_up_step_lines = {
    "Allegro init initialization...",
    "Console initialization...",
    "Local files device initialization...",
    "Vars loading...",
    "Controls loading...",
    "Platform API initialization...",
    "Window initialization...",
    "Console window initialization...",
    "Platform files device initialization...",
    "Audio player initialization...",
    "Data initialization...",
    "Save data initialization...",
};
}  // namespace vm_test
