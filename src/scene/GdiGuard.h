#pragma once
// Held around a system message box: hands the screen and the pointer to the box and takes
// them back when it closes. Our boxes are SDL windows, so the system pointer is put where
// the game's mouse is and shown; afterwards the place where the box was closed becomes
// the game's mouse position and the click (or key) that closed it is dropped.
// `enter` and `leave` come in pairs and do not nest.
#include <cstdint>

class GdiGuard {
public:
    int32_t cursor_was_hidden = 0; // the game cursor's hidden flag at `enter`

    // `display` 0 (no display: boxes print to stderr) leaves everything as it is.
    void enter(bool display);
    void enter();
    void leave();

private:
    bool active = false;
};
