// Whether a window manager runs on the X server the game shows on.
#pragma once

// True when one runs, and whenever it cannot be told (no X connection, a build without X), so that
// the usual path is kept. A full-screen window asks the window manager for its state and waits for
// an answer; without one, nobody answers and the display waits out a timeout.
bool window_manager_present();
