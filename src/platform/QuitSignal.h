#pragma once
// SIGTERM and SIGINT (a session that ends, Ctrl+C, `kill`) ask the game to end the way Quit
// ends it: the frame loop hears a close request, the settings are written and the program
// exits 0. A message box that is up at that moment is taken down first, so nothing blocks the
// end. A second signal while the first is still being answered ends the process at once.
#include <sys/types.h>

// Installs the handlers; before the window layer starts, so that SDL keeps ours.
void platform_catch_quit_signals();
// True once a quit signal came (or a lost display asked for the end).
bool platform_quit_requested();
// The request as the signal makes it; also for the tests.
void platform_request_quit();
void platform_clear_quit_request();
