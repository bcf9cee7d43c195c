// SIGTERM and SIGINT ask the game to leave the way the "exit" command does, so settings and
// progress are still written. The handler only sets a flag; the window loop reads it. A close of
// the window while its events are drained rather than handled (start-up, a scene switch) sets the
// same flag, since nothing else would see it.
#pragma once

// Installs the handler for SIGTERM and SIGINT.
void install_quit_signal_handlers();
// Sets the flag as a signal would.
void request_quit();
// Whether a quit signal has arrived.
bool quit_signal_received();
// Forgets an earlier signal (tests).
void reset_quit_signal();
