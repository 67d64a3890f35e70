#pragma once
// The developer menu, global `debug_menu`: drawn where the developer hooks are, and empty
// in the game. Its controls exist from the start and are never placed.
#include "ui/Button.h"
#include "ui/VScrollBar.h"

#include <cstdint>

class DebugMenu {
public:
    static constexpr int32_t BUTTON_COUNT = 12;

    Button buttons[BUTTON_COUNT];
    VScrollBar scroll_bar;

    void disp(int32_t) {}
};

extern DebugMenu debug_menu;
