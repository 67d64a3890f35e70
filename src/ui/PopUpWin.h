#pragma once
// A pop-up window of the interface; the global `rt_popup_window` is the one that can stand
// over every screen. Only what the hot keys ask of it stands here until the toolkit is
// built.
#include <cstdint>

class PopUpWin {
public:
    uint8_t modal = 0;

    // Non-zero when the window takes this frame's input.
    int32_t takes_input() const { return 0; }
};

extern PopUpWin rt_popup_window;
