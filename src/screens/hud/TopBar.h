#pragma once
// The top menu bar of the city view, global `top_menu_bar`. Only its shown flag stands here.
#include "ui/KeyedRects.h"
#include <cstdint>

class TopBar {
public:
    // Cleared while a full-screen screen covers the city view.
    uint8_t shown = 0;

    // ---- what the tutorials read ----
    ScreenRect area;               // the whole bar on screen
    KeyedRects buttons;            // "BackRest", "NextRest", "Leave", "LastCity", "NextCity", "BMap"
    int32_t element_x[2] = {0, 0}; // left edges of its first two display blocks
};

extern TopBar top_menu_bar;
