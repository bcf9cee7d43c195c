// Program entry: the crash filter first, then one application object through start-up and
// shut-down.
#include <allegro5/allegro.h>

#include "platform/crash_filter.h"
#include "shell/z_check.h"
#include "shell/z_quit_signal.h"
#include "shell/z_whale.h"

int program_main(int argc, char** argv) {
  install_crash_filter();
  // The C run-time's pure-call and invalid-parameter hooks have no counterpart here: a pure
  // virtual call ends in std::terminate, which the crash filter already reports.
  al_set_app_name("Velmoria");
  // SIGTERM and SIGINT end the loop like "exit", so the shut-down still saves everything.
  install_quit_signal_handlers();

  Z_ASSERT_AS(!whale_instance, "! whale_instance");
  whale_instance = new Z_Whale(argc, argv);
  // A start-up that fails still shuts down in order, then reports the failure to the caller.
  const bool started = whale_instance->init();
  if (started) whale_instance->run();
  whale_instance->shutdown();
  delete whale_instance;
  whale_instance = nullptr;
  // A quit signal during start-up ends it early by request; that is no failure.
  return started || quit_signal_received() ? 0 : 1;
}

int main(int argc, char** argv) { return program_main(argc, argv); }
