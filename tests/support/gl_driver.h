// Display tests keep the OpenGL driver loaded for the rest of the program.
#pragma once

namespace vm_test {
// Keeps the OpenGL driver modules loaded until the program ends. The driver leaks a little, and
// once it is unloaded the leak checker can no longer tell those leaks from ours.
void keep_gl_driver_loaded();
}  // namespace vm_test
