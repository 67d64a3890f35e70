#pragma once
// The developer menu, global `debug_menu`: drawn where the developer hooks are, and empty
// in the game.
#include <cstdint>

class DebugMenu {
public:
    void disp(int32_t) {}
};

extern DebugMenu debug_menu;
