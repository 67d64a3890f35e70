#pragma once
// The credits, global `credits_screen`. Until the roll is built it shows no stage, but it opens
// and closes as the roll does: Escape ends it and shows the title menu again.
#include <cstdint>

class Credits {
public:
    uint8_t visible = 0;
    int32_t input_frame = -1; // the frame whose input the roll last answered

    // Its per-tick step; the roll answers the frame's input here, once per frame.
    void update();
    bool is_visible() const { return visible != 0; }
    // Starts the roll: the top and bottom bars and the mouse cursor hidden.
    void open();
    // Ends it: the title menu, the bars and the cursor shown again, the game resumed.
    void close();
    // Escape ends the roll (handled); anything else is not handled.
    int32_t detect(uint8_t already_handled);
    // Its place in the load order: made hidden, and hidden again when released.
    void create(int16_t, int16_t, int16_t, int16_t, uint8_t, uint8_t, uint8_t) {
        visible = 0;
        input_frame = -1;
    }
    void destroy() { visible = 0; }
};

extern Credits credits_screen;
