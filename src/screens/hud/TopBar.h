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
    // The bar's modal box is open while both flags are set; it then takes every input.
    uint8_t modal_flags[2] = {0, 0};
    // Its two pop-up flags and the three flags of its drop-down panels, cleared when the view
    // closes every panel.
    uint8_t popup_flags[2] = {0, 0};
    uint8_t panel_flags[3] = {0, 0, 0};
    bool modal_box_open() const { return modal_flags[0] && modal_flags[1]; }
    int32_t detect_modal_box() {
        call_log.add("TopBar::detect_modal_box()");
        return 1;
    }

    // The bar's screen area while shown, as the tutorial steps read it.
    ScreenRect area = {0, 0, -1, -1};
};

extern TopBar top_menu_bar;
