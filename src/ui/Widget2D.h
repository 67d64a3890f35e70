#pragma once
// The head of buttons, scroll bars and text fields: tab order and three option bytes.
#include <cstdint>

struct Widget2D {
    int16_t tab_order = 0;
    uint8_t scale = 1; // coordinates are in the 640 x 480 layout
    uint8_t enabled = 1;
    uint8_t visible = 1;
};
