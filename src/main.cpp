// Program entry: the crash filter first, then one application object through start-up and
// shut-down.
#include <allegro5/allegro.h>
#include <malloc.h>

#include <cstdio>
#include <cstdlib>

#include "platform/crash_filter.h"
#include "core/z_check.h"
#include "core/z_quit_signal.h"
#include "hud/hud_screens.h"
#include "menus/menu_scenes.h"
#include "shell/z_whale.h"

int program_main(int argc, char** argv) {
  install_crash_filter();
  // The C run-time's pure-call and invalid-parameter hooks have no counterpart here: a pure
  // virtual call ends in std::terminate, which the crash filter already reports.
  al_set_app_name("Velmoria");
  // SIGTERM and SIGINT end the loop like "exit", so the shut-down still saves everything.
  install_quit_signal_handlers();

  // Every map the application opens shows its bars, windows and adviser.
  HUD_Screens::install();
  Z_ASSERT_AS(!whale_instance, "! whale_instance");
  whale_instance = new Z_Whale(argc, argv);
  install_menu_builder(*whale_instance);
  // A start-up that fails still shuts down in order, then reports the failure to the caller.
  const bool started = whale_instance->init();
  if (started) whale_instance->run();
  whale_instance->shutdown();
  delete whale_instance;
  whale_instance = nullptr;
  // A quit signal during start-up ends it early by request; that is no failure.
  return started || quit_signal_received() ? 0 : 1;
}

int main(int argc, char** argv) {
  // Memory is allocated on this thread; every other thread (the picture decoders of an atlas
  // fill, the GL driver's and the audio library's workers) would otherwise get an arena of its
  // own, which keeps what the thread freed for it alone.
  mallopt(M_ARENA_MAX, 1);
  const int status = program_main(argc, argv);
#if !defined(__SANITIZE_ADDRESS__)
  // Everything is written, closed and released by now. What remains is Allegro's exit handler,
  // which joins its library threads (audio mixing, X events, the GL driver's workers), each
  // waiting out the sleep it is in; the system reclaims all of that at once. Sanitizer builds
  // keep the full teardown, so that the leak checks still see it.
  std::fflush(nullptr);
  std::_Exit(status);
#endif
  return status;
}
