#pragma once
// The top menu bar of the city view, global `top_menu_bar`. Only its shown flag and its area
// stand here.
#include "core/CallLog.h"
#include "ui/HelpKeyRects.h"

#include <cstdint>

class TopBar : public StandIn {
public:
    TopBar() : StandIn("TopBar") {}
    // Its buttons by help key ("BackRest", "NextRest", "Leave", ...) and the left edges of its
    // first two display blocks, as the tutorial steps read them.
    HelpKeyRects buttons;
    int32_t element_x[2] = {0, 0};

    // Cleared while a full-screen screen covers the city view.
    uint8_t shown = 0;

    // The bar's screen area while shown, as the tutorial steps read it.
    ScreenRect area = {0, 0, -1, -1};
};

extern TopBar top_menu_bar;
