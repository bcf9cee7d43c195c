// The console window and its input rules: history, completion, submitting a command.
#include "shell/z_console_window.h"

#include <imgui.h>

#include <cstring>

#include "core/z_check.h"
#include "core/z_var.h"
#include "shell/z_whale.h"

namespace {
// The input line's text; there is one console window in the program.
char input_buffer[console_input_capacity + 1] = {};

// ImGui hands its callback a single untyped pointer, so the state and the actions travel together
// in this struct. It lives on the stack of draw_console_window, which is long enough because the
// callback runs inside the InputText call.
struct Callback_Context {
  Console_Window_State* state;
  const Console_Window_Actions* actions;
};

// The edit goes through ImGui's own functions rather than into Buf directly, so that its text
// length, cursor and changed flag stay right.
void replace_input(ImGuiInputTextCallbackData* data, const std::string& text) {
  data->DeleteChars(0, data->BufTextLen);
  data->InsertChars(0, text.c_str());
}

int input_callback(ImGuiInputTextCallbackData* data) {
  auto* ctx = static_cast<Callback_Context*>(data->UserData);
  const std::string input(data->Buf, static_cast<size_t>(data->BufTextLen));
  if (data->EventFlag == ImGuiInputTextFlags_CallbackCompletion) {
    const std::string text = console_complete(*ctx->actions, input);
    // Unchanged text is left alone, which keeps the cursor where the user put it.
    if (text != input) replace_input(data, text);
  } else if (data->EventFlag == ImGuiInputTextFlags_CallbackHistory) {
    std::string text = input;
    if (ctx->state->console && ctx->state->console->navigate_history(data->EventKey == ImGuiKey_UpArrow, text))
      replace_input(data, text);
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

void console_enter(Z_Console& console, const Console_Window_Actions& actions, const std::string& text) {
  // Text the console refuses is not queued, and an unset queue_command leaves accepted text in the
  // history only.
  if (console.submit_input(text) && actions.queue_command) actions.queue_command(text);
}

std::string console_complete(const Console_Window_Actions& actions, const std::string& input) {
  const std::vector<std::string> candidates =
      actions.command_names ? actions.command_names(input) : std::vector<std::string>();
  // A single match is completed in full, with a space so that an argument can follow.
  if (candidates.size() == 1) return candidates.front() + " ";
  if (!candidates.empty()) {
    // Extends the input by what the candidates share beyond it. If "mod_u" matches mod_update and
    // mod_upload, position 5 is 'p' in both and position 6 differs, so the result is "mod_up". The
    // scan may start at the input's length because command_names returns only names beginning with
    // it, and it ends at the latest where the shortest name ends.
    size_t pos = input.size();
    for (;; ++pos) {
      bool stop = false;
      for (const std::string& c : candidates)
        if (c.size() <= pos || c[pos] != candidates.front()[pos]) stop = true;
      if (stop) break;
    }
    if (pos > input.size()) return candidates.front().substr(0, pos);
  }
  // Reached when nothing matches or the matches share no further letter, as on a second Tab after
  // "mod_up".
  if (actions.queue_command) actions.queue_command("_complete " + input);
  return input;
}

// state.scroll_to_bottom must point to a flag, since it is read and cleared whenever the window is
// open; logs and console may be null.
void draw_console_window(Console_Window_State& state, const Console_Window_Actions& actions) {
  ImGui::SetNextWindowPos(ImVec2(static_cast<float>(state.window_pos.x), static_cast<float>(state.window_pos.y)),
                          ImGuiCond_FirstUseEver);
  // Position and size apply only when ImGui has no saved settings for the window, so the user's
  // own placement wins afterwards.
  ImGui::SetNextWindowSize(ImVec2(static_cast<float>(state.window_size.x), static_cast<float>(state.window_size.y)),
                           ImGuiCond_FirstUseEver);
  if (!ImGui::Begin("Console", nullptr, ImGuiWindowFlags_NoScrollbar)) {
    // ImGui requires End after Begin even when Begin returns false for a collapsed or hidden
    // window.
    ImGui::End();
    return;
  }
  // Keeps one row free below the log for the input line; the negative child height means "all but
  // this much".
  const float footer = ImGui::GetFrameHeightWithSpacing();
  ImGui::BeginChild("Output", ImVec2(0, -footer), false);
  if (state.logs) {
    for (const Log_Entry& entry : *state.logs) {
      ImGui::PushStyleColor(ImGuiCol_Text, type_colour(entry.type));
      // Log text may contain percent signs, so it must not pass through a function that takes a
      // format string.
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
    // The text was copied first, so the buffer can be emptied for the next command before this one
    // is handled.
    input_buffer[0] = '\0';
    if (state.console) console_enter(*state.console, actions, text);
    // Enter takes the focus away from the input; -1 gives it back to the widget just drawn, so
    // typing can go on.
    ImGui::SetKeyboardFocusHere(-1);
  }
  ImGui::End();
}

void Z_Console::draw_window() {
  if (v_console.int_value_ == 0) return;
  // Built anew for each frame; the pointers let the window clear the console's own scroll flag,
  // while size and position are only copies.
  Console_Window_State state{&logs_, this, &scroll_to_bottom_, window_size_, window_pos_};
  Console_Window_Actions actions;
  actions.queue_command = [](const std::string& text) {
    if (whale_instance) whale_instance->queue_command(text);
  };
  actions.command_names = [](const std::string& prefix) {
    std::vector<std::string> names;
    if (whale_instance) whale_instance->command_names(names, prefix);
    return names;
  };
  draw_console_window(state, actions);
}
