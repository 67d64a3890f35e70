#pragma once
// The sandbox set-up, global `sand_box_panel`. Until its pages are built it shows nothing, but
// it opens and closes as the page does: Escape or its main menu button closes it and shows the
// title menu again.
#include "ui/HelpKeyRects.h"

#include <cstdint>

class SandBoxP {
public:
    // The main menu button of page 1: (6, screen height - 70).
    static constexpr ScreenRect MAIN_MENU_BUTTON = {6, -70, 45, -31};

    uint8_t visible = 0;
    uint8_t page = 1;
    uint32_t close_time = 0;
    int32_t input_frame = -1; // the frame whose input the page last answered

    // Its per-tick step; the page answers the frame's input here, once per frame.
    void update();
    bool is_visible() const { return visible != 0; }
    // Shows the page, the top and bottom bars hidden.
    void open();
    // Hides it, shows the bars again and resumes the game.
    void close();
    // Not handled while hidden; Escape or the main menu button goes back to the title menu;
    // every other input is the page's while it is shown.
    int32_t detect(uint8_t already_handled);
    // Its place in the load order: made hidden on page 1, and hidden again when released.
    void create(int16_t, int16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t) {
        visible = 0;
        page = 1;
        input_frame = -1;
    }
    void destroy() { visible = 0; }
};

extern SandBoxP sand_box_panel;
