#pragma once
// The top menu bar of the city view, global `top_menu_bar`. Only its shown flag and its area
// stand here.
#include "ui/HelpKeyRects.h"

#include <cstdint>

class TopBar {
public:
    // Cleared while a full-screen screen covers the city view.
    uint8_t shown = 0;

    // The bar's screen area while shown, as the tutorial steps read it.
    ScreenRect area = {0, 0, -1, -1};
};

extern TopBar top_menu_bar;
