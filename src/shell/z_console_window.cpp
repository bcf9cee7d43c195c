// The console window and its input rules: history, completion, submitting a command.
#include "shell/z_console_window.h"

#include <imgui.h>

#include <cstring>

#include "shell/z_check.h"

namespace {
// The input line's text; there is one console window in the program.
char input_buffer[console_input_capacity + 1] = {};

struct Callback_Context {
  Console_Window_State* state;
  const Console_Window_Actions* actions;
};

void replace_input(ImGuiInputTextCallbackData* data, const std::string& text) {
  data->DeleteChars(0, data->BufTextLen);
  data->InsertChars(0, text.c_str());
}

int input_callback(ImGuiInputTextCallbackData* data) {
  auto* ctx = static_cast<Callback_Context*>(data->UserData);
  const std::string input(data->Buf, static_cast<size_t>(data->BufTextLen));
  if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion) {
    const std::string text = console_complete(*ctx->actions, input);
    if (text != input) replace_input(data, text);
  } else if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory) {
    if (*ctx->state->commands_count > 0)
      replace_input(data, console_history_step(*ctx->state, data->EventKey == ImGuiKey_UpArrow));
  }
  return 0;
}

ImVec4 type_colour(int type) {
  switch (type) {
    case 1:
      return ImVec4(1, 1, 0, 1);
    case 2:
      return ImVec4(1, 0, 0, 1);
    default:
      return ImVec4(1, 1, 1, 1);
  }
}
}  // namespace

void console_submit(Console_Window_State& state, const Console_Window_Actions& actions, const std::string& text) {
  *state.command_history_id = -1;
  if (text.empty() || text[0] == ' ') return;
  if (actions.queue_command) actions.queue_command(text);
  std::list<std::string>& history = *state.command_history;
  if (!history.empty() && history.front() == text) return;
  if (*state.commands_count >= Z_Console::max_commands) {
    history.pop_back();
    --*state.commands_count;
  }
  history.push_front(text);
  ++*state.commands_count;
}

std::string console_history_step(Console_Window_State& state, bool up) {
  int& id = *state.command_history_id;
  const int count = *state.commands_count;
  if (count <= 0) return {};
  if (up) {
    if (id < count - 1) ++id;
  } else {
    id = id <= 0 ? -1 : id - 1;
  }
  if (id == -1) return {};
  if (!(id >= 0)) Z_ASSERT_MSG("console->command_history_id_ >= 0");
  if (!(id < count)) Z_ASSERT_MSG("console->command_history_id_ < console->commands_count_");
  auto it = state.command_history->begin();
  for (int i = 0; i < id && it != state.command_history->end(); ++i) ++it;
  return it == state.command_history->end() ? std::string() : *it;
}

std::string console_complete(const Console_Window_Actions& actions, const std::string& input) {
  const std::vector<std::string> candidates =
      actions.command_names ? actions.command_names(input) : std::vector<std::string>();
  if (candidates.size() == 1) return candidates.front() + " ";
  if (!candidates.empty()) {
    size_t pos = input.size();
    for (;; ++pos) {
      bool stop = false;
      for (const std::string& c : candidates)
        if (c.size() <= pos || c[pos] != candidates.front()[pos]) stop = true;
      if (stop) break;
    }
    if (pos > input.size()) return candidates.front().substr(0, pos);
  }
  if (actions.queue_command) actions.queue_command("_complete " + input);
  return input;
}

void draw_console_window(Console_Window_State& state, const Console_Window_Actions& actions) {
  ImGui::SetNextWindowPos(ImVec2(static_cast<float>(state.window_pos.x), static_cast<float>(state.window_pos.y)),
                          ImGuiCond_FirstUseEver);
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(state.window_size.x), static_cast<float>(state.window_size.y)),
                           ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Console", nullptr, ImGuiWindowFlags_NoScrollbar)) {
    ImGui::End();
    return;
  }
  const float footer = ImGui::GetFrameHeightWithSpacing();
  ImGui::BeginChild("Output", ImVec2(0, -footer), false);
  if (state.logs) {
    for (const Log_Entry& entry : *state.logs) {
      ImGui::PushStyleColor(ImGuiCol_Text, type_colour(entry.type));
      ImGui::TextUnformatted(entry.text.c_str(), entry.text.c_str() + entry.text.size());
      ImGui::PopStyleColor();
    }
  }
  // Follow new lines only while the reader is at the end; someone scrolled up keeps their place.
  if (*state.scroll_to_bottom && ImGui::GetScrollY() >= ImGui::GetScrollMaxY() - 0.1f) ImGui::SetScrollHereY(1.0f);
  *state.scroll_to_bottom = false;
  ImGui::EndChild();

  Callback_Context ctx{&state, &actions};
  const ImGuiInputTextFlags flags = ImGuiInputTextFlags_EnterReturnsTrue | ImGuiInputTextFlags_CallbackCompletion |
                                    ImGuiInputTextFlags_CallbackHistory;
  if (ImGui::InputText("Command", input_buffer, sizeof input_buffer, flags, input_callback, &ctx)) {
    const std::string text(input_buffer);
    input_buffer[0] = '\0';
    console_submit(state, actions, text);
    ImGui::SetKeyboardFocusHere(-1);
  }
  ImGui::End();
}
