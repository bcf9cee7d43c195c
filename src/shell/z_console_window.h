// The developer console window drawn with Dear ImGui: the newest log lines in their colours and an
// input line with history (Up, Down) and completion (Tab). The console owns the lines and the
// history; this file draws them and holds the editing rules, which are testable on their own.
#pragma once

#include <functional>
#include <list>
#include <string>
#include <vector>

#include "core/z_console.h"
#include "core/z_point.h"

// The console's state the window reads and edits. The history and its rules are the console's own.
struct Console_Window_State {
  const std::list<Log_Entry>* logs = nullptr;
  Z_Console* console = nullptr;
  bool* scroll_to_bottom = nullptr;
  Z_Point window_size{-1, -1};
  Z_Point window_pos{-1, -1};
};

// What the window asks of the application.
struct Console_Window_Actions {
  std::function<void(const std::string&)> queue_command;
  // Every variable, command and application command name that begins with the text, sorted.
  std::function<std::vector<std::string>(const std::string&)> command_names;
};

constexpr int console_input_capacity = 127;

// Draws the window (the caller skips it while the console is switched off).
void draw_console_window(Console_Window_State& state, const Console_Window_Actions& actions);

// Enter: the console takes the text into its history (Z_Console::submit_input) and, when it
// accepts it, the text is queued as a command.
void console_enter(Z_Console& console, const Console_Window_Actions& actions, const std::string& text);

// Tab: the input's new text, or, when no completion helps, "_complete " + input is queued and the
// input stays as it was.
std::string console_complete(const Console_Window_Actions& actions, const std::string& input);
