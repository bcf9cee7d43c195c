// The quit-signal flag. Only an async-signal-safe store happens inside the handler.
#include "core/z_quit_signal.h"

#include <csignal>

namespace {
volatile std::sig_atomic_t quit_signal = 0;

void on_quit_signal(int) { quit_signal = 1; }
}  // namespace

void install_quit_signal_handlers() {
  struct sigaction action {};
  action.sa_handler = on_quit_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

void request_quit() { quit_signal = 1; }

bool quit_signal_received() { return quit_signal != 0; }

void reset_quit_signal() { quit_signal = 0; }
