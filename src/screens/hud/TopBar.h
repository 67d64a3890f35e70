#pragma once
// The top menu bar of the city view, global `top_menu_bar`. Only its shown flag stands here.
#include <cstdint>

class TopBar {
public:
    // Cleared while a full-screen screen covers the city view.
    uint8_t shown = 0;
};

extern TopBar top_menu_bar;
