/*
 * Pauses and shows the cursor on engage, recording each change in a flag that release acts on and
 * clears, so a second release does nothing.
 */
#include "screens/PauseGuard.h"

#include "shell/InputDevice.h"
#include "shell/MouseCursor.h"
#include "shell/Sys.h"

void PauseGuard::engage() {
    paused_game = 0;
    if (sys.running) {
        sys.pause_game();
        paused_game = 1;
    }
    showed_cursor = 0;
    if (mouse_cursor.hidden) {
        input_device.show_cursor();
        showed_cursor = 1;
    }
}

void PauseGuard::release() {
    if (paused_game) sys.resume_game();
    if (showed_cursor) input_device.hide_cursor();
    paused_game = showed_cursor = 0;
}
